// The stations' saved block: tag 19101 (19001 for the older form of 1125-byte records), the
// records, tag 19002, each station's lists in id order between tags 20001 and 20004, tag 19003.
// The list counts other than the served buildings' come from the records; every count is held to
// the bytes left and to what the station code can make, so a damaged block is refused whole.
#include "Economy/StationDB.h"

#include "Engine/Core/FileStream.h"
#include "World/ExactStreamReads.h"
#include "World/WorldMap.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kOldMovedFrom = 698;
constexpr int32_t kOldMovedBytes = 360;
constexpr int32_t kNewMovedTo = 1122;
constexpr int32_t kPerCargoBytes = 212;

bool Put(int32_t slot, const void* data, size_t count)
{
    return count == 0 || WriteStream(slot, data, int32_t(count)) == int32_t(count);
}

template <typename T>
bool PutList(int32_t slot, const std::vector<T>& list)
{
    return Put(slot, list.data(), list.size() * sizeof(T));
}

// A count of entries of `entrySize` bytes that the stream can still hold.
bool FitsStream(int32_t slot, int64_t count, int64_t entrySize)
{
    return count >= 0 && count * entrySize <= GetStreamBytesLeft(slot);
}

template <typename T>
bool ReadList(ExactStreamReads& in, std::vector<T>& list, int64_t count)
{
    if (!FitsStream(in.slot, count, int64_t(sizeof(T))))
        return !(in.failed = true);
    list.resize(size_t(count));
    return in.Read(list.data(), count * int64_t(sizeof(T)));
}

// The older record: the served-building count, list word, names, positions and statistics move
// to their new places; the per-cargo shipment arrays and the reserved tail start at zero.
void UpgradeOldRecord(Station& station)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&station);
    std::memmove(bytes + kNewMovedTo, bytes + kOldMovedFrom, kOldMovedBytes);
    std::memset(bytes + kOldMovedFrom, 0, kPerCargoBytes);
    std::memset(bytes + kOldMovedFrom + kPerCargoBytes, 0, kPerCargoBytes);
    std::memset(station.reserved, 0, sizeof station.reserved);
    station.reserved1546 = 0;
    station.reserved1548 = 0;
}

bool ZoneInsideMap(const StationZoneEntry& entry)
{
    if (!gptGameMap)
        return true;
    return entry.zoneX >= 0 && entry.zoneY >= 0 && entry.zoneX < gptGameMap->GetZonesX() &&
           entry.zoneY < gptGameMap->GetZonesY();
}

bool ExpectTag(ExactStreamReads& in, int32_t wanted)
{
    int32_t tag = 0;
    return in.Value(tag) && tag == wanted;
}

bool LoadLists(ExactStreamReads& in, Station& station, StationLists& lists)
{
    int32_t served = 0;
    if (!ExpectTag(in, StationDB::kTagStationStart) || !in.Value(served))
        return false;
    if (!ReadList(in, lists.served, served))
        return false;
    station.servedBuildingCount = served;
    const int32_t cells = station.travelCells;
    if (cells < 0 || !FitsStream(in.slot, int64_t(cells) * kStationTravelRows, int64_t(sizeof(StationTravelCell))))
        return false;
    for (std::vector<StationTravelCell>& row : lists.travel)
        if (!ReadList(in, row, cells))
            return false;
    int32_t total = 0;
    for (int32_t kind = 0; kind < kStationAddOnKinds; ++kind) {
        if (!ReadList(in, lists.addOns[kind], station.addOnCount[kind] > 0 ? station.addOnCount[kind] : 0))
            return false;
        station.addOnCount[kind] = int32_t(lists.addOns[kind].size());
        total += station.addOnCount[kind];
    }
    station.addOnTotal = total;
    const int32_t zones = station.coveredZoneCount > 0 ? station.coveredZoneCount : 0;
    if (zones > StationDB::kMaxCoveredZones || !ReadList(in, lists.zones, zones))
        return false;
    station.coveredZoneCount = zones;
    for (const StationZoneEntry& entry : lists.zones)
        if (!ZoneInsideMap(entry))
            return false;
    return ExpectTag(in, StationDB::kTagStationEnd);
}

// The words that stood for the lists stay zero, and the name ends within its field.
void ClearListWords(Station& station)
{
    std::memset(station.travelRowWords, 0, sizeof station.travelRowWords);
    station.coveredZoneWord = 0;
    station.servedBuildingWord = 0;
    std::memset(station.addOnWords, 0, sizeof station.addOnWords);
    station.planningWord = 0;
    station.name[kStationNameBytes - 1] = 0;
}

} // namespace

int32_t StationDB::Save(int32_t slot)
{
    if (WriteStreamTag(slot, kTagStart) != 4)
        return -1;
    const int32_t capacity = flexarray::Save(slot, 0);
    if (capacity < 0 || WriteStreamTag(slot, kTagLists) != 4)
        return -1;
    for (int32_t id = 1; id < Capacity(); ++id) {
        const Station* station = GetStation(id);
        if (!station)
            continue;
        const StationLists& lists = ListsOf(id);
        const int32_t served = int32_t(lists.served.size());
        bool ok = WriteStreamTag(slot, kTagStationStart) == 4 && Put(slot, &served, sizeof served) &&
                  PutList(slot, lists.served);
        for (int32_t row = 0; ok && station->travelCells > 0 && row < kStationTravelRows; ++row)
            ok = PutList(slot, lists.travel[row]);
        for (int32_t kind = 0; ok && kind < kStationAddOnKinds; ++kind)
            ok = PutList(slot, lists.addOns[kind]);
        ok = ok && PutList(slot, lists.zones) && WriteStreamTag(slot, kTagStationEnd) == 4;
        if (!ok)
            return -1;
    }
    return WriteStreamTag(slot, kTagEnd) == 4 ? capacity : -1;
}

int32_t StationDB::Load(int32_t slot)
{
    FreeStorage();
    mLists.clear();
    ExactStreamReads in{slot};
    int32_t tag = 0;
    if (!in.Value(tag))
        return -1;
    const bool old = tag == kTagOldStart;
    const int32_t records = flexarray::Load(slot, old ? kOldRecordSize : 0);
    in.total += records > 0 ? records : 0;
    bool ok = records >= 0 && ExpectTag(in, kTagLists);
    for (int32_t id = 1; ok && id < Capacity(); ++id) {
        Station* station = GetStation(id);
        if (!station)
            continue;
        if (old)
            UpgradeOldRecord(*station);
        ClearListWords(*station);
        station->id = uint32_t(id);
        ok = LoadLists(in, *station, ListsOf(id));
    }
    ok = ok && ExpectTag(in, kTagEnd);
    if (!ok) {
        FreeStorage();
        mLists.clear();
        Init(1, kRecordSize, 10, 20, 0, 0, 0);
        return -1;
    }
    return int32_t(in.total);
}
