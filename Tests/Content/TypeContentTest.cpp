// The sample game folder's type files, written by Tools/MakeTypes.cpp, load into a session without
// a refusal, with the ids, bands, recipes, station types, tenders, lengths and availability the
// description gives.
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Economy/StationNames.h"
#include "World/GameSession.h"

#include "Support/DebugLogCapture.h"
#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The tests load copies of the game folder's type files into a fresh session and compare the
// resulting type databases with fixed figures. SetUp fills the session's folder through a
// callback, which also starts the log capture, and keeps the log text once the session stands. The
// tests then look types up by name or id through the global databases, which are filled only after
// SetUp. Some tests open industries or move the clock, so the order of their steps matters.
const std::string kGame = VELMORA_GAME_DIR;

// A session over copies of the game folder's type, model and picture folders, with the debug log on
// while the types load.
class TypeContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SessionOptions setup;
        setup.packs = true;
        // The callback runs while SessionFixture is being constructed, and captures this so that
        // it can set the log member.
        setup.content = [this](const TempFolder& folder) {
            for (const char* sub : {"Data/CargoTypes", "Data/BuildingTypes", "Data/EngineTypes", "Data/3D", "Data/2D"}) {
                fs::create_directories(folder.File(sub));
                fs::copy(kGame + "/" + sub, folder.File(sub), fs::copy_options::recursive);
            }
            // The capture starts after the copying and before the types load, so that the loaders'
            // messages end up in it.
            log = std::make_unique<DebugLogCapture>();
        };
        fixture = std::make_unique<SessionFixture>(setup);
        // The text is taken now, so messages a test causes later do not count as load messages.
        loaded = log->Text();
    }
    void TearDown() override
    {
        // The capture ends while the session still exists. Left to the destructors, the order
        // would be the reverse, since fixture is declared after log.
        log.reset();
        fixture.reset();
    }

    std::unique_ptr<DebugLogCapture> log;
    std::unique_ptr<SessionFixture> fixture;
    std::string loaded;
};

// Looks the id up afresh on each call, so the tests need not repeat numbers that depend on how the
// files sort. It needs the loaded cargo database.
int32_t Cargo(const char* name)
{
    return gpdCargoTypeDB->FindIdByName(name);
}

