/*
 * Gives callers the current world's scene, or null without a world.
 */
#include "Engine/Render/Scene.h"

#include "Engine/Shell/World.h"

Scene* GetWorldScene()
{
    return gptWorld ? gptWorld->GetScene() : nullptr;
}
