#pragma once
// A running session on the 33 x 33 map whose game folder holds the cargo types of the test (ids
// 1, 2, ... in the given order), every one of them in use, and a station building class; with
// helpers to reach the zones and cargo types and to place stations and buildings in a zone.

#include "Support/SessionFixture.h"
#include "Support/TypeFileWriter.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameSession;
class WorldMap;
struct Building;
struct CargoType;
struct EconomyZone;
struct Station;

class EconomyFixture {
public:
    // Coal (base 16,000, no decay), Wood (base 4,800, decay 0.5) and Passengers.
    static std::vector<CargoTypeDef> DefaultCargos();

    explicit EconomyFixture(const std::vector<CargoTypeDef>& cargos = DefaultCargos(),
                            const std::vector<BuildingClassDef>& classes = {});
    ~EconomyFixture();

    SessionFixture& Game() { return *mGame; }
    GameSession& Session();
    WorldMap& Map();
    EconomyZone& Zone(int32_t x, int32_t y);
    CargoType& Cargo(int32_t id);
    // A station in the zone's chain, of a station building (train station or not) of the company.
    int32_t AddStation(int32_t zoneX, int32_t zoneY, bool train, int32_t company = 0);
    Station& StationAt(int32_t id);
    // A built building of the class (by name) in the zone's chain.
    int32_t AddBuilding(int32_t zoneX, int32_t zoneY, const char* className, uint8_t buildState = 1);

private:
    std::unique_ptr<SessionFixture> mGame;
};
