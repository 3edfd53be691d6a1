// What a locomotive type answers from its engine type and the scenario's modifiers, and the table
// of its sounds.
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveType.h"
#include "Engine/Core/NameTranslation.h"
#include "World/GameSession.h"

namespace {

constexpr int32_t kModifierLocomotiveValue = 69;
constexpr int32_t kModifierLocomotiveValueByPower = 70;
constexpr int32_t kModifierLocomotiveValueById = 352;
constexpr int32_t kModifierLocomotiveValueByIdLast = 452;

const EngineType* EngineOf(const LocomotiveType& type)
{
    return gptEngineTypeDB ? gptEngineTypeDB->GetType(type.engineTypeId) : nullptr;
}

} // namespace

const char* const kLocomotiveSounds[kLocomotiveSoundCount] = {
    "chug_steam_01.wav",          "chug_steam_02.wav",          "chug_steam_03.wav",
    "chug_steam_04.wav",          "chug_electric_01.wav",       "chug_electric_02.wav",
    "chug_diesel_01.wav",         "chug_diesel_02.wav",         "chug_diesel_03.wav",
    "whistle_small_steam_01.wav", "whistle_small_steam_02.wav", "whistle_big_steam_01.wav",
    "whistle_big_steam_02.wav",   "whistle_diesel_01.wav",      "whistle_diesel_02.wav",
    "whistle_diesel_03.wav",      "whistle_diesel_04.wav",      "whistle_electric_01.wav",
    "whistle_electric_02.wav",
};

const char* GetChugSoundName(int32_t chug)
{
    return kLocomotiveSounds[chug >= 0 && chug < kChugSoundCount ? chug : 0];
}

const char* GetWhistleSoundName(int32_t whistle)
{
    return kLocomotiveSounds[kChugSoundCount + (whistle >= 0 && whistle < kWhistleSoundCount ? whistle : 0)];
}

const char* LocomotiveType::GetModelName() const
{
    const EngineType* engine = EngineOf(*this);
    return engine ? engine->displayName : nullptr;
}

const char* LocomotiveType::GetDisplayName() const
{
    const char* name = GetModelName();
    return name ? TranslateName(name) : nullptr;
}

float LocomotiveType::GetModifiedValue(int32_t companyId, int32_t playerId) const
{
    if (!gptGameSession)
        return baseValue;
    const GameSession& session = *gptGameSession;
    float value = baseValue * session.GetModifierFactor(kModifierLocomotiveValue, companyId, playerId, 0) *
                  session.GetModifierFactor(kModifierLocomotiveValueByPower + powerKind, companyId, playerId, 0);
    const int32_t byId = kModifierLocomotiveValueById + id;
    if (byId >= kModifierLocomotiveValueById && byId <= kModifierLocomotiveValueByIdLast)
        value *= session.GetModifierFactor(byId, companyId, playerId, 0);
    return value;
}

bool LocomotiveType::IsAvailableTo(int32_t companyId, int32_t playerId) const
{
    const EngineType* engine = EngineOf(*this);
    return engine && engine->IsAvailable(companyId, playerId);
}
