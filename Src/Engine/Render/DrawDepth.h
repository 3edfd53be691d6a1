#pragma once
// The depth of the 2D primitives: one falling counter from which every primitive takes its own
// depth, so that each lies in front of everything drawn before it in its layer, although the
// overlay pass draws the commands grouped by texture. Smaller is nearer. The window manager, the
// scene's labels and the cursor each start the counter at their own value; a group drawn at one
// base depth (a control over its window) is bracketed by SaveDrawDepth and RestoreDrawDepth.

// The depth in front of everything, and the depth of every primitive once the counter left its
// range.
constexpr float kFrontDrawDepth = 0.0002f;
constexpr float kDrawDepthStep = 1e-7f;
constexpr float kWindowsDrawDepth = 0.0027f;
constexpr float kSceneDrawDepth = 0.0052f;

// Lowers the counter by one step and returns it while it lies between 0 and 0.01 (or above 0.01
// while a value is remembered); otherwise kFrontDrawDepth.
float NextDrawDepth();
void SetDrawDepth(float depth);
// The counter as it stands (the last depth given).
float GetDrawDepth();
// Remembers the counter; RestoreDrawDepth puts it back, forgets it and returns it.
void SaveDrawDepth();
float RestoreDrawDepth();
// The start values of the windows, of the scene's labels and overlays, and of the cursor.
void ResetDrawDepthWindows();
void ResetDrawDepthScene();
void ResetDrawDepthCursor();
