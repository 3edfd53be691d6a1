// The session's build reads the type files for real: each counts a loading step, and the steps of
// the world not read yet make up the rest of a new game's count.
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"

#include "Support/TypeFileWriter.h"
#include "Support/TypeFolder.h"

#include <gtest/gtest.h>

namespace {

int32_t gPumps = 0;

TypeFileList OneOfEach()
{
    CargoTypeDef cargo;
    cargo.name = "Coal";
    BuildingClassDef house;
    house.name = "House";
    BuildingTypeDef cottage;
    cottage.typeName = cottage.modelName = "Cottage";
    cottage.className = "House";
    EngineTypeDef engine;
    engine.kind = 2;
    engine.modelName = "Steamer";
    LocomotiveTypeDef locomotive;
    locomotive.name = "Steamer";
    return {{CargoPath("coal.cty"), WriteCargoTypeFile(cargo)},
            {BuildingPath("house.bca"), WriteBuildingClassFile(house)},
            {BuildingPath("cottage.bty"), WriteBuildingTypeFile(cottage)},
            {EnginePath("steamer.car"), WriteEngineTypeFile(engine)},
            {EnginePath("steamer.lco"), WriteLocomotiveTypeFile(locomotive)}};
}

std::unique_ptr<SessionFixture> Build(int32_t expectedSteps)
{
    SessionOptions setup;
    const TypeFileList files = OneOfEach();
    setup.content = [files](const TempFolder& folder) {
        for (const auto& [path, bytes] : files)
            folder.Write(path, bytes);
    };
    setup.expectedLoadingSteps = expectedSteps;
    giLoadProgressCounter = 0;
    gPumps = 0;
    gpfnLoadingPump = [] { ++gPumps; };
    auto fixture = std::make_unique<SessionFixture>(setup);
    gpfnLoadingPump = nullptr;
    return fixture;
}

} // namespace

TEST(TypeLoadingTest, ANewGameCountsItsExpectedStepsWithTheTypeFilesAmongThem)
{
    auto fixture = Build(212);
    EXPECT_EQ(gpdCargoTypeDB->Count(), 1);
    EXPECT_EQ(gptBuildingClassDB->Count(), 1);
    EXPECT_EQ(gpdBuildingTypeDB->Count(), 1);
    EXPECT_EQ(gptEngineTypeDB->Count(), 1);
    EXPECT_EQ(gptLocomotiveTypeDB->Count(), 1);
    EXPECT_EQ(giLoadProgressCounter, 212);
    EXPECT_GE(gPumps, 212 - 1 - 5 + 5) << "the loading screen is pumped after every type file and world step";
}

TEST(TypeLoadingTest, TheTypeFilesCountEvenWhenFewerStepsAreExpected)
{
    auto fixture = Build(3);
    // The terrain's: two of its own, one for the colour map and one for each of its 16 tiles, and
    // one for every third slot of the 32 ocean frames (slots 22 .. 53).
    EXPECT_EQ(giLoadProgressCounter, 1 + 5 + (2 + 1 + 16 + 10) + 4)
        << "the session's own step, one per type file, the terrain's and the world map's four";
}
