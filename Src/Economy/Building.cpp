// A placed building's life: made (as a site or built), constructed, moved and destroyed, with the
// chains of its zone and city, its station, its footprint and its queries.
#include "Economy/Building.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Scene/Model.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackUndoStack.h"
#include "World/EventDB.h"
#include "World/ScenarioEvent.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/LabelDB.h"
#include "World/ParticleEffect.h"
#include "World/ParticleSystem.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kPlaceUpgradedOption = 28;
constexpr int32_t kBuildingMarkersOption = 8;
constexpr int32_t kParticleSpendMoney = 9;

int32_t CurrentYear()
{
    return gptGameSession ? gptGameSession->GetDate().year : 0;
}

int32_t ChairmanOf(int32_t companyId)
{
    const Company* company = FindCompany(companyId);
    return company ? company->chairman : 0;
}

EconomyZone* ZoneAt(int32_t zoneX, int32_t zoneY)
{
    return gptGameMap ? gptGameMap->GetEconomyZone(zoneX, zoneY) : nullptr;
}

} // namespace

// The class is recognised by its name alone, so renaming it in the class data makes this false.
bool IsNuclearPlantClass(const BuildingClass& type)
{
    return CompareTextIgnoringCase(type.name, "Nuclear Power Plant") == 0;
}

bool IsCoalPlantClass(const BuildingClass& type)
{
    return CompareTextIgnoringCase(type.name, "Electric Plant") == 0;
}

// ---- Queries.

BuildingClass* Building::GetBuildingClass() const
{
    return gptBuildingClassDB ? gptBuildingClassDB->GetClass(buildingClassId) : nullptr;
}

BuildingType* Building::GetBuildingType() const
{
    return gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(buildingTypeId) : nullptr;
}

BuildingObject* Building::GetObject() const
{
    return gpdBuildingDB ? gpdBuildingDB->GetObject(ownId) : nullptr;
}

// The footprint hangs on the world object as an untyped siteRecord, so a building without an
// object has no footprint either.
BuildingFootprint* Building::GetFootprint() const
{
    const BuildingObject* object = GetObject();
    return object ? static_cast<BuildingFootprint*>(object->siteRecord) : nullptr;
}

Station* Building::GetStation() const
{
    return stationId && gpdStationDB ? gpdStationDB->GetStation(stationId) : nullptr;
}

EconomyZone* Building::GetEconomyZone() const
{
    return ZoneAt(zoneX, zoneY);
}

bool Building::IsStationAddOn() const
{
    const BuildingClass* type = GetBuildingClass();
    return type && type->category == kBuildingCategoryStationAddOn;
}

// A station id alone is not enough: the class must be of the station category with size 2 or less.
// Size 3 is left out here and gets its own height rule in AlignToStationTrack.
bool Building::IsTrainStationBuilding() const
{
    const BuildingClass* type = GetBuildingClass();
    return type && IsStationBuilding() && type->category == kBuildingCategoryStation && type->stationSize <= 2;
}

bool Building::IsUpgraded() const
{
    const BuildingObject* object = GetObject();
    return object && object->GetUpgrade() != nullptr;
}

float Building::GetTileX() const
{
    if (const BuildingObject* object = GetObject())
        return object->GetTileX();
    // A zone is 4 tiles wide, so zone 5 covers tiles 20 to 23 and its centre is 5 * 4 + 2 = 22.
    return float(zoneX) * 4.0f + 2.0f;
}

float Building::GetTileY() const
{
    if (const BuildingObject* object = GetObject())
        return object->GetTileY();
    return float(zoneY) * 4.0f + 2.0f;
}

// A position outside the map is caught before the lookup and reported as 0, the same as no
// territory.
int32_t Building::GetTerritory() const
{
    const float x = GetTileX(), y = GetTileY();
    if (!gptGameMap || !gptGameMap->IsPositionInside(x, y))
        return 0;
    return gptGameMap->GetTerritoryIdAt(x, y);
}

int32_t Building::GetServiceFeeKind() const
{
    const BuildingClass* type = GetBuildingClass();
    return type ? type->serviceFeeKind : -1;
}

int32_t Building::GetStationSize() const
{
    const BuildingClass* type = GetBuildingClass();
    return type && IsStationBuilding() ? type->stationSize : -1;
}

float Building::GetYearlyProduction(int32_t cargo) const
{
    BuildingClass* type = GetBuildingClass();
    if (!type)
        return 0.0f;
    const BuildingType* site = GetBuildingType();
    // Size factors of 1 or less, or a missing type, count as 1, so they never reduce the class's
    // output; a factor of 3 triples it.
    const int32_t size = site && site->sizeFactor > 1 ? site->sizeFactor : 1;
    return type->GetTotalOutput(cargo, IsUpgraded() ? 1 : 0) * float(size);
}

