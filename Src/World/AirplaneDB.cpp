/*
 * Keeps flying vehicles alive beside their stored records, spawns airplanes and geese by chance,
 * and saves and loads them. Each vehicle is a record in the base collection and a live object in
 * mVehicles under the same id, so creation, removal and loading must treat both. The type table is
 * read at construction, before a vehicle can be made from a row. The spawners raise the two counts
 * of vehicles in the air, RemoveRecord lowers them, and Load counts afresh.
 */
#include "World/AirplaneDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackFolder.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "World/FunVehicle.h"
#include "World/GameSession.h"
#include "World/MessageTicker.h"
#include "World/ObjectBlock.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

AirplaneDB* gpdAirplaneDB = nullptr;

namespace {

constexpr int32_t kTickerKind = 7;
constexpr int32_t kLargeMapCells = 202500;
constexpr int32_t kMinutesOfYearAndHalf = 725760;
constexpr int32_t kMostGeese = 96;
constexpr int32_t kGooseOdds = 193536;
constexpr float kFlockSpread = 50.0f;
constexpr float kPiOver8 = 0.39269908f;

// With `first` the text takes three values, the name and the two tile numbers; with null it takes
// only the tile numbers.
void PostWithTile(const char* text, const FunVehicle& vehicle, const char* first)
{
    if (!gptMessageTicker)
        return;
    char x[32], y[32], line[512];
    FormatNumberDefault(x, sizeof x, 1, double(vehicle.GetTileX()), kUnshortenedWidth);
    FormatNumberDefault(y, sizeof y, 1, double(vehicle.GetTileY()), kUnshortenedWidth);
    if (first)
        FormatText(line, sizeof line, text, first, x, y);
    else
        FormatText(line, sizeof line, text, x, y);
    gptMessageTicker->Post(line, kTickerKind, vehicle.GetId(), 0);
}

} // namespace

AirplaneDB::AirplaneDB() : flexarray(0, kRecordSize, 5, 10, 0, 0, 0)
{
    LoadTypes();
}

AirplaneDB::~AirplaneDB()
{
    ClearAll();
}

void AirplaneDB::LoadTypes()
{
    const int32_t slot = OpenStream(kTypesFile, kStreamReadMemory, 0, 0);
    if (slot < 0) {
        PackFatal(172, kTypesFile);
        return;
    }
    const int32_t size = GetStreamFileSize(slot);
    std::string text(size_t(std::max(size, 0)), '\0');
    const int32_t read = size > 0 ? ReadStream(slot, text.data(), size) : 0;
    text.resize(size_t(std::max(read, 0)));
    CloseStream(slot);
    SetTypes(text.data(), int32_t(text.size()));
}

void AirplaneDB::SetTypes(const char* text, int32_t length)
{
    std::memset(mTypes, 0, sizeof mTypes);
    mTypeCount = ReadAirplaneTypes(text, length, mTypes);
    // Birds do not set the earliest year. With no airplane row it stays 9999, and SpawnAirplanes
    // then returns on its year test.
    mEarliestYear = kNoEarliestYear;
    for (int32_t n = 0; n < mTypeCount; ++n)
        if (!mTypes[n].bird)
            mEarliestYear = std::min(mEarliestYear, mTypes[n].firstYear);
}

FunVehicle* AirplaneDB::GetVehicle(int32_t id) const
{
    const auto found = mVehicles.find(id);
    return found == mVehicles.end() ? nullptr : found->second;
}

// The counts in the air are not changed here; the spawners add to them once they have a vehicle.
FunVehicle* AirplaneDB::CreateInstance(int32_t type, int32_t chooseRoute, float x, float y, float z, float heading)
{
    if (type < 0 || type >= mTypeCount)
        return nullptr;
    FunVehicleRecord blank = {};
    const int32_t id = AddRecord(&blank, kRecordSize, 0, 0);
    // The vehicle is bound to the collection's own record, found by id, and not to the local
    // blank.
    auto* record = static_cast<FunVehicleRecord*>(GetById(id));
    if (!record)
        return nullptr;
    FunVehicle* vehicle = CreateObject<FunVehicle>();
    vehicle->Bind(record);
    mVehicles[id] = vehicle;
    vehicle->InitFromType(id, mTypes[type], chooseRoute, x, y, z, heading);
    return vehicle;
}

