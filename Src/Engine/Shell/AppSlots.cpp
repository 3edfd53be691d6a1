#include "Engine/Shell/AppSlots.h"

void (*gpfnAutoConfigure)() = nullptr;
int32_t (*gpfnAppFrame)() = nullptr;
int32_t (*gpfnAppEventFilter)(UIEvent& event) = nullptr;
void (*gpfnShowDevMenu)() = nullptr;
void (*gpfnHideDevMenu)() = nullptr;
void (*gpfnEnterModal)() = nullptr;
void (*gpfnLeaveModal)() = nullptr;