TEST_F(TypeContentTest, EveryTypeFileLoadsWithoutARefusal)
{
    EXPECT_EQ(loaded.find("refused"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("length model"), std::string::npos) << "every vehicle has its length model";
    // Cargo, engine and locomotive counts are exact, so a new type file of those kinds means a new
    // number here; the building counts are lower bounds and leave room for more.
    EXPECT_EQ(gpdCargoTypeDB->Count(), 11);
    EXPECT_GE(gptBuildingClassDB->Count(), 20);
    EXPECT_GE(gpdBuildingTypeDB->Count(), 40);
    EXPECT_EQ(gptEngineTypeDB->Count(), 12);
    EXPECT_EQ(gptLocomotiveTypeDB->Count(), 2);
}

TEST_F(TypeContentTest, CargoIdsFollowTheFileNamesWithTheirBands)
{
    // Ids start at 1 in alphabetical order, so "Passengers" at index 7 has id 8. A new cargo that
    // sorts before others shifts their ids, including the three checked below.
    const char* const sorted[] = {"Coal",  "Goods", "Grain", "Iron",   "Logs",   "Lumber",
                                  "Mail",  "Passengers", "Steel", "Troops", "Uranium"};
    for (int32_t id = 1; id <= 11; ++id)
        EXPECT_STREQ(gpdCargoTypeDB->GetType(id)->name, sorted[id - 1]);
    EXPECT_EQ(gpdCargoTypeDB->GetPassengerId(), 8);
    EXPECT_EQ(gpdCargoTypeDB->GetMailId(), 7);
    EXPECT_EQ(gpdCargoTypeDB->GetTroopId(), 10);
    struct Band {
        const char* cargo;
        float highest, lowest;
    } bands[] = {{"Goods", 1.6f, 0.5f}, {"Steel", 1.8f, 0.4f}, {"Mail", 2.0f, 0.2f}, {"Coal", 2.2f, 0.1f}};
    for (const Band& band : bands) {
        const CargoType* type = gpdCargoTypeDB->GetType(Cargo(band.cargo));
        EXPECT_FLOAT_EQ(+type->highestPriceFactor, band.highest) << band.cargo;
        EXPECT_FLOAT_EQ(+type->lowestPriceFactor, band.lowest) << band.cargo;
    }
    EXPECT_STREQ(gpdCargoTypeDB->GetType(Cargo("Coal"))->carKey, "COAL");
}

TEST_F(TypeContentTest, TheIndustryChainProducesWhenTheScenarioOpensIt)
{
    // This count has to be read before the next call, which raises it from 2 to 11.
    EXPECT_EQ(gpdCargoTypeDB->GetInUseCount(), 2) << "passengers and mail until industries are opened";
    fixture->Session().MarkIndustryClassesAvailable();
    EXPECT_EQ(gpdCargoTypeDB->GetInUseCount(), 11) << "every cargo is made, troops by the barracks";
    fixture->Session().SetClock(GetGameMinutes(1860, 1, 1, 0, 0));
    BuildingClass* mill = gptBuildingClassDB->FindByName("Steel Mill");
    ASSERT_NE(mill, nullptr);
    EXPECT_FLOAT_EQ(mill->GetTotalOutput(Cargo("Steel"), 0), 150.0f);
    // The mill takes 1.5 units of iron for each unit of steel: 150 of output asks for 225 of
    // input.
    EXPECT_FLOAT_EQ(mill->GetInputDemand(Cargo("Iron"), 0), 150.0f * 1.5f);
    EXPECT_FLOAT_EQ(gptBuildingClassDB->FindByName("Coal Mine")->GetTotalOutput(Cargo("Coal"), 0), 1.0f);
    EXPECT_EQ(gptBuildingClassDB->FindByName("Coal Mine")->upgradeCost, 95000);
    EXPECT_EQ(gptBuildingClassDB->FindByName("Port00")->cityLimit, 2);
    EXPECT_NE(gptBuildingClassDB->FindByName("Warehouse11"), nullptr);
}

TEST_F(TypeContentTest, EveryStationStyleAndKindHasItsType)
{
    // Walks every pair of style and kind, with id 0 meaning that no type was found; a failure
    // prints the pair's two names.
    for (int32_t style = 0; style < kStationStyleCount; ++style)
        for (int32_t kind = 0; kind < kStationKindCount; ++kind)
            EXPECT_NE(gpdBuildingTypeDB->FindStationType(style, kind), 0) << StationStyle[style] << StationKindName[kind];
    const BuildingType* tower = gpdBuildingTypeDB->GetType(gpdBuildingTypeDB->FindIdByName("ServiceTower"));
    EXPECT_EQ(tower->attachY, 129);
    char bag[64];
    tower->GetIconBagName(bag, int32_t(sizeof bag));
    EXPECT_STREQ(bag, "2DDefaultBuilding.imb");
    EXPECT_NE(gpdBuildingTypeDB->FindIdByName("Port11"), 0);
    EXPECT_GT(gpdBuildingTypeDB->CountTypesOfClass("House", 4), 0);
}

TEST_F(TypeContentTest, LocomotivesFindTheirEnginesAndTendersAndVehiclesTheirLengths)
{
    const LocomotiveType* steamer = gptLocomotiveTypeDB->GetType(gptLocomotiveTypeDB->FindIdByName("Steamer"));
    ASSERT_NE(steamer, nullptr);
    EXPECT_STREQ(steamer->tenderName, "SteamerT");
    // The parts add up to 175.
    EXPECT_FLOAT_EQ(+steamer->weightFigure, 120 + 40 + 15);
    // The model name differs from the name the type is found by, which is plain "Steamer".
    EXPECT_STREQ(steamer->GetModelName(), "Steamer 4-4-0");
    const LocomotiveType* volta = gptLocomotiveTypeDB->GetType(gptLocomotiveTypeDB->FindIdByName("Volta"));
    EXPECT_EQ(volta->hasTender, 0);
    // Lengths are compared with a small tolerance rather than for exact equality.
    EXPECT_NEAR(gptEngineTypeDB->GetType(gptEngineTypeDB->FindIdByModelName("Steamer"))->length, 0.9f, 1e-4f);
    EXPECT_NEAR(gptEngineTypeDB->GetType(gptEngineTypeDB->FindIdByModelName("Coach"))->length, 1.0f, 1e-4f);
    // In 1871 the steam locomotive is the one to buy; the electric one comes in June 1904.
    EXPECT_EQ(gptLocomotiveTypeDB->FindClosestAvailable(), steamer->id);
    const EngineType* voltaEngine = gptEngineTypeDB->GetType(volta->engineTypeId);
    // The same engine is asked on 1 May and on 1 June 1904, which pins its arrival to that step of
    // the calendar.
    fixture->Session().SetClock(GetGameMinutes(1904, 5, 1, 0, 0));
    EXPECT_FALSE(voltaEngine->IsAvailable(0, 0));
    fixture->Session().SetClock(GetGameMinutes(1904, 6, 1, 0, 0));
    EXPECT_TRUE(voltaEngine->IsAvailable(0, 0));
    // Every cargo finds a car; troops ride in the passenger coach.
    for (int32_t id = 1; id <= gpdCargoTypeDB->Count(); ++id)
        EXPECT_NE(gpdCargoTypeDB->GetType(id)->FindCarModel(), 0) << id;
    EXPECT_EQ(gpdCargoTypeDB->GetType(Cargo("Troops"))->FindCarModel(), gptEngineTypeDB->FindIdByModelName("Coach"));
}

} // namespace
