/*
 * Serves the game state as its host between construction and destruction. A test sets fields to
 * steer the answers and reads counters and last values afterwards; window and control calls are
 * recorded only while `hasGameWindow` is set.
 */
#include "Support/RecordingGameHost.h"

#include "Interface/Hotkeys.h"
#include "World/MessageHistory.h"

#include <cstdio>

RecordingGameHost::RecordingGameHost()
{
    SetGameHost(this);
}

RecordingGameHost::~RecordingGameHost()
{
    SetGameHost(nullptr);
}

int32_t RecordingGameHost::ReadGameOption(int32_t offset)
{
    const auto found = options.find(offset);
    // The lookup does not insert, so reading an unset option leaves no entry in `options`.
    return found == options.end() ? 0 : found->second;
}

bool RecordingGameHost::FindHotkeyByCallback(int32_t (*handler)(), int32_t& key, int32_t& flags)
{
    return Hotkeys::FindByCallback(handler, key, flags) != 0;
}

int32_t RecordingGameHost::ChooseGameFile(int32_t kind, char* name, int32_t size)
{
    fileRequests.push_back(kind);
    // A long name is cut to fit with its end mark: "abcdef" into a size of 4 gives "abc".
    if (fileChoice != kChoseNothing && name && size > 0)
        std::snprintf(name, size_t(size), "%s", fileAnswer.c_str());
    return fileChoice;
}

void RecordingGameHost::SetGameWindowMode(int32_t mode, int32_t)
{
    if (hasGameWindow)
        gameWindowMode = mode;
}

int32_t RecordingGameHost::SendGameWindowControl(int32_t code, int32_t id, int32_t value, int32_t, intptr_t)
{
    if (!hasGameWindow)
        return 0;
    lastControlCode = code;
    lastControlId = id;
    lastControlValue = value;
    return 1;
}

void RecordingGameHost::ShowNewspaper(NewsItem* item)
{
    // An open newspaper leaves the item unread and uncounted. Showing one does not set the open
    // flag; the test does that.
    if (open[int32_t(InGameWindow::kNewspaper)] || !item)
        return;
    ++newspapersShown;
    item->read = 1;
}

void RecordingGameHost::ShowTrainBuy(int32_t trainId)
{
    if (open[int32_t(InGameWindow::kTrainBuy)])
        return;
    ++trainBuysShown;
    lastTrainBuyId = trainId;
}

void RecordingGameHost::RememberNotice(int32_t kind, int32_t value)
{
    lastNoticeKind = kind;
    lastNoticeValue = value;
    ++noticesShown;
}
