// Setting the running game aside while a saved game is read, and putting it back or letting it go.
#include "World/ParkedGame.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Random.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/Shell/World.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrainDB.h"
#include "World/AirplaneDB.h"
#include "World/AmbientSound.h"
#include "World/DrivableTank.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameObject3D.h"
#include "World/GameSession.h"
#include "World/LabelDB.h"
#include "World/MessageHistory.h"
#include "World/MessageTicker.h"
#include "World/ParticleObjectDB.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <cstring>
#include <utility>

// Moves a whole game out of the globals and back by exchanging pointers, so no game object is
// copied. ParkRunningGame copies the session values into the ParkedGame and then swaps the
// objects, which leaves the globals with what the ParkedGame held before, null for a new one.
// After that one of two calls ends the parking: RestoreParkedGame tears down the current objects
// and brings the parked ones back, while ReleaseParkedGame destroys the parked ones and keeps the
// current. All three go through SwapGameObjects, and the teardown calls work on whatever the
// globals hold at that moment, so the order of swap and teardown decides which game dies.
static_assert(sizeof(ParkedGame::singleplayerBriefing) == GameSession::kBriefingSize);
// The briefings are copied in both directions with the length of the parked array, so a different
// size on either side would overrun or cut the text.
static_assert(sizeof(ParkedGame::multiplayerBriefing) == GameSession::kBriefingSize);

// The exchange is its own inverse: a second call with the same ParkedGame puts everything back. A
// new database global or session pointer that belongs to one game has to be added here and to
// ParkedGame::Objects, or it stays behind with the wrong game.
void GameSession::SwapGameObjects(ParkedGame& parked)
{
    ParkedGame::Objects& o = parked.objects;
    std::swap(o.map, gptGameMap);
    std::swap(o.camera, gptGameCamera);
    std::swap(o.cities, gpdCityDB);
    std::swap(o.territories, gpdTerritoryDB);
    std::swap(o.cars, gpdCarDB);
    std::swap(o.buildings, gpdBuildingDB);
    std::swap(o.microLoads, gpdMicroLoadDB);
    std::swap(o.stations, gpdStationDB);
    std::swap(o.track, gpdTrackDB);
    std::swap(o.trackLines, gpdTrackLineDB);
    std::swap(o.events, gpdEventDB);
    std::swap(o.labels, gpdLabelDB);
    std::swap(o.particleObjects, gpdParticleObjectDB);
    std::swap(o.cargoTypes, gpdCargoTypeDB);
    std::swap(o.buildingClasses, gptBuildingClassDB);
    std::swap(o.buildingTypes, gpdBuildingTypeDB);
    std::swap(o.engineTypes, gptEngineTypeDB);
    std::swap(o.locomotiveTypes, gptLocomotiveTypeDB);
    std::swap(o.trains, gpdTrainDB);
    std::swap(o.companies, gpdCompanyDB);
    std::swap(o.players, gpdPlayerDB);
    std::swap(o.messageHistory, gptMessageHistory);
    std::swap(o.messageTicker, gptMessageTicker);
    std::swap(o.airplanes, gpdAirplaneDB);
    std::swap(o.tank, gptDrivableTank);
    std::swap(o.selectedObject, gptSelectedObject);
    std::swap(o.selectionPointer, gptSelectionPointer);
    std::swap(o.buildingAvailability, buildingAvailability);
    std::swap(o.locomotiveAvailability, locomotiveAvailability);
    std::swap(o.hoverObject, hoverObject);
    // Swapping arrays exchanges them slot by slot, so the five image bags and four fonts need the
    // same array lengths on both sides.
    std::swap(o.imageBags, imageBags);
    std::swap(o.fonts, fonts);
    std::swap(o.noticeQueue, mNoticeQueue);
    std::swap(o.lastNotice, mLastNotice);
    // The terrain hangs on the World instead of a global, and the World itself is not swapped.
    // Without a World the parked ground pointer stays as it is.
    if (gptWorld) {
        // The old ground is fetched before SetGround replaces it, as the pointer could not be read
        // back afterwards.
        Ground* ground = gptWorld->GetGround();
        gptWorld->SetGround(o.ground);
        o.ground = ground;
    }
}

