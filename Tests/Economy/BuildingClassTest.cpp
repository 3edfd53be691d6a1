// Building classes: the ".bca" reader with its recipes and tail, the derived values, the rate
// tables, the city limits, the sound table, availability, the port and warehouse clones and the
// commercial pick.
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingClassTables.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Engine/Core/Random.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

#include "Support/DebugLogCapture.h"
#include "Support/TypeFileWriter.h"
#include "Support/TypeFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives the bytes of a cargo type file. The default year 1800 is no later than the first year of
// the recipes used here, so a cargo moves a recipe's date only when a test gives it a later year.
std::string Cargo(const std::string& name, int32_t firstYear = 1800)
{
    CargoTypeDef def;
    def.name = name;
    def.firstYear = firstYear;
    return WriteCargoTypeFile(def);
}

// A recipe without inputs counts as raw production, and its q is the rate itself: q = 3 gives a
// raw rate of 3, whatever the yearly capacity of the class.
RecipeDef Raw(const std::string& output, float q)
{
    RecipeDef recipe;
    recipe.output = output;
    recipe.q = q;
    return recipe;
}

// The inputs turn the recipe into processing, and q changes its meaning: it is the output that the
// listed input amounts make. An output of 120 at q = 2 with 4 Iron therefore needs 120 / 2 * 4 =
// 240 Iron.
RecipeDef Process(const std::string& output, float q, std::vector<std::pair<std::string, float>> inputs)
{
    RecipeDef recipe = Raw(output, q);
    recipe.inputs = std::move(inputs);
    return recipe;
}

// Marks the recipe as having no output, so the input amounts are plain consumption rates and take
// no share of the class's capacity.
RecipeDef Consume(std::vector<std::pair<std::string, float>> inputs)
{
    RecipeDef recipe;
    recipe.noOutput = true;
    recipe.inputs = std::move(inputs);
    return recipe;
}

// The category has effects beyond the label: the processor and output flags are derived for
// industries, and an industry is unavailable until the session names it. The capacity is the
// yearly output that the active processing recipes share.
BuildingClassDef Industry(const std::string& name, std::vector<RecipeDef> recipes, float capacity = 0)
{
    BuildingClassDef def;
    def.name = name;
    def.category = kBuildingCategoryIndustry;
    def.recipes = std::move(recipes);
    def.yearlyCapacity = capacity;
    return def;
}

// The cargos the recipes of these tests name.
TypeFileList Cargos()
{
    return {{CargoPath("1.cty"), Cargo("Coal")},
            {CargoPath("2.cty"), Cargo("Iron")},
            {CargoPath("3.cty"), Cargo("Steel", 1905)},
            {CargoPath("4.cty"), Cargo("Passengers")}};
}

// Takes the list by value and returns it with one more class file, so calls can be nested or
// chained and the caller's own list is not changed.
TypeFileList With(TypeFileList files, const std::string& name, const BuildingClassDef& def)
{
    files.push_back({BuildingPath(name), WriteBuildingClassFile(def)});
    return files;
}

// The search ignores case and gives null for an unknown name. The pointer belongs to the
// collection, so a test that has the port classes made again must look its class up again.
BuildingClass* ClassNamed(const char* name)
{
    return gptBuildingClassDB->FindByName(name);
}

} // namespace

