#pragma once
// The sixteen scenarios of the campaign: each slot's map base name, the narrator's name for it and
// its title text; the room it hangs in; the map file a slot opens.

#include <cstdint>
#include <string>

constexpr int32_t kCampaignScenarioCount = 16;

struct CampaignScenario {
    const char* mapBase;       // "maps\<base>.gmp" and its variants
    const char* narrationBase; // "data\voice\NNN <base>_a.mp3" and "_b"
    int32_t titleText;
};

// The scenario of a slot; null outside 0..15.
const CampaignScenario* GetCampaignScenario(int32_t slot);
// The room 0..3 a slot hangs in (slots outside 0..15 hang in room 0).
int32_t CampaignRoomOf(int32_t slot);
// The text of a progress value 1..4 (lost, won at the first, second, third level); 0 for none.
int32_t CampaignProgressText(int32_t progress);
// The first of "<base>.gmp", "c <base>.gmp" and "c <base>_NN.gmp" (NN from 100 down to 1) that
// `exists` finds in "maps", without the folder; "s Spain.gmp" when none does.
std::string FindCampaignMap(int32_t slot, bool (*exists)(const char* path));
// The fallback map of a campaign slot that has none of its own.
extern const char kCampaignFallbackMap[];
