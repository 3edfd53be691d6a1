// Stand-in for the pack system: no data directories are scanned and no resource is held, so there
// are no fonts yet. The pack system and resource cache proper replace it.
#include "Engine/Core/PackSystem.h"

PackSystem* gptPackSystem = nullptr;

PackSystem::PackSystem() = default;
PackSystem::~PackSystem() = default;

Font* PackSystem::GetFont(int32_t)
{
    return nullptr;
}

void PackSystem::ReleaseResource(void*) {}
