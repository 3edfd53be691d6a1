#pragma once
// A running game session for tests: a temporary game folder with a small language file, an
// injected millisecond clock, recording stand-ins for the layers above the game state (the host
// with the settings' options, the message dialog, the saves) and a session built on a new 33 x 33
// map. Without a World of the test's own, one (not started) keeps the map's terrain. Everything
// is torn down at the end.
//
// With options, the game folder gets its content (type files, models ...) and the host its game
// options before the session is built, and a pack system that makes models can stand beside it.

#include "Support/LanguageFixture.h"
#include "Support/RecordingDialog.h"
#include "Support/RecordingGameHost.h"
#include "Support/RecordingSavedGames.h"
#include "Support/TempFolder.h"

#include <cstdint>
#include <functional>
#include <map>

class GameSession;
class PackSystem;
class World;

struct SessionOptions {
    LanguageEntries texts;
    // Writes the game folder's content before the session is built.
    std::function<void(const TempFolder&)> content;
    // Options of the game settings block, by offset.
    std::map<int32_t, int32_t> gameOptions;
    // A pack system over the game folder, with models made from their files.
    bool packs = false;
    // The loading steps the host expects of a new game.
    int32_t expectedLoadingSteps = 0;
};

class SessionFixture {
public:
    explicit SessionFixture(const LanguageEntries& texts = {});
    explicit SessionFixture(const SessionOptions& options);
    ~SessionFixture();
    SessionFixture(const SessionFixture&) = delete;
    SessionFixture& operator=(const SessionFixture&) = delete;

    GameSession& Session() const { return *mSession; }
    // The game folder the session runs in (the working directory).
    TempFolder& Folder() { return mFolder; }
    RecordingGameHost& Host() { return mHost; }
    RecordingDialog& Dialog() { return mDialog; }
    RecordingSavedGames& Saves() { return mSaves; }
    const TempFolder& Folder() const { return mFolder; }

    // The injected clock.
    void SetNow(uint32_t ms);
    void AdvanceMs(uint32_t ms) { SetNow(Now() + ms); }
    uint32_t Now() const;
    // Frame steps of `frameMs` each until `totalMs` have passed.
    void RunFrames(uint32_t frameMs, uint32_t totalMs);

    // An int32 option of the game settings block.
    void SetOption(int32_t offset, int32_t value);

    // Records added to the session's collections; their ids.
    int32_t AddCompany(int32_t chairman);
    int32_t AddPlayer(int32_t companyId, int32_t human);
    // A player created and a company founded as the game does it (Player::Init, then the human
    // flag and the cash; CompanyDB::FoundCompany); their ids.
    int32_t CreatePlayer(int32_t human, double cash = 100000.0);
    int32_t FoundCompany(int32_t chairman, int32_t capital, const char* name = "Test Lines");
    // The clock at that moment.
    void SetDate(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0);
    int32_t AddTerritory();
    int32_t AddTrain(int32_t ownerCompany);
    int32_t AddTrackPiece();
    // A built building of the class owned by the company (0 none).
    int32_t AddBuilding(int32_t classId, int32_t owner);
    // The building's world object (without a model) standing at (x, y) in cells.
    void PlaceBuildingObject(int32_t buildingId, float x, float y);
    // A building class of the category and station size.
    int32_t AddBuildingClass(uint8_t category, uint8_t stationSize);
    // A real city of the name and size.
    int32_t AddCity(const char* name, float size);
    // A station with its built station building of that size, owner, city and build year.
    int32_t AddStation(int32_t owner, int32_t cityId, uint8_t stationSize, int32_t buildYear);

private:
    TempFolder mFolder;
    RecordingGameHost mHost;
    RecordingDialog mDialog;
    RecordingSavedGames mSaves;
    PackSystem* mPacks = nullptr;
    World* mWorld = nullptr;
    GameSession* mSession = nullptr;
};
