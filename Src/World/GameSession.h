#pragma once
// The current game (gptGameSession): clock and speed, current company and player, economy state and
// interest rate, the weather spell, the scenario's modifiers, flags and port records, the briefings,
// the pending notices and the scenario area. It owns, through their global pointers, the type
// collections, the flying objects, trains, companies, players, the news history, the message ticker
// and the world map (which owns the map-level databases and the game camera).
//
// The session block is stored byte for byte in saved games and editor maps. Main thread only.

#include "Engine/Core/GameDate.h"
#include "Engine/UI/UIEvent.h"
#include "World/GameHeader.h"
#include "World/GameSessionBlock.h"

#include <cstdint>

class Font;
class ImageBag;
class ModelInstance;
class flexarray;
struct Company;
struct EditorMapImage;
struct GameSetup;
struct ParkedGame;
struct Player;

// A message queued until the interface is free.
struct PendingNotice {
    PendingNotice* next;
    char* text;
    int32_t kind;
    int32_t showWhileBusy;
    int32_t parameters[4];
};

// Kinds of pending notices.
constexpr int32_t kNoticeMessage = 0;
constexpr int32_t kNoticeTrainName = 3;
constexpr int32_t kNoticeMessageAlt = 4;
constexpr int32_t kNoticeDialog = 5;
constexpr int32_t kNoticeTrain = 6;
constexpr int32_t kNoticeCity = 7;
constexpr int32_t kNoticeBuilding = 8;

// The periodic steps of the clock, as reported to a tick trace.
enum class GameTick : int32_t { QuarterDay, Day, Week, Month, Year };
using GameTickTrace = void (*)(void* context, GameTick tick, const GameDate& date);

// Game speeds: 0 paused .. 5, or .. 9 with the extra-fast speeds.
constexpr int32_t kMaxGameSpeed = 9;
constexpr int32_t kMaxNormalGameSpeed = 5;
extern const float kGameSpeedFactors[kMaxGameSpeed + 1];

// Above 0 while a saved game or a map is being read: the game camera then takes no view changes.
extern int32_t giGameLoadDepth;

// The light hour of a sun hour: night hours pass faster in light time.
float DayLightCurve(float sunHour);
// Whole hours, minutes and seconds of an hour value, each part truncated.
void SplitHour(float hour, int32_t& hours, int32_t& minutes, int32_t& seconds);

class GameSession {
public:
    static constexpr int32_t kBriefingSize = 3001;
    static constexpr int32_t kLockStepChunk = 60;
    static constexpr int32_t kMaxFrameMs = 500;
    static constexpr int32_t kBuildingAvailabilityRecord = 34;
    static constexpr int32_t kLocomotiveAvailabilityRecord = 65;

    // Clears the pointers; the owner then calls Create.
    GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Lifecycle.
    void Create(int32_t loadStartFile, int32_t newMap);
    void Destroy();
    void ResetDefaults(int32_t readTutorialHeader);
    // The start date of the year, the clock (a year or three earlier for the years before the
    // start), the era speeds, the weather, the economy check and the availability refreshes.
    void SetStartDate(int32_t startYear);
    int32_t IsReady() const { return ready; }
    // The saved game, map or tutorial a new game was to start from was refused (the player was told).
    int32_t StartFileRefused() const { return mStartFileRefused; }

    // Current company and player.
    int32_t GetCurrentCompanyId() const { return block.currentCompany; }
    void SetCurrentCompanyId(int32_t id) { block.currentCompany = id; }
    Company* GetCurrentCompany() const;
    int32_t GetCurrentPlayerId() const { return block.currentPlayer; }
    Player* GetCurrentPlayer() const;
    // Takes the player and the company that player chairs.
    void SetCurrentPlayer(int32_t id);

