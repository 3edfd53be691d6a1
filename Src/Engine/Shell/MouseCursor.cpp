// Stand-in for the mouse cursor: it remembers the kind and counts the busy cursor. The cursor
// files, the engine-drawn cursor and the busy cursor's picture come with the mouse cursor proper.
#include "Engine/Shell/MouseCursor.h"

MouseCursor* gptMouseCursor = nullptr;

void MouseCursor::SetKind(int32_t kind, int32_t, int32_t)
{
    mKind = kind;
}

void MouseCursor::PushBusy()
{
    ++mBusyDepth;
}

void MouseCursor::PopBusy()
{
    if (mBusyDepth > 0)
        --mBusyDepth;
}