TEST(BuildingClassFileTest, RecipesFindTheirCargosAndTakeTheirLatestFirstYear)
{
    // The cargos get the ids 1 to 4 in the order of their files, which is where the numbers below
    // come from. The input is written "coal" in lower case to show that recipes find their cargos
    // without regard to case.
    auto fixture = SessionWith(With(Cargos(), "mill.bca",
                                    Industry("Steel Mill", {Process("Steel", 2, {{"Iron", 1}, {"coal", 0.5f}}),
                                                            Consume({{"Nothing", 1}})})));
    BuildingClass* mill = ClassNamed("steel mill");
    ASSERT_NE(mill, nullptr);
    ASSERT_EQ(mill->recipeCount, 2);
    const BuildingRecipe& process = mill->recipes[0];
    // The unary plus makes a promoted copy, so the macro compares and prints a plain number and
    // does not bind a reference to the record's field.
    EXPECT_EQ(+process.outputId, 3);
    EXPECT_EQ(+process.inputs[0].cargoId, 2);
    EXPECT_EQ(+process.inputs[1].cargoId, 1);
    // The latest year wins: 1800 from the file, 1800 for Iron and Coal, and 1905 for Steel give
    // 1905.
    EXPECT_EQ(+process.firstYear, 1905) << "its output first exists in 1905, though the file says 1800";
    EXPECT_EQ(+mill->recipes[1].inputs[0].cargoId, 0) << "no such cargo";
    EXPECT_EQ(+mill->recipes[1].firstYear, 1800) << "an unknown cargo leaves the year";
    EXPECT_EQ(mill->id, gptBuildingClassDB->FindIdByName("Steel Mill"));
    EXPECT_EQ(mill->allInputCount, 2) << "an input of no cargo is in no list";
    // The consuming recipe has no output, so it does not stop the class from counting as a
    // processor.
    EXPECT_EQ(mill->processor, 1) << "every recipe with an output has inputs";
    EXPECT_EQ(mill->hasOutput, 1);
    EXPECT_FALSE(mill->IsRawProducer());
}

TEST(BuildingClassFileTest, AVersion1004FileReadsNoTail)
{
    BuildingClassDef def = Industry("Old Mine", {Raw("Coal", 1)});
    def.version = 1004;
    // These fields are given values other than zero on purpose, so the zeros checked below show
    // that the reader took nothing for them from a 1004 file.
    def.placeable = def.purchasable = def.upgradable = 1;
    def.specialRates[0][0] = 5;
    auto fixture = SessionWith(With(Cargos(), "old.bca", def));
    const BuildingClass* old = ClassNamed("Old Mine");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->placeable, 0);
    EXPECT_EQ(old->purchasable, 0);
    EXPECT_EQ(old->upgradable, 0);
    EXPECT_EQ(old->specialRates[0][0], 0.0f);
    // The recipes come before the tail, so they are read in this version too.
    EXPECT_TRUE(old->IsRawProducer());
}

TEST(BuildingClassFileTest, TheTailOfEachVersionIsRead)
{
    // Each version runs in a session of its own, which ends with the loop body, so a class left
    // from the version before cannot satisfy the checks.
    for (int32_t version : {1005, 1009, 1010}) {
        BuildingClassDef def;
        def.version = version;
        def.name = "Hotel";
        def.category = kBuildingCategoryCommercial;
        def.displayKey = "Grand Hotel";
        def.stationSize = 2;
        def.commercialWeights[4] = 7;
        def.specialRates[1][1] = 0.25f;
        def.warehouseFlag = 0;
        def.serviceFeeKind = 1;
        auto fixture = SessionWith({{BuildingPath("hotel.bca"), WriteBuildingClassFile(def)}});
        const BuildingClass* hotel = ClassNamed("Hotel");
        ASSERT_NE(hotel, nullptr) << version;
        EXPECT_STREQ(hotel->displayKey, "Grand Hotel");
        EXPECT_EQ(hotel->stationSize, 2);
        EXPECT_EQ(hotel->commercialWeights[4], 7);
        EXPECT_FLOAT_EQ(hotel->specialRates[1][1], 0.25f);
        EXPECT_EQ(hotel->serviceFeeKind, 1);
        EXPECT_EQ(hotel->cityLimit, kNoCityLimit);
    }
}

