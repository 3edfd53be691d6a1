// Stand-in: the tutorial's steps, window and pointers come with the tutorial itself. Until then no
// step is shown, nothing starts the tutorial, and the running flag and the allowed control keep
// their start values (not running, no control).
#include "Interface/Tutorial.h"

int32_t gbTutorialRunning = 0;

namespace {

int32_t giAllowedId = 0;

} // namespace

bool IsTutorialActive()
{
    return gbTutorialRunning != 0;
}

int32_t GetTutorialAllowedId()
{
    return giAllowedId;
}
