// Stand-in: the top interface window comes with the player interface; this one keeps the last
// control message.
#include "Interface/UppermostWindow.h"

UppermostWindow* gptUppermostWindow = nullptr;

int32_t UppermostWindow::SendControl(int32_t code, int32_t id, int32_t, int32_t, intptr_t)
{
    lastControlCode = code;
    lastControlId = id;
    return 1;
}
