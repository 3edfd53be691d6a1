// The queue of message boxes: handlers queue them, the tick shows the oldest one unless one is
// showing already (a dialog runs the main loop, which ticks the session again), so they come one
// after the other and never nested.
#include "Network/MultiplayerSession.h"

#include "Engine/Core/TickClock.h"
#include "Network/SessionHost.h"

#include <cstddef>
#include <cstring>

PendingDialog* MultiplayerSession::QueueDialog(const char* text, int32_t kind, int32_t timeoutMs, int32_t userData,
                                               DialogCallback callback)
{
    const char* shown = text ? text : "";
    const size_t length = std::strlen(shown);
    auto* dialog = static_cast<PendingDialog*>(AllocBuffer(int32_t(offsetof(PendingDialog, text) + length + 1)));
    if (!dialog)
        return nullptr;
    dialog->next = nullptr;
    dialog->userData = userData;
    dialog->queuedMs = GetTickMs();
    dialog->kind = kind;
    dialog->timeoutMs = timeoutMs;
    dialog->callback = callback;
    dialog->userPointer = nullptr;
    std::memcpy(dialog->text, shown, length + 1);
    PendingDialog** tail = &mDialogs;
    while (*tail)
        tail = &(*tail)->next;
    *tail = dialog;
    return dialog;
}

void MultiplayerSession::ShowNextDialog()
{
    if (mDialogShowing || !mDialogs)
        return;
    PendingDialog* dialog = mDialogs;
    mDialogs = dialog->next;
    dialog->next = nullptr;
    const bool pooled = mPool.Holds(dialog);
    const int32_t stops = mStopCount;
    mDialogShowing = true;
    const int32_t button = Upper().ShowDialog(dialog->text, dialog->kind, dialog->timeoutMs);
    mDialogShowing = false;
    if (stops != mStopCount) {
        // The session stopped while the dialog showed: a pooled record went with the pool.
        if (!pooled)
            FreeBuffer(dialog);
        return;
    }
    if (dialog->callback)
        dialog->callback(dialog, button);
    FreeBuffer(dialog);
}

void MultiplayerSession::FreeDialogs()
{
    while (PendingDialog* dialog = mDialogs) {
        mDialogs = dialog->next;
        FreeBuffer(dialog);
    }
}
