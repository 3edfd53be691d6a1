// Stand-in for the mouse cursor: it remembers the kind only. The cursor files, the engine-drawn
// cursor and the busy cursor come with the mouse cursor proper.
#include "Engine/Shell/MouseCursor.h"

MouseCursor* gptMouseCursor = nullptr;

void MouseCursor::SetKind(int32_t kind, int32_t, int32_t)
{
    mKind = kind;
}
