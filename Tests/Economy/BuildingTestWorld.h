#pragma once
// A game session on the flat 33 x 33 test map with the building world's types
// (Support/BuildingWorldContent.h). Industries are open and the date is 1860. Buildings carry world
// objects without models (there are no packs).

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/Company.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "Support/BuildingWorldContent.h"
#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class BuildingTestWorld : public ::testing::Test {
protected:
    BuildingTestWorld() : fixture(BuildingWorldOptions())
    {
        fixture.Session().MarkIndustryClassesAvailable();
        fixture.SetDate(1860, 1, 1);
        gptBuildingClassDB->RefreshAllClasses();
        gpdCargoTypeDB->RefreshAvailability();
    }

    WorldMap& Map() { return *gptGameMap; }
    static int32_t TypeId(const char* name) { return gpdBuildingTypeDB->FindIdByName(name); }
    static int32_t Cargo(const char* name) { return gpdCargoTypeDB->FindIdByName(name); }
    static Building& B(int32_t id) { return *gpdBuildingDB->GetBuilding(id); }

    // The check's answer and its message.
    bool Check(const char* type, float x, float y, std::string* text = nullptr, int32_t company = 0,
               int32_t messageKind = 0)
    {
        char message[kPlacementMessageSize];
        const bool fits = gpdBuildingTypeDB->CanPlaceBuilding(TypeId(type), x, y, 0.0f, company, 0, message,
                                                              messageKind, 0, -1, 0);
        if (text)
            *text = message;
        return fits;
    }
    // A built building placed where the check lets it stand (0 when it does not).
    int32_t Place(const char* type, float x, float y, int32_t owner = 0)
    {
        if (!Check(type, x, y))
            return 0;
        return gpdBuildingDB->CreateBuilding(TypeId(type), x, y, 0.0f, owner, 1);
    }
    // A straight run of joined committed track along y, from x0 to x1 in pieces of 0.362 cells,
    // made one line (platforms for the stations built on it).
    static void LayStraightRun(float x0, float x1, float y)
    {
        std::vector<int32_t> run;
        for (float x = x0; x < x1; x += 0.362f) {
            run.push_back(gpdTrackDB->AddPiece(x, y, 0.0f, kTrackCommitted, 0, kTrackStyleSingle, 1));
            if (run.size() > 1)
                gpdTrackDB->ConnectPieces(run[run.size() - 2], run.back(), true, true);
        }
        gpdTrackLineDB->BuildLineFrom(run[0]);
    }
    // Every vertex height of the map, row by row.
    std::vector<float> Heights()
    {
        std::vector<float> heights;
        for (int32_t y = 0; y <= Map().GetCellsY(); ++y)
            for (int32_t x = 0; x <= Map().GetCellsX(); ++x)
                heights.push_back(Map().GetVertexHeight(x, y));
        return heights;
    }
    // The sub-cells blocked on a layer.
    int32_t CountBlocked(int32_t layer)
    {
        int32_t count = 0;
        for (int32_t y = 0; y < Map().GetSubCellsY(); ++y)
            for (int32_t x = 0; x < Map().GetSubCellsX(); ++x)
                count += Map().IsSubCellBlocked(x, y, layer);
        return count;
    }
    // A gentle slope of whole heights, so that levelling shows.
    void Slope()
    {
        for (int32_t y = 0; y <= Map().GetCellsY(); ++y)
            for (int32_t x = 0; x <= Map().GetCellsX(); ++x)
                Map().SetVertexHeight(x, y, float(x + 2 * y), 0);
        Map().UpdateTerrainRect(0, 0, Map().GetCellsX(), Map().GetCellsY());
    }

    SessionFixture fixture;
};
