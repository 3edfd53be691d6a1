// A city's building list: weights set, added and removed by name without regard to case, copied
// from another city, the port entries following the port number, and the entries counted.
#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CityBuildingListTest : public ::testing::Test {
protected:
    // Category goes through the session helper; the other values are written straight into the new
    // class. The name is copied without a length check, so it must fit the class's name array with
    // its terminator.
    int32_t AddClass(const char* name, uint8_t category, int16_t firstYear, int32_t available, uint8_t port = 0,
                     uint8_t warehouse = 0)
    {
        const int32_t id = mGame.AddBuildingClass(category, 0);
        BuildingClass& type = *gptBuildingClassDB->GetClass(id);
        std::strcpy(type.name, name);
        type.firstYear = firstYear;
        type.available = available;
        type.portFlag = port;
        type.warehouseFlag = warehouse;
        return id;
    }
    // A city whose list starts empty.
    City& NewCity(const char* name)
    {
        const int32_t id = gpdCityDB->CreateCity(1.0f, 1.0f, name, 0);
        gpdCityDB->BuildingList(id).clear();
        return *gpdCityDB->GetCity(id);
    }
    static std::string Names(City& city)
    {
        std::string names;
        // Names come in list order, each closed by a semicolon, so an empty list gives an empty
        // string. The length is bounded by the array because an entry may fill it without a
        // terminator.
        for (const CityBuildingEntry& entry : gpdCityDB->BuildingList(city.id))
            names += std::string(entry.name, strnlen(entry.name, sizeof entry.name)) + ";";
        return names;
    }

    SessionFixture mGame;
};

} // namespace

TEST_F(CityBuildingListTest, WeightsAreSetAddedAndRemovedByName)
{
    City& city = NewCity("Dale");
    struct Step {
        const char* name;
        float weight;
        const char* names;
        float mill;
    };
    // The steps build on each other, so their order matters. A second spelling changes the weight
    // but keeps the first name; zero for an unlisted name adds nothing; zero or less removes a
    // listed one. The last column is the mill's weight, 0 once it is gone.
    const Step steps[] = {
        {"Mill", 0.5f, "Mill;", 0.5f},      {"MILL", 0.7f, "Mill;", 0.7f},     {"Farm", 0.0f, "Mill;", 0.7f},
        {"Farm", 0.2f, "Mill;Farm;", 0.7f}, {"mill", 0.0f, "Farm;", 0.0f},     {"Farm", -1.0f, "", 0.0f},
    };
    for (const Step& step : steps) {
        city.SetBuildingWeight(step.name, step.weight);
        EXPECT_EQ(Names(city), step.names) << step.name << " " << step.weight;
        EXPECT_FLOAT_EQ(city.GetBuildingWeight("mill"), step.mill);
    }
    City& other = NewCity("Vale");
    other.SetBuildingWeight("Smithy", 0.3f);
    // The last step left this city's list empty, so Smithy can come only from the copy.
    city.CopyBuildingList(other);
    EXPECT_EQ(Names(city), "Smithy;");
    EXPECT_TRUE(city.ListsClass("SMITHY"));
}

TEST_F(CityBuildingListTest, PortEntriesFollowThePortNumber)
{
    // Gives each port number from 0 to 5 its own port class and warehouse class, told apart by
    // their flags.
    for (int32_t n = 0; n < 6; ++n) {
        AddClass(("Port0" + std::to_string(n)).c_str(), 2, 1800, 1, 1, 0);
        AddClass(("Warehouse0" + std::to_string(n)).c_str(), 2, 1800, 1, 0, 1);
    }
    AddClass("Mill", 2, 1800, 1);
    City& city = NewCity("Harbour");
    city.SetBuildingWeight("Port03", 0.2f);
    city.SetBuildingWeight("Warehouse03", 0.1f);
    city.SetBuildingWeight("Mill", 0.3f);
    // Assigned directly to match the 03 entries, so the list stays as it is until SetPortNumber is
    // called.
    city.portNumber = 3;
    EXPECT_EQ(+city.hasPort, 1);
    EXPECT_EQ(+city.hasWarehouse, 1);
    EXPECT_EQ(+city.hasPortOrWarehouse, 1);
    // Both entries are renamed where they stand, from 03 to 05, and Mill keeps its place.
    city.SetPortNumber(5);
    EXPECT_EQ(Names(city), "Port05;Warehouse05;Mill;");
    EXPECT_EQ(+city.portNumber, 5);
    city.SetBuildingWeight("Port05", 0.0f);
    city.SetBuildingWeight("Warehouse05", 0.0f);
    EXPECT_EQ(+city.hasPortOrWarehouse, 0);
}

TEST_F(CityBuildingListTest, EntriesAreCountedByAvailabilityCategoryAndYear)
{
    AddClass("Mill", 2, 1850, 1);
    AddClass("Mine", 2, 1900, 1);
    AddClass("Closed", 2, 1800, 0);
    AddClass("House", 0, 1800, 1);
    City& city = NewCity("Dale");
    // "Gone" is listed without any class of that name.
    for (const char* name : {"Mill", "Mine", "Closed", "House", "Gone"})
        city.SetBuildingWeight(name, 0.5f);
    // Mill, Mine and House; the year plays no part in this count.
    EXPECT_EQ(city.CountAvailableClasses(), 3) << "unavailable and unknown classes left out";
    struct Case {
        int32_t year, category, count;
    };
    // A class counts from its first year on, so Mill is in for 1850. Closed dates from 1800 and
    // shares category 2, so the 0 for 1830 also shows that unavailable classes are left out.
    for (const Case c : {Case{1830, 2, 0}, Case{1850, 2, 1}, Case{1900, 2, 2}, Case{1900, 0, 1}, Case{2000, 3, 0}})
        EXPECT_EQ(city.CountBuildingsOfCategory(c.year, c.category), c.count) << c.year << " " << c.category;
}