TEST(BuildingClassFileTest, AnUpgradableClassGetsItsUpgradeCostFromItsBaseCost)
{
    // The cost is 65 percent of the base cost, cut down to whole steps of 5000 but at least one
    // step. For 100000 that is 13 steps, or 65000; for 5000 it is 0.65 of a step, raised to 5000.
    // The rows 38461 and 38462 lie on either side of the fifth step and show that the result is
    // cut and not rounded.
    struct Case {
        uint32_t baseCost;
        int32_t upgradable;
        int32_t cost;
        float bonus;
    } cases[] = {
        {100000, 1, 65000, 1.0f},
        {5000, 1, 5000, 1.0f},
        {38461, 1, 20000, 1.0f}, // 4.99993 steps of 5000
        {38462, 1, 25000, 1.0f},
        {4000000000u, 1, INT32_MAX, 1.0f}, // 520,000 steps: more than an int32 holds
        {100000, 0, 123, 0.5f},            // not upgradable: the file's values
    };
    for (const Case& c : cases) {
        BuildingClassDef def = Industry("Works", {});
        def.baseCost = c.baseCost;
        def.upgradable = c.upgradable;
        // The file's own cost and bonus differ from any derived result in the table, so it is
        // clear whether a value was kept or replaced.
        def.upgradeCost = 123;
        def.upgradeBonus = 0.5f;
        auto fixture = SessionWith({{BuildingPath("works.bca"), WriteBuildingClassFile(def)}});
        const BuildingClass* works = ClassNamed("Works");
        ASSERT_NE(works, nullptr);
        EXPECT_EQ(works->upgradeCost, c.cost) << c.baseCost;
        EXPECT_FLOAT_EQ(works->upgradeBonus, c.bonus) << c.baseCost;
    }
}

TEST(BuildingClassFileTest, DamagedCountsAndUnusableRecipesAreRefusedWithAMessage)
{
    // The recipe is sound with its one input; only the stored count is then set to 6, one above
    // the highest allowed. The next class does the same below the lowest, with -1.
    BuildingClassDef tooManyInputs = Industry("A", {Process("Steel", 1, {{"Iron", 1}})});
    tooManyInputs.recipes[0].inputCount = 6;
    BuildingClassDef negativeInputs = Industry("B", {Process("Steel", 1, {{"Iron", 1}})});
    negativeInputs.recipes[0].inputCount = -1;
    // The output amount divides the demand for the inputs, so a processing recipe with 0 cannot be
    // used. Class G has the same 0 without inputs and has to be accepted.
    BuildingClassDef zeroOutput = Industry("C", {Process("Steel", 0, {{"Iron", 1}})});
    BuildingClassDef countBeyondFile = Industry("D", {Raw("Coal", 1)});
    // The file claims 40 recipes but holds one, so the reader has to compare the count with the
    // bytes that are left.
    countBeyondFile.recipeCount = 40;
    BuildingClassDef negativeCount = Industry("E", {});
    negativeCount.recipeCount = -3;
    BuildingClassDef shortTail = Industry("F", {Raw("Coal", 1)});
    BuildingClassDef rawWithZero = Industry("G", {Raw("Coal", 0)}); // q = 0 only matters with inputs
    TypeFileList files = Cargos();
    files = With(files, "a.bca", tooManyInputs);
    files = With(files, "b.bca", negativeInputs);
    files = With(files, "c.bca", zeroOutput);
    files = With(files, "d.bca", countBeyondFile);
    files = With(files, "e.bca", negativeCount);
    // Keeps the first 263 bytes, so the file ends inside its tail while its recipe is still
    // complete.
    files.push_back({BuildingPath("f.bca"), WriteBuildingClassFile(shortTail).substr(0, 55 + 188 + 20)});
    files = With(files, "g.bca", rawWithZero);
    auto fixture = SessionWith(files);
    // The session has already read the files once by now, before the capture began, and those
    // messages are not in the log.
    DebugLogCapture log;
    // The classes are read again with the log on.
    while (gptBuildingClassDB->Count() > 0)
        gptBuildingClassDB->RemoveRecord(gptBuildingClassDB->IdAt(0, 0));
    // The collection was emptied first, so a class found afterwards can only come from this second
    // reading.
    gptBuildingClassDB->ReadAllFiles();
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        EXPECT_EQ(ClassNamed(name), nullptr) << name;
        // Adding 32 turns the capital letter into the small one in ASCII: class A is looked for in
        // the log as a.bca. A refusal has to name its file, or a user could not tell which one to
        // mend.
        EXPECT_NE(log.Text().find(std::string("BuildingTypes\\") + char(name[0] + 32) + ".bca"), std::string::npos)
            << name;
    }
    EXPECT_NE(ClassNamed("G"), nullptr);
    EXPECT_NE(log.Text().find("recipe input count outside 0..5"), std::string::npos);
    EXPECT_NE(log.Text().find("processing recipe with output 0"), std::string::npos);
    EXPECT_NE(log.Text().find("recipe count beyond the file"), std::string::npos);
}