    bool IsMultiplayer() const;
    // True in single player, or once a multiplayer game has started.
    bool IsLocalInputAllowed() const;
    // A multiplayer session exists and its game has started: the clock runs in lock-step.
    bool IsLockStep() const;
    bool IsSandbox() const;
    // 1 while the game is a campaign scenario.
    int32_t IsCampaignScenario() const;
    int32_t GetScenarioFlag(int32_t index) const;
    // The day-clock mode (a scenario flag): the sun passes through one day in two game years, and
    // the date and cash displays show that day count and the time of day.
    bool IsDayClockMode() const { return GetScenarioFlag(kFlagDayClock) != 0; }
    // The scenario keeps only a few cargos in use (Diesel, Weapons, Ammunition, Meat, Cheese,
    // Clothing).
    bool IsRestrictedCargoMode() const;
    // The scenario values every zone cargo at a station at a fixed amount.
    bool IsFixedDemandMode() const;

    // Economy.
    float GetInterestRate() const;
    void SetEconomyState(int32_t state);
    void UpdateEconomyCycle(int32_t forcedState);

    // Scenario modifiers: the product of (1 + p / 100) over the session's, company's, player's and
    // territory's entries (each at least -99, the result at least 0.01), and their plain sum. An id
    // of 0 leaves that table out; a company without a player brings its chairman's table.
    float GetModifierFactor(int32_t index, int32_t companyId, int32_t playerId, int32_t territoryId) const;
    // The factors of `count` modifiers from `first` on, each as GetModifierFactor gives it, with
    // the company, player and territory looked up once.
    void GetModifierFactors(int32_t first, int32_t count, int32_t companyId, int32_t playerId, int32_t territoryId,
                            float* factors) const;
    int32_t GetModifierSum(int32_t index, int32_t companyId, int32_t playerId, int32_t territoryId) const;
    void SetModifier(int32_t index, int32_t value, int32_t stamp, int32_t add);
    float GetCargoProductionFactor(int32_t cargoSlot) const;

    // Scenario availability of building classes and locomotive models, by name.
    int32_t GetBuildingAvailability(const char* name) const;
    int32_t GetLocomotiveAvailability(const char* name) const;
    void SetBuildingAvailability(const char* name, int32_t value);
    void SetLocomotiveAvailability(const char* name, int32_t value);
    void MarkIndustryClassesAvailable();

    void ValidateDatabases();
    float GetSpeedScalePercent() const;
    Font* GetSmallFont() const { return fonts[3]; }
    // The session's "CompanyLogo.imb", or null.
    ImageBag* GetCompanyLogoBag() const;
    // The cargo icons the map's zone bars stack.
    ImageBag* GetCargoIconBag() const;
    // Event 1000 opens a panel of the game window; every other event passes (1).
    int32_t HandleEvent(UIEvent& event);
    int32_t AssignNetworkPlayerName(int32_t playerIndex, int32_t networkIndex);

    // Yearly and reset-time values.
    void RollYearTotals();
    void UpdateEraSpeeds();
    void UpdateEraFactor();
    void UpdateSpeedScale();
    void NormalizePortRecords();

    // The clock.
    int32_t FrameStep();
    void AdvanceTime(int32_t minutes, int32_t nested);
    void AdvanceMinutes(int32_t minutes);
    void SetClock(int32_t minutes);
    void RefreshClock() { SetClock(block.minutes); }
    void DayTick();
    void WeekTick();
    void MonthTick();
    void YearTick();
    int32_t GetMinutes() const { return block.minutes; }
    const GameDate& GetDate() const { return block.date; }
    const GameDate& GetStartDate() const { return block.startDate; }
    // Sun and light time of the last clock setting, in hours.
    float GetSunHour() const { return mSunHour; }
    float GetLightHour() const { return mLightHour; }
    // Reports every periodic step to the function (null: none), for logs and tests.
    void SetTickTrace(GameTickTrace trace, void* context);
    int32_t GetChunksTotal() const { return mChunksTotal; }
    int32_t GetChunksThisFrame() const { return mChunksThisFrame; }

