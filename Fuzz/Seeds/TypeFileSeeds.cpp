// Seeds of the type file readers, written with the tests' type file writer, and of the two saved
// blocks the types keep, written by the game's own writers: valid files of every version and the
// damaged forms the tests refuse.
#include "Seeds/Seeds.h"

#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Engine/Core/Memory.h"

#include "Support/TypeFileWriter.h"

#include <cstring>

namespace {

// Takes the definition by value, so a change reaches this one seed and not the caller's sample.
// Callers put a plus before their lambdas because Def cannot be deduced from a lambda; the plus
// turns it into the plain function pointer this parameter needs, which also means the lambda can
// capture nothing.
template <typename Def, typename Write>
std::string Written(Def def, void (*change)(Def&), Write write)
{
    change(def);
    return write(def);
}

// Leaves the version at the struct's default, which the damaged seeds use; the version loop sets
// its own.
CargoTypeDef Coal()
{
    CargoTypeDef def;
    def.name = "Coal";
    def.basePrice = 60000;
    def.firstYear = 1830;
    def.carKey = "hopper";
    def.loadPart = 4;
    def.loadCell = 12;
    return def;
}

BuildingClassDef Mill()
{
    BuildingClassDef def;
    def.name = "Steel Mill";
    def.category = 2;
    def.yearlyCapacity = 120;
    // The two recipes cover both shapes: one makes Steel from two inputs, the other has inputs and
    // no output. The cut in the truncated class seed counts on there being exactly two.
    RecipeDef process;
    process.output = "Steel";
    process.q = 2;
    process.inputs = {{"Iron", 1}, {"Coal", 0.5f}};
    RecipeDef consume;
    consume.noOutput = true;
    consume.inputs = {{"Passengers", 1}};
    def.recipes = {process, consume};
    def.upgradable = 1;
    def.baseCost = 250000;
    def.specialRates[0][1] = 0.5f;
    return def;
}

BuildingTypeDef Depot(int32_t version)
{
    BuildingTypeDef def;
    def.version = version;
    def.typeName = "Depot";
    def.className = "Steel Mill";
    def.modelName = "Depot";
    def.width = 2;
    def.depth = 1;
    // Four rows of eight codes for a building 2 wide and 1 deep, so four codes to a cell along
    // each side. A change of width or depth needs a grid to match.
    def.subCells = {"11114444", "11114444", "33332222", "00007777"};
    def.cropName = "Wheat";
    def.sizeFactor = 2;
    def.attachPoints[3] = {1, 24, -12};
    return def;
}

// Kind 1 is the cargo car form, for which the seeds append a second file; the locomotive seed
// changes the kind to 2 and appends nothing.
EngineTypeDef Hopper(int32_t version)
{
    EngineTypeDef def;
    def.version = version;
    def.kind = 1;
    def.displayName = "Coal hopper";
    def.fileBaseName = "Hopper";
    def.modelName = "Hopper";
    def.skinName = "HopperSkin";
    def.imageBagName = "2DRailVehicles.imb";
    return def;
}

LocomotiveTypeDef Steamer(int32_t version)
{
    LocomotiveTypeDef def;
    def.version = version;
    def.name = "Steamer";
    def.powerKind = 0;
    def.chugSound = 3;
    def.whistleSound = 2;
    def.regionFlags[0] = 1;
    return def;
}

} // namespace

SeedSet CargoTypeFileSeeds()
{
    SeedSet seeds;
    for (int32_t version : {1000, 1001, 1002}) {
        CargoTypeDef def = Coal();
        def.version = version;
        seeds.push_back({"version-" + std::to_string(version), WriteCargoTypeFile(def)});
    }
    const std::string good = WriteCargoTypeFile(Coal());
    seeds.push_back({"short", Truncated(good, 30)});
    seeds.push_back({"damaged-load-part", Written(Coal(), +[](CargoTypeDef& d) { d.loadPart = 33; }, WriteCargoTypeFile)});
    // The load part above is changed before writing, but this value is patched into the finished
    // bytes, so offset 58 must follow the writer's layout.
    seeds.push_back({"damaged-load-cell", WithInt(good, 58, 65)});
    // The case depends on names of 20 and 21 characters leaving no room for a closing zero, so
    // these lengths must follow the widths of the fields.
    seeds.push_back({"unterminated-names", Written(Coal(), +[](CargoTypeDef& d) {
                         d.name = std::string(20, 'N');
                         d.carKey = std::string(21, 'K');
                     }, WriteCargoTypeFile)});
    return seeds;
}