TEST(BuildingClassRatesTest, RawProcessingAndConsumingRecipesFillTheirTables)
{
    // One class carries the three kinds of recipe: raw Coal, Steel and Iron by processing, and
    // Passengers consumed. Coal and Iron are each made by one recipe and used by another, so their
    // output and input can be told apart.
    BuildingClassDef def = Industry("Works", {Raw("Coal", 3), Process("Steel", 2, {{"Iron", 4}}),
                                                Process("Iron", 0.05f, {{"Coal", 1}}), Consume({{"Passengers", 7}})},
                                      120);
    // The third recipe, Iron from Coal, now works only in an upgraded building, which is why the
    // calls below are made with the upgrade argument at 0 and at 1.
    def.recipes[2].onlyUpgraded = 1;
    auto fixture = SessionWith(With(Cargos(), "works.bca", def));
    fixture->Session().SetBuildingAvailability("Works", 1); // its outputs come into use
    fixture->Session().SetClock(GetGameMinutes(1910, 1, 1, 0, 0)); // steel exists
    BuildingClass* works = ClassNamed("Works");
    float raw, processed, consumer, input;
    // The call fills four results: raw output, processed output, consumption, and input for
    // processing. The checks after it look at the ones the recipe in question should affect.
    works->GetCargoRates(1, 0, raw, processed, consumer, input);
    EXPECT_FLOAT_EQ(raw, 3);
    EXPECT_FLOAT_EQ(input, 0) << "the coal-using recipe needs the upgrade";
    // Not upgraded: one processing recipe takes the whole capacity.
    works->GetCargoRates(3, 0, raw, processed, consumer, input);
    // Steel is the one active processing recipe, so it gets the whole 120.
    EXPECT_FLOAT_EQ(processed, 120);
    works->GetCargoRates(2, 0, raw, processed, consumer, input);
    // 120 Steel at 2 for every 4 Iron needs 120 / 2 * 4 = 240 Iron.
    EXPECT_FLOAT_EQ(input, 120 / 2.0f * 4);
    works->GetCargoRates(4, 0, raw, processed, consumer, input);
    EXPECT_FLOAT_EQ(consumer, 7);
    // Upgraded: two processing recipes share it; a q below 0.1 counts as 0.1.
    works->GetCargoRates(1, 1, raw, processed, consumer, input);
    // Each of the two recipes now gets 120 / 2 = 60. For Iron the q of 0.05 is raised to 0.1, so
    // the demand is 600 Coal and not the 1200 the file's value would give.
    EXPECT_FLOAT_EQ(input, 60 / 0.1f * 1);
    // Cargo 2 is Iron, which the upgraded building makes and uses at once: 60 come out of its
    // second processing recipe, while Steel asks for 60 / 2 * 4 = 120. The two figures are not set
    // off against each other.
    EXPECT_FLOAT_EQ(works->GetTotalOutput(2, 1), 60);
    EXPECT_FLOAT_EQ(works->GetInputDemand(2, 1), 60 / 2.0f * 4);
    EXPECT_EQ(works->CountActiveProcessRecipes(1), 2);
    EXPECT_TRUE(works->HandlesCargo(1));
    EXPECT_TRUE(works->HandlesCargo(3));

    // Before steel exists its recipe does nothing.
    fixture->Session().SetClock(GetGameMinutes(1880, 1, 1, 0, 0));
    works->GetCargoRates(3, 0, raw, processed, consumer, input);
    EXPECT_FLOAT_EQ(processed, 0);
    // Both processing recipes are out, though for different reasons: Steel does not exist yet, and
    // the Iron recipe needs the upgrade.
    EXPECT_EQ(works->CountActiveProcessRecipes(0), 0);
    // An id beyond the four cargos must give four zeros and not read past the rate tables.
    works->GetCargoRates(60, 0, raw, processed, consumer, input);
    EXPECT_FLOAT_EQ(raw + processed + consumer + input, 0) << "no such cargo id";
}

