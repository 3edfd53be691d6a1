/*
 * Defines the function slots between engine and application, each empty until one is assigned, so
 * a caller tests a slot before calling it.
 */
#include "Engine/Shell/AppSlots.h"

void (*gpfnAutoConfigure)() = nullptr;
int32_t (*gpfnAppFrame)() = nullptr;
int32_t (*gpfnAppEventFilter)(UIEvent& event) = nullptr;
void (*gpfnShowDevMenu)() = nullptr;
void (*gpfnStartFrontEndMusic)() = nullptr;
void (*gpfnSetFrontEndMusicPlaying)(int32_t) = nullptr;
void (*gpfnEnterModal)() = nullptr;
void (*gpfnLeaveModal)() = nullptr;
void (*gpfnHideDevMenu)() = nullptr;
