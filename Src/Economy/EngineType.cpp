// Whether an engine type may be bought now: locomotives and tenders by the scenario's modifiers,
// the session's regions and availability list, then every vehicle by its years.
#include "Economy/EngineType.h"

#include "Economy/LocomotiveTypeDB.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

#include <algorithm>

namespace {

constexpr int32_t kModifierLocomotiveById = 251;
constexpr int32_t kLastModifiedLocomotiveId = 100;
constexpr int32_t kModifierPowerKind = 454;
constexpr int32_t kEarliestYear = 1830;
constexpr int32_t kLocomotiveMonth = 6; // locomotives and tenders appear in June of their first year

// Whether a locomotive or tender may be bought at all, before its years count. `yearTest` is
// cleared when an option opens every locomotive, or a scenario modifier decides on its own.
bool IsEnabled(const EngineType& type, int32_t companyId, int32_t playerId, bool& yearTest)
{
    const GameSession* session = gptGameSession;
    yearTest = false;
    if (ReadGameOption(GameOption::kIgnoreLocomotiveDates) ||
        (session && session->block.cheatFlags[kCheatAllLocomotives]) ||
        (session && session->IsSandbox() && ReadGameOption(GameOption::kSandboxAllLocomotives)))
        return true;
    const LocomotiveType* locomotive = gptLocomotiveTypeDB ? gptLocomotiveTypeDB->GetType(type.locomotiveTypeId) : nullptr;
    if (!locomotive || !session)
        return false;
    int32_t s = session->GetModifierSum(kModifierPowerKind + locomotive->powerKind, companyId, playerId, 0);
    if (CompareTextIgnoringCase(locomotive->name, "WhaleL") == 0)
        s = 0;
    if (locomotive->id < kLastModifiedLocomotiveId + 1) {
        const int32_t r = session->GetModifierSum(kModifierLocomotiveById + locomotive->id, companyId, playerId, 0);
        if (r != 0)
            return r > 0;
    }
    if (s < 0)
        return false;
    yearTest = true;
    if (locomotive->available)
        return true;
    if (s <= 0)
        return false;
    const uint8_t* regions = session->block.regionFlags;
    if (!regions[0] && !regions[1] && !regions[2])
        return true;
    for (int32_t r = 0; r < 3; ++r) {
        if (locomotive->regionFlags[r] && regions[r])
            return true;
    }
    return false;
}

} // namespace

bool EngineType::IsAvailable(int32_t companyId, int32_t playerId) const
{
    const bool locomotiveOrTender = kind == kEngineKindLocomotive || kind == kEngineKindTender;
    bool enabled = false;
    if (locomotiveOrTender) {
        bool yearTest = true;
        enabled = IsEnabled(*this, companyId, playerId, yearTest);
        if (!enabled || !yearTest)
            return enabled;
    }
    const GameSession* session = gptGameSession;
    const int32_t year = std::max<int32_t>(session ? session->GetDate().year : 0, kEarliestYear);
    const int32_t month = session ? session->GetDate().month : 1;
    if (lastYear < year)
        return false;
    return firstYear < year || (firstYear == year && (month >= kLocomotiveMonth || !enabled));
}
