#pragma once
// The territories (gpdTerritoryDB): countries or regions of the map, one variable record of 3,537
// bytes each, saved byte for byte; no sorted order. Every map cell names its territory in the
// world map's territory bytes (ids 0..31). A territory may be restricted (companies buy access),
// may belong to a top-level territory, has a purchase price, its own scenario modifiers, tallies
// of the cargo received and shipped there and counters of the track laid in it. Owned by the
// world map.

#include "Engine/Core/FlexArray.h"
#include "Engine/Core/ModifierTable.h"
#include "World/GameSessionBlock.h"

#include <cstddef>
#include <cstdint>

struct Company;

#pragma pack(push, 1)
struct Territory {
    static constexpr int32_t kNameLength = 40;

    int32_t id;
    char name[kNameLength + 1];
    int32_t restricted; // 1: a company needs access to build here
    int32_t topLevel;   // 1 a territory of its own, 0 a sub-territory of the parent
    int32_t parent;
    int32_t priceFactor; // the base of the purchase cost
    int32_t cellCount;   // land cells of this id
    int32_t subTerritoryCells;
    float receivedThisYear;
    float shippedThisYear;
    float receivedRevenueThisYear;
    float shippedRevenueThisYear;
    float receivedByCargoThisYear[kCargoSlotCount];
    float shippedByCargoThisYear[kCargoSlotCount];
    float receivedEarlier;
    float shippedEarlier;
    float receivedRevenueEarlier;
    float shippedRevenueEarlier;
    float receivedByCargoEarlier[kCargoSlotCount];
    float shippedByCargoEarlier[kCargoSlotCount];
    int32_t modifiers[kScenarioModifierCount];
    int32_t modifierStamp;
    int32_t singlePieces;
    int32_t doublePieces;
    int32_t transitionPieces;
    int32_t electrifiedPieces; // never counted here
    int32_t structureKind3Pieces;
    int32_t structureKind1Pieces;
    int32_t structureKind2Pieces;
    uint8_t reserved[100];

    // The defaults: id 0, name "-", not restricted, top-level under territory 1, price factor
    // 100,000, stamp 1, everything else 0.
    void Init();
    // The price of access for the company, rounded to thousands.
    float GetPurchaseCost(int32_t companyId) const;
    void SetModifier(int32_t index, int32_t value, int32_t stamp, int32_t add)
    {
        ApplyModifierChange(*this, index, value, stamp, add);
    }
    // Deliveries to and from stations of the territory, with the company's own tallies for it.
    void AddCargoReceived(float amount, Company* company, int32_t cargo);
    void AddCargoShipped(float amount, Company* company, int32_t cargo);
    void AddReceivedRevenue(float amount, Company* company);
    void AddShippedRevenue(float amount, Company* company);
    // A track piece of the style (1 single, 2 transition, any other double) and structure kind
    // laid (add) or removed in the territory.
    void CountTrackPiece(int32_t style, int32_t structureKind, int32_t add);
    // This year's tallies move into the earlier years'.
    void YearTick();
    // A sub-territory's parent becomes another top-level territory when it is not one: the first
    // in the collection, else territory 1; territory 1 itself then stays a top-level territory.
    void FixParent();
    // A station of this territory is joined by rail to one of another top-level territory (of the
    // company, when it is not 0).
    int32_t IsLinkedByRail(int32_t companyId) const;
    // The top-level territory: the own id, or the parent's of a sub-territory.
    int32_t GetTopLevelId() const { return topLevel ? id : parent; }
};
#pragma pack(pop)
static_assert(sizeof(Territory) == 3537);
static_assert(offsetof(Territory, restricted) == 45);
static_assert(offsetof(Territory, cellCount) == 61);
static_assert(offsetof(Territory, receivedThisYear) == 69);
static_assert(offsetof(Territory, receivedByCargoThisYear) == 85);
static_assert(offsetof(Territory, shippedByCargoThisYear) == 297);
static_assert(offsetof(Territory, receivedEarlier) == 509);
static_assert(offsetof(Territory, receivedByCargoEarlier) == 525);
static_assert(offsetof(Territory, shippedByCargoEarlier) == 737);
static_assert(offsetof(Territory, modifiers) == 949);
static_assert(offsetof(Territory, modifierStamp) == 3405);
static_assert(offsetof(Territory, singlePieces) == 3409);
static_assert(offsetof(Territory, electrifiedPieces) == 3421);
static_assert(offsetof(Territory, structureKind2Pieces) == 3433);
static_assert(offsetof(Territory, reserved) == 3437);

class TerritoryDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 3537;
    static constexpr int32_t kDefaultCount = 24;
    // The tables a territory id indexes: the map cells' ids, the companies' per-territory
    // statistics, and the map of ids to their top-level ids that the borders use.
    static constexpr int32_t kCellIds = 32;
    static constexpr int32_t kCompanyTerritories = 25;
    static constexpr int32_t kTopLevelIds = 100;

    TerritoryDB();

    // The territory of that id, or null (also for a record too short to be one).
    Territory* GetTerritory(int32_t id) const;
    // A territory with the defaults and the name (up to 40 characters; null: "-"); its id.
    int32_t AddTerritory(const char* name);
    // The 24 territories of a new map, named by text 286, then the cell counts and borders.
    void CreateDefaults();
    void RecountCells();
    // The border strips between land cells of different top-level territories.
    void DrawBorders();
    // Territories flagged for scenario events: those with at least one land cell.
    static bool IsFlaggedForEvents(const Territory& territory) { return territory.cellCount > 0; }
    int32_t CountFlagged();
    // Top-level territories (a sub-territory counting as its parent) linked by rail to another.
    int32_t CountLinkedTerritories(int32_t companyId);

    // The saved form: tag 25001, the collection, tags 25002 and 25003. Load gives the bytes read,
    // or -1 for a damaged block (the collection is then empty).
    void Save(int32_t slot);
    int32_t Load(int32_t slot);
};

extern TerritoryDB* gpdTerritoryDB;