SeedSet BuildingClassFileSeeds()
{
    SeedSet seeds;
    for (int32_t version : {1004, 1005, 1010}) {
        BuildingClassDef def = Mill();
        def.version = version;
        seeds.push_back({"version-" + std::to_string(version), WriteBuildingClassFile(def)});
    }
    // The recipe still lists two inputs, so the count of 6 disagrees with the list.
    seeds.push_back({"damaged-input-count", Written(Mill(), +[](BuildingClassDef& d) { d.recipes[0].inputCount = 6; },
                                                    WriteBuildingClassFile)});
    seeds.push_back({"damaged-zero-output", Written(Mill(), +[](BuildingClassDef& d) { d.recipes[0].q = 0; },
                                                    WriteBuildingClassFile)});
    // Again only the count changes: the definition still holds two recipes.
    seeds.push_back({"damaged-recipe-count", Written(Mill(), +[](BuildingClassDef& d) { d.recipeCount = 3000; },
                                                     WriteBuildingClassFile)});
    // The cut falls at 55 + 2 × 188 + 40 = 471 bytes: past the start of the file and two recipe
    // records of 188 bytes, then 40 bytes into what follows them.
    seeds.push_back({"damaged-truncated-tail", Truncated(WriteBuildingClassFile(Mill()), 55 + 2 * 188 + 40)});
    return seeds;
}

SeedSet BuildingTypeFileSeeds()
{
    SeedSet seeds;
    for (int32_t version : {1000, 1002, 1003, 1004})
        seeds.push_back({"version-" + std::to_string(version), WriteBuildingTypeFile(Depot(version))});
    seeds.push_back({"damaged-resolution", Written(Depot(1004), +[](BuildingTypeDef& d) {
                         d.resolution = 32;
                     }, WriteBuildingTypeFile)});
    // Only the width changes; the grid keeps its eight codes to a row, made for a width of 2.
    seeds.push_back({"damaged-width", Written(Depot(1004), +[](BuildingTypeDef& d) { d.width = 8; },
                                              WriteBuildingTypeFile)});
    // Keeps 1207 bytes: the 207 before the grid and the first 1000 of the grid itself.
    seeds.push_back({"damaged-truncated-grid", Truncated(WriteBuildingTypeFile(Depot(1004)), 207 + 1000)});
    return seeds;
}

SeedSet EngineTypeFileSeeds()
{
    SeedSet seeds;
    for (int32_t version : {1001, 1002}) {
        // The companion made of the last 25 bytes.
        seeds.push_back({"cargo-car-" + std::to_string(version),
                         WriteEngineTypeFile(Hopper(version)) + WriteCargoCarFile(30, "coal")});
    }
    seeds.push_back({"locomotive", Written(Hopper(1002), +[](EngineTypeDef& d) { d.kind = 2; }, WriteEngineTypeFile)});
    seeds.push_back({"damaged-truncated", Truncated(WriteEngineTypeFile(Hopper(1002)), 200)});
    // Only the base name changes, to one that climbs out of its folder; the model and skin names
    // stay ordinary.
    seeds.push_back({"companion-outside", Written(Hopper(1002), +[](EngineTypeDef& d) { d.fileBaseName = "../x"; },
                                                  WriteEngineTypeFile)});
    return seeds;
}