TEST(BuildingClassTest, SpecialCargoRatesMakeAClassHandleTheCargo)
{
    BuildingClassDef station;
    station.name = "Small Station";
    station.category = kBuildingCategoryStation;
    // The class has no recipes, so this one rate is the only reason it can handle a cargo. It
    // stands for cargo 4, the Passengers, and leaves Coal unhandled.
    station.specialRates[0][0] = 1.5f;
    auto fixture = SessionWith(With(Cargos(), "station.bca", station));
    BuildingClass* type = ClassNamed("Small Station");
    EXPECT_TRUE(type->HandlesCargo(4));
    EXPECT_FALSE(type->HandlesCargo(1));
    EXPECT_EQ(type->processor, 0) << "derived flags belong to industries";
}

TEST(BuildingClassTest, CityLimitsByCategoryAndNamePrefix)
{
    // Toy Factory and Brewery have the same category and the same recipe, so their limits of 2 and
    // 3 can differ by name alone. Coal Mine shows the limit of an industry that only produces raw
    // cargo, and House a category without a limit.
    struct Case {
        const char* name;
        uint8_t category;
        std::vector<RecipeDef> recipes;
        int32_t limit;
    } cases[] = {
        {"Cinema Palace", kBuildingCategoryCommercial, {}, 3},
        {"Coal Mine", kBuildingCategoryIndustry, {Raw("Coal", 1)}, 4},
        {"Toy Factory", kBuildingCategoryIndustry, {Process("Steel", 1, {{"Iron", 1}})}, 2},
        {"Brewery", kBuildingCategoryIndustry, {Process("Steel", 1, {{"Iron", 1}})}, 3},
        {"House", kBuildingCategoryHouse, {}, kNoCityLimit},
    };
    TypeFileList files = Cargos();
    int n = 0;
    for (const Case& c : cases) {
        BuildingClassDef def;
        def.name = c.name;
        def.category = c.category;
        def.recipes = c.recipes;
        // The counter gives each class a file of its own, c0.bca to c4.bca, so all five are read
        // into one session.
        files = With(files, "c" + std::to_string(n++) + ".bca", def);
    }
    auto fixture = SessionWith(files);
    for (const Case& c : cases)
        EXPECT_EQ(ClassNamed(c.name)->cityLimit, c.limit) << c.name;
}

