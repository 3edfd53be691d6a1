#pragma once
// A game session on the types and maps of the assembled game folder, with the sample map
// "Green Hills" read as a player loads it.

#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class GreenHillsGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        static const std::string kGame = VELMORA_GAME_DIR;
        SessionOptions setup;
        setup.packs = true;
        setup.content = [](const TempFolder& folder) {
            for (const char* sub : {"Data/CargoTypes", "Data/BuildingTypes", "Data/EngineTypes", "Data/3D", "Data/2D",
                                    "maps"}) {
                fs::create_directories(folder.File(sub));
                fs::copy(kGame + "/" + sub, folder.File(sub), fs::copy_options::recursive);
            }
        };
        fixture = std::make_unique<SessionFixture>(setup);
        fixture->Host().fileKind = 1;
        ASSERT_EQ(fixture->Session().LoadGameFile("Green Hills.gmp", 0, nullptr), 1);
        fixture->Host().fileKind = 0;
    }

    std::unique_ptr<SessionFixture> fixture;
};
