/*
 * Maps a campaign slot to its names, room and map file. The slot is the index into one constant
 * table, and GetCampaignScenario does the range check on which FindCampaignMap relies. The map
 * search looks for files only through the caller's exists function.
 */
#include "Interface/CampaignScenarios.h"

#include <cstdio>

const char kCampaignFallbackMap[] = "s Spain.gmp";

namespace {

// The order matters: the index is the slot, which fixes the room in CampaignRoomOf and the number
// in the narrator's clip names.
constexpr CampaignScenario kScenarios[kCampaignScenarioCount] = {
    {"Go West!", "Go_West", 2959},
    {"Germantown", "Germantown", 2960},
    {"Central Pacific", "CentralPacific", 2961},
    {"Texas Tea", "Texas_Tea", 2962},
    {"War Effort", "War_Effort", 2963},
    {"State of Germany", "StateofGermany", 2964},
    {"Britain", "FlyingScotsman", 2965},
    {"Crossing the Alps", "CrossingAlps", 2966},
    {"Third Republic", "ThirdRepublic", 2967},
    {"Orient Express", "OrientExpress", 2968},
    {"Argentina Opens Up", "ArgentinaOpens", 2969},
    {"Varnel Unfinished", "VarnelUnfinished", 2970},
    {"Japan Trembles", "JapanTrembles", 2971},
    {"Greenland Growing", "GreenlandGrowing", 2972},
    {"Dutchlantis", "Dutchlantis", 2973},
    {"California Island", "California", 2974},
};

constexpr int32_t kFirstProgressText = 2975;
constexpr int32_t kHighestNumber = 100;

} // namespace

const CampaignScenario* GetCampaignScenario(int32_t slot)
{
    return slot >= 0 && slot < kCampaignScenarioCount ? &kScenarios[slot] : nullptr;
}

int32_t CampaignRoomOf(int32_t slot)
{
    if (slot >= 13 && slot < kCampaignScenarioCount)
        return 3;
    if (slot >= 10 && slot < 13)
        return 2;
    if (slot >= 5 && slot < 10)
        return 1;
    return 0;
}

int32_t CampaignProgressText(int32_t progress)
{
    // Progress 1 gives 2975 and 4 gives 2978.
    return progress >= 1 && progress <= 4 ? kFirstProgressText + progress - 1 : 0;
}

std::string FindCampaignMap(int32_t slot, bool (*exists)(const char* path))
{
    const CampaignScenario* scenario = GetCampaignScenario(slot);
    if (!scenario || !exists)
        return kCampaignFallbackMap;
    char name[96];
    char path[112];
    // Tests whatever name holds at the moment of the call, so name is written before each call.
    auto found = [&]() {
        std::snprintf(path, sizeof path, "maps\\%s", name);
        return exists(path);
    };
    std::snprintf(name, sizeof name, "%s.gmp", scenario->mapBase);
    if (found())
        return name;
    std::snprintf(name, sizeof name, "c %s.gmp", scenario->mapBase);
    if (found())
        return name;
    // Counting down lets the highest number win: with _03 and _07 both there, slot 1 opens "c
    // Germantown_07.gmp".
    for (int32_t number = kHighestNumber; number >= 1; --number) {
        std::snprintf(name, sizeof name, "c %s_%02d.gmp", scenario->mapBase, number);
        if (found())
            return name;
    }
    return kCampaignFallbackMap;
}
