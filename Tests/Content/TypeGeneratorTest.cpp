// The game folder's type generator writes the files of a sound description and refuses one the game
// could not start with, naming what is wrong.
#include "Support/FileBytes.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A small description that keeps every rule.
const std::string kSound = R"(
[cargo Coal]
price = 30000
car key = COAL
[class House]
category = house
[class Small Station]
category = station
[class Medium Station]
category = station
[class Large Station]
category = station
[class Service Tower]
category = station
[class Maintenance Facility]
category = station
[class Port]
category = industry
port = 1
[class Coal Mine]
category = industry
produce = 1.0 Coal
[type Cottage]
class = House
[type *StationSml]
class = Small Station
[type *StationMed]
class = Medium Station
[type *StationLrg]
class = Large Station
[type *ServiceTower]
class = Service Tower
[type *Maintenance]
class = Maintenance Facility
[type ServiceTower]
class = Service Tower
[type Maintenance]
class = Maintenance Facility
[type Pier]
class = Port
[car Puffer]
kind = locomotive
length = 0.8
[car PufferT]
kind = tender
[car Hopper]
kind = car
load = 30 COAL
[locomotive Puffer]
speed = 50
)";

// The fixture wraps one run of the generator: Run writes the description and its two picture files
// into a temporary folder, starts the generator as a separate process and keeps what it printed in
// errors. The folder lives as long as the test, so a second Run in the same test works on the game
// folder the first one left behind.
class TypeGeneratorTest : public ::testing::Test {
protected:
    // Runs the generator on the description; its exit code, with its messages kept.
    int Run(const std::string& description, bool defaultBag = true)
    {
        folder.Write("Content/Data/TypeDefinitions.txt", description);
        folder.Write("Content/Data/2D/2DRailVehicles.imb", "TGAName 2DRailVehicles\n");
        // The remove branch also works in a fresh folder: std::filesystem::remove returns false
        // for a file that does not exist instead of throwing.
        if (defaultBag)
            folder.Write("Content/Data/2D/2DDefaultBuilding.imb", "TGAName 2DDefaultBuilding\n");
        else
            std::filesystem::remove(folder.File("Content/Data/2D/2DDefaultBuilding.imb"));
        // The paths are in single quotes so that a space in one does not split it into two
        // arguments. The shell empties errors.txt at the start of a run, so errors holds the
        // messages of the latest run alone.
        const std::string command = std::string(VELMORA_MAKE_TYPES) + " '" + folder.File("Content/Data/TypeDefinitions.txt") +
                                    "' '" + folder.File("game") + "' 2> '" + folder.File("errors.txt") + "'";
        const int status = std::system(command.c_str());
        errors = folder.Read("errors.txt");
        // std::system returns a wait status, not the exit code, so the code has to be taken out of
        // it. An abnormal end gives -1, which matches neither the 0 of success nor the 1 of a
        // refusal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Changes the first match in its own copy of the text, so kSound stays intact. The text must
    // contain what: otherwise find gives npos and replace throws std::out_of_range.
    static std::string Replaced(std::string text, const std::string& what, const std::string& with)
    {
        text.replace(text.find(what), what.size(), with);
        return text;
    }

    TempFolder folder;
    std::string errors;
};

TEST_F(TypeGeneratorTest, ASoundDescriptionWritesItsFiles)
{
    ASSERT_EQ(Run(kSound), 0) << errors;
    // A starred type stands for one type per building style, so *StationMed has to give
    // TudorStationMed and *Maintenance has to give ClpBrdMaintenance. Spaces in a class name are
    // dropped for its file: Small Station becomes SmallStation.bca.
    for (const char* file : {"Data/CargoTypes/Coal.cty", "Data/BuildingTypes/SmallStation.bca",
                             "Data/BuildingTypes/TudorStationMed.bty", "Data/BuildingTypes/ClpBrdMaintenance.bty",
                             "Data/EngineTypes/Puffer.car", "Data/EngineTypes/Hopper.cgo", "Data/EngineTypes/Puffer.lco",
                             "Data/3D/Puffer_LengthPoint.3dv", "Data/3D/Cottage_Body.3dv", "Data/3D/Cottage_A.tga",
                             "Data/2D/2DDefaultBuilding_A.tga"})
        EXPECT_TRUE(folder.Exists("game/" + std::string(file))) << file;

    // A type left out of the description leaves the game folder with its file.
    ASSERT_EQ(Run(Replaced(kSound, "[cargo Coal]", "[cargo Coal]\n[cargo Iron]\nprice = 1")), 0) << errors;
    // The file has to be there after this run, or its absence after the next one would not show
    // that the generator removed it.
    EXPECT_TRUE(folder.Exists("game/Data/CargoTypes/Iron.cty"));
    ASSERT_EQ(Run(kSound), 0);
    EXPECT_FALSE(folder.Exists("game/Data/CargoTypes/Iron.cty"));
}

TEST_F(TypeGeneratorTest, ADescriptionTheGameCouldNotStartWithIsRefused)
{
    // Each case breaks one rule and names a piece of the expected message. Replacing *StationMed
    // with TudorStationMed, for example, keeps the Tudor station but loses the other styles, so
    // the message names ClpBrdStationMed.
    struct Case {
        std::string description;
        bool defaultBag;
        const char* message;
    } cases[] = {
        {Replaced(kSound, "[locomotive Puffer]", "[locomotive Chuffer]"), true, "no locomotive engine type"},
        {Replaced(kSound, "[car PufferT]", "[car PuffTender]"), true, "a tender's name"},
        {Replaced(kSound, "class = House", "class = Castle"), true, "the class Castle does not exist"},
        {Replaced(kSound, "[type *StationMed]", "[type TudorStationMed]"), true, "no station type ClpBrdStationMed"},
        {Replaced(kSound, "[type ServiceTower]", "[type Tower]"), true, "no station type ServiceTower"},
        {Replaced(kSound, "port = 1", "port = 0"), true, "carries its flag"},
        {Replaced(kSound, "produce = 1.0 Coal", "produce = 1.0 Peat"), true, "no cargo Peat"},
        {kSound, false, "2DDefaultBuilding.imb"},
    };
    for (const Case& c : cases) {
        // The exact code 1 matters: a run that ended abnormally would give -1 and must not pass
        // for a refusal.
        EXPECT_EQ(Run(c.description, c.defaultBag), 1) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

} // namespace
