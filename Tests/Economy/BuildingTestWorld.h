#pragma once
// A game session on the flat 33 x 33 test map with a small set of cargo types, building classes
// and building types written as files before the session reads them: houses and mines of several
// sizes, a yard with overlapping parts, a farm, a service tower, a port, power plants and a small
// station. Industries are open and the date is 1860. Buildings carry world objects without
// models (there are no packs).

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/Company.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "Support/SessionFixture.h"
#include "Support/TypeFileWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline SessionOptions BuildingWorldOptions()
{
    SessionOptions options;
    // The texts the buildings give, each its own so that a test sees which one came.
    options.texts = {{173, "Type missing in %1"}, {175, "%1 %2 at %3"}, {176, "%1"}, {179, "%1"},
                     {180, "Debug %1"},        {183, "%1 near %2 upgraded"}, {184, "Uneven"},
                     {185, "Structure"},        {186, "No fields"},  {187, "Fields"},
                     {190, "Blocked"},          {191, "Unsuitable"}, {192, "Port shore"},
                     {208, "nowhere"},          {2898, "Costs %1 of %2"}, {2900, "Closed %1"},
                     {2901, "Short blocked"},   {2902, "Short steep"}, {2903, "Not own track"},
                     {2904, "No allowance"},    {2905, "Track in way"}, {2906, "Tower ground"},
                     {3867, "Refused %1"}};
    options.content = [](const TempFolder& folder) {
        auto cargo = [&](const char* name, float price) {
            CargoTypeDef def;
            def.name = name;
            def.basePrice = price;
            def.decayRate = 0.1f;
            folder.Write(std::string("Data/CargoTypes/") + name + ".cty", WriteCargoTypeFile(def));
        };
        cargo("Passengers", 60000);
        cargo("Mail", 80000);
        cargo("Troops", 70000);
        cargo("Coal", 30000);
        cargo("Iron", 35000);
        cargo("Steel", 125000);
        cargo("Grain", 40000);
        cargo("Uranium", 260000);

        auto klass = [&](BuildingClassDef def) {
            std::string file = def.name;
            for (char& c : file)
                c = c == ' ' ? '_' : c;
            folder.Write("Data/BuildingTypes/" + file + ".bca", WriteBuildingClassFile(def));
        };
        auto recipe = [](const char* output, float q, std::vector<std::pair<std::string, float>> inputs) {
            RecipeDef r;
            r.output = output ? output : "";
            r.noOutput = output == nullptr;
            r.q = q;
            r.inputs = std::move(inputs);
            return r;
        };
        BuildingClassDef house;
        house.name = "House";
        house.baseCost = 20000;
        house.specialRates[0][0] = house.specialRates[0][1] = 1.0f;
        klass(house);
        BuildingClassDef mine;
        mine.name = "Coal Mine";
        mine.category = kBuildingCategoryIndustry;
        mine.baseCost = 150000;
        mine.purchasable = 1;
        mine.upgradable = 1;
        mine.recipes = {recipe("Coal", 1.0f, {})};
        klass(mine);
        // The mines that put iron and uranium into use (no type of theirs is needed).
        BuildingClassDef ironMine = mine;
        ironMine.name = "Iron Mine";
        ironMine.recipes = {recipe("Iron", 1.0f, {})};
        klass(ironMine);
        BuildingClassDef uraniumMine = mine;
        uraniumMine.name = "Uranium Mine";
        uraniumMine.recipes = {recipe("Uranium", 0.4f, {})};
        klass(uraniumMine);
        BuildingClassDef mill;
        mill.name = "Steel Mill";
        mill.category = kBuildingCategoryIndustry;
        mill.baseCost = 400000;
        mill.purchasable = 1;
        mill.yearlyCapacity = 120;
        mill.recipes = {recipe("Steel", 1.0f, {{"Iron", 1.5f}, {"Coal", 1.0f}})};
        klass(mill);
        BuildingClassDef plant;
        plant.name = "Electric Plant";
        plant.category = kBuildingCategoryIndustry;
        plant.baseCost = 350000;
        plant.recipes = {recipe(nullptr, 0.0f, {{"Coal", 2.0f}})};
        klass(plant);
        BuildingClassDef atom = plant;
        atom.name = "Nuclear Power Plant";
        atom.baseCost = 900000;
        atom.recipes = {recipe(nullptr, 0.0f, {{"Uranium", 0.5f}})};
        klass(atom);
        BuildingClassDef farm;
        farm.name = "Farm Grain";
        farm.category = kBuildingCategoryIndustry;
        farm.baseCost = 80000;
        farm.recipes = {recipe("Grain", 1.0f, {})};
        klass(farm);
        BuildingClassDef station;
        station.name = "Small Station";
        station.category = kBuildingCategoryStation;
        station.baseCost = 30000;
        klass(station);
        BuildingClassDef tower = station;
        tower.name = "Service Tower";
        tower.stationSize = 3;
        klass(tower);
        BuildingClassDef port;
        port.name = "Port";
        port.category = kBuildingCategoryIndustry;
        port.portFlag = 1;
        klass(port);
        BuildingClassDef depot;
        depot.name = "Warehouse";
        depot.category = kBuildingCategoryIndustry;
        depot.warehouseFlag = 1;
        klass(depot);

        auto type = [&](const char* name, const char* className, uint8_t w, uint8_t d,
                        std::vector<std::string> subCells = {}) {
            BuildingTypeDef def;
            def.typeName = name;
            def.className = className;
            def.modelName = name;
            def.width = w;
            def.depth = d;
            def.subCells = std::move(subCells);
            return def;
        };
        auto write = [&](const BuildingTypeDef& def) {
            folder.Write("Data/BuildingTypes/" + def.typeName + ".bty", WriteBuildingTypeFile(def));
        };
        write(type("House1", "House", 1, 1));
        write(type("Mine2", "Coal Mine", 2, 2));
        write(type("Mill3", "Steel Mill", 3, 3));
        write(type("Tall1x3", "Coal Mine", 1, 3));
        write(type("Big5", "House", 5, 5));
        write(type("Huge7", "House", 7, 7));
        write(type("Yard2", "Coal Mine", 2, 2,
                   {"11111111", "11111111", "11111111", "11111111", "44444444", "44444444", "44444444", "44444444"}));
        BuildingTypeDef farmType = type("Farm2", "Farm Grain", 2, 2);
        farmType.cropName = "Wheat1";
        write(farmType);
        BuildingTypeDef towerType = type("Tower1", "Service Tower", 1, 1);
        towerType.attachX = towerType.attachY = 24;
        write(towerType);
        write(type("Harbour1", "Port", 1, 1));
        write(type("Depot1", "Warehouse", 1, 1));
        write(type("Plant2", "Electric Plant", 2, 2));
        write(type("Atom2", "Nuclear Power Plant", 2, 2));
        BuildingTypeDef halt = type("Halt2", "Small Station", 2, 1);
        halt.attachX = 48;
        halt.attachY = 40;
        write(halt);
    };
    return options;
}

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
