// Seeds of the stations' and the micro loads' blocks, written by the collections themselves in the
// building fuzz world: empty blocks; two stations with served buildings, travel times and an
// add-on entry, in the current form and in the older one of 1125-byte records; loads of the
// three special cargos; and damaged forms.
#include "Seeds/Seeds.h"

#include "Economy/BuildingDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Random.h"
#include "Support/BuildingFuzzWorld.h"

#include <cstring>

namespace {

std::string SavedStations()
{
    return WrittenThroughStream([](int32_t slot) { gpdStationDB->Save(slot); });
}

std::string SavedLoads()
{
    return WrittenThroughStream([](int32_t slot) { gpdMicroLoadDB->Save(slot); });
}

// The older form of the stations' block: the records 1125 bytes long, the served count and what
// follows it at offset 698, the lists as the current form has them.
std::string OlderForm(const std::string& current)
{
    // Built in the order of the database's own records, because the lists taken over from the
    // current block follow that order.
    flexarray shorter(1, StationDB::kOldRecordSize, 10, 20, 0, 0, 0);
    for (int32_t n = 0; n < gpdStationDB->Count(); ++n) {
        uint8_t record[StationDB::kRecordSize];
        std::memcpy(record, gpdStationDB->GetStation(gpdStationDB->IdAt(n, 0)), sizeof record);
        // Moves the 360 bytes from offset 1122 down by 424. They then end at 1058, inside the 1125
        // bytes of the older record.
        std::memmove(record + 698, record + 1122, 360);
        shorter.AddRecord(record, 0, 0, 0);
    }
    // Written only for its length: it repeats the current block up to and including the lists'
    // tag, so cutting that many bytes off `current` leaves the lists. The database must not have
    // changed since `current` was saved.
    const std::string head = WrittenThroughStream([](int32_t slot) {
        WriteStreamTag(slot, StationDB::kTagStart);
        gpdStationDB->flexarray::Save(slot, 0);
        WriteStreamTag(slot, StationDB::kTagLists);
    });
    std::string older = WrittenThroughStream([&](int32_t slot) {
        WriteStreamTag(slot, StationDB::kTagOldStart);
        shorter.Save(slot, 0);
        WriteStreamTag(slot, StationDB::kTagLists);
    });
    return older + current.substr(head.size());
}

} // namespace

SeedSet StationBlockSeeds()
{
    // Both random states are taken before the fuzz world is set up and put back after it is torn
    // down, so making seeds does not shift the caller's random sequences.
    const int32_t freeState = GetFreeRandomState();
    const int32_t syncSeed = GetSyncRandomSeed();
    SetUpBuildingFuzzWorld();
    SeedSet seeds;
    seeds.push_back({"empty", SavedStations()});
    const int32_t house = gpdBuildingDB->CreateBuilding(BuildingFuzzType("House1"), 9.5f, 9.5f, 0.0f, 0, 1);
    const int32_t a = gpdBuildingDB->CreateBuilding(BuildingFuzzType("Halt2"), 10.0f, 10.0f, 0.0f, 0, 0);
    const int32_t b = gpdBuildingDB->CreateBuilding(BuildingFuzzType("Halt2"), 22.0f, 20.0f, 1.2f, 0, 0);
    const Building* first = gpdBuildingDB->GetBuilding(a);
    if (Station* station = first ? gpdStationDB->GetStation(first->stationId) : nullptr) {
        station->AddBuildingEntry(int16_t(house), 0.5f);
        // The record's counts and the separate lists are edited directly here, so they have to be
        // kept in step by hand: three travel cells for rows of three, one add-on for one list
        // entry.
        station->travelCells = 3;
        for (auto& row : station->Lists().travel)
            row.assign(3, StationTravelCell{120.0f, 1});
        station->Lists().addOns[1].push_back({b, 5.5f});
        station->addOnCount[1] = 1;
        station->addOnTotal = 1;
        std::strcpy(station->name, "Brookfield North");
    }
    // The older form is derived from this block and the live database together, so no station may
    // change between the two calls.
    const std::string two = SavedStations();
    seeds.push_back({"two-stations", two});
    seeds.push_back({"older-form", OlderForm(two)});
    seeds.push_back({"damaged-truncated", Truncated(two, two.size() - 9)});
    // The bytes are the int32 20001 in little-endian order; the served count is the int32 right
    // after it. The explicit length is needed because the pattern holds zero bytes.
    const size_t lists = two.find(std::string("\x21\x4e\x00\x00", 4));
    if (lists != std::string::npos)
        seeds.push_back({"damaged-served-count", WithInt(two, lists + 4, 0x7FFFFFF0)});
    // The block keeps each record as it lies in memory, so going back from the name by its offset
    // gives the record's start, and from there any field can be reached.
    const size_t name = two.find("Brookfield North");
    if (name != std::string::npos)
        seeds.push_back({"damaged-zone-count", WithInt(two, name - offsetof(Station, name) +
                                                                 offsetof(Station, coveredZoneCount), 1001)});
    TearDownBuildingFuzzWorld();
    SetFreeRandomState(freeState);
    SetSyncRandomSeed(syncSeed);
    return seeds;
}

SeedSet MicroLoadBlockSeeds()
{
    const int32_t freeState = GetFreeRandomState();
    const int32_t syncSeed = GetSyncRandomSeed();
    SetUpBuildingFuzzWorld();
    SeedSet seeds;
    seeds.push_back({"empty", SavedLoads()});
    const int32_t from = gpdBuildingDB->CreateBuilding(BuildingFuzzType("House1"), 5.5f, 5.5f, 0.0f, 0, 1);
    const int32_t to = gpdBuildingDB->CreateBuilding(BuildingFuzzType("House1"), 25.5f, 25.5f, 0.0f, 0, 1);
    // One load for each of the slots 0, 1 and 2, all between the same two houses.
    for (int32_t slot = 0; slot < 3; ++slot)
        gpdMicroLoadDB->CreateLoad(from, to, slot);
    const std::string three = SavedLoads();
    seeds.push_back({"three-loads", three});
    seeds.push_back({"damaged-truncated", Truncated(three, three.size() - 7)});
    // Finds the record in the block by its bytes in memory, which still match because nothing has
    // changed since the save. Only its id is then replaced.
    if (const MicroLoad* load = gpdMicroLoadDB->GetLoad(gpdMicroLoadDB->IdAt(0, 0))) {
        const std::string record(reinterpret_cast<const char*>(load), sizeof *load);
        const size_t at = three.find(record);
        if (at != std::string::npos)
            seeds.push_back({"damaged-another-id", WithInt(three, at + offsetof(MicroLoad, id), 77)});
    }
    TearDownBuildingFuzzWorld();
    SetFreeRandomState(freeState);
    SetSyncRandomSeed(syncSeed);
    return seeds;
}
