/*
 * Runs a window modally between the enter and leave hooks, then removes it; without a window or
 * manager neither hook is called.
 */
#include "Interface/PausingModal.h"

#include "Engine/Shell/AppSlots.h"
#include "Engine/UI/WindowManager.h"

int32_t RunPausingModal(Window* window, int32_t focusId, int32_t layer)
{
    if (!window || !gptWindowManager)
        return 0;
    if (gpfnEnterModal)
        gpfnEnterModal();
    const int32_t result = gptWindowManager->RunModal(window, 1, 0, layer, focusId);
    if (gpfnLeaveModal)
        gpfnLeaveModal();
    gptWindowManager->RemoveWindow(window);
    return result;
}
