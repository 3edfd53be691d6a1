// A game with track, two stations and a standing train of a locomotive, its tender and two cargo
// cars saves, loads and saves again byte for byte; a game whose cars or trains block is damaged
// is refused with its message, and a car whose model no engine type has is refused with text 193.
#include "Support/SessionFixture.h"
#include "Support/TypeFileWriter.h"

#include "Economy/CompanyDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Engine/Shell/World.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrainDB.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/SavedGameWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Texts 193 and 3867 are the messages that the damaged-game test compares with, where %1 becomes
// the file name. Text 273 gives the train its name, and the same test searches the saved bytes for
// "Train 1", so a change here must be made there too.
SessionOptions TrainGameOptions()
{
    SessionOptions options;
    options.texts = {{193, "%1: a rail car names a model that no engine type has"},
                     {273, "Train %1"},
                     {385, "Load the quick save?"},
                     {3867, "File error opening '%1'"}};
    options.content = [](const TempFolder& folder) {
        // One word serves as display, file, model and skin name, so Type("Wagon") finds the type
        // written to Wagon.car.
        auto type = [&folder](const char* name, int32_t kind) {
            EngineTypeDef def;
            def.kind = kind;
            def.displayName = name;
            def.fileBaseName = name;
            def.modelName = name;
            def.skinName = name;
            folder.Write(std::string("Data/EngineTypes/") + name + ".car", WriteEngineTypeFile(def));
        };
        type("Engine", 2);
        type("Tender", 3);
        type("Wagon", 1);
    };
    return options;
}

class SavedTrainGameTest : public ::testing::Test {
protected:
    SavedTrainGameTest()
    {
        // With no writer set, saves end up as files in the temporary folder, where QuickSave reads
        // them and a test can overwrite them. The destructor puts the fixture's writer back.
        SetSavedGameWriter(nullptr);
        gptWorld->Settings().jpegMapFormat = 0;
        gptWorld->Settings().singleSavedGameFile = 1;
        // Uncompressed saves keep names such as "Tender" readable, which the damaged-game test
        // needs to find its place in the bytes.
        gptWorld->Settings().compressSavedGames = 0;
        gptGameSetup = &setup;
        setup.Reset();
        setup.SetNewGame(0);
        const int32_t player = fixture.CreatePlayer(1, 250000.0);
        company = fixture.FoundCompany(player, 5000000, "Quick Lines");
        gpdPlayerDB->GetPlayer(player)->chairedCompany = company;
        session.SetCurrentPlayer(player);
        fixture.SetDate(1875, 6, 3, 11, 30);
    }
    ~SavedTrainGameTest() override
    {
        // The global points at the member setup, which is destroyed right after this body, so it
        // must not keep the address.
        gptGameSetup = nullptr;
        SetSavedGameWriter(&fixture.Saves());
    }
    int32_t Type(const char* model) { return gptEngineTypeDB->FindIdByModelName(model); }
    std::string QuickSave() const { return fixture.Folder().Read("saved games/Quicksave.gms"); }
    // Sets the dialog's answer ahead of the call, because a quick load asks before it goes on. The
    // return value is 1 for a loaded game and 0 for a refused one; the result passed by pointer is
    // not looked at.
    int32_t QuickLoad()
    {
        fixture.Dialog().answer = 1010;
        int32_t result = -1;
        return session.LoadGameFile(nullptr, 1, &result);
    }

