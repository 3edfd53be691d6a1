#pragma once
// Angles and limits shared by the game camera's source files.

#include <cstdint>

namespace GameCameraConstants {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
// The pitch of every camera mode stays between these (free modes may look up when allowed).
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 1.470795f;
constexpr float kMaxFreeDistance = 33700.0f;
// The bottom of the view above the bottom interface (fraction of the screen height).
constexpr float kViewBottom = 0.7f;
// The ground clearance samples the ground this far from the eye on both axes.
constexpr float kClearanceProbe = 23.0f;
} // namespace GameCameraConstants