TEST(BuildingClassTest, TheSoundTableRowOfAClass)
{
    // Names are matched without regard to case, and the numbered port and warehouse names below
    // fall back on the row of their plain name.
    EXPECT_EQ(FindBuildingSoundRow("coal mine"), 9);
    EXPECT_EQ(FindBuildingSoundRow("Port07"), FindBuildingSoundRow("Port"));
    EXPECT_EQ(FindBuildingSoundRow("warehouse03"), FindBuildingSoundRow("Warehouse"));
    // A name without a row gives -1, which must be checked before it is used as an index into the
    // table.
    EXPECT_EQ(FindBuildingSoundRow("Castle"), -1);
    EXPECT_STREQ(BuildingSoundTable[FindBuildingSoundRow("AluminumMill")].key, "aluminum_mill");
    EXPECT_STREQ(BuildingSoundTable[FindBuildingSoundRow("Logging Camp")].key, "Logging_camp");
    EXPECT_STREQ(BuildingSoundTable[FindBuildingSoundRow("Electric Plant")].key, "electric_power_plant");
    EXPECT_STREQ(BuildingSoundTable[FindBuildingSoundRow("Large Station")].key, "station");
    EXPECT_STREQ(BuildingSoundTable[FindBuildingSoundRow("Windmill")].key, "");
    EXPECT_STREQ(BuildingSoundTable[kBuildingSoundRowCount - 1].className, "Windmill");

    // A zeroed class with just its sound row set is enough here: the sound calls work from
    // soundIndex and the table, so this test needs no session.
    BuildingClass type = {};
    type.soundIndex = FindBuildingSoundRow("Small Station");
    const char* key = nullptr;
    float range = 0, volume = 0, chance = 0;
    int32_t count = 0;
    ASSERT_TRUE(type.GetAmbientSound(key, range, volume));
    EXPECT_STREQ(key, "station");
    EXPECT_FLOAT_EQ(range, 0.75f);
    EXPECT_FLOAT_EQ(volume, 0.8f);
    // The two calls take range and volume in opposite order: GetAmbientSound fills range first,
    // GetRandomSound volume first. Both are floats, so the compiler does not notice when they are
    // swapped.
    ASSERT_TRUE(type.GetRandomSound(key, volume, range, count));
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(volume, 0.8f);
    EXPECT_FLOAT_EQ(range, 0.8f);
    ASSERT_TRUE(type.GetRandomSoundChance(chance));
    EXPECT_FLOAT_EQ(chance, 0.6f);

    type.soundIndex = FindBuildingSoundRow("Church"); // a random sound, no ambient loop
    EXPECT_FALSE(type.GetAmbientSound(key, range, volume));
    ASSERT_TRUE(type.GetRandomSoundChance(chance));
    EXPECT_FLOAT_EQ(chance, 0.3f);
    type.soundIndex = FindBuildingSoundRow("Coal Mine"); // an ambient loop, no random sound
    EXPECT_TRUE(type.GetAmbientSound(key, range, volume));
    EXPECT_FLOAT_EQ(range, 0.85f);
    EXPECT_FALSE(type.GetRandomSound(key, volume, range, count));
    // With -1, the row of an unknown class, the calls have to return false and not read in front
    // of the table.
    type.soundIndex = -1;
    EXPECT_FALSE(type.GetAmbientSound(key, range, volume));
    EXPECT_FALSE(type.GetRandomSoundChance(chance));
}

TEST(BuildingClassTest, AvailabilityByTheSessionListAndTheFirstYear)
{
    BuildingClassDef mine = Industry("Coal Mine", {Raw("Coal", 1)});
    mine.firstYear = 1880;
    BuildingClassDef house;
    house.name = "House";
    house.firstYear = 1900;
    // Neither class is mentioned by the session, yet the house starts available and the mine does
    // not, so the default depends on the category.
    auto fixture = SessionWith(With(With(Cargos(), "mine.bca", mine), "house.bca", house));
    BuildingClass* coalMine = ClassNamed("Coal Mine");
    BuildingClass* houseClass = ClassNamed("House");
    EXPECT_EQ(coalMine->available, 0) << "an industry the scenario does not name";
    EXPECT_EQ(houseClass->available, 1);
    fixture->Session().SetBuildingAvailability("coal mine", 1);
    // The available field records the session's choice alone; IsAvailable also compares the year
    // on the clock with the class's first year.
    EXPECT_EQ(coalMine->available, 1);
    EXPECT_FALSE(coalMine->IsAvailable()) << "1871 is before its first year";
    fixture->Session().SetClock(GetGameMinutes(1880, 1, 1, 0, 0));
    // The first year itself already counts: in 1880 the mine of 1880 can be built, while the house
    // of 1900 still has to wait.
    EXPECT_TRUE(coalMine->IsAvailable());
    EXPECT_FALSE(houseClass->IsAvailable());
    // The option lifts the date test and nothing else changes: the clock still shows 1880 when the
    // house becomes available.
    fixture->SetOption(GameOption::kIgnoreBuildingDates, 1);
    EXPECT_TRUE(houseClass->IsAvailable());
}

namespace {

// A port and a warehouse class, with the session's port records 3 and 5 filled.
TypeFileList PortClasses()
{
    // The template has a Coal recipe of its own, so a clone with no recipes shows that clones take
    // theirs from the port records and not from the template.
    BuildingClassDef port = Industry("Port", {Raw("Coal", 9)});
    port.portFlag = 1;
    BuildingClassDef warehouse = Industry("Warehouse", {});
    warehouse.warehouseFlag = 1;
    BuildingClassDef mine = Industry("Coal Mine", {Raw("Coal", 1)});
    return With(With(With(Cargos(), "mine.bca", mine), "port.bca", port), "warehouse.bca", warehouse);
}

} // namespace

