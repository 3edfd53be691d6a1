// Which locomotives and industries a scenario offers: the models by their engines' first years
// with their region letters, the region switches and buttons, and the industries with the cities
// that ask for them.
#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Editor/TypeAvailability.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Works on the global collections of locomotives, engines, industries and cities, so ids are taken
// from the Add helpers and not assumed.
class TypeAvailabilityTest : public ::testing::Test {
protected:
    // The member mGame is built before this body runs, so the session is set up first and the two
    // collections are emptied afterwards.
    TypeAvailabilityTest()
    {
        gptLocomotiveTypeDB->ClearAll();
        gptEngineTypeDB->ClearAll();
    }

    // The years go into an engine record and the region flags into the model, both under the same
    // name. The engine has to be added first, because AddType is handed the engine collection when
    // the model is added. The three flags stand for NA, E and W in that order.
    int32_t AddModel(const char* name, int32_t first, int32_t last, std::array<uint8_t, 3> regions)
    {
        EngineType engine{};
        std::strcpy(engine.modelName, name);
        std::strcpy(engine.displayName, name);
        engine.kind = 2;
        engine.firstYear = first;
        engine.lastYear = last;
        gptEngineTypeDB->AddRecord(&engine, 0, 0, 0);
        LocomotiveType type{};
        std::strcpy(type.name, name);
        std::memcpy(type.regionFlags, regions.data(), 3);
        return gptLocomotiveTypeDB->AddType(type, gptEngineTypeDB);
    }
    const LocomotiveType& Model(int32_t id) { return *gptLocomotiveTypeDB->GetType(id); }
    int32_t Available(int32_t id) { return GetModelAvailability(Model(id)); }

    // An industry has two names: cities and the session's availability look it up by name, while
    // the list and help texts show displayKey.
    int32_t AddIndustry(const char* name, const char* shown)
    {
        const int32_t id = mGame.AddBuildingClass(2, 0);
        BuildingClass& type = *gptBuildingClassDB->GetClass(id);
        std::strcpy(type.name, name);
        std::strcpy(type.displayKey, shown);
        return id;
    }

    // The help text is made from text 1051, with the number of cities for %1 and the shown name
    // for %2.
    SessionFixture mGame{{{1051, "%1 cities want %2."}}};
};

} // namespace

// The models are added out of year order, and two share 1860 with different last years, so only
// the first year and the order of adding can decide the result. In the item text the regions are
// joined by commas; a model without regions keeps the space before the bracket.
TEST_F(TypeAvailabilityTest, ModelsGoByTheirEnginesFirstYearAndShowTheirRegions)
{
    const int32_t late = AddModel("Late", 1900, 1950, {1, 1, 1});
    const int32_t early = AddModel("Early", 1830, 1870, {0, 0, 0});
    const int32_t tieA = AddModel("TieA", 1860, 1900, {0, 1, 0});
    const int32_t tieB = AddModel("TieB", 1860, 1905, {1, 0, 1});
    EXPECT_EQ(LocomotivesByFirstYear(), (std::vector<int32_t>{early, tieA, tieB, late}))
        << "equal years keep the collection's order";
    struct Case {
        int32_t id;
        const char* text;
    };
    for (const Case c : {Case{late, "Late (1900 - 1950 NA, E, W)"}, Case{early, "Early (1830 - 1870 )"},
                         Case{tieA, "TieA (1860 - 1900 E)"}, Case{tieB, "TieB (1860 - 1905 NA, W)"}})
        EXPECT_EQ(LocomotiveItemText(Model(c.id)), c.text);
}