    // Speed, weather, permissions and typed codes.
    int32_t GetSpeed() const { return block.speed; }
    int32_t GetLastSpeed() const { return block.lastSpeed; }
    int32_t SetGameSpeed(int32_t speed, int32_t fromPlayer, int32_t show);
    // A multiplayer game steps its clock 60 minutes at a time again.
    void ResetLockStepChunk() { mChunkSize = kLockStepChunk; }
    int32_t ChangeGameSpeed(int32_t delta);
    int32_t TogglePause(int32_t show = 1);
    int32_t CanOpenCompanyList();
    int32_t CanLayTrack();
    int32_t CanBuyTrain();
    int32_t CanTradeStock();
    int32_t CanBuildStation();
    void ScheduleWeather(int32_t startNow);
    void UpdateWeatherLight();
    int32_t GetWeatherIntensity() const { return mWeatherIntensity; }
    void EnterCheatCode();
    // Runs the code table row that matches the typed text; 0 when none matches.
    int32_t ApplyCheatCode(const char* typed);

    // Notices and news.
    void PostNotice(const char* text, int32_t kind, int32_t showWhileBusy, int32_t p1, int32_t p2,
                    int32_t p3, int32_t p4);
    void ShowPendingNotices();
    int32_t ShowNotice(PendingNotice* notice);
    void RepeatLastNotice();
    int32_t IsInterfaceBusy();
    void ShowTrainNotice(int32_t trainId, const char* text);
    const PendingNotice* GetNoticeQueue() const { return mNoticeQueue; }
    const PendingNotice* GetLastNotice() const { return mLastNotice; }

    // Selection, views, announcements, bonuses and margin calls.
    int32_t SelectObject(int32_t on, int32_t kind, int32_t id);
    // Focuses the game camera once on the object, at a distance range by its kind.
    void FocusCameraOn(ModelInstance* object);
    // Makes the camera follow the object (on) or stop following; the object followed, or null.
    ModelInstance* FollowObject(int32_t on, ModelInstance* object);
    // Every track piece and building takes its tint by the display mode again.
    void RefreshWorldObjects();
    void RefreshCompanyWindows();
    // A company was founded, dissolved, or absorbed another: the game window's company views.
    void NotifyCompanyAdded();
    void NotifyCompanyRemoved(int32_t companyId);
    void NotifyCompaniesMerged(int32_t companyId, int32_t otherId);
    void RefreshOwnerViews(int32_t companyId);
    void RefreshAfterOwnerChange(int32_t unused, int32_t companyId);
    void AnnounceHistoricEvents();
    void AwardCityBonuses();
    int32_t ProcessMarginCalls();
    int32_t MatchesScenarioSignature(int32_t n) const;

    // The end of the game.
    void SetOutcome(int32_t outcome);
    void EndGame();

