#include "Interface/PausingModal.h"

#include "Engine/Shell/AppSlots.h"
#include "Engine/UI/WindowManager.h"

void RunPausingModal(Window* window, int32_t focusId)
{
    if (!window || !gptWindowManager)
        return;
    if (gpfnEnterModal)
        gpfnEnterModal();
    gptWindowManager->RunModal(window, 1, 0, 20, focusId);
    if (gpfnLeaveModal)
        gpfnLeaveModal();
    gptWindowManager->RemoveWindow(window);
}
