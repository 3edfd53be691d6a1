#pragma once
// The camera of a running game.

#include "Engine/Scene/OrbitCamera.h"

class GameCamera : public OrbitCamera {
};

extern GameCamera* gptGameCamera;
