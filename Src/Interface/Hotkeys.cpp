// Stand-in: no actions are bound yet; every key passes on.
#include "Interface/Hotkeys.h"

namespace Hotkeys {
void Init(int32_t) {}
int32_t Dispatch(const UIEvent&)
{
    return 1;
}
void Shutdown() {}
} // namespace Hotkeys
