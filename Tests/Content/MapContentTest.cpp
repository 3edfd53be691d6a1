// The sample scenario maps of the assembled game folder: at least two, each a whole saved game of
// this version whose header offers seats, computer-player bounds and start years the setup screen
// can use, listed by the setup screen's scenario list; started as a sandbox game, each gives the
// player a company, from the player records of its seats.
#include "Support/SessionFixture.h"

#include "Economy/Company.h"
#include "Interface/SavedGameList.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/SavedGameFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// These tests check the sample maps in two ways: by reading each file's image and header, and by
// starting each map as a game. The fixture makes the game folder the working directory, because
// the map list and the "maps\" paths are relative to it. The sandbox test does without the
// fixture: it enters the game folder only to build its list, then loads each map in a session of
// its own, from a folder holding copies of what the map needs.
class MapContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so it is kept here and put back in
        // TearDown for the tests that run afterwards.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(VELMORA_GAME_DIR);
    }
    void TearDown() override { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
};

TEST_F(MapContentTest, TheScenarioListHoldsAtLeastTwoPlayableMaps)
{
    const std::vector<SavedGameListEntry> maps = BuildSavedGameList(kListScenarios);
    ASSERT_GE(maps.size(), 2u);
    for (const SavedGameListEntry& map : maps) {
        SCOPED_TRACE(map.fileName);
        std::vector<uint8_t> bytes;
        // A map that cannot be read ends the test here, since the header checks below would have
        // nothing to look at.
        ASSERT_TRUE(ReadSavedGameFileBytes(("maps\\" + map.fileName).c_str(), bytes));
        SavedGameImage image;
        const char* why = nullptr;
        ASSERT_TRUE(ReadSavedGameImage(bytes.data(), bytes.size(), image, why)) << why;
        EXPECT_EQ(image.version, kSavedGameVersion);
        EXPECT_FALSE(image.body.empty());
        EXPECT_FALSE(image.thumbnail.empty());
        const SGameHeader& h = image.header;
        // The unary plus makes a temporary value of the field, so the macro binds its reference to
        // that and not to the field itself.
        EXPECT_EQ(+h.valid, 1);
        EXPECT_GE(+h.mapWidth, 65) << "the terrain of a height-map picture, not the blank map";
        EXPECT_EQ(+h.mapWidth, +h.mapHeight);
        // Only the low 16 bits of startYear are compared with the year bounds; the mask drops
        // whatever the upper bits hold.
        EXPECT_LE(+h.firstYear, h.startYear & 0xFFFF);
        EXPECT_LE(h.startYear & 0xFFFF, +h.lastYear);
        EXPECT_GE(+h.seatsInUse, 2);
        EXPECT_LE(+h.seatsInUse, kHeaderSeatCount);
        EXPECT_EQ(+h.humanPlayers, 1);
        EXPECT_LE(+h.minimumOpponents, +h.maximumOpponents);
        // Strictly less, because the one human takes a seat too: with 2 seats in use at most 1
        // opponent fits.
        EXPECT_LT(+h.maximumOpponents, +h.seatsInUse) << "every opponent has a seat";
        EXPECT_NE(h.description[0], '\0');
    }
}

TEST_F(MapContentTest, AMultiplayerMapOpensFourSeatsToHumans)
{
    int32_t mostHumanSeats = 0;
    for (const SavedGameListEntry& map : BuildSavedGameList(kListMultiplayerMaps)) {
        std::vector<uint8_t> bytes;
        SavedGameImage image;
        const char* why = nullptr;
        // An unreadable map is passed over, as this test only wants the highest seat count among
        // the maps it can read.
        if (!ReadSavedGameFileBytes(("maps\\" + map.fileName).c_str(), bytes) ||
            !ReadSavedGameImage(bytes.data(), bytes.size(), image, why))
            continue;
        int32_t open = 0;
        // The second bound keeps the loop inside the seats array even if a header claims more
        // seats than it has.
        for (int32_t seat = 0; seat < image.header.seatsInUse && seat < kHeaderSeatCount; ++seat)
            open += image.header.seats[seat].humanAllowed ? 1 : 0;
        mostHumanSeats = std::max(mostHumanSeats, open);
    }
    EXPECT_EQ(mostHumanSeats, 4);
}

TEST(MapSandboxStartTest, EverySampleMapStartedAsASandboxGameGivesThePlayerACompany)
{
    namespace fs = std::filesystem;
    const std::vector<SavedGameListEntry> maps = [] {
        const fs::path previous = fs::current_path();
        fs::current_path(VELMORA_GAME_DIR);
        std::vector<SavedGameListEntry> list = BuildSavedGameList(kListScenarios);
        fs::current_path(previous);
        return list;
    }();
    ASSERT_FALSE(maps.empty());
    for (const SavedGameListEntry& map : maps) {
        SCOPED_TRACE(map.fileName);
        // The map's buildings need their cargo and building types.
        SessionOptions options;
        options.texts = {{575, "Player Lines"}, {576, "Rival A"}, {577, "Rival B"}};
        options.content = [](const TempFolder& folder) {
            for (const char* sub : {"Data/CargoTypes", "Data/BuildingTypes"}) {
                fs::create_directories(folder.File(sub));
                fs::copy(fs::path(VELMORA_GAME_DIR) / sub, folder.File(sub), fs::copy_options::recursive);
            }
        };
        SessionFixture fixture{options};
        fs::create_directories(fixture.Folder().File("maps"));
        fs::copy_file(fs::path(VELMORA_GAME_DIR) / "maps" / map.fileName, fixture.Folder().File("maps/" + map.fileName));
        fixture.Host().SetFileKind(1);
        GameSetup setup{};
        setup.Reset();
        setup.SetGameKind(5);
        setup.SetSandbox(1);
        setup.SetNewGame(1);
        setup.SetSeatValue(0, 1);
        // The global points at a local of this loop pass, so it must be cleared before the pass
        // ends. The checks in between are EXPECTs for that reason: an ASSERT would return at once
        // and leave the pointer dangling.
        gptGameSetup = &setup;
        int32_t result = 0;
        EXPECT_EQ(fixture.Session().LoadGameFile(map.fileName.c_str(), 4, &result), 1);
        const Company* company = fixture.Session().GetCurrentCompany();
        EXPECT_NE(company, nullptr) << "the bulldozer and every tool need the player's company";
        gptGameSetup = nullptr;
    }
}

} // namespace