SeedSet LocomotiveTypeFileSeeds()
{
    SeedSet seeds;
    for (int32_t version : {2004, 2005})
        seeds.push_back({"version-" + std::to_string(version), WriteLocomotiveTypeFile(Steamer(version))});
    const std::string good = WriteLocomotiveTypeFile(Steamer(2005));
    // This and the next patches use offsets of the version 2005 form, which good holds, and leave
    // its length as it was.
    seeds.push_back({"damaged-power-kind", WithInt(good, 67, 3)});
    seeds.push_back({"damaged-comfort-class", WithInt(good, 55, 4)});
    seeds.push_back({"damaged-acceleration-class", WithInt(good, 51, 12)});
    // Two neighbouring integers, at 83 and 87, are patched one after the other, so a single seed
    // has one sound number too high and one below zero.
    seeds.push_back({"sounds-out-of-range", WithInt(WithInt(good, 83, 9), 87, -1)});
    seeds.push_back({"damaged-truncated", Truncated(good, 90)});
    return seeds;
}

SeedSet CargoTypeBlockSeeds()
{
    auto* cargos = CreateObject<CargoTypeDB>();
    for (const char* name : {"Passengers", "Mail", "Coal"}) {
        CargoType type = {};
        std::strcpy(type.name, name);
        type.loadCell = 5;
        const int32_t id = cargos->AddRecord(&type, 0, 0, 0);
        // The id is known only once the record has been added, so it is written into the stored
        // record afterwards.
        cargos->GetType(id)->id = id;
    }
    const std::string good = WrittenThroughStream([cargos](int32_t slot) { cargos->Save(slot); });
    DestroyObject(cargos);
    // The closing tag takes the last 4 bytes. Cutting 4 removes just the tag; cutting 9 also takes
    // 5 bytes of the data before it.
    return {
        {"three-types", good},
        {"damaged-truncated", Truncated(good, good.size() - 9)},
        {"damaged-no-end-tag", Truncated(good, good.size() - 4)},
    };
}

SeedSet FootprintBlockSeeds()
{
    auto* types = CreateObject<BuildingTypeDB>();
    // Each code packs two numbers, the first being 5 + 7 × 65536 = 458757. The end mark is a third
    // entry that subCellCount leaves out.
    int32_t codes[3] = {5 | 7 << 16, 6 | 7 << 16 | kFootprintKind4Bit, kFootprintSubCellEnd};
    uint8_t patch[4] = {9, 8, 7, 6};
    float heights[2] = {12.5f, kFootprintUntouchedHeight};
    // Two bytes describe one tree, hence a treeCount of 1.
    uint8_t trees[2] = {0x12, 3};
    BuildingFootprint footprint = {};
    footprint.buildingId = 4;
    footprint.x = 3.5f;
    footprint.subCellCount = 2;
    // The record only points at the local arrays, which stay alive until after the saving and the
    // destruction below.
    footprint.subCells = codes;
    footprint.colorPatchSize = 4;
    footprint.colorPatch = patch;
    footprint.vertexCount = 2;
    footprint.vertexHeights = heights;
    footprint.treeCount = 1;
    footprint.trees = trees;
    footprint.farmPattern = -1;
    types->AddFootprint(footprint);
    // The second footprint differs from the first only in its building id.
    footprint.buildingId = 9;
    types->AddFootprint(footprint);
    const std::string good = WrittenThroughStream([types](int32_t slot) { types->SaveFootprints(slot); });
    const std::string empty = WrittenThroughStream([](int32_t slot) {
        BuildingTypeDB none;
        none.SaveFootprints(slot);
    });
    DestroyObject(types);
    // The count at offset 8 goes from 2 to 3 with no third footprint behind it. The end mark is at
    // 12 + 28 + 8 = 48: the first record starts at 12, has 28 bytes before its codes, and two
    // codes of 4 bytes come before the mark.
    return {
        {"two-footprints", good},
        {"none", empty},
        {"damaged-count", WithInt(good, 8, 3)},
        {"damaged-no-end-mark", WithInt(good, 12 + 28 + 8, 1)},
        {"damaged-truncated", Truncated(good, good.size() - 3)},
    };
}