    // Saved games and the new-game start. Save flags: 1 the quick save, 2 the autosave (never
    // packed). Load flags: 1 the quick save, 4 keep the loading screen as it is, 8 an editor map.
    int32_t SaveGameFile(const char* name, int32_t flags);
    int32_t LoadGameFile(const char* name, int32_t mode, int32_t* result);
    int32_t ReadGameFileHeader(const char* name, SGameHeader* header);
    // Writes the file "<folder>\<name>" whole under a temporary name, renamed over the old file
    // once complete; 1 when written, 0 when a write failed (the old file is then kept).
    int32_t WriteGame(const char* name, int32_t pack);
    // Reads "<folder>\<name>". The file is checked whole first, then its blocks are read into a
    // fresh game while the running one is set aside. A file that cannot be read, or whose header,
    // offsets, packed body or any block is damaged, is refused with a message and the running
    // game kept as it was (0). 1 when the game was read and has replaced the running one.
    int32_t ReadGame(const char* name, int32_t showLoading);
    // Editor maps (".smp"): the file "<folder>\<name>" written whole under a temporary name (1, or
    // 0 when the write failed and the old file was kept), and read into a new game. A map that
    // cannot be read or is damaged is refused with a message and the running game kept (0);
    // damaged scenario events, read after the teardown, end at the setup screen (0).
    int32_t WriteEditorMap(const char* name);
    int32_t ReadEditorMap(const char* name);
    // The running game as an editor map; false without a world map.
    bool TakeEditorMap(EditorMapImage& image);
    // The saved setup record of a game being read, taken over by the file's version.
    void TakeSavedSetup(const GameSetup& stored, int32_t version);
    // The header for a save: the scenario area's, with the map size and the picture, single-file
    // and packed flags of the engine settings.
    void FillHeader(int32_t pack);
    void LogSaveProgress(const char* label);
    void ShowLoadingText(int32_t textNumber);
    void PrepareNewMap(int32_t freshMap);
    // A scenario file loaded with the setup's new-game flag becomes a new game.
    void PrepareScenarioStart();
    // The days before the start year, run with the clock while the loading screen shows.
    void RunPreStartYears();
    // The scenario's seats become players (single player; the lock-step start comes with the lobby).
    void CreatePlayers();
    // A multiplayer game: tells every machine the world is built (message 101), then waits for the
    // seat the host gives (a client) or for every machine's report (the host).
    void WaitForMultiplayerSeats();
    // A new or editor map: one player for every seat the setup uses.
    void SetUpPlayersForMap();
    // The player's company and two rivals, with the player's and the second player's shares.
    void CreateStartingCompanies();
    // A sandbox game, or the option to start the first companies on outside the editor mode.
    bool FoundsStartingCompanies();
    // Counts the loading steps of a new game that the build has not counted itself.
    void CountPendingLoadSteps();

    // 0 while the game is being built; 1 once Create has finished.
    int32_t ready = 0;
    int32_t mStartFileRefused = 0;
    // The day of the year the day-clock mode's count starts from.
    int32_t dayClockStartDay = 0;
    SGameSessionBlock block;
    char singleplayerBriefing[kBriefingSize];
    char multiplayerBriefing[kBriefingSize];
    ModelInstance* hoverObject = nullptr;
    int32_t multiplayerStarted = 0;
    flexarray* buildingAvailability = nullptr;
    flexarray* locomotiveAvailability = nullptr;
    int32_t reservedWord = 0;
    SScenarioArea scenarioArea;
    ImageBag* imageBags[5] = {};
    Font* fonts[4] = {};
    int32_t fileVersion = 0;
    // The track price level 0..4 (price factors 0.8 to 1.2) and the switch that highlights the
    // track trains have travelled; kept for the running game only.
    int32_t trackPriceLevel = 2;
    int32_t highlightTravelledTrack = 0;
    // New track is laid electrified (the track-laying panel's option), and a company that owns
    // track may lay no free-standing piece; kept for the running game only.
    int32_t electrifyNewTrack = 0;
    int32_t singleNetworkTrack = 0;
    int32_t preStart = 0;
    int32_t growthInProgress = 0;
    // The economy's session values, kept for the running game only: the colour the map views
    // highlight buildings and station coverage with, the served-station view, the power the
    // plants made, and the production modes of a scenario (stock mode: buildings produce their
    // stock byte during the years before the start only; no production at all), and the rule
    // that a company owning track may not place a free-standing station.
    uint32_t highlightColour = 0x00FFFF00;
    int32_t servedStationView = 0;
    float powerTotal = 0.0f;
    int32_t stockMode = 0;
    int32_t noProduction = 0;
    int32_t singleNetwork = 0;
    // Set by the end of a campaign until its closing screen has run.
    int32_t endOfCampaignPending = 0;

private:
    bool AdvanceAllowed(float minutes, uint32_t now, int32_t& releaseLimit);
    void RunLockStepChunks(int32_t whole, int32_t releaseLimit, uint32_t now);
    // The last minute of a quarter day: the world map's quarter-day step, then the day tick after
    // the fourth quarter, else the minute that starts the next quarter.
    void EndQuarterDay();
    void CloseOneModalOrEnd();
    // The world object under the pointer shows its hover state; the last one ends it.
    void UpdateHover();
    void ShowUnreadNews();
    void ShowDueLedger();
    void Trace(GameTick tick);
    void FreeNotice(PendingNotice*& notice);
    void FreeAllNotices();
    void ReleaseResources();
    // The running game set aside while a saved game is read (ParkedGame.h): parked, put back over
    // the fresh game a refused file left, or let go once the file is read whole.
    void ParkRunningGame(ParkedGame& parked);
    void RestoreParkedGame(ParkedGame& parked);
    void ReleaseParkedGame(ParkedGame& parked);
    void SwapGameObjects(ParkedGame& parked);
    // Destroy's work; a game that never ran (a refused read's) leaves the host's placed objects
    // and the tutorial window alone.
    void TearDown(bool runningGame);

