// Stand-in for the mouse device: no exclusive mouse is ever acquired, so there is nothing to give
// back. The mouse device proper replaces it.
#include "Engine/Shell/MouseDevice.h"

void MouseDevice::Release() {}
