// An economy zone's saved record: a presence bit per price, demand and supply of each cargo slot,
// the values that are present, the flags, the heads of the two chains, the demand bits and the
// station entries. The zone's coordinates follow from its place in the block; its supply bits are
// rebuilt after the load.
#include "World/EconomyZone.h"

#include "Economy/CargoTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "World/ExactStreamReads.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kPresenceBytes = 20;

bool CargoSaved(int32_t cargo)
{
    return gpdCargoTypeDB && gpdCargoTypeDB->IsIdAvailable(cargo);
}

} // namespace

int32_t EconomyZone::Save(int32_t slot) const
{
    uint8_t presence[kPresenceBytes] = {};
    const auto mark = [&presence](int32_t bit) { presence[bit >> 3] = uint8_t(presence[bit >> 3] | (1 << (bit & 7))); };
    for (int32_t n = 0; n < kCargoSlots; ++n) {
        if (!CargoSaved(n))
            continue;
        if (price[n])
            mark(3 * n);
        if (demand[n])
            mark(3 * n + 1);
        if (supply[n] != 0.0f)
            mark(3 * n + 2);
    }
    int32_t written = WriteStream(slot, presence, kPresenceBytes);
    for (int32_t n = 0; n < kCargoSlots; ++n) {
        if (!CargoSaved(n))
            continue;
        if (price[n])
            written += WriteStream(slot, &price[n], 2);
        if (demand[n])
            written += WriteStream(slot, &demand[n], 2);
        if (supply[n] != 0.0f)
            written += WriteStream(slot, &supply[n], 4);
    }
    written += WriteStream(slot, &flags, 1);
    written += WriteStream(slot, &firstStation, 2);
    written += WriteStream(slot, &firstBuilding, 2);
    written += WriteStream(slot, demandBits, kCargoBitBytes);
    const uint16_t count = uint16_t(entryCount);
    written += WriteStream(slot, &count, 2);
    if (entries && entryCount > 0)
        written += WriteStream(slot, entries, entryCount * int32_t(sizeof(ZoneStationEntry)));
    return written;
}

bool EconomyZone::Load(int32_t slot, int32_t x, int32_t y)
{
    ExactStreamReads in{slot};
    std::memset(price, 0, sizeof price);
    std::memset(demand, 0, sizeof demand);
    for (float& level : supply)
        level = 0.0f;
    FreeEntries();
    entryCount = 0;

    uint8_t presence[kPresenceBytes];
    if (!in.Read(presence, kPresenceBytes))
        return false;
    const auto present = [&presence](int32_t bit) { return (presence[bit >> 3] >> (bit & 7)) & 1; };
    for (int32_t n = 0; n < kCargoSlots; ++n) {
        if (present(3 * n) && !in.Value(price[n]))
            return false;
        if (present(3 * n + 1) && !in.Value(demand[n]))
            return false;
        if (present(3 * n + 2) && !in.Value(supply[n]))
            return false;
        // Supply is a quantity: a stored one that is not a finite amount of zero or more is damage.
        if (!std::isfinite(supply[n]) || supply[n] < 0.0f)
            return false;
    }
    int16_t count = 0;
    if (!in.Value(flags) || !in.Value(firstStation) || !in.Value(firstBuilding) ||
        !in.Read(demandBits, kCargoBitBytes) || !in.Value(count))
        return false;
    std::memset(supplyBits, 0, sizeof supplyBits);
    zoneX = int16_t(x);
    zoneY = int16_t(y);
    if (count < 0)
        return false;
    if (count > 0) {
        entries = static_cast<ZoneStationEntry*>(AllocateMemory(count * int32_t(sizeof(ZoneStationEntry))));
        if (!entries || !in.Read(entries, int64_t(count) * int64_t(sizeof(ZoneStationEntry)))) {
            FreeEntries();
            return false;
        }
        entryCount = count;
    }
    return true;
}