bool Building::IsRecipeActive(int32_t recipe) const
{
    const BuildingClass* type = GetBuildingClass();
    if (!type || !type->recipes || recipe < 0 || recipe >= type->recipeCount)
        return false;
    // The recipe is tested for the building's current mode, 1 with an upgrade model and 0 without,
    // the same mode GetYearlyProduction uses.
    return type->recipes[recipe].IsActive(IsUpgraded() ? 1 : 0);
}

// An index out of range reads as 0, so the per-figure getters and GetProfit built on this accept a
// year beyond the kept ten.
float Building::GetHistory(int32_t figure, int32_t yearsBack) const
{
    if (figure < 0 || figure >= kFigureCount || yearsBack < 0 || yearsBack >= kBuildingHistoryYears)
        return 0.0f;
    return history[figure][yearsBack];
}

// The stored name decides and both ids are derived from it, ignoring case. The first match in
// collection order wins; without a match the old ids stay unchanged.
bool Building::FindType()
{
    if (!gpdBuildingTypeDB)
        return false;
    // One byte longer than the stored field, so a name that fills all 30 bytes still ends in a
    // zero.
    char name[kBuildingTypeNameBytes + 1] = {};
    std::memcpy(name, typeName, kBuildingTypeNameBytes);
    for (int32_t n = 0; n < gpdBuildingTypeDB->Count(); ++n) {
        const int32_t id = gpdBuildingTypeDB->IdAt(n, 0);
        const BuildingType* type = gpdBuildingTypeDB->GetType(id);
        if (type && CompareTextIgnoringCase(type->typeName, name) == 0) {
            buildingTypeId = id;
            buildingClassId = type->classId;
            return true;
        }
    }
    return false;
}

// ---- Lifetime.

bool Building::Init(int32_t id, int32_t typeId, float x, float y, float angle, int32_t state, int32_t owner)
{
    // GetObject and the calls built on it look the building up by ownId, so it must be set before
    // any of them.
    ownId = id;
    std::memset(reserved, 0, sizeof reserved);
    stockByte = 0;
    editorPlaced = 0;
    const BuildingType* type = gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(typeId) : nullptr;
    if (!type)
        return false;
    std::memset(typeName, 0, sizeof typeName);
    CopyTextBounded(typeName, type->typeName, kBuildingTypeNameBytes - 1);
    // The ids come from the name just copied, not from typeId, and GetBuildingClass below depends
    // on them. Failing here leaves before any object or chain link is made.
    if (!FindType())
        return false;

    if (BuildingObject* object = gpdBuildingDB->MakeObject(id)) {
        object->Create(type->modelName, type->secondName[0] ? type->secondName : nullptr, x, y, 1, 0, 0, 0);
        object->SetHeading(angle);
        object->SetScale(type->modelScale);
    }

    buildState = uint8_t(state ? 1 : 0);
    ownerCompany = owner;
    stationId = 0;
    firstMicroLoad = 0;
    investedValue = 0.0f;
    boughtAtConstruction = 0;
    buildYear = CurrentYear();
    profitStreak = supplyStreak = 0.0f;
    std::memset(lifetime, 0, sizeof lifetime);
    nextInZone = 0;

    // The zone must be known before GetEconomyZone can find the chain to join. Tile 22 gives 22 *
    // 0.25 = 5.5, cut to zone 5.
    zoneX = int32_t(x * 0.25f);
    zoneY = int32_t(y * 0.25f);
    if (EconomyZone* zone = GetEconomyZone())
        zone->LinkBuilding(id);

    const BuildingClass* klass = GetBuildingClass();
    // Column 0 of the class rates is what the building attracts and column 1 what it generates,
    // for each special cargo.
    for (int32_t k = 0; k < kBuildingSpecialCargos; ++k) {
        attraction[k] = klass ? klass->specialRates[k][0] : 0.0f;
        generation[k] = klass ? klass->specialRates[k][1] : 0.0f;
    }
    std::memset(history, 0, sizeof history);

    // A site gets neither footprint nor ground height here; Construct does both later. stationId
    // is still 0 at this point, so SetPosition moves no station.
    if (IsBuilt()) {
        CreateFootprintAt(x, y);
        SetPosition(x, y, 0.0f);
    }
    // The station record is added for a site as well, so IsStationBuilding is already true before
    // construction and Construct can check the station's platform.
    if (klass && klass->category == kBuildingCategoryStation && gpdStationDB)
        stationId = gpdStationDB->AddStation(id, x, y);
    if (klass && klass->upgradable && GetGameHost().ReadGameOption(kPlaceUpgradedOption))
        AddUpgrade();
    if (gptGameMap && gpdCityDB && gptGameMap->IsPositionInside(x, y)) {
        if (City* city = gpdCityDB->GetCity(gptGameMap->GetCityAtCell(int32_t(x), int32_t(y))))
            city->LinkBuilding(id);
    }
    // A site did not pass through SetPosition, so this is its first offer to the stations. Joining
    // the served lists waits until the building is built; for a site Construct does it.
    if (IsStationAddOn()) {
        if (gpdStationDB)
            gpdStationDB->OfferNearbyBuilding(id);
        if (IsBuilt())
            RegisterWithZoneStations();
    }
    cosmetic[0] = GetFreeRandom(0, 9);
    cosmetic[1] = GetFreeRandom(0, 9);
    return true;
}

