/*
 * Writes the test's cargo types and building classes as game files, starts a session from them and
 * then brings the loaded data into a state where every cargo is in use. The order matters: classes
 * and zones took their values while no cargo was in use, so they are reset after the cargo flags
 * are set. The remaining helpers add records straight to the databases and link them into a zone's
 * chain, without the game's own building steps. They work through the global databases of the
 * running session.
 */
#include "World/EconomyFixture.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/StationDB.h"
#include "World/EconomyZone.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "Support/TypeFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Passengers keep the default decay rate. The order of the list decides the ids, so coal is 1,
// wood 2 and passengers 3.
std::vector<CargoTypeDef> EconomyFixture::DefaultCargos()
{
    CargoTypeDef coal;
    coal.name = "Coal";
    coal.basePrice = 16000.0f;
    coal.decayRate = 0.0f;
    CargoTypeDef wood;
    wood.name = "Wood";
    wood.basePrice = 4800.0f;
    wood.decayRate = 0.5f;
    CargoTypeDef passengers;
    passengers.name = "Passengers";
    passengers.basePrice = 3000.0f;
    return {coal, wood, passengers};
}

EconomyFixture::EconomyFixture(const std::vector<CargoTypeDef>& cargos, const std::vector<BuildingClassDef>& classes)
{
    TypeFileList files;
    for (size_t n = 0; n < cargos.size(); ++n) {
        char name[32];
        // The number is padded to two digits so that the order of the names is the given order:
        // c02 comes before c10, while c10 would come before c2.
        std::snprintf(name, sizeof name, "c%02d.cty", int(n));
        files.push_back({CargoPath(name), WriteCargoTypeFile(cargos[n])});
    }
    // These two classes come first in the list, and AddStation finds them by name. A test's own
    // classes follow from b02 on.
    BuildingClassDef station;
    station.name = "Small Station";
    station.category = 1;
    BuildingClassDef depot;
    depot.name = "Depot";
    depot.category = 1;
    depot.stationSize = 3;
    std::vector<BuildingClassDef> all = {station, depot};
    all.insert(all.end(), classes.begin(), classes.end());
    for (size_t n = 0; n < all.size(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "b%02d.bca", int(n));
        files.push_back({BuildingPath(name), WriteBuildingClassFile(all[n])});
    }
    mGame = SessionWith(files);
    // Every cargo type is in use in this game and available from the start.
    for (int32_t n = 0; n < gpdCargoTypeDB->Count(); ++n)
        gpdCargoTypeDB->GetTypeAt(n)->inUse = 1;
    // Availability is worked out from the cargo types, so it is refreshed only after all the flags
    // are set.
    gpdCargoTypeDB->RefreshAvailability();
    // The classes' rates were taken while no cargo was in use.
    for (int32_t n = 0; n < gptBuildingClassDB->Count(); ++n)
        gptBuildingClassDB->GetClassAt(n)->ratesYear = -1;
    // The zones took their prices before the types were in use: give them their first prices again.
    for (int32_t zy = 0; zy < Map().GetZonesY(); ++zy)
        for (int32_t zx = 0; zx < Map().GetZonesX(); ++zx)
            Zone(zx, zy).Init(zx, zy);
}

EconomyFixture::~EconomyFixture() = default;

GameSession& EconomyFixture::Session()
{
    return mGame->Session();
}

WorldMap& EconomyFixture::Map()
{
    return *gptGameMap;
}

// The position has to lie inside the map's zones, because a reference is returned and the
// expectation alone doesn't stop the test.
EconomyZone& EconomyFixture::Zone(int32_t x, int32_t y)
{
    EconomyZone* zone = Map().GetEconomyZone(x, y);
    EXPECT_NE(zone, nullptr);
    return *zone;
}

CargoType& EconomyFixture::Cargo(int32_t id)
{
    CargoType* type = gpdCargoTypeDB->GetType(id);
    EXPECT_NE(type, nullptr);
    return *type;
}

// Starts from a zeroed record and fills in only the id, class and state. The class name has to be
// one that was loaded. Linking comes last, so the zone receives a building whose fields are
// already set.
int32_t EconomyFixture::AddBuilding(int32_t zoneX, int32_t zoneY, const char* className, uint8_t buildState)
{
    std::vector<uint8_t> bytes(BuildingDB::kRecordSize, 0);
    const int32_t id = gpdBuildingDB->AddRecord(bytes.data(), BuildingDB::kRecordSize, 0, 0);
    Building* building = gpdBuildingDB->GetBuilding(id);
    building->ownId = id;
    building->buildingClassId = gptBuildingClassDB->FindIdByName(className);
    building->buildState = buildState;
    Zone(zoneX, zoneY).LinkBuilding(id);
    return id;
}

// The building is made first because the station record needs its id. A train station uses "Small
// Station" and the other kind "Depot".
int32_t EconomyFixture::AddStation(int32_t zoneX, int32_t zoneY, bool train, int32_t company)
{
    const int32_t building = AddBuilding(zoneX, zoneY, train ? "Small Station" : "Depot");
    gpdBuildingDB->GetBuilding(building)->ownerCompany = company;
    const int32_t id = gpdStationDB->AddRecord(nullptr, 0, 0, 0);
    Station& station = StationAt(id);
    // The record was added without any data, so it is zeroed before the fields are set. Doing this
    // later would wipe them.
    std::memset(&station, 0, sizeof station);
    station.id = uint32_t(id);
    station.buildingId = uint32_t(building);
    // The station sits in the middle of its zone, so zone 3 gives 3.5.
    station.zoneX = float(zoneX) + 0.5f;
    station.zoneY = float(zoneY) + 0.5f;
    // The link goes both ways, so the station can be found from its building as well.
    gpdBuildingDB->GetBuilding(building)->stationId = id;
    Zone(zoneX, zoneY).LinkStation(id);
    return id;
}

Station& EconomyFixture::StationAt(int32_t id)
{
    return *gpdStationDB->GetStation(id);
}
