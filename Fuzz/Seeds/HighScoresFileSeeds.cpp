/*
 * Builds seed inputs for the reader of the high score file by copying SHighScoreTable objects byte
 * for byte, so every table seed has the layout of the struct in memory. One table is filled
 * through the game's own scoring and insertion calls, and altered copies of it supply the bad
 * counts and the texts without an end. The shortened and lengthened seeds are cut from or added to
 * the bytes of that same table.
 */
#include "Seeds/Seeds.h"

#include "Interface/HighScoreTable.h"

#include <cstring>
#include <string>

namespace {

std::string Bytes(const SHighScoreTable& table)
{
    return std::string(reinterpret_cast<const char*>(&table), sizeof table);
}

} // namespace

SeedSet HighScoresFileSeeds()
{
    // A table of both lists filled as the game fills them, and damaged forms of it.
    SHighScoreTable full{};
    // The remainders spread the rows over the cases: n = 7 gives difficulty 3 and a second value
    // of 1. The place is looked up afresh for each insertion, because every inserted row can move
    // the others.
    for (int32_t n = 0; n < 12; ++n) {
        const int32_t difficulty = n % 4;
        const int32_t scenarioScore = HighScoreOf(kScenarioList, difficulty, n % 3, 0, 0, 0);
        InsertHighScore(full, kScenarioList, FindHighScorePlace(full, kScenarioList, scenarioScore),
                        ("Player " + std::to_string(n)).c_str(), "Green Hills", difficulty, n % 3, 0, 0, 0);
        const int32_t campaignScore = HighScoreOf(kCampaignList, difficulty, 2, n, 2, 1);
        if (FindHighScorePlace(full, kCampaignList, campaignScore) < kCampaignRowsKept)
            InsertHighScore(full, kCampaignList, FindHighScorePlace(full, kCampaignList, campaignScore),
                            ("Chief " + std::to_string(n)).c_str(), "", difficulty, 2, n, 2, 1);
    }
    SHighScoreTable empty{};
    SHighScoreTable tooMany = full;
    tooMany.counts[kScenarioList] = 11;
    SHighScoreTable negative = full;
    negative.counts[kCampaignList] = -3;
    SHighScoreTable unended = full;
    // The fill covers the whole array, last byte included, so no terminating zero is left inside
    // the field.
    std::memset(unended.lists[kScenarioList][0].name, 'x', sizeof unended.lists[kScenarioList][0].name);
    std::memset(unended.lists[kCampaignList][1].second, 'y', sizeof unended.lists[kCampaignList][1].second);
    const std::string whole = Bytes(full);
    return {
        {"full", whole},
        {"empty-lists", Bytes(empty)},
        {"damaged-short", whole.substr(0, 1000)},
        {"damaged-counts-only", whole.substr(0, 8)},
        {"damaged-too-many", Bytes(tooMany)},
        {"damaged-negative-count", Bytes(negative)},
        {"unended-texts", Bytes(unended)},
        {"trailing-bytes", whole + std::string(64, '\x7f')},
        {"empty-file", ""},
    };
}
