#pragma once
// The application's hot-key actions, which the key bindings run when their keys are pressed, and
// the switches of the developer overlays. Every action returns 0.

#include "Interface/Hotkeys.h"

#include <cstdint>

// The three developer overlays: the system report and the renderer's two statistics texts.
extern int32_t gbOverlaySystemReport;
extern int32_t gbOverlayRendererStats;
extern int32_t gbOverlayRendererStats2;

int32_t HotKeyOpenOptions();
int32_t HotKeyToggleFullscreen();
int32_t HotKeyResolutionDown();
int32_t HotKeyResolutionUp();
// Between the fixed camera modes (0..2) and the free ones, each the last the settings remember.
int32_t HotKeyToggleFreeCamera();
int32_t HotKeyCycleCursorMode();
int32_t HotKeyScreenshot();
int32_t HotKeyTiledScreenshot();
int32_t HotKeyToggleSystemReport();
int32_t HotKeyToggleRendererStats();
int32_t HotKeyToggleRendererStats2();
int32_t HotKeyLodOverrideDown();
int32_t HotKeyLodOverrideUp();
int32_t HotKeyDetailDown();
int32_t HotKeyDetailUp();

// The application's actions with their default keys; developer actions run only while the
// settings' developer hot keys are on.
constexpr int32_t kHotkeyActionCount = 15;
const HotkeyAction& GetHotkeyAction(int32_t index);
// Adds the application's actions to the key bindings.
void AddAppHotkeyActions();

// The standard size one step up (+1) or down (-1) from a width, skipping 512 x 384, and
// stepping on while it exceeds the limit (at most 50 steps). Index into kStandardSizes.
int32_t StepResolution(int32_t width, int32_t step, int32_t limitWidth, int32_t limitHeight);
// The camera modes 0..2 keep the Scroll Lock light on, 3 and 4 off.
int32_t ScrollLightForCameraMode(int32_t mode);