TEST(PortClassTest, ClonesTakeTheirRecordsAndNeverShareTheTemplatesData)
{
    auto fixture = SessionWith(PortClasses());
    // The three files give three classes. Port and Warehouse turn into number 00, so 11 more of
    // each are added for 01 to 11, which makes 25.
    EXPECT_EQ(gptBuildingClassDB->Count(), 3 + 11 + 11) << "Port and Warehouse became the clones 00";
    for (int32_t n = 0; n < 12; ++n) {
        char port[16], warehouse[16];
        // The buffers hold 16 characters; the longest name, Warehouse11, needs 12 with its
        // terminating zero.
        std::snprintf(port, sizeof port, "Port%02d", n);
        std::snprintf(warehouse, sizeof warehouse, "Warehouse%02d", n);
        const BuildingClass* portClass = ClassNamed(port);
        const BuildingClass* warehouseClass = ClassNamed(warehouse);
        ASSERT_NE(portClass, nullptr) << port;
        ASSERT_NE(warehouseClass, nullptr) << warehouse;
        EXPECT_EQ(portClass->portNumber, n);
        // A clone is a record of its own, so it has to carry its own id and not the one copied
        // along with the template.
        EXPECT_EQ(portClass->id, gptBuildingClassDB->FindIdByName(port));
        EXPECT_EQ(portClass->recipeCount, 0) << "the port records are empty";
        EXPECT_FLOAT_EQ(portClass->yearlyCapacity, 4.0f) << "an unset rate becomes 4";
        EXPECT_EQ(portClass->cityLimit, 2) << "from the Port row";
        EXPECT_TRUE(warehouseClass->warehouseFlag);
    }

    // The scenario's records change: the clones are made again, each with its own recipes.
    SPortRecord& record = fixture->Session().block.ports[3];
    // The two trades of record 3 become two conversions, which Port03 takes as its two recipes.
    record.trades[0] = {1, 5.0f, "", "Coal"};
    record.trades[1] = {3, 2.0f, "Iron", "Steel"};
    record.rate = 250.0f;
    // This call turns the trades into conversions and makes the clones again, so class pointers
    // fetched before it must not be used any more; the test finds each class again by name.
    fixture->Session().NormalizePortRecords();
    const BuildingClass* port3 = ClassNamed("Port03");
    const BuildingClass* port4 = ClassNamed("Port04");
    ASSERT_EQ(port3->recipeCount, 2);
    EXPECT_FLOAT_EQ(port3->yearlyCapacity, 250.0f);
    EXPECT_EQ(port4->recipeCount, 0);
    // Clones that shared one recipe array would change together, and removing one would take the
    // recipes away from the other.
    EXPECT_NE(port3->recipes, ClassNamed("Port11")->recipes);
    // The recipes are compared with the record's conversions as raw bytes, which makes sense only
    // while both structures have the same size.
    static_assert(sizeof(SConversionEntry) == sizeof(BuildingRecipe));
    EXPECT_EQ(std::memcmp(port3->recipes, record.conversions, 2 * sizeof(BuildingRecipe)), 0);

    // The last port gets a recipe with an input, and so its own recipe array and input lists.
    SPortRecord& last = fixture->Session().block.ports[11];
    last.trades[0] = {1, 3.0f, "", "Iron"};
    fixture->Session().NormalizePortRecords();
    ASSERT_EQ(ClassNamed("Port11")->recipeCount, 1);
    // The trade uses up Iron, so the class gets a list of input cargos besides its recipe array,
    // and with it a second block of memory that a copy could share by mistake.
    ASSERT_EQ(ClassNamed("Port11")->allInputCount, 1);
    // Made again from that template: every copy rebuilds its own lists and recipes, and never frees
    // the template's through itself.
    fixture->Session().NormalizePortRecords();
    const BuildingClass* port11 = ClassNamed("Port11");
    ASSERT_EQ(port11->allInputCount, 1);
    EXPECT_EQ(port11->allInputs[0], gpdCargoTypeDB->FindIdByName("Iron"));
    // The records of these ports are empty. Their lists have to be null: a pointer left over from
    // copying the template would point at memory that belongs to Port11.
    for (const char* name : {"Port00", "Port05", "Port10"}) {
        EXPECT_EQ(ClassNamed(name)->recipeCount, 0) << name;
        EXPECT_EQ(ClassNamed(name)->allInputs, nullptr) << name;
    }
    EXPECT_NE(ClassNamed("Port03")->recipes, port11->recipes);
    // Removing the template releases what it owns. Port03 has to keep its two recipes, which shows
    // once more that nothing is shared.
    gptBuildingClassDB->RemoveRecord(gptBuildingClassDB->FindIdByName("Port11"));
    EXPECT_EQ(ClassNamed("Port03")->recipeCount, 2);
}

