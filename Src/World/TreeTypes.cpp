// The tree kinds and families, and the choice, thinning and placement tables built from them.
#include "World/TreeTypes.h"

#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"

#include <algorithm>
#include <cstring>

namespace trees {
namespace {

// Turns the kind and family lists into lookup tables, so that a tree's model, thinning and
// position are plain array reads later. The families start without models; once digitCounts and
// typeNumbers are filled in through Families(), BuildTreeTypeTables picks a family per kind, slot
// and hash, then a size digit and model per growth stage. BuildTreePlacementTables separately
// scatters the trees of a repeating chunk, and its result is readable only until
// FreeTreePlacementTables. Both builds run the shared synchronised generator from fixed seeds and
// put its seed back, so the order of the draws decides the tables. The getters check no index.
TreeKind gKinds[kKinds] = {
    {0.0f, 0, 2439, 2440, {{"Decid1", 1.0f}, {"Decid2", 1.0f}, {"Decid3", 1.0f}, {"Decid4", 1.0f}, {"Decid5", 1.0f}, {"Decid6", 1.0f}, {"Decid7", 1.0f}, {"Decid8", 1.0f}}},
    {0.0f, 0, 2441, 2442, {{"Fir1", 1.0f}, {"Pine1", 1.0f}, {"Spruce1", 1.0f}, {"Spruce2", 1.0f}}},
    {0.0f, 0, 2443, 2444, {{"Bush1", 0.5f}, {"Bush2", 0.5f}, {"Bush3", 0.4f}, {"Bush4", 0.4f}, {"Cypress", 0.3f}, {"Dead1", 0.5f}, {"Dead2", 0.4f}, {"Decid2", 1.5f}, {"Decid3", 1.1f}, {"Decid4", 1.5f}, {"Decid5", 0.5f}, {"Decid6", 1.5f}, {"Decid7", 1.2f}, {"Decid8", 0.5f}, {"Granite", 0.3f}, {"Stump", 0.7f}}},
    {0.0f, 0, 2445, 2446, {{"Bush1", 0.2f}, {"Bush2", 0.2f}, {"Bush3", 0.4f}, {"Bush4", 0.4f}, {"Cypress", 0.2f}, {"Dead1", 0.4f}, {"Dead2", 0.3f}, {"Decid1", 1.0f}, {"Decid2", 0.5f}, {"Decid3", 0.6f}, {"Decid4", 1.5f}, {"Decid5", 1.0f}, {"Decid6", 0.5f}, {"Decid7", 0.7f}, {"Decid8", 1.0f}, {"Granite", 0.3f}, {"Stump", 0.4f}}},
    {0.0f, 0, 2447, 2448, {{"Bush3", 0.4f}, {"Bush4", 0.4f}, {"Cypress", 0.2f}, {"Decid1", 1.0f}, {"Decid3", 0.6f}, {"Decid4", 1.5f}, {"Decid5", 1.0f}, {"Decid6", 0.2f}, {"Decid7", 0.7f}, {"Decid8", 1.0f}, {"Granite", 0.3f}, {"Stump", 0.3f}}},
    {0.0f, 0, 2449, 2450, {{"Bush3", 0.3f}, {"Bush4", 0.3f}, {"Dead1", 0.2f}, {"Decid2", 0.2f}, {"Decid8", 0.2f}, {"Fir1", 1.0f}, {"Pine1", 1.0f}, {"Spruce1", 0.6f}, {"Spruce2", 1.5f}, {"Stump", 0.3f}}},
    {0.0f, 0, 2451, 2452, {{"Dead1", 0.3f}, {"Decid2", 0.2f}, {"Decid3", 0.2f}, {"Fir1", 0.5f}, {"Granite", 0.3f}, {"Pine1", 0.5f}, {"Spruce1", 1.0f}, {"Spruce2", 1.0f}}},
    {0.0f, 0, 2453, 2454, {{"Cypress", 0.2f}, {"Decid1", 0.5f}, {"Decid3", 0.3f}, {"Decid4", 0.5f}, {"Decid5", 0.5f}, {"Decid8", 0.4f}, {"Fir1", 0.5f}, {"Granite", 0.3f}, {"Pine1", 0.5f}, {"Spruce1", 0.2f}, {"Spruce2", 0.2f}, {"Bush3", 0.2f}, {"Bush4", 0.2f}, {"Dead1", 0.1f}}},
    {0.0f, 0, 2455, 2456, {{"Bush3", 0.3f}, {"Bush4", 0.3f}, {"Cypress", 1.3f}, {"Dead1", 0.3f}, {"Decid1", 1.0f}, {"Decid2", 0.2f}, {"Decid4", 0.6f}, {"Decid5", 0.6f}, {"Orange1", 0.4f}, {"Palm1", 0.6f}, {"Rubber", 0.8f}}},
    {0.0f, 0, 2457, 2458, {{"Bush1", 0.2f}, {"Bush2", 0.2f}, {"Bush3", 0.3f}, {"Bush4", 0.3f}, {"Cypress", 1.0f}, {"Decid1", 0.5f}, {"Decid5", 0.5f}, {"Orange1", 0.3f}, {"Palm1", 1.0f}, {"Palm2", 1.0f}, {"Rubber", 0.6f}, {"Sandstone", 0.1f}}},
    {0.0f, 0, 2459, 2460, {{"Bush3", 0.2f}, {"Bush4", 0.2f}, {"Dead2", 0.2f}, {"Orange1", 0.3f}, {"Palm1", 1.0f}, {"Palm2", 1.0f}, {"Rubber", 0.2f}, {"Sandstone", 0.3f}}},
    {0.0f, 0, 2461, 2462, {{"Bush1", 1.0f}, {"Bush2", 1.0f}, {"Dead1", 0.7f}, {"Dead2", 2.0f}, {"Decid2", 0.1f}, {"Decid6", 0.1f}, {"Stump", 0.3f}}},
    {0.0f, 0, 2463, 2464, {{"Bush1", 0.5f}, {"Bush2", 0.5f}, {"Cactus1", 2.0f}, {"Cactus2", 2.0f}, {"Cactus3", 2.0f}, {"Dead2", 0.5f}, {"Sandstone", 0.4f}}},
    {0.0f, 0, 2465, 2466, {{"Bush1", 1.0f}, {"Bush2", 1.0f}, {"Bush3", 0.3f}, {"Bush4", 0.3f}, {"Dead1", 0.2f}, {"Dead2", 0.2f}, {"Decid2", 0.2f}, {"Decid3", 0.2f}, {"Decid6", 0.2f}, {"Sandstone", 0.2f}, {"Stump", 0.3f}}},
    {0.0f, 0, 2467, 2468, {{"Bush1", 0.3f}, {"Bush2", 0.3f}, {"Bush3", 1.0f}, {"Bush4", 1.0f}, {"Dead1", 0.2f}, {"Dead2", 0.2f}, {"Decid4", 0.2f}, {"Decid5", 0.2f}, {"Decid7", 0.2f}, {"Granite", 0.2f}, {"Stump", 0.3f}}},
    {0.0f, 0, 2469, 2470, {{"Bush1", 1.0f}, {"Bush2", 1.0f}, {"Bush3", 1.0f}, {"Bush4", 1.0f}}},
    {0.0f, 0, 2471, 2472, {{"Sandstone", 1.0f}}},
    {0.0f, 0, 2473, 2474, {{"Granite", 1.0f}}},
    {0.0f, 0, 2475, 2476, {{"Cypress", 0.6f}, {"Decid1", 0.5f}, {"Decid3", 0.3f}, {"Decid4", 0.5f}, {"Decid5", 0.5f}, {"Decid8", 0.4f}, {"Bush3", 0.3f}, {"Bush4", 0.3f}, {"Dead1", 0.2f}}},
    {0.0f, 0, 2797, 2798, {{"Bush3", 0.4f}, {"Bush4", 0.4f}, {"Cypress", 1.3f}, {"Dead1", 0.3f}, {"Decid1", 1.0f}, {"Decid4", 0.6f}, {"Decid5", 0.6f}, {"Orange1", 0.4f}, {"Rubber", 0.8f}}},
    {0.0f, 2, 2479, 2480, {{"Rubber", 1.0f}}},
    {0.0f, 1, 2481, 2482, {{"Wheat1", 1.0f}}},
    {0.0f, 1, 2483, 2484, {{"Sugar", 1.0f}}},
    {0.0f, 3, 2485, 2486, {{"Rice", 1.0f}}},
    {0.0f, 1, 2487, 2488, {{"Cotton", 1.0f}}},
    {0.0f, 1, 2489, 2490, {{"Corn", 1.0f}}},
    {0.0f, 2, 2491, 2492, {{"Coffee", 1.0f}}},
    {0.0f, 2, 2493, 2494, {{"Orange1", 1.0f}}},
};

// The position in this list is the family index used by the tables, and entry 0 is also what
// FindFamily gives for an unknown name. A thinning factor of 0, as for the crops, means the family
// is never thinned. The model counts and numbers start empty here.
TreeFamily gFamilies[kFamilies] = {
    {"bush1", 1.5f, 0, 0, {}, {}},   {"bush2", 1.5f, 0, 0, {}, {}},   {"bush3", 1.5f, 0, 0, {}, {}},
    {"bush4", 1.5f, 0, 0, {}, {}},   {"cactus1", 1.8f, 0, 0, {}, {}}, {"cactus2", 1.8f, 0, 0, {}, {}},
    {"cactus3", 1.8f, 0, 0, {}, {}}, {"coffee", 0.0f, 0, 0, {}, {}},  {"cotton", 0.0f, 0, 0, {}, {}},
    {"cypress", 1.0f, 0, 0, {}, {}}, {"dead1", 1.5f, 0, 0, {}, {}},   {"dead2", 1.5f, 0, 0, {}, {}},
    {"decid1", 1.0f, 0, 0, {}, {}},  {"decid2", 1.0f, 0, 0, {}, {}},  {"decid3", 1.0f, 0, 0, {}, {}},
    {"decid4", 1.0f, 0, 0, {}, {}},  {"decid5", 1.0f, 0, 0, {}, {}},  {"decid6", 1.0f, 0, 0, {}, {}},
    {"decid7", 1.0f, 0, 0, {}, {}},  {"decid8", 1.0f, 0, 0, {}, {}},  {"fir1", 1.0f, 0, 0, {}, {}},
    {"orange1", 0.0f, 0, 0, {}, {}}, {"palm1", 1.0f, 0, 0, {}, {}},   {"palm2", 1.0f, 0, 0, {}, {}},
    {"pine1", 1.0f, 0, 0, {}, {}},   {"rice", 0.0f, 0, 0, {}, {}},    {"rubber", 0.0f, 0, 0, {}, {}},
    {"spruce1", 1.0f, 0, 0, {}, {}}, {"spruce2", 1.0f, 0, 0, {}, {}}, {"stump", 2.5f, 0, 0, {}, {}},
    {"sugar", 0.0f, 0, 0, {}, {}},   {"granite", 2.0f, 1, 0, {}, {}}, {"sandstone", 2.0f, 1, 0, {}, {}},
    {"wheat1", 0.0f, 0, 0, {}, {}},  {"corn", 0.0f, 0, 0, {}, {}},
};

// Probability of each size digit at each growth stage.
constexpr float kPlantStages[kStages][kDigits] = {
    {0.5f, 0.3f, 0.2f, 0, 0, 0, 0},        {0.2f, 0.4f, 0.4f, 0, 0, 0, 0},
    {0.2f, 0.25f, 0.35f, 0.2f, 0, 0, 0},   {0, 0.2f, 0.25f, 0.35f, 0.2f, 0, 0},
    {0, 0, 0.2f, 0.25f, 0.35f, 0.2f, 0},   {0, 0, 0, 0.05f, 0.25f, 0.4f, 0.3f},
    {0, 0, 0, 0.05f, 0.15f, 0.25f, 0.55f},
};
// Each row adds up to 1, as for plants, but rocks never draw digits 5 or 6: even the last stage
// spreads 0.3, 0.4, 0.2 and 0.1 over digits 1 to 4.
constexpr float kRockStages[kStages][kDigits] = {
    {0.3f, 0.5f, 0.2f, 0, 0, 0, 0},        {0.2f, 0.5f, 0.3f, 0, 0, 0, 0},
    {0.1f, 0.5f, 0.4f, 0, 0, 0, 0},        {0.05f, 0.45f, 0.4f, 0.1f, 0, 0, 0},
    {0.05f, 0.4f, 0.4f, 0.15f, 0, 0, 0},   {0, 0.35f, 0.4f, 0.2f, 0.05f, 0, 0},
    {0, 0.3f, 0.4f, 0.2f, 0.1f, 0, 0},
};
// Low digits get the larger factors, so at the same thinning level they are left out for more slot
// values than high ones: 1.5 for digit 0 against 0.9 for digit 6.
constexpr float kDigitFactors[kDigits] = {1.5f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f, 0.9f};

// Base positions (fractions of a cell) and jitter (per mille) of each category's six trees.
struct PlacementPattern {
    float base[kSlots][2];
    int32_t jitterX, jitterZ;
};
// Indexed by category. Jitter of 500 around 0.5 lets a tree of category 0 land anywhere in its
// cell, while 50 by 15 in category 1 keeps trees close to fixed rows, at most 0.015 of a cell off
// in z.
constexpr PlacementPattern kPatterns[kCategories] = {
    {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, 500, 500},
    {{{0.25f, 0.16f}, {0.75f, 0.5f}, {0.25f, 0.83f}, {0.75f, 0.16f}, {0.25f, 0.5f}, {0.75f, 0.83f}}, 50, 15},
    {{{0.16f, 0.25f}, {0.5f, 0.75f}, {0.83f, 0.25f}, {0.16f, 0.75f}, {0.5f, 0.25f}, {0.83f, 0.75f}}, 40, 40},
    {{{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.0f, 0.0f}, {0.0f, 0.0f}}, 5, 5},
};

// One entry per slot and chunk cell, laid out as (slot * kChunkCells + y) * kChunkCells + x. Fits,
// FillPlacementTable and GetTreePlacement all spell this formula out and have to agree.
constexpr int32_t kPlacementEntries = kChunkCells * kChunkCells * kSlots;
constexpr float kChunkWidth = float(kChunkCells * MapUnits::kCellSize);

// The choice of (kind, stage, slot, hash) and whether each thinning level leaves it out, laid
// out flat: a slot's stages lie kStageStride apart; the thinning levels of one entry lie side by
// side.
constexpr size_t kStageStride = size_t(kSlots) * kHashes;
constexpr size_t kTableEntries = size_t(kKinds) * kStages * kStageStride;
struct ThinningLevels {
    uint8_t thinned[kThinningLevels]; // by level − 1
};
// Holds a model's type number, or kNoModel when the chosen family has no models. gThinning runs
// parallel to it, with the same index.
uint16_t gChoice[kTableEntries];
ThinningLevels gThinning[kTableEntries];

// The hash varies fastest, then slot, stage and kind. FillKindSlot depends on this order when it
// walks the stages by adding kStageStride instead of calling here again.
size_t TableIndex(int32_t kind, int32_t stage, int32_t slot, int32_t hash)
{
    return (size_t(kind) * kStages + size_t(stage)) * kStageStride + size_t(slot) * kHashes + size_t(hash);
}

// The families' models the choice and thinning tables were last drawn for: the draws come from
// fixed seeds, so the same models give the same tables and the build is not made again.
struct FamilyModels {
    uint8_t digitCounts[kFamilies][kDigits];
    uint16_t typeNumbers[kFamilies][kDigits][kTypesPerDigit];
};
FamilyModels gTablesDrawnFor;
// Needed beside the snapshot: before the first build gTablesDrawnFor is all zero, which would
// equal families without any models, and the tables would never be drawn.
bool gTablesDrawn = false;

// The placement tables depend on nothing but their fixed seed: they are drawn once per process
// and lent to each world map between its build and its free.
TreePlacement gPlacement[kCategories][kPlacementEntries];
bool gPlacementDrawn = false;
int32_t gPlacementSeedAfter = 0; // the generator's seed where the draws leave it
// Tells whether the placement tables are lent out at the moment; gPlacementDrawn tells whether
// they hold data. Freeing clears only this one.
bool gPlacementInUse = false;

FamilyModels CurrentFamilyModels()
{
    FamilyModels models;
    // The snapshots are compared with memcmp, so padding between the byte counts and the 16-bit
    // type numbers must not hold stray values.
    std::memset(&models, 0, sizeof models);
    for (int32_t f = 0; f < kFamilies; ++f) {
        std::memcpy(models.digitCounts[f], gFamilies[f].digitCounts, sizeof models.digitCounts[f]);
        std::memcpy(models.typeNumbers[f], gFamilies[f].typeNumbers, sizeof models.typeNumbers[f]);
    }
    return models;
}

// The highest digit index for which the family has a model, or -1.
int32_t HighestDigit(const TreeFamily& family)
{
    for (int32_t d = kDigits - 1; d >= 0; --d)
        if (family.digitCounts[d] > 0)
            return d;
    return -1;
}

// Weighted choice: a point on the total weight is reduced entry by entry until it reaches zero.
// With four weights of 1 and a draw of 0.5, r goes 2, 1, 0 and entry 1 is chosen. It takes exactly
// one draw from the synchronised generator, and totalWeight must be up to date.
int32_t ChooseEntry(const TreeKind& kind)
{
    // The cap keeps the point clearly below the total weight, so that rounding in the subtractions
    // can't carry it past the last weighted entry.
    const double draw = std::min(GetSyncRandom(0, 10000) * 0.0001, 0.999);
    float r = float(draw) * kind.totalWeight;
    for (int32_t e = 0; e < kEntriesPerKind; ++e) {
        r -= kind.entries[e].weight;
        if (r <= 0.0f)
            return e;
    }
    // Reached only if no entry used up the point; entry 0 then stands in.
    return 0;
}

// What a slot draws from its own seeds, the same for every build: for plants and rocks, the first
// size digit of each stage whose share passes the slot's value (kDigits for none), and the slot's
// thinning value.
struct SlotDraws {
    uint8_t firstDigit[2][kStages];
    int32_t thinningValue;
};
SlotDraws gSlotDraws[kKinds][kSlots][kHashes];
bool gSlotDrawsMade = false;

void MakeSlotDraws()
{
    if (gSlotDrawsMade)
        return;
    for (int32_t k = 0; k < kKinds; ++k)
        for (int32_t s = 0; s < kSlots; ++s)
            for (int32_t t = 0; t < kHashes; ++t) {
                SlotDraws& draws = gSlotDraws[k][s][t];
                // The factor 256 on the hash keeps these seeds apart: 7 * k + s stays below 256
                // for the kinds listed, and s below 7. The one value q serves every stage, and
                // since the stage tables shift their shares towards higher digits, a slot's digit
                // doesn't fall back as its stage rises.
                const double q = GetSeededRandom(7 * k + s + 256 * t, 0, 10000) * 0.0001;
                for (int32_t rock = 0; rock < 2; ++rock) {
                    const float(*stages)[kDigits] = rock ? kRockStages : kPlantStages;
                    for (int32_t u = 0; u < kStages; ++u) {
                        // The shares are never negative: once past the value, every later digit is.
                        int32_t first = kDigits;
                        // Every stage starts again from the full value. For q = 0.6 in plant stage
                        // 0, taking off 0.5 leaves 0.1 and taking off 0.3 goes below zero, so the
                        // first digit is 1.
                        double v = q;
                        for (int32_t d = 0; d < kDigits && first == kDigits; ++d) {
                            v -= stages[u][d];
                            if (v < 0.0)
                                first = d;
                        }
                        draws.firstDigit[rock][u] = uint8_t(first);
                    }
                }
                // Drawn from a seed of its own, independent of the size value. It must stay within
                // 0..100, because it indexes the kThinningValues entries of gThinningByValue
                // directly.
                draws.thinningValue = GetSeededRandom(7 * k + 27 * s + 41 * t, 0, 100);
            }
    gSlotDrawsMade = true;
}

// Which thinning levels leave out a tree of a family and size digit, for each slot thinning value
// (0..100). The families' thinning factors are constants, so this is made once.
constexpr int32_t kThinningValues = 101;
ThinningLevels gThinningByValue[size_t(kFamilies) * kDigits * kThinningValues]; // family, digit, value
bool gThinningByValueMade = false;

void MakeThinningByValue()
{
    if (gThinningByValueMade)
        return;
    for (int32_t f = 0; f < kFamilies; ++f)
        for (int32_t digit = 0; digit < kDigits; ++digit)
            for (int32_t value = 0; value < kThinningValues; ++value) {
                ThinningLevels& levels =
                    gThinningByValue[(size_t(f) * kDigits + size_t(digit)) * kThinningValues + size_t(value)];
                for (int32_t level = 1; level <= kThinningLevels; ++level) {
                    float factor = kDigitFactors[digit] * gFamilies[f].thinningFactor;
                    // The fourth level thins harder than its number alone: a factor of 1 gives a
                    // limit of about 69 instead of 60.
                    if (level == 4)
                        factor *= 1.15f;
                    // A tree is left out when its slot value lies below the limit. For decid1 at
                    // digit 5 (both factors 1), level 1 gives 15 and drops values 0 to 14, level 2
                    // gives 30. Limits grow with the level, so a tree dropped at one level stays
                    // dropped at the higher ones. A limit of 0 drops nothing, not even value 0.
                    levels.thinned[level - 1] = float(level) * factor * 15.0f > float(value) ? 1 : 0;
                }
            }
    gThinningByValueMade = true;
}

// The digit a family shows from each first digit on: the first with a model, else the highest
// with one, -1 for none.
struct FamilyChoice {
    int32_t digitFrom[kDigits + 1];
};

// Has kDigits + 1 entries because a slot's first digit may be kDigits, meaning none; the inner
// loop then doesn't run and the highest digit stays. With models at digits 2 and 4 only, firsts 0
// to 2 give 2 and firsts 3 to 7 give 4.
FamilyChoice MakeFamilyChoice(const TreeFamily& family)
{
    FamilyChoice choice;
    const int32_t highest = HighestDigit(family);
    for (int32_t first = 0; first <= kDigits; ++first) {
        choice.digitFrom[first] = highest;
        for (int32_t d = first; d < kDigits; ++d)
            if (family.digitCounts[d] > 0) {
                choice.digitFrom[first] = d;
                break;
            }
    }
    return choice;
}

// Fills all stages of one kind, slot and hash. The family is drawn once, before the stage loop, so
// a tree keeps its family while it grows and only its size and model change. gSlotDraws,
// gThinningByValue and the kinds' total weights must be ready.
void FillKindSlot(int32_t k, int32_t s, int32_t t, const int32_t (&entryFamilies)[kKinds][kEntriesPerKind],
                  const FamilyChoice (&choices)[kFamilies])
{
    const TreeKind& kind = gKinds[k];
    const int32_t familyIndex = entryFamilies[k][ChooseEntry(kind)];
    const TreeFamily& family = gFamilies[familyIndex];
    const FamilyChoice& choice = choices[familyIndex];
    const SlotDraws& draws = gSlotDraws[k][s][t];
    const uint8_t* firstDigits = draws.firstDigit[family.rock ? 1 : 0];
    // Points at the family's digit 0 for this slot's thinning value; adding digit *
    // kThinningValues then reaches the other digits.
    const size_t byValue = size_t(familyIndex) * kDigits * kThinningValues + size_t(draws.thinningValue);
    size_t at = TableIndex(k, 0, s, t);
    for (int32_t u = 0; u < kStages; ++u, at += kStageStride) {
        int32_t digit = choice.digitFrom[firstDigits[u]];
        if (digit < 0) {
            // A family without models: no tree to show. No draw is made, as for a single model.
            gChoice[at] = kNoModel;
            digit = 0;
        } else {
            const int32_t count = family.digitCounts[digit];
            // A draw is made only when there is a choice. Drawing for single models as well would
            // shift the generator and change every later entry.
            const int32_t index = count > 1 ? GetSyncRandom(0, count - 1) : 0;
            // The clamp keeps the read inside typeNumbers even if a digit counts more models than
            // it has room for.
            gChoice[at] = family.typeNumbers[digit][std::clamp(index, 0, kTypesPerDigit - 1)];
        }
        // Uses the digit really shown, not the one first drawn, so thinning matches the visible
        // size. A family without models takes the digit 0 row.
        gThinning[at] = gThinningByValue[byValue + size_t(digit) * kThinningValues];
    }
}

// Whether the candidate keeps the spacing to the trees placed before it in its own cell and in
// the neighbour cells filled already (across the chunk's repeat seams too).
bool Fits(const TreePlacement* table, const float (*cell)[2], int32_t i, int32_t x, int32_t y, float cx, float cz,
          float spacing)
{
    for (int32_t j = 0; j < i; ++j)
        if (GetDistance2D(cx, cz, cell[j][0], cell[j][1]) < spacing)
            return false;
    static constexpr int32_t kNeighbours[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    for (const auto& step : kNeighbours) {
        // Adding kChunkCells first keeps the remainder from going negative: a step of -1 from
        // column 0 wraps to the last column.
        const int32_t nx = (x + step[0] + kChunkCells) % kChunkCells;
        const int32_t ny = (y + step[1] + kChunkCells) % kChunkCells;
        // Cells are filled row by row, so only those in an earlier row, or earlier in the same
        // row, hold positions of this run. This covers wrapped neighbours too: column 0 of the
        // same row is already filled when the last column is reached.
        if (!(ny < y || (ny == y && nx < x)))
            continue;
        for (int32_t n = 0; n < kSlots; ++n) {
            const TreePlacement& other = table[(n * kChunkCells + ny) * kChunkCells + nx];
            // A neighbour across the seam is stored at the far side of the chunk, so its position
            // is moved by one chunk width to where the repeated chunk would show it. Otherwise the
            // distance would be nearly a whole chunk.
            float ox = other.x, oz = other.z;
            if (nx == 0 && x == 15)
                ox += kChunkWidth;
            if (x == 0 && nx == 15)
                ox -= kChunkWidth;
            if (ny == 0 && y == 15)
                oz += kChunkWidth;
            if (y == 0 && ny == 15)
                oz -= kChunkWidth;
            if (GetDistance2D(cx, cz, ox, oz) < spacing)
                return false;
        }
    }
    return true;
}

// Places each tree by trial: draw a jittered position, keep it if Fits accepts it, else draw
// again. The loop order y, x, slot must match the filled-cell test in Fits, and changing it would
// also change every position drawn after.
void FillPlacementTable(TreePlacement* table, const PlacementPattern& pattern)
{
    float cell[kSlots][2] = {};
    for (int32_t y = 0; y < kChunkCells; ++y) {
        RunLoadingPump();
        for (int32_t x = 0; x < kChunkCells; ++x) {
            for (int32_t i = 0; i < kSlots; ++i) {
                // Starts afresh for each tree, so a crowded spot doesn't loosen the spacing of the
                // trees after it.
                float spacing = 20.24f;
                int32_t failures = 0;
                for (;;) {
                    // The x and z draws are separate statements to fix their order; swapped, they
                    // would take each other's random numbers.
                    const float jx = float(GetSyncRandom(-pattern.jitterX, pattern.jitterX)) * 0.001f;
                    const float jz = float(GetSyncRandom(-pattern.jitterZ, pattern.jitterZ)) * 0.001f;
                    const float fx = pattern.base[i][0] + jx;
                    const float fz = pattern.base[i][1] + jz;
                    const float cx = (float(x) + fx) * MapUnits::kCellSizeF;
                    const float cz = (float(y) + fz) * MapUnits::kCellSizeF;
                    if (Fits(table, cell, i, x, y, cx, cz, spacing)) {
                        TreePlacement& entry = table[(i * kChunkCells + y) * kChunkCells + x];
                        entry.x = cx;
                        entry.z = cz;
                        // Bit 1 marks the right half in x, bit 2 the far half in z: fractions 0.75
                        // and 0.16 give 1, and 0.75 and 0.83 give 3.
                        entry.quadrantFlags = uint8_t((fx >= 0.5f ? 1 : 0) + (fz >= 0.5f ? 2 : 0));
                        cell[i][0] = cx;
                        cell[i][1] = cz;
                        break;
                    }
                    // Guarantees an end to the search: each 32 failures ease the spacing by 0.92,
                    // and after 23 such steps (736 failures) 20.24 has dropped below zero, so any
                    // position is accepted.
                    if (++failures % 32 == 0)
                        spacing -= 0.92f;
                }
            }
        }
    }
}

} // namespace

TreeKind* Kinds()
{
    return gKinds;
}

TreeFamily* Families()
{
    return gFamilies;
}

// Case has to be ignored, since the kinds write "Decid1" and the families "decid1". A name that
// isn't found gives 0, which a caller can't tell from a match with the first family.
int32_t FindFamily(const char* name)
{
    for (int32_t f = 0; f < kFamilies; ++f)
        if (CompareTextIgnoringCase(gFamilies[f].name, name) == 0)
            return f;
    return 0;
}

// A type number is kind * kStages + stage, so with seven stages types 147 to 153 all belong to
// kind 21 and give category 1. Numbers outside the range count as wild.
int32_t CategoryOfType(int32_t type)
{
    return type >= 0 && type < kTypes ? gKinds[type / kStages].category : kWild;
}

// Empties the model lists only; name, thinning factor and rock flag stay. The choice tables keep
// their old type numbers until the next BuildTreeTypeTables, which leaves them alone if the same
// models were entered again.
void ClearFamilies()
{
    for (TreeFamily& family : gFamilies) {
        family.typeCount = 0;
        std::memset(family.digitCounts, 0, sizeof family.digitCounts);
        std::memset(family.typeNumbers, 0, sizeof family.typeNumbers);
    }
}

void BuildTreeTypeTables()
{
    const FamilyModels models = CurrentFamilyModels();
    // Returns before the generator is touched, so a skipped build and a full one both leave the
    // caller's random sequence as it was.
    if (gTablesDrawn && std::memcmp(&models, &gTablesDrawnFor, sizeof models) == 0)
        return;
    const int32_t savedSeed = GetSyncRandomSeed();
    SetSyncRandomSeed(123);
    RunLoadingPump();
    // Each entry's family, found by name once for the process rather than for every draw.
    static int32_t entryFamilies[kKinds][kEntriesPerKind];
    // A static initialiser runs once per process. That is enough because the names in both lists
    // don't change, even when the models are reloaded.
    static const bool familiesFound = [] {
        for (int32_t k = 0; k < kKinds; ++k)
            for (int32_t e = 0; e < kEntriesPerKind; ++e) {
                const char* name = gKinds[k].entries[e].family;
                entryFamilies[k][e] = FindFamily(name ? name : "");
            }
        return true;
    }();
    (void)familiesFound;
    for (TreeKind& kind : gKinds) {
        // Reset first, because a later build with other models comes through here again and would
        // otherwise add the weights a second time.
        kind.totalWeight = 0.0f;
        for (const KindEntry& entry : kind.entries)
            kind.totalWeight += entry.weight;
    }
    FamilyChoice choices[kFamilies];
    for (int32_t f = 0; f < kFamilies; ++f)
        choices[f] = MakeFamilyChoice(gFamilies[f]);
    MakeSlotDraws();
    MakeThinningByValue();
    // The nesting kind, slot, hash is part of the result: each call takes the next numbers of the
    // one sequence started from seed 123.
    for (int32_t k = 0; k < kKinds; ++k)
        for (int32_t s = 0; s < kSlots; ++s)
            for (int32_t t = 0; t < kHashes; ++t)
                FillKindSlot(k, s, t, entryFamilies, choices);
    RunLoadingPump();
    SetSyncRandomSeed(savedSeed);
    // Recorded only once the tables are complete, as the state the next call compares with.
    gTablesDrawnFor = models;
    gTablesDrawn = true;
}

// Lends the tables out, drawing them on the first call only. While they are lent, another call
// does nothing; after a free, the next call just sets the flag again and brings the generator to
// the same state as a real draw.
void BuildTreePlacementTables()
{
    if (gPlacementInUse)
        return;
    PushSyncRandomSeed();
    if (!gPlacementDrawn) {
        SetSyncRandomSeed(17);
        RunLoadingPump();
        for (int32_t j = 0; j < kCategories; ++j) {
            std::memset(gPlacement[j], 0, sizeof gPlacement[j]);
            FillPlacementTable(gPlacement[j], kPatterns[j]);
        }
        // Must be read before the pop below, which ends this run of the generator.
        gPlacementSeedAfter = GetSyncRandomSeed();
        gPlacementDrawn = true;
    } else {
        // Inside an outer push the draws would leave the generator here.
        SetSyncRandomSeed(gPlacementSeedAfter);
    }
    PopSyncRandomSeed();
    gPlacementInUse = true;
}

// Only ends the loan: the positions stay in memory for the next build, while GetTreePlacement
// gives null from here on.
void FreeTreePlacementTables()
{
    gPlacementInUse = false;
}

bool HavePlacementTables()
{
    return gPlacementInUse;
}

// The result may be kNoModel, which the caller has to check before using it as a type number.
// Entries mean nothing before the first BuildTreeTypeTables.
uint16_t GetTreeChoice(int32_t kind, int32_t stage, int32_t slot, int32_t hash)
{
    return gChoice[TableIndex(kind, stage, slot, hash)];
}

// Levels count from 1 to kThinningLevels. Level 0, for no thinning, has no entry and must be
// handled by the caller.
uint8_t IsTreeThinned(int32_t level, int32_t kind, int32_t stage, int32_t slot, int32_t hash)
{
    return gThinning[TableIndex(kind, stage, slot, hash)].thinned[level - 1];
}

// Null while the tables aren't lent out. x and y are cells within the chunk, 0 to kChunkCells - 1,
// so map cells must be wrapped to the chunk first; the position given is relative to the chunk as
// well.
const TreePlacement* GetTreePlacement(int32_t category, int32_t slot, int32_t x, int32_t y)
{
    return gPlacementInUse ? &gPlacement[category][(slot * kChunkCells + y) * kChunkCells + x] : nullptr;
}

} // namespace trees
