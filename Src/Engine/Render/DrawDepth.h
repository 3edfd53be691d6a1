#pragma once
// The depth given to the 2D commands queued next: later windows go in front of earlier ones, and
// the cursor and its tooltip in front of everything.

// The depth in front of everything.
constexpr float kFrontDrawDepth = 0.0002f;

float GetDrawDepth();
void SetDrawDepth(float depth);
void SetFrontDrawDepth();
// Remember and put back the depth around drawing that sets its own.
void SaveDrawDepth();
void RestoreDrawDepth();
