/*
 * Declares a window class whose SendControl stores the code and id of the latest call, ignores its
 * other three arguments and returns 1.
 */
#pragma once
// The top interface window ("GameUppermost.win") with the camera toolbar.

#include <cstdint>

constexpr int32_t kControlFollowButton = 31010;
constexpr int32_t kControlViewButton1 = 31011;
constexpr int32_t kControlViewButton2 = 31012;
constexpr int32_t kControlViewButton3 = 31013;

class UppermostWindow {
public:
    int32_t SendControl(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);

    int32_t lastControlCode = 0;
    int32_t lastControlId = 0;
};

extern UppermostWindow* gptUppermostWindow;