// The heading is read from the world object, so it must be set before this call. The old footprint
// is removed first, because siteRecord is overwritten and holds just one.
void Building::CreateFootprintAt(float x, float y)
{
    BuildingObject* object = GetObject();
    if (!gpdBuildingTypeDB || !object)
        return;
    if (object->siteRecord)
        gpdBuildingTypeDB->RemoveFootprint(static_cast<BuildingFootprint*>(object->siteRecord));
    object->siteRecord = gpdBuildingTypeDB->CreateFootprint(buildingTypeId, x, y, object->GetHeading(), ownId);
}

// Unlike CreateFootprintAt this passes no position or heading, just the type and the building's
// id, because the saved footprint is looked up again rather than laid out anew.
void Building::RecreateFootprint()
{
    BuildingObject* object = GetObject();
    if (!gpdBuildingTypeDB || !object)
        return;
    if (object->siteRecord)
        gpdBuildingTypeDB->RemoveFootprint(static_cast<BuildingFootprint*>(object->siteRecord));
    object->siteRecord = gpdBuildingTypeDB->RestoreFootprint(buildingTypeId, ownId);
}

bool Building::Construct(float x, float y, int32_t company)
{
    const Station* station = GetStation();
    const TrackPiece* platform = station ? FindTrackPiece(station->platformPiece) : nullptr;
    // Under the single-network rule a company may place an unconnected station only while it has
    // no track. One double piece in its statistics, or one entry on the track undo stack, is
    // enough to refuse; with neither, the first station goes through.
    if (gptGameSession && gptGameSession->singleNetwork && station && company > 0 &&
        !(platform && platform->IsConnected(true))) {
        const Company* owner = FindCompany(company);
        const int32_t pieces = owner ? owner->trackSingle + owner->trackDouble + owner->trackTransition : 0;
        if (pieces > 0 || CountTrackUndoEntries() > 0)
            return false;
    }
    // The platform piece must belong to the paying company. Both refusals come before the first
    // change, so a false result leaves the site as it was.
    if (platform && platform->owner != company)
        return false;

    // The counter stays raised until the matching decrement near the end. There is no return in
    // between, and a new one would have to lower it first.
    if (gpdBuildingDB)
        ++gpdBuildingDB->constructionCounter;
    const bool editor = IsMapEditorActive();
    editorPlaced = editor ? 1 : 0;
    // In the map editor a building placed without a company loses the owner Init gave it.
    if (editor && company <= 0)
        ownerCompany = 0;

    buildState = 1;
    buildYear = CurrentYear();
    RefreshTint();
    BuildingObject* object = GetObject();
    // The object's heading and position are used here, then SetPosition relinks the zone and sets
    // the height. The station and served-list steps below rely on that new zone.
    CreateFootprintAt(x, y);
    SetPosition(x, y, 0.0f);
    boughtAtConstruction = company > 0 ? 1 : 0;

    const BuildingClass* type = GetBuildingClass();
    const bool sandbox = gptGameSession && gptGameSession->IsSandbox();
    if (object) {
        RaiseDust(1.0f);
        if (!sandbox && !(gptGameSession && gptGameSession->noProduction) && type) {
            if (ParticleEffect* money = CreateParticleEffect(object, kParticleSpendMoney, 1.0f, 0, 0)) {
                // One particle per full 100000 of base cost, at least one: 750000 gives 7, while
                // 50000 gives 0 and is raised to 1.
                const int32_t count = int32_t(type->baseCost / 100000u);
                money->SetParticleBudget(count < 1 ? 1 : count);
                object->effectSlots[1] = money;
            }
        }
    }

    // With the marker option on, the building's centre is labelled along with each enabled attach
    // point, numbered from 0. The offset depends on the object's heading.
    if (GetGameHost().ReadGameOption(kBuildingMarkersOption) && gpdLabelDB) {
        gpdLabelDB->AddLabel(x, y, GetText(181), 0);
        const BuildingType* site = GetBuildingType();
        for (int32_t n = 0; site && n < kBuildingAttachPoints; ++n) {
            if (!site->attachEnabled[n])
                continue;
            float dx = 0.0f, dy = 0.0f;
            gpdBuildingTypeDB->GetAttachPointOffset(buildingTypeId, n, object ? object->GetHeading() : 0.0f, dx, dy);
            char number[16], text[64];
            FormatNumberDefault(number, int32_t(sizeof number), 1, n, 0);
            FormatText(text, int32_t(sizeof text), GetText(182), number);
            gpdLabelDB->AddLabel(x - dx, y + dy, text, 0);
        }
    }

    // Station buildings are charged even in sandbox games and the editor; others are charged only
    // outside both. Ownership is set here as well, so an uncharged industry keeps the owner it
    // already had.
    if (company > 0 && type && (IsStationBuilding() || !(sandbox || editor))) {
        // The modifier scales the base cost by company, chairman and territory: 200000 with a
        // factor of 1.1 costs 220000. Without a session the factor is 1.
        const float price = float(type->baseCost) *
                            (gptGameSession ? gptGameSession->GetModifierFactor(IsStationBuilding() ? 59 : 60, company,
                                                                                 ChairmanOf(company), GetTerritory())
                                            : 1.0f);
        if (Company* payer = FindCompany(company)) {
            // The price moves from cash into the value of stations or industry. It is also kept in
            // investedValue, so that Destroy can take the same amount off again.
            payer->AddToStatistic(IsStationBuilding() ? kStatStationValue : kStatIndustryValue, price);
            payer->AddToStatistic(kStatCash, -price);
        }
        ownerCompany = company;
        investedValue = price;
    }

    if (Station* own = GetStation())
        own->OnBuilt(x, y);
    // The zone was settled by SetPosition, so the stations listed there can now take the building
    // into their served lists.
    RegisterWithZoneStations();
    // Only a building no company paid for starts with an initial production run.
    if (!boughtAtConstruction)
        Produce(1);

    if (gptGameMap) {
        // The overlay is redrawn only while one of modes 41 to 44 is shown.
        const int32_t overlay = gptGameMap->GetOverlayModeShown();
        if (overlay >= 41 && overlay <= 44)
            gptGameMap->DrawOverlay();
    }
    if (IsStationBuilding()) {
        if (gpdBuildingDB)
            gpdBuildingDB->DropLoadsSharingStation(stationId);
        if (gpdEventDB)
            gpdEventDB->FireTrigger(kTriggerBuilt);
    }
    if (gpdBuildingDB)
        --gpdBuildingDB->constructionCounter;
    if (gptGameSession)
        gptGameSession->ValidateDatabases();
    return true;
}