FunVehicle* AirplaneDB::CreateByTypeName(const char* name)
{
    if (!name)
        return nullptr;
    for (int32_t n = 0; n < mTypeCount; ++n)
        if (CompareTextIgnoringCase(mTypes[n].name, name) == 0)
            return CreateInstance(n);
    return nullptr;
}

void AirplaneDB::Update(float minutes)
{
    // Runs from the last position down, so that removing a record cannot shift one not yet
    // visited. A record without a vehicle is removed too.
    for (int32_t n = Count() - 1; n >= 0; --n) {
        const int32_t id = IdAt(n, 0);
        FunVehicle* vehicle = GetVehicle(id);
        if (!vehicle || !vehicle->UpdateFlight(minutes))
            RemoveRecord(id);
    }
}

int32_t AirplaneDB::GetAirplaneLimit() const
{
    const int32_t year = gptGameSession ? gptGameSession->GetDate().year : 0;
    // A game in 1940 allows 2. A map of 500 by 500 cells is above 202500 and raises that to 3,
    // while a limit of 1 stays 1 because 1.5 is cut to a whole number.
    int32_t limit = year <= 1930 ? 1 : year <= 1950 ? 2 : year <= 1980 ? 4 : 6;
    if (gptGameMap && int64_t(gptGameMap->GetCellsX()) * gptGameMap->GetCellsY() > kLargeMapCells)
        limit = int32_t(float(limit) * 1.5f);
    return limit;
}

void AirplaneDB::SpawnAirplanes(float minutes)
{
    if (!gptGameSession || gptGameSession->preStart)
        return;
    const int32_t year = gptGameSession->GetDate().year;
    const int32_t limit = GetAirplaneLimit();
    if (airplanesInAir > limit || year < mEarliestYear)
        return;
    // A higher limit narrows the draw: limit 1 draws up to 725760 and limit 4 up to 181440, so
    // airplanes come about four times as often.
    if (float(GetFreeRandom(0, kMinutesOfYearAndHalf / limit)) > minutes)
        return;
    int32_t best = -1, bestDraw = -1;
    for (int32_t n = 0; n < mTypeCount; ++n) {
        const AirplaneType& type = mTypes[n];
        if (type.bird || type.firstYear > year || year > type.lastYear)
            continue;
        // The highest draw among the types in service this year wins; on a tie the earlier row
        // stays.
        const int32_t draw = GetFreeRandom(10, 100);
        if (draw > bestDraw)
            best = n, bestDraw = draw;
    }
    if (best < 0)
        return;
    FunVehicle* vehicle = CreateInstance(best);
    if (!vehicle)
        return;
    ++airplanesInAir;
    PostWithTile(GetText(170), *vehicle, mTypes[best].name);
}

