#include "Engine/Render/Scene.h"

Scene* (*gpfnWorldScene)() = nullptr;