    // The save being written: its stream and its start, for the progress lines.
    int32_t mSaveSlot = -1;
    uint32_t mSaveStartMs = 0;
    int32_t mSaveBytesLogged = 0;

    // The loading step counter when Create began.
    int32_t mLoadStepsAtStart = 0;

    PendingNotice* mNoticeQueue = nullptr;
    PendingNotice* mLastNotice = nullptr;
    int32_t mShowingNotices = 0;
    uint32_t mBusyUntil = 0;
    int32_t mBusySet = 0;

    // Clock.
    uint32_t mLastTick = 0;
    int32_t mClockStarted = 0;
    int32_t mWaiting = 0;
    float mMinuteFraction = 0.0f;
    int32_t mAdvanceDepth = 0;
    float mLastLightHour = 0.0f;
    uint32_t mWaitStart = 0;
    uint32_t mLastCatchUp = 0;
    int32_t mChunkSize = kLockStepChunk;
    int32_t mChunksThisFrame = 0;
    int32_t mChunksTotal = 0;
    int32_t mEndOfGameFrames = 0;
    float mLastPointer[2] = {};
    float mSunHour = 0.0f;
    float mLightHour = 0.0f;
    int32_t mLightTime[3] = {}; // the light hour as hours, minutes and seconds
    GameTickTrace mTickTrace = nullptr;
    void* mTickTraceContext = nullptr;

    // Speed and weather. A speed request of this machine is in flight until its perform comes.
    void EndSpeedChange();
    int32_t mSpeedChangeInFlight = 0;
    int32_t mSavedCursorKind = 0;
    int32_t mCursorSaved = 0;
    int32_t mWeatherIntensity = 0;

    // Margin calls.
    int32_t mMarginCallsRunning = 0;
    int32_t mMarginCallsAgain = 0;
};

extern GameSession* gptGameSession;

// Raised while a building is placed: the database checks wait for it to fall back to 0.
extern int32_t giValidationHoldCount;

// The scene's weather intensity is above 128, or 0.
bool IsHeavyWeather();
bool IsClearWeather();

// The game window's camera-view mode (25) with the game camera in the mode.
void SetCameraViewMode(int32_t mode, int32_t flag);
bool IsCameraViewMode();

// True while the map editor is open.
bool IsMapEditorActive();
// The size in cells of the next new editor map (game kind 4), as the setup screen's map-size
// dialog chose it; 320 x 320 until then. Held to the cells a terrain side can have.
void SetNewEditorMapSize(int32_t width, int32_t height);
void GetNewEditorMapSize(int32_t& width, int32_t& height);
// Map files (editor maps) are in use: the map-file option is on in the editor mode.
bool UsesMapFiles();
// The number of players whose human flag is set.
int32_t CountHumanPlayers();
// A starting player buys shares of the company at its price truncated to whole money: the cash in
// whole thousands of shares, at most the shares outstanding; a price below 1 buys none.
void BuyStartingShares(Player& player, Company& company);
