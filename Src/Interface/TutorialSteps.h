#pragma once
// The tutorial's 95 steps as data: what each shows (text, picture, map arrows, camera move, a
// "next" button) and what it waits for (a control to be used, or a state of the game).

#include <cstdint>

struct TutorialStep {
    int32_t step;
    int32_t next;        // the panel shows the "next" button
    float cameraX, cameraY;  // map cells; 0, 0 none
    float distanceMin, distanceMax; // 0 none
    float arrow1X, arrow1Y;  // map cells; 0, 0 none
    float arrow2X, arrow2Y;
    int32_t picture;     // "tutorial<n>.imb", -1 none
    float pictureX, pictureY; // in 1600ths of the screen width and 1200ths of its height
    int32_t flashId;     // the control that advances the step when used, -1 none
    int32_t allowedId;   // the only game-window button allowed, -1 none
    int32_t text;
};

constexpr int32_t kTutorialRowCount = 95;

// The row's step; rows outside 0..94 are none (null).
const TutorialStep* GetTutorialRow(int32_t row);
// The row that holds the step, -1 when none does.
int32_t FindTutorialRow(int32_t step);