    // Track along row 8, a station at each end, and a train standing on it with two stops.
    int32_t LayGame()
    {
        std::vector<int32_t> row;
        // Sixteen pieces 0.362 apart run from x 6.0 to 11.43, and each one after the first is
        // joined to the piece before it.
        for (int32_t n = 0; n < 16; ++n) {
            row.push_back(gpdTrackDB->AddPiece(6.0f + 0.362f * float(n), 8.0f, 0.0f, kTrackCommitted, company,
                                               kTrackStyleSingle, 1));
            if (n > 0) {
                EXPECT_TRUE(gpdTrackDB->ConnectPieces(row[size_t(n) - 1], row[size_t(n)], true, true));
            }
        }
        const int32_t west = gpdStationDB->AddStation(0, 6.0f, 7.0f);
        const int32_t east = gpdStationDB->AddStation(0, 11.5f, 7.0f);
        gpdStationDB->GetStation(west)->platformPiece = row[1];
        gpdStationDB->GetStation(east)->platformPiece = row[14];

        const int32_t id = gpdTrainDB->AddTrain(company);
        Train& train = *gpdTrainDB->GetTrain(id);
        for (const char* model : {"Engine", "Tender", "Wagon", "Wagon"}) {
            // The position given here is provisional: the cars get their places on the track
            // below. An id of 0 means that no car was added.
            const int32_t car = gpdCarDB->AddCar(Type(model), 0, 10.0f, 8.0f, 1);
            EXPECT_NE(car, 0) << model;
            if (RailCar* record = gpdCarDB->GetCar(car))
                train.AppendCar(*record);
        }
        RailCar& head = *train.GetHeadCar();
        head.direction = 1;
        // The head goes on piece 10, at x 6.0 + 3.62 = 9.62. It must stand first, and the loop
        // must run from front to back, because each car takes its place from the one ahead.
        head.SetPiece(row[10], 0.2f);
        for (RailCar* car = head.GetNextCar(); car; car = car->GetNextCar())
            car->FollowCarAhead();
        train.PlaceCarsForDrawing();
        for (int32_t station : {west, east}) {
            STrainStop stop{};
            stop.station = uint16_t(station);
            stop.singleCargo = 900;
            // Inserting at the current count appends, so west becomes stop 0 and east stop 1.
            train.schedule.InsertStop(train.schedule.stopCount, stop);
        }
        return id;
    }

    // Declared first because session refers into it. Members are destroyed in reverse order, so it
    // also outlives setup.
    SessionFixture fixture{TrainGameOptions()};
    GameSession& session = fixture.Session();
    GameSetup setup{};
    int32_t company = 0;
};

TEST_F(SavedTrainGameTest, AStandingTrainSavesLoadsAndSavesAgainByteForByte)
{
    ASSERT_NE(Type("Engine"), 0);
    const int32_t id = LayGame();
    // The game goes through a scenario file once before the first quick save, so both saves
    // compared below are written from a loaded game.
    ASSERT_EQ(session.SaveGameFile("Scenario.gms", 0), 1);
    int32_t started = 0;
    ASSERT_EQ(session.LoadGameFile("Scenario.gms", 4, &started), 1);
    gptGameCamera->UpdateEye();
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    const std::string first = QuickSave();

    ASSERT_EQ(QuickLoad(), 1);
    ASSERT_EQ(gpdTrainDB->Count(), 1);
    ASSERT_EQ(gpdCarDB->Count(), 4);
    // The id dates from before both loads, so finding the train by it also shows that ids survive
    // a save.
    const Train& train = *gpdTrainDB->GetTrain(id);
    EXPECT_EQ(+train.schedule.stopCount, 2);
    EXPECT_EQ(+train.schedule.currentStop, 0);
    EXPECT_EQ(+train.carCount, 4);
    // The locomotive and its tender count in carCount but not here: 4 vehicles, 2 cars.
    EXPECT_EQ(train.CountCars(), 2);
    ASSERT_NE(train.GetHeadCar(), nullptr);
    EXPECT_NE(train.GetHeadCar()->GetModel(), nullptr);
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    EXPECT_EQ(QuickSave(), first);
}

TEST_F(SavedTrainGameTest, AGameWithADamagedTrainOrAnUnknownCarModelIsRefusedAndTheRunningGameKept)
{
    LayGame();
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    const std::string good = QuickSave();
    // The first case swaps six letters for six, so nothing after the name shifts. The second goes
    // back 101 bytes from the train's name and writes a stop count of 0x00FFFFFF, or 16777215; its
    // string needs the explicit length to keep the zero byte.
    struct Case {
        const char* what;
        const char* find;
        size_t back;   // from the found bytes to the field
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a car of no engine type", "Tender", 0, "Ghost!", "Quicksave.gms: a rail car names a model that no engine type has"},
        {"a train's stop count", "Train 1", 105 - 4, std::string("\xFF\xFF\xFF\x00", 4), "File error opening 'Quicksave.gms'"},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of the good save, so the damage does not add up.
        std::string bytes = good;
        const size_t at = bytes.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.what;
        std::memcpy(&bytes[at - c.back], c.bytes.data(), c.bytes.size());
        fixture.Folder().Write("saved games/Quicksave.gms", bytes);
        EXPECT_EQ(QuickLoad(), 0) << c.what;
        EXPECT_STREQ(fixture.Dialog().lastText, c.message) << c.what;
        EXPECT_EQ(gpdTrainDB->Count(), 1) << c.what << ": the running game is kept";
    }
}

} // namespace
