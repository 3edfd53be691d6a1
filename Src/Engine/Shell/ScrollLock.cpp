// Stand-in: the keyboard light is not driven yet; the state is remembered and nothing is changed.
#include "Engine/Shell/ScrollLock.h"

namespace {
int gScrollLockAtStart = 0;
}

void SaveScrollLockState()
{
    gScrollLockAtStart = 0;
}

void RestoreScrollLockState()
{
    (void)gScrollLockAtStart;
}
