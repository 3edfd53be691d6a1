/*
 * Prepares session options whose content callback writes the cargo, building class and building
 * type files into a temporary folder. Calling BuildingWorldOptions writes nothing yet; the files
 * appear when the callback is run with a folder. The files refer to one another by name: a recipe
 * names cargo types and a building type names its class, so renaming one means changing every
 * mention. The outer callback captures nothing and can therefore outlive this function.
 */
#include "Support/BuildingWorldContent.h"

#include "Economy/BuildingClass.h"
#include "Support/TypeFileWriter.h"

#include <string>
#include <utility>
#include <vector>

SessionOptions BuildingWorldOptions()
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
        // The name serves both as the file name and as the cargo's own name, which the recipes
        // below use; only the price differs between the cargo types.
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

        // Only the file name gets underscores: "Coal Mine" is written to Coal_Mine.bca but keeps
        // its space inside, and the building types refer to it with the space.
        auto klass = [&](BuildingClassDef def) {
            std::string file = def.name;
            for (char& c : file)
                c = c == ' ' ? '_' : c;
            folder.Write("Data/BuildingTypes/" + file + ".bca", WriteBuildingClassFile(def));
        };
        auto recipe = [](const char* output, float q, std::vector<std::pair<std::string, float>> inputs) {
            RecipeDef r;
            // A string must not be built from a null pointer, so a null output becomes an empty
            // name, and noOutput on the next line records that nothing is produced.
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
        // An empty input list: the mine makes coal without taking in any cargo.
        mine.recipes = {recipe("Coal", 1.0f, {})};
        klass(mine);
        // The mines that put iron and uranium into use (no type of theirs is needed).
        BuildingClassDef ironMine = mine;
        // The copy keeps the coal mine's category, cost and its purchasable and upgradable marks;
        // just the name and the recipe change.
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
        // Steel needs both inputs, 1.5 of iron and 1.0 of coal, which the two mine classes above
        // produce.
        mill.recipes = {recipe("Steel", 1.0f, {{"Iron", 1.5f}, {"Coal", 1.0f}})};
        klass(mill);
        BuildingClassDef plant;
        plant.name = "Electric Plant";
        plant.category = kBuildingCategoryIndustry;
        plant.baseCost = 350000;
        // A null output makes the plant a pure consumer: it takes coal and yields no cargo.
        plant.recipes = {recipe(nullptr, 0.0f, {{"Coal", 2.0f}})};
        klass(plant);
        BuildingClassDef atom = plant;
        atom.name = "Nuclear Power Plant";
        atom.baseCost = 900000;
        // The recipe is replaced as a whole, so the coal input copied from the other plant is gone
        // and uranium is the only one.
        atom.recipes = {recipe(nullptr, 0.0f, {{"Uranium", 0.5f}})};
        klass(atom);
        BuildingClassDef farm;
        farm.name = "Farm Grain";
        farm.category = kBuildingCategoryIndustry;
        farm.baseCost = 80000;
        farm.recipes = {recipe("Grain", 1.0f, {})};
        klass(farm);
        BuildingClassDef store;
        store.name = "Grain Store";
        store.baseCost = 40000;
        // Also a consumer without output, but the class keeps the default category, as the house
        // does, instead of becoming an industry.
        store.recipes = {recipe(nullptr, 0.0f, {{"Grain", 1.0f}})};
        klass(store);
        BuildingClassDef station;
        station.name = "Small Station";
        station.category = kBuildingCategoryStation;
        station.baseCost = 30000;
        klass(station);
        // Copied from the station, so the tower stays in the station category at the same cost of
        // 30000 and differs by name and stationSize.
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

        // The type name doubles as the model name. The class name must be spelled exactly as in
        // the class definition, and without subCells the list stays empty.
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
        // The type name goes into the path unchanged, unlike a class name, so the names below
        // contain no spaces.
        auto write = [&](const BuildingTypeDef& def) {
            folder.Write("Data/BuildingTypes/" + def.typeName + ".bty", WriteBuildingTypeFile(def));
        };
        write(type("House1", "House", 1, 1));
        write(type("Mine2", "Coal Mine", 2, 2));
        write(type("Mill3", "Steel Mill", 3, 3));
        // This type and Halt2 are the ones whose width and depth differ, so a mix-up of the two
        // sides shows on them.
        write(type("Tall1x3", "Coal Mine", 1, 3));
        write(type("Big5", "House", 5, 5));
        write(type("Huge7", "House", 7, 7));
        // Eight rows of eight digits over a 2 x 2 footprint come to 4 x 4 digits per cell: the
        // first four rows hold 1, the last four hold 4.
        write(type("Yard2", "Coal Mine", 2, 2,
                   {"11111111", "11111111", "11111111", "11111111", "44444444", "44444444", "44444444", "44444444"}));
        BuildingTypeDef farmType = type("Farm2", "Farm Grain", 2, 2);
        // type() takes no crop, so the definition is completed here before it is written.
        farmType.cropName = "Wheat1";
        write(farmType);
        BuildingTypeDef towerType = type("Tower1", "Service Tower", 1, 1);
        towerType.attachX = towerType.attachY = 24;
        write(towerType);
        write(type("Store1", "Grain Store", 1, 1));
        write(type("Harbour1", "Port", 1, 1));
        write(type("Depot1", "Warehouse", 1, 1));
        write(type("Plant2", "Electric Plant", 2, 2));
        write(type("Atom2", "Nuclear Power Plant", 2, 2));
        BuildingTypeDef halt = type("Halt2", "Small Station", 2, 1);
        // The attach position lies midway between the two attach points: x 48 between 0 and 96,
        // all at y 40.
        halt.attachX = 48;
        halt.attachY = 40;
        halt.attachPoints[0] = {1, 0, 40};
        halt.attachPoints[1] = {1, 96, 40};
        write(halt);
    };
    return options;
}