// A region switch and a model's availability are separate states. The steps build on each other,
// so their order matters: each check relies on what the calls before it left behind.
TEST_F(TypeAvailabilityTest, RegionSwitchesAndButtonsDecideTheModelsOffered)
{
    const int32_t america = AddModel("America", 1830, 1900, {1, 0, 0});
    const int32_t europe = AddModel("Europe", 1830, 1900, {0, 1, 0});
    const int32_t both = AddModel("Both", 1830, 1900, {1, 1, 0});
    const int32_t none = AddModel("None", 1830, 1900, {0, 0, 0});
    uint8_t* switches = mGame.Session().block.regionFlags;
    // Start with the switches off and the models out, so that the two models KeepOnlyRegion(1)
    // offers were brought in by that call.
    std::memset(switches, 0, 3);
    TakeOutAllModels();
    KeepOnlyRegion(1);
    EXPECT_EQ((std::vector<int32_t>{Available(america), Available(europe), Available(both), Available(none)}),
              (std::vector<int32_t>{0, 1, 1, 0}))
        << "exactly the models of the second region";
    // Being held depends on the switches and not on availability: this model is offered at the
    // moment, yet nothing holds it.
    EXPECT_FALSE(IsHeldByRegion(Model(europe))) << "no switch is on";
    // Switching on only adds models. Europe lacks the first region but was already offered and
    // stays so.
    ToggleRegionSwitch(0);
    EXPECT_EQ(+switches[0], 1);
    EXPECT_EQ((std::vector<int32_t>{Available(america), Available(europe), Available(both), Available(none)}),
              (std::vector<int32_t>{1, 1, 1, 0}))
        << "switched on, the region's models come in";
    EXPECT_TRUE(IsHeldByRegion(Model(america)));
    EXPECT_TRUE(IsHeldByRegion(Model(both)));
    EXPECT_FALSE(IsHeldByRegion(Model(europe)));
    ToggleRegionSwitch(0);
    EXPECT_EQ(+switches[0], 0);
    EXPECT_EQ(Available(america), 1) << "switched off, nothing else changes";
    // Turned on just before, so that the zeros checked below show that TakeOutAllModels clears the
    // switches as well as the models.
    ToggleRegionSwitch(1);
    TakeOutAllModels();
    EXPECT_EQ((std::vector<uint8_t>{switches[0], switches[1], switches[2]}), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Available(america) + Available(europe) + Available(both) + Available(none), 0);
    // Regions are numbered 0 to 2; numbers outside that range on either side bring in no model.
    ToggleRegionSwitch(7);
    KeepOnlyRegion(-1);
    EXPECT_EQ(Available(america) + Available(europe) + Available(both) + Available(none), 0) << "no such region";
}

// The count and the list of names come from separate steps: the caller counts the cities and
// passes the number in, and the help text adds at most eight names on a second line. With no
// cities there is no second line, and the dots appear only from the ninth city on.
TEST_F(TypeAvailabilityTest, IndustriesListTheirCitiesAndCutTheNamesAfterEight)
{
    const int32_t mill = AddIndustry("Mill", "Saw Mill");
    const int32_t farm = AddIndustry("Farm", "Apple Farm");
    const int32_t port = AddIndustry("Port", "Harbour");
    // Ports stay out of the list, although SetAllIndustries below still reaches them.
    gptBuildingClassDB->GetClass(port)->portFlag = 1;
    EXPECT_EQ(IndustriesByName(), (std::vector<int32_t>{farm, mill})) << "by name, without ports";
    struct Case {
        int32_t cities;
        std::string help;
    };
    const Case cases[] = {
        {0, "0 cities want Saw Mill."},
        {3, "3 cities want Saw Mill.\nTown 1, Town 2, Town 3"},
        {8, "8 cities want Saw Mill.\nTown 1, Town 2, Town 3, Town 4, Town 5, Town 6, Town 7, Town 8"},
        {10, "10 cities want Saw Mill.\nTown 1, Town 2, Town 3, Town 4, Town 5, Town 6, Town 7, Town 8..."},
    };
    for (const Case& c : cases) {
        // The towns of the previous case have to go, or they would be counted again.
        gpdCityDB->ClearAll();
        for (int32_t n = 1; n <= c.cities; ++n) {
            const std::string name = "Town " + std::to_string(n);
            City& city = *gpdCityDB->GetCity(gpdCityDB->CreateCity(float(n), 1.0f, name.c_str(), 0));
            // The weight is set under "mill" while the industry is called "Mill", so the count
            // below also shows that case is ignored.
            city.SetBuildingWeight("mill", 0.5f);
        }
        // A placeholder of no size asks too, but is neither counted nor named.
        City& empty = *gpdCityDB->GetCity(gpdCityDB->CreateCity(0.0f, 0.0f, "Nowhere", 1));
        empty.SetBuildingWeight("Mill", 1.0f);
        const int32_t counted = gpdCityDB->CountCitiesWithClass("Mill");
        EXPECT_EQ(counted, c.cities);
        EXPECT_EQ(IndustryItemText(*gptBuildingClassDB->GetClass(mill), counted),
                  "Saw Mill (" + std::to_string(c.cities) + ")");
        EXPECT_EQ(IndustryHelpText(*gptBuildingClassDB->GetClass(mill), counted), c.help);
    }
    SetAllIndustries(1);
    EXPECT_EQ(mGame.Session().GetBuildingAvailability("Mill"), 1);
    EXPECT_EQ(mGame.Session().GetBuildingAvailability("Port"), 1);
    SetAllIndustries(0);
    EXPECT_EQ(mGame.Session().GetBuildingAvailability("Farm"), 0);
}
