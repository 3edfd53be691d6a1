/*
 * Swaps the pointer for the arrow during an object's lifetime and puts the former kind back at its
 * end if the situation still fits.
 */
#include "Interface/ModalCursor.h"

#include "Engine/Shell/MouseCursor.h"
#include "Interface/GameWindow.h"

namespace {

constexpr int32_t kArrowKind = 1;

int32_t GameWindowMode()
{
    // No game window counts as mode 0.
    return gptGameWindow ? gptGameWindow->GetMode() : 0;
}

} // namespace

ModalCursor::ModalCursor() : mMode(GameWindowMode())
{
    if (!gptMouseCursor)
        return;
    mKind = gptMouseCursor->GetKind();
    gptMouseCursor->SetKind(kArrowKind, 0, 0);
}

ModalCursor::~ModalCursor()
{
    if (gptMouseCursor && GameWindowMode() == mMode && gptMouseCursor->GetKind() != MouseCursor::kBusyKind)
        gptMouseCursor->SetKind(mKind, 0, 0);
}