TEST(PortClassTest, WithoutAPortClassNoClonesAreMade)
{
    auto fixture = SessionWith(With(Cargos(), "mine.bca", Industry("Coal Mine", {Raw("Coal", 1)})));
    EXPECT_EQ(gptBuildingClassDB->Count(), 1);
    // An id of 0 means that no class has the name. The mine alone, with neither a port nor a
    // warehouse class to copy, stays the one class in the collection.
    EXPECT_EQ(gptBuildingClassDB->FindIdByName("Port00"), 0);
}

TEST(CommercialPickTest, TheDrawFollowsTheWeightsOfTheSizeBand)
{
    BuildingClassDef shop;
    shop.name = "Shop";
    shop.category = kBuildingCategoryCommercial;
    shop.commercialWeights[0] = 1;
    shop.commercialWeights[2] = 3;
    // The hotel starts as a copy of the shop, so the name and both weights have to be set again to
    // make the two differ.
    BuildingClassDef hotel = shop;
    hotel.name = "Hotel";
    hotel.commercialWeights[0] = 0;
    hotel.commercialWeights[2] = 1;
    auto fixture = SessionWith({{BuildingPath("shop.bca"), WriteBuildingClassFile(shop)},
                                {BuildingPath("hotel.bca"), WriteBuildingClassFile(hotel)}});
    // In band 2 the shop weighs 3 and the hotel 1, so the sum is 4 and the hotel should come up in
    // one draw out of four.
    EXPECT_EQ(gptBuildingClassDB->GetCommercialWeightSum(2), 4);
    EXPECT_EQ(GetCitySizeBand(62.9f), 0);
    // The lower limit belongs to the higher band: 62.9 is still band 0 and 63.0 already band 1.
    // The same holds at 118.
    EXPECT_EQ(GetCitySizeBand(63.0f), 1);
    EXPECT_EQ(GetCitySizeBand(88.0f), 2);
    EXPECT_EQ(GetCitySizeBand(117.9f), 2);
    EXPECT_EQ(GetCitySizeBand(118.0f), 3);
    EXPECT_EQ(GetCitySizeBand(155.0f), 4);
    // Size 10 is in band 0, where the hotel weighs 0. A weight of 0 means that a class is not
    // drawn at all, so 20 draws must all give the shop.
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_STREQ(gptBuildingClassDB->PickCommercialClass(10.0f), "Shop") << "band 0 weighs only the shop";
    int32_t hotels = 0;
    // Size 100 is in band 2. About 400 / 4 = 100 hotels are expected with a standard deviation
    // near 8.7, so the limits 60 and 140 lie more than four deviations away and a fair draw hardly
    // ever misses them.
    for (int32_t i = 0; i < 400; ++i)
        hotels += std::strcmp(gptBuildingClassDB->PickCommercialClass(100.0f), "Hotel") == 0;
    EXPECT_GT(hotels, 60);
    EXPECT_LT(hotels, 140);
}

TEST(CommercialPickTest, WithNoCommercialClassThePickIsCommercial)
{
    auto fixture = SessionWith({});
    // With no class to draw from, the pick still returns a usable name and not null, so a caller
    // can compare or print it without a check.
    EXPECT_STREQ(gptBuildingClassDB->PickCommercialClass(100.0f), "Commercial");
}