// Lists and accounts are settled while the class, zone and station id can still be read; the world
// object goes last. Clearing stationId earlier would make the accounting below treat a station as
// an industry.
void Building::Destroy()
{
    if (IsStationAddOn() && gpdStationDB)
        gpdStationDB->ForgetNearbyBuilding(ownId);
    // Built or not, the building leaves every served list it may be in.
    const EconomyZone* zone = GetEconomyZone();
    if (zone && zone->entries && gpdStationDB) {
        for (int32_t n = 0; n < zone->entryCount; ++n)
            if (Station* station = gpdStationDB->GetStation(zone->entries[n].stationId))
                station->RemoveServedBuilding(ownId);
    }
    if (IsBuilt()) {
        Company* owner = FindCompany(ownerCompany);
        const BuildingClass* type = GetBuildingClass();
        // Sites, ownerless buildings and sandbox games book no loss.
        if (owner && type && !(gptGameSession && gptGameSession->IsSandbox())) {
            // The amount paid is written off. Without one, base cost plus any upgrade stands in:
            // 300000 with an upgrade of 50000 gives 350000.
            float value = investedValue;
            if (value <= 0.0f)
                value = float(type->baseCost) + (IsUpgraded() ? float(type->upgradeCost) : 0.0f);
            const bool station = IsStationBuilding();
            // The loss leaves the value statistic that Construct raised and is also booked against
            // station upkeep or industry income.
            owner->AddToStatistic(station ? kStatStationValue : kStatIndustryValue, -value);
            owner->AddToStatisticAndCash(station ? kStatStationUpkeep : kStatIndustryIncome, -value, 0);
        }
    }
    if (gpdMicroLoadDB)
        gpdMicroLoadDB->RemoveForBuilding(ownId);
    firstMicroLoad = 0;
    if (City* city = gpdCityDB ? gpdCityDB->GetCity(cityId) : nullptr)
        city->UnlinkBuilding(ownId);
    // The record is looked up first, so an id whose station is already gone is simply cleared.
    if (stationId && gpdStationDB && gpdStationDB->GetStation(stationId))
        gpdStationDB->RemoveRecord(stationId);
    stationId = 0;
    if (EconomyZone* own = GetEconomyZone())
        own->UnlinkBuilding(ownId);
    // Kept to the end because the object is the only way to the footprint, and the tile queries
    // fall back to the zone centre without it.
    if (gpdBuildingDB)
        gpdBuildingDB->DestroyObject(ownId);
}

