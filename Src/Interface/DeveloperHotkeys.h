#pragma once
// The developer's test commands on the developer-only keys: dropping a model or an animated object
// of the game folder into the running world, the frame-rate and detail displays, forced weather,
// the renderer's pass, geese and a flyable airplane, and stepping the time of day. They fire only
// while the settings' developer hot keys are on; the simple frame-rate display is every player's.

#include "Interface/Hotkeys.h"

#include <cstdint>
#include <string>

constexpr int32_t kDeveloperHotkeyActionCount = 11;
const HotkeyAction& GetDeveloperHotkeyAction(int32_t index);
// Adds the developer's commands to the key bindings.
void AddDeveloperHotkeyActions();

// The model files of "data\3d" in the message dialog's list; the chosen path, or empty.
std::string ChooseModelFile();
// The part of a path after its last "\" up to the first `end` character.
std::string PathStem(const std::string& path, char end);
// The place of the n-th model placed on a map of that size (cells): x and z, 40 apart along the
// diagonal from half the width and five cells beyond half the height.
void PlacedModelPoint(int32_t n, int32_t mapWidth, int32_t mapHeight, float& x, float& z);
// The models and the animated object placed so far are taken out of the world: when the game
// session is torn down and at shut-down, so that none outlives the world it stands in.
void ReleaseDeveloperObjects();
// The objects placed so far (tests).
int32_t CountDeveloperObjects();
