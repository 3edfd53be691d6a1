#pragma once
// The flying objects (gpdAirplaneDB): 918-byte flying vehicle records in a collection of variable
// records (initial capacity 5, growth 10, no sorted order), each with its live vehicle beside it
// by id, and the airplane type table of "data\Other\AirplaneTypes.txt". The session's clock
// spawns airplanes by year and geese at random and steps them; a vehicle whose flight leaves the
// map is removed. Owned by the game session. Main thread only.

#include "Engine/Core/FlexArray.h"
#include "World/AirplaneTypes.h"

#include <cstdint>
#include <map>

class FunVehicle;

class AirplaneDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 918;
    static constexpr int32_t kTagStart = 11001, kTagObjects = 11002, kTagEnd = 11003;
    static constexpr const char* kTypesFile = "data\\Other\\AirplaneTypes.txt";
    static constexpr int32_t kNoEarliestYear = 9999;

    // Empty, then the types read (a file that cannot be opened is fatal, text 172).
    AirplaneDB();
    ~AirplaneDB() override;

    void LoadTypes();
    // Takes the rows of a type file's text in place of the table.
    void SetTypes(const char* text, int32_t length);
    // A new vehicle of type row n: on its own route, or at (x, y, z) with the heading when
    // chooseRoute is 0. Null for a row that does not exist.
    FunVehicle* CreateInstance(int32_t type, int32_t chooseRoute = 1, float x = 0.0f, float y = 0.0f,
                               float z = 0.0f, float heading = 0.0f);
    // The first row of that name (any letter case) gives the vehicle; null when none.
    FunVehicle* CreateByTypeName(const char* name);

    // The continuous step of the flying objects over that many game minutes.
    void Update(float minutes);
    void SpawnAirplanes(float minutes);
    // The id of the lead goose of a new flock, or 0.
    int32_t SpawnGooseFlock(float minutes, int32_t force);
    // The most airplanes in the air in the current year on the current map.
    int32_t GetAirplaneLimit() const;

    // Lowers the airplane or geese count, destroys the vehicle and removes the record.
    void RemoveRecord(int32_t id) override;
    void ClearAll() override;

    // The saved block: tag 11001, the collection, tag 11002, each vehicle's own block by
    // position, tag 11003. Save gives the vehicles written; Load the bytes read, or -1 for a
    // damaged block (the collection is then empty). The second argument is not used.
    int32_t Save(int32_t slot, int32_t unused = 0);
    int32_t Load(int32_t slot, int32_t unused = 0);

    FunVehicle* GetVehicle(int32_t id) const;
    const AirplaneType* GetType(int32_t n) const { return n >= 0 && n < mTypeCount ? &mTypes[n] : nullptr; }
    int32_t GetTypeCount() const { return mTypeCount; }
    int32_t GetEarliestYear() const { return mEarliestYear; }

    int32_t airplanesInAir = 0;
    int32_t geeseInAir = 0;

private:
    void DestroyVehicles();

    AirplaneType mTypes[kMaxAirplaneTypes] = {};
    int32_t mTypeCount = 0;
    int32_t mEarliestYear = kNoEarliestYear;
    std::map<int32_t, FunVehicle*> mVehicles;
};

extern AirplaneDB* gpdAirplaneDB;