// ---- Place.

void Building::SetPosition(float x, float y, float offset)
{
    // An add-on is withdrawn from the stations before the move and offered again after it, so they
    // judge it by its new place.
    const bool addOn = IsStationAddOn();
    if (addOn && gpdStationDB)
        gpdStationDB->ForgetNearbyBuilding(ownId);
    // GetEconomyZone reads zoneX and zoneY, so the building must leave its old chain before they
    // change; afterwards the old zone could no longer be found.
    if (EconomyZone* old = GetEconomyZone())
        old->UnlinkBuilding(ownId);
    zoneX = int32_t(x * 0.25f);
    zoneY = int32_t(y * 0.25f);
    if (EconomyZone* zone = GetEconomyZone())
        zone->LinkBuilding(ownId);
    if (addOn && gpdStationDB)
        gpdStationDB->OfferNearbyBuilding(ownId);
    if (BuildingObject* object = GetObject()) {
        float px = 0.0f, height = 0.0f, pz = 0.0f;
        object->GetPosition(px, height, pz);
        const BuildingClass* type = GetBuildingClass();
        if (gptGameMap) {
            // A port sits 70 below the water level found near it and ignores offset: water at 100
            // gives 30. Others stand on the ground plus offset, and without a map the object keeps
            // its height.
            if (type && type->portFlag)
                height = gptGameMap->GetWaterLevelNear(int32_t(x), int32_t(y), 6) - 70.0f;
            else
                height = gptGameMap->GetHeightAtCell(x, y) + offset;
        }
        object->SetPosition(x * MapUnits::kCellSizeF, height, y * MapUnits::kCellSizeF);
    }
    if (Station* station = GetStation())
        station->Relocate(x, y, false, -1);
    // Runs last because it replaces the height set above for stations of size 3.
    AlignToStationTrack();
}

// Only the height changes: the object's own horizontal coordinates are written back, so it does
// not shift, and no zone chain or station is touched.
void Building::ReplaceOnGround()
{
    BuildingObject* object = GetObject();
    if (!object || !gptGameMap)
        return;
    const float x = object->GetTileX(), y = object->GetTileY();
    const BuildingClass* type = GetBuildingClass();
    const float height = type && type->portFlag ? gptGameMap->GetWaterLevelNear(int32_t(x), int32_t(y), 6) - 70.0f
                                                : gptGameMap->GetHeightAtCell(x, y);
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    object->GetPosition(px, py, pz);
    object->SetPosition(px, height, pz);
    AlignToStationTrack();
}

// Applies to station classes of size 3 whose station has a platform piece; other buildings keep
// their ground height. The object goes 7 below the rail, so a rail height of 120 gives 113.
void Building::AlignToStationTrack()
{
    const BuildingClass* type = GetBuildingClass();
    const Station* station = GetStation();
    BuildingObject* object = GetObject();
    if (!type || !station || !object || type->category != kBuildingCategoryStation || type->stationSize != 3)
        return;
    const TrackPiece* piece = FindTrackPiece(station->platformPiece);
    if (!piece)
        return;
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    object->GetPosition(px, py, pz);
    object->SetPosition(px, piece->GetRailHeight() - 7.0f, pz);
}

// Enters the building in the served list of each station that reaches its zone, with that zone's
// weight; Destroy walks the same entries to take it out. Ids are passed as 16 bits, so those above
// the collection's maximum are left out.
void Building::RegisterWithZoneStations()
{
    const EconomyZone* zone = GetEconomyZone();
    if (!zone || !zone->entries || !gpdStationDB || ownId > BuildingDB::kMaxBuildingId)
        return;
    for (int32_t n = 0; n < zone->entryCount; ++n)
        if (Station* station = gpdStationDB->GetStation(zone->entries[n].stationId))
            station->AddBuildingEntry(int16_t(ownId), zone->entries[n].weight);
}
