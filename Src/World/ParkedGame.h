#pragma once
// The running game set aside while a saved game is read into a fresh one. The game's objects (the
// world map with the databases it owns, the session's databases, the camera, the selection and
// the terrain the World draws) are swapped out of their globals, and the session values a read
// replaces are copied. A refused file puts the running game back as it was; a file read whole
// lets it go.

#include "World/GameHeader.h"
#include "World/GameSessionBlock.h"
#include "World/GameSetup.h"

#include <cstdint>

class AirplaneDB;
class AnimatedObject3D;
class BuildingClassDB;
class BuildingDB;
class BuildingTypeDB;
class CarDB;
class CargoTypeDB;
class CityDB;
class CompanyDB;
class DrivableTank;
class EngineTypeDB;
class EventDB;
class Font;
class GameCamera;
class GameObject3D;
class Ground;
class ImageBag;
class LabelDB;
class LocomotiveTypeDB;
class MessageHistory;
class MessageTicker;
class MicroLoadDB;
class ModelInstance;
class ParticleObjectDB;
class PlayerDB;
class StationDB;
class TerritoryDB;
class TrackDB;
class TrackLineDB;
class TrainDB;
class WorldMap;
class flexarray;
struct PendingNotice;

struct ParkedGame {
    // The objects, swapped with their globals and the session's own pointers.
    struct Objects {
        WorldMap* map = nullptr;
        Ground* ground = nullptr;
        GameCamera* camera = nullptr;
        CityDB* cities = nullptr;
        TerritoryDB* territories = nullptr;
        CarDB* cars = nullptr;
        BuildingDB* buildings = nullptr;
        MicroLoadDB* microLoads = nullptr;
        StationDB* stations = nullptr;
        TrackDB* track = nullptr;
        TrackLineDB* trackLines = nullptr;
        EventDB* events = nullptr;
        LabelDB* labels = nullptr;
        ParticleObjectDB* particleObjects = nullptr;
        CargoTypeDB* cargoTypes = nullptr;
        BuildingClassDB* buildingClasses = nullptr;
        BuildingTypeDB* buildingTypes = nullptr;
        EngineTypeDB* engineTypes = nullptr;
        LocomotiveTypeDB* locomotiveTypes = nullptr;
        TrainDB* trains = nullptr;
        CompanyDB* companies = nullptr;
        PlayerDB* players = nullptr;
        MessageHistory* messageHistory = nullptr;
        MessageTicker* messageTicker = nullptr;
        AirplaneDB* airplanes = nullptr;
        DrivableTank* tank = nullptr;
        GameObject3D* selectedObject = nullptr;
        AnimatedObject3D* selectionPointer = nullptr;
        flexarray* buildingAvailability = nullptr;
        flexarray* locomotiveAvailability = nullptr;
        ModelInstance* hoverObject = nullptr;
        ImageBag* imageBags[5] = {};
        Font* fonts[4] = {};
        PendingNotice* noticeQueue = nullptr;
        PendingNotice* lastNotice = nullptr;
    } objects;

    // The values, copied.
    SGameSessionBlock block{};
    SScenarioArea scenarioArea{};
    char singleplayerBriefing[3001] = {};
    char multiplayerBriefing[3001] = {};
    GameSetup setup{};
    int32_t hasSetup = 0;
    int32_t syncSeed = 0;
    int32_t fileVersion = 0;
    int32_t ready = 0;
    int32_t multiplayerStarted = 0;
    int32_t reservedWord = 0;
    int32_t preStart = 0;
    int32_t growthInProgress = 0;
    int32_t dayClockStartDay = 0;
    int32_t clockStarted = 0;
    uint32_t lastTick = 0;
    float minuteFraction = 0.0f;
    float lastLightHour = 0.0f;
    float sunHour = 0.0f;
    float lightHour = 0.0f;
    int32_t lightTime[3] = {};
    int32_t weatherIntensity = 0;
    int32_t ambientSoundStarted = 0;
};