int32_t AirplaneDB::SpawnGooseFlock(float minutes, int32_t force)
{
    if (!gptGameSession || gptGameSession->preStart)
        return 0;
    // A forced flock skips both the count test and the draw, but still needs a goose row.
    if (!force) {
        if (geeseInAir > kMostGeese)
            return 0;
        if (float(GetFreeRandom(0, kGooseOdds)) > minutes)
            return 0;
    }
    int32_t type = -1;
    for (int32_t n = 0; n < mTypeCount && type < 0; ++n)
        if (CompareTextIgnoringCase(mTypes[n].name, "goose") == 0)
            type = n;
    FunVehicle* leader = type >= 0 ? CreateInstance(type) : nullptr;
    if (!leader)
        return 0;
    const int32_t leaderId = leader->GetId();
    ++geeseInAir;
    const float h = leader->GetHeading();
    float px, py, pz;
    leader->GetPosition(px, py, pz);
    // The two arms of the flock lie 22.5 degrees either side of the heading, with 50 units from
    // rank to rank.
    const float left[2] = {std::sin(h - kPiOver8) * kFlockSpread, std::cos(h - kPiOver8) * kFlockSpread};
    const float right[2] = {std::sin(h + kPiOver8) * kFlockSpread, std::cos(h + kPiOver8) * kFlockSpread};
    const int32_t size = GetFreeRandom(3, 6);
    // The leader counts towards the size, so 4 gives three followers: left rank 1, right rank 1,
    // left rank 2. Each rank starts one unit lower, and the random shift is at most 6 units in x
    // and z.
    for (int32_t i = 0; i <= size - 2; ++i) {
        const float* side = i % 2 == 0 ? left : right;
        const float k = float(i / 2 + 1);
        const float dx = float(GetFreeRandom(-30, 30));
        const float dz = float(GetFreeRandom(-30, 30));
        if (CreateInstance(type, 0, px + k * side[0] + dx * 0.2f, py - k, pz + k * side[1] + dz * 0.2f, h))
            ++geeseInAir;
    }
    // The followers may have moved the collection's records: look the leader up again.
    if (FunVehicle* lead = GetVehicle(leaderId))
        PostWithTile(GetText(171), *lead, nullptr);
    return leaderId;
}

void AirplaneDB::RemoveRecord(int32_t id)
{
    const auto found = mVehicles.find(id);
    if (found != mVehicles.end()) {
        // The kind is read while the vehicle still exists. The count stops at 0, so a vehicle its
        // creator never counted cannot make it negative.
        int32_t& counter = found->second->IsBird() ? geeseInAir : airplanesInAir;
        counter = std::max(counter - 1, 0);
        FunVehicle* vehicle = found->second;
        mVehicles.erase(found);
        vehicle->Destroy();
        DestroyObject(vehicle);
    }
    flexarray::RemoveRecord(id);
}

// Leaves the records in the collection; both callers clear or replace them next.
void AirplaneDB::DestroyVehicles()
{
    for (auto& [id, vehicle] : mVehicles) {
        vehicle->Destroy();
        DestroyObject(vehicle);
    }
    mVehicles.clear();
}

void AirplaneDB::ClearAll()
{
    DestroyVehicles();
    flexarray::ClearAll();
}

int32_t AirplaneDB::Save(int32_t slot, int32_t)
{
    // Live state goes back into the records first, because the block holds the collection and
    // would otherwise save old values.
    for (const auto& [id, vehicle] : mVehicles)
        vehicle->StoreRecord();
    return SaveObjectBlock(*this, slot, {kTagStart, kTagObjects, kTagEnd}, [this](int32_t id) { return GetVehicle(id); });
}

int32_t AirplaneDB::Load(int32_t slot, int32_t)
{
    DestroyVehicles();
    const int32_t read = LoadObjectBlock(
        *this, slot, kRecordSize,
        [this](int32_t id) {
            FunVehicle* vehicle = CreateObject<FunVehicle>();
            // The reverse of Save: the new vehicle is bound to the loaded record before it takes
            // its state from it.
            vehicle->Bind(static_cast<FunVehicleRecord*>(GetById(id)));
            vehicle->TakeRecord();
            vehicle->GetState().id = id;
            mVehicles[id] = vehicle;
            return vehicle;
        },
        [](int32_t, FunVehicle&) {});
    if (read < 0) {
        LogLine("Flying objects: damaged block refused");
        ClearAll();
    }
    // The counts are rebuilt from the vehicles, so a refused block leaves both at 0.
    airplanesInAir = geeseInAir = 0;
    for (const auto& [id, vehicle] : mVehicles)
        ++(vehicle->IsBird() ? geeseInAir : airplanesInAir);
    return read;
}