void GameSession::ParkRunningGame(ParkedGame& parked)
{
    // The values are copied before the swap and before the resets at the end, so the parked copy
    // holds the running game's state and not the cleared one.
    parked.block = block;
    parked.scenarioArea = scenarioArea;
    std::memcpy(parked.singleplayerBriefing, singleplayerBriefing, sizeof parked.singleplayerBriefing);
    std::memcpy(parked.multiplayerBriefing, multiplayerBriefing, sizeof parked.multiplayerBriefing);
    // The setup object stays in its global and only its contents are kept; the flag tells the
    // restore whether there were any.
    parked.hasSetup = gptGameSetup != nullptr;
    if (gptGameSetup)
        parked.setup = *gptGameSetup;
    // With the seed kept, numbers drawn while the file is read do not shift the sequence of a
    // restored game.
    parked.syncSeed = GetSyncRandomSeed();
    parked.fileVersion = fileVersion;
    parked.ready = ready;
    parked.multiplayerStarted = multiplayerStarted;
    parked.reservedWord = reservedWord;
    parked.preStart = preStart;
    parked.growthInProgress = growthInProgress;
    parked.dayClockStartDay = dayClockStartDay;
    parked.clockStarted = mClockStarted;
    parked.lastTick = mLastTick;
    parked.minuteFraction = mMinuteFraction;
    parked.lastLightHour = mLastLightHour;
    parked.sunHour = mSunHour;
    parked.lightHour = mLightHour;
    std::memcpy(parked.lightTime, mLightTime, sizeof parked.lightTime);
    parked.weatherIntensity = mWeatherIntensity;
    parked.ambientSoundStarted = AmbientSound::IsStarted();

    // What a teardown leaves of the session: no objects, nothing hovered, not yet ready.
    SwapGameObjects(parked);
    ready = 0;
    block.hoverActive = 0;
    multiplayerStarted = 0;
}

// Needs a ParkedGame filled by ParkRunningGame. Afterwards its objects hold whatever the teardown
// left in the globals.
void GameSession::RestoreParkedGame(ParkedGame& parked)
{
    // The fresh game goes with everything it made; the parked one takes its place.
    TearDown(false);
    // Swapping before the teardown would destroy the parked game instead. The values are copied
    // after both, so they overwrite anything the teardown changed in the same fields.
    SwapGameObjects(parked);
    block = parked.block;
    scenarioArea = parked.scenarioArea;
    std::memcpy(singleplayerBriefing, parked.singleplayerBriefing, sizeof parked.singleplayerBriefing);
    std::memcpy(multiplayerBriefing, parked.multiplayerBriefing, sizeof parked.multiplayerBriefing);
    if (gptGameSetup && parked.hasSetup)
        *gptGameSetup = parked.setup;
    SetSyncRandomSeed(parked.syncSeed);
    fileVersion = parked.fileVersion;
    ready = parked.ready;
    multiplayerStarted = parked.multiplayerStarted;
    reservedWord = parked.reservedWord;
    preStart = parked.preStart;
    growthInProgress = parked.growthInProgress;
    dayClockStartDay = parked.dayClockStartDay;
    mClockStarted = parked.clockStarted;
    mLastTick = parked.lastTick;
    mMinuteFraction = parked.minuteFraction;
    mLastLightHour = parked.lastLightHour;
    mSunHour = parked.sunHour;
    mLightHour = parked.lightHour;
    std::memcpy(mLightTime, parked.lightTime, sizeof mLightTime);
    mWeatherIntensity = parked.weatherIntensity;
    // The fresh terrain stopped the sounds as it went; the speed buttons show the kept speed.
    if (parked.ambientSoundStarted && gptGameMap && !AmbientSound::IsStarted())
        AmbientSound::Start();
    // The control number is the base plus the speed, so speed 2 checks kControlSpeedButtons + 2.
    // The block must already be restored here.
    GetGameHost().SendGameWindowControl(kCheckBoxSetChecked, kControlSpeedButtons + block.speed, 0, 0, 0);
}

void GameSession::ReleaseParkedGame(ParkedGame& parked)
{
    // The parked game is torn down as the running one, then the game read takes the globals again.
    // Its terrain stops the ambient sounds as it goes; the game read keeps them.
    const int32_t readyNow = ready;
    // This value and `ready` are not part of the swap, so they are carried across Destroy by hand.
    const int32_t startedNow = multiplayerStarted;
    const int32_t soundsNow = AmbientSound::IsStarted();
    // From here to the second swap the ParkedGame holds the game that was read, out of reach of
    // Destroy, which works on the globals.
    SwapGameObjects(parked);
    Destroy();
    SwapGameObjects(parked);
    ready = readyNow;
    multiplayerStarted = startedNow;
    if (soundsNow && !AmbientSound::IsStarted())
        AmbientSound::Start();
}
