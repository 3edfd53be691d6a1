// What a locomotive type answers from its engine type and the scenario's modifiers.
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveType.h"
#include "Engine/Core/NameTranslation.h"
#include "World/GameSession.h"

namespace {

constexpr int32_t kModifierLocomotiveValue = 69;
// The first of one modifier per power kind: 70 steam, 71 diesel, 72 electric.
constexpr int32_t kModifierLocomotiveValueByPower = 70;
constexpr int32_t kModifierLocomotiveValueById = 352;
constexpr int32_t kModifierLocomotiveValueByIdLast = 452;

const EngineType* EngineOf(const LocomotiveType& type)
{
    // The result can be null, so the callers below test it before use.
    return gptEngineTypeDB ? gptEngineTypeDB->GetType(type.engineTypeId) : nullptr;
}

} // namespace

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
    // The factors multiply: a base value of 1000 with 1.1 and 0.9 gives 990 before the modifier by
    // id.
    float value = baseValue * session.GetModifierFactor(kModifierLocomotiveValue, companyId, playerId, 0) *
                  session.GetModifierFactor(kModifierLocomotiveValueByPower + powerKind, companyId, playerId, 0);
    const int32_t byId = kModifierLocomotiveValueById + id;
    // Ids 0..100 have a modifier of their own; for id 101 byId is 453, past the block, and the
    // factor is left out.
    if (byId >= kModifierLocomotiveValueById && byId <= kModifierLocomotiveValueByIdLast)
        value *= session.GetModifierFactor(byId, companyId, playerId, 0);
    return value;
}

bool LocomotiveType::IsAvailableTo(int32_t companyId, int32_t playerId) const
{
    const EngineType* engine = EngineOf(*this);
    // A locomotive whose engine type is not found counts as unavailable.
    return engine && engine->IsAvailable(companyId, playerId);
}
