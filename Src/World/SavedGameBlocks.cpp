// The body blocks of a saved game, one table for writing and reading them.
#include "World/SavedGameBlocks.h"

#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrainDB.h"
#include "World/AirplaneDB.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/LabelDB.h"
#include "World/ParticleObjectDB.h"
#include "World/SavedGameFile.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <cstring>

namespace {

using Ctx = SavedGameBlockContext;

// Writes and reads the body of a saved game by walking one table in order, so both directions
// share the same sequence of blocks. Each row pairs a save function with a load function that must
// move the same bytes, and a tag follows the block. The functions work on the stream slot and on
// the session in the context or a global database; a false answer stops the walk. Blocks that
// older files lack are recognised by the version in the context. Links between the databases are
// made after the last block.
constexpr int32_t kReservedTailBytes = 500;

// Versions that lack a block: up to 9603 no setup, 9607 no single-player briefing, 9608 no
// multiplayer briefing.
constexpr int32_t kFirstVersionWithSetup = 9604;
// This version, like those of the setup and the other briefing, is used twice: by the load
// function, which leaves out its read, and by the table row, which leaves out the tag. Both must
// use the same number, or an older file is read out of step.
constexpr int32_t kFirstVersionWithBriefing = 9608;
constexpr int32_t kFirstVersionWithMultiplayerBriefing = 9609;

bool Put(int32_t slot, const void* data, int32_t count)
{
    return WriteStream(slot, data, count) == count;
}

bool Get(int32_t slot, void* data, int32_t count)
{
    return ReadStream(slot, data, count) == count;
}

// A collection's saved form; loading refuses a form of another layout (record kind and size).
bool SaveCollection(int32_t slot, flexarray* list)
{
    // A missing collection is a failure and not an empty block, because the loader would find
    // nothing where it expects the collection's form.
    if (!list)
        return false;
    return list->Save(slot, 0) >= 0;
}

bool LoadCollection(int32_t slot, flexarray* list)
{
    return list && list->Load(slot, 0) >= 0;
}

// ---- The blocks.

bool SaveSession(int32_t slot, Ctx& c)
{
    // This block has a tag of its own in front, 13000, besides the 13001 that the table puts after
    // it; LoadSession skips the first and LoadGameBody the second. The struct is stored as its raw
    // bytes, so a change of its size or layout breaks existing files.
    return WriteStreamTag(slot, 13000) == 4 && Put(slot, &c.session->block, int32_t(sizeof c.session->block));
}
bool LoadSession(int32_t slot, Ctx& c)
{
    SkipStreamTag(slot, 1);
    return Get(slot, &c.session->block, int32_t(sizeof c.session->block));
}

bool SaveBriefing(int32_t slot, Ctx& c)
{
    return Put(slot, c.session->singleplayerBriefing, GameSession::kBriefingSize);
}
bool LoadBriefing(int32_t slot, Ctx& c)
{
    GameSession& s = *c.session;
    // Needs the session block to be loaded already, which the table's order ensures. Nothing is
    // read from the stream in this case.
    if (c.version < kFirstVersionWithBriefing) {
        // Older files hold the briefing in the session block.
        std::memcpy(s.singleplayerBriefing, s.block.legacyBriefing, sizeof s.block.legacyBriefing);
        // The terminator replaces the last byte copied, so a legacy text that fills its whole
        // field loses its last character but stays a proper string.
        s.singleplayerBriefing[sizeof s.block.legacyBriefing - 1] = 0;
        return true;
    }
    const bool ok = Get(slot, s.singleplayerBriefing, GameSession::kBriefingSize);
    // Set even after a failed read, so the buffer ends in a terminator either way.
    s.singleplayerBriefing[GameSession::kBriefingSize - 1] = 0;
    return ok;
}

bool SaveMultiplayerBriefing(int32_t slot, Ctx& c)
{
    return Put(slot, c.session->multiplayerBriefing, GameSession::kBriefingSize);
}
bool LoadMultiplayerBriefing(int32_t slot, Ctx& c)
{
    GameSession& s = *c.session;
    if (c.version < kFirstVersionWithMultiplayerBriefing) {
        // Empties a text left from an earlier game, which would otherwise show up in this one.
        s.multiplayerBriefing[0] = 0;
        return true;
    }
    const bool ok = Get(slot, s.multiplayerBriefing, GameSession::kBriefingSize);
    s.multiplayerBriefing[GameSession::kBriefingSize - 1] = 0;
    return ok;
}

bool SaveBuildingAvailability(int32_t slot, Ctx& c)
{
    return SaveCollection(slot, c.session->buildingAvailability);
}
bool LoadBuildingAvailability(int32_t slot, Ctx& c)
{
    flexarray* list = c.session->buildingAvailability;
    if (!LoadCollection(slot, list))
        return false;
    c.session->NormalizePortRecords();
    c.session->UpdateEraFactor();
    c.session->UpdateSpeedScale();
    return true;
}

bool SaveSetup(int32_t slot, Ctx&)
{
    // Without a setup a zeroed one is written, so the block has the same size either way and the
    // loader needs no special case.
    GameSetup empty{};
    const GameSetup& setup = gptGameSetup ? *gptGameSetup : empty;
    return WriteStreamTag(slot, 14100) == 4 && Put(slot, setup.bytes, int32_t(sizeof setup.bytes));
}
bool LoadSetup(int32_t slot, Ctx& c)
{
    // Older files have neither the leading tag nor the bytes, so this test must come before the
    // tag is skipped.
    if (c.version < kFirstVersionWithSetup)
        return true;
    SkipStreamTag(slot, 1);
    // Read into a local first, so a short read hands nothing to the session.
    GameSetup stored{};
    if (!Get(slot, stored.bytes, int32_t(sizeof stored.bytes)))
        return false;
    c.session->TakeSavedSetup(stored, c.version);
    return true;
}

bool SaveLocomotiveAvailability(int32_t slot, Ctx& c)
{
    return SaveCollection(slot, c.session->locomotiveAvailability);
}
bool LoadLocomotiveAvailability(int32_t slot, Ctx& c)
{
    flexarray* list = c.session->locomotiveAvailability;
    if (!LoadCollection(slot, list))
        return false;
    // An old misspelling, with a trailing space.
    static constexpr char kOld[] = "H10 2-8-2 ";
    // A record is the name followed by 4 other bytes. The comparison together with memchr requires
    // the name to end within its field exactly where kOld ends, so a longer name that merely
    // begins this way is left alone.
    const int32_t nameSize = list->RecordSize() - 4;
    for (int32_t n = 0; n < list->Count(); ++n) {
        auto* entry = static_cast<char*>(list->GetRecordAt(n));
        // kOld has 11 bytes with its terminator, so index 11 - 2 = 9 is the trailing space;
        // putting 0 there leaves "H10 2-8-2".
        if (entry && std::strncmp(entry, kOld, size_t(nameSize)) == 0 && std::memchr(entry, 0, size_t(nameSize)))
            entry[sizeof kOld - 2] = 0;
    }
    c.session->RefreshClock();
    RunLoadingPump();
    return true;
}

bool SaveWorldMap(int32_t slot, Ctx& c)
{
    return gptGameMap && gptGameMap->Save(slot, c.pictureName) >= 0;
}
bool LoadWorldMap(int32_t slot, Ctx& c)
{
    // The old map goes before the new one is read, so a failed load leaves no earlier map to
    // return to. The particle objects belong to the map, so this block has to come before theirs.
    DestroyObject(gptGameMap);
    gptGameMap = CreateObject<WorldMap>(WorldMap::FromStream{}, slot, c.pictureName);
    if (!gptGameMap || gptGameMap->GetLoadResult() < 0) {
        DestroyObject(gptGameMap);
        return false;
    }
    return true;
}

bool SaveCamera(int32_t slot, Ctx&)
{
    // An answer of 0 counts as a failure here, while the databases' saves are accepted from 0
    // upwards.
    return gptGameCamera && gptGameCamera->Save(slot) > 0;
}
bool LoadCamera(int32_t slot, Ctx&)
{
    return gptGameCamera && gptGameCamera->Load(slot) > 0;
}

bool SaveCargoTypes(int32_t slot, Ctx&)
{
    return gpdCargoTypeDB && gpdCargoTypeDB->Save(slot) >= 0;
}
bool LoadCargoTypes(int32_t slot, Ctx&)
{
    return gpdCargoTypeDB && gpdCargoTypeDB->Load(slot) >= 0;
}

bool SaveMicroLoads(int32_t slot, Ctx&)
{
    return gpdMicroLoadDB && gpdMicroLoadDB->Save(slot) >= 0;
}
bool LoadMicroLoads(int32_t slot, Ctx&)
{
    return gpdMicroLoadDB && gpdMicroLoadDB->Load(slot) >= 0;
}

bool SaveCompanies(int32_t slot, Ctx&)
{
    return gpdCompanyDB && gpdCompanyDB->Save(slot, 0) >= 0;
}
bool LoadCompanies(int32_t slot, Ctx&)
{
    return gpdCompanyDB && gpdCompanyDB->Load(slot, 0) >= 0;
}

bool SavePlayers(int32_t slot, Ctx&)
{
    return gpdPlayerDB && gpdPlayerDB->Save(slot, 0) >= 0;
}
bool LoadPlayers(int32_t slot, Ctx&)
{
    return gpdPlayerDB && gpdPlayerDB->Load(slot, 0) >= 0;
}

bool SaveLabels(int32_t slot, Ctx&)
{
    return gpdLabelDB && gpdLabelDB->Save(slot) >= 0;
}
bool LoadLabels(int32_t slot, Ctx&)
{
    return gpdLabelDB && gpdLabelDB->Load(slot) >= 0;
}

bool SaveCities(int32_t slot, Ctx&)
{
    return gpdCityDB && gpdCityDB->Save(slot) >= 0;
}
bool LoadCities(int32_t slot, Ctx&)
{
    return gpdCityDB && gpdCityDB->Load(slot) >= 0;
}

bool SaveTerritories(int32_t slot, Ctx&)
{
    if (!gpdTerritoryDB)
        return false;
    gpdTerritoryDB->Save(slot);
    return true;
}
bool LoadTerritories(int32_t slot, Ctx&)
{
    return gpdTerritoryDB && gpdTerritoryDB->Load(slot) >= 0;
}

bool SaveEvents(int32_t slot, Ctx&)
{
    if (!gpdEventDB)
        return false;
    gpdEventDB->Save(slot);
    return true;
}
bool LoadEvents(int32_t slot, Ctx&)
{
    return gpdEventDB && gpdEventDB->Load(slot) >= 0;
}

bool SaveSpeed(int32_t slot, Ctx& c)
{
    // The block is 4 bytes of speed and 500 zero bytes, 504 in all. LoadSpeed has to read the
    // spare bytes as well, since the tag comes after them.
    static const uint8_t kZeros[kReservedTailBytes] = {};
    const int32_t speed = c.session->block.speed;
    return Put(slot, &speed, 4) && Put(slot, kZeros, kReservedTailBytes);
}
bool LoadSpeed(int32_t slot, Ctx& c)
{
    int32_t speed = 0;
    uint8_t reserved[kReservedTailBytes];
    if (!Get(slot, &speed, 4) || !Get(slot, reserved, kReservedTailBytes))
        return false;
    // A speed out of range becomes 0 and is not clamped: -1 and kMaxGameSpeed + 1 both give 0,
    // while kMaxGameSpeed itself is kept.
    c.session->block.speed = speed < 0 || speed > kMaxGameSpeed ? 0 : speed;
    return true;
}

// The stand-ins of the databases whose saved forms come with their own code.
bool SaveBuildingTypes(int32_t slot, Ctx&) { return gpdBuildingTypeDB && gpdBuildingTypeDB->SaveFootprints(slot) == 1; }
bool LoadBuildingTypes(int32_t slot, Ctx&) { return gpdBuildingTypeDB && gpdBuildingTypeDB->LoadFootprints(slot) >= 0; }
bool SaveBuildings(int32_t slot, Ctx&) { return gpdBuildingDB && gpdBuildingDB->Save(slot) >= 0; }
bool LoadBuildings(int32_t slot, Ctx& c)
{
    if (!gpdBuildingDB)
        return false;
    // The caller can tell the failures apart by c.refusal: 173 when a building type is missing,
    // otherwise left as it was.
    if (gpdBuildingDB->Load(slot) >= 0)
        return true;
    // A building whose type no longer exists: the game cannot be read with these types.
    if (gpdBuildingDB->MissingType())
        c.refusal = 173;
    return false;
}
bool SaveStations(int32_t slot, Ctx&) { return gpdStationDB && gpdStationDB->Save(slot) >= 0; }
bool LoadStations(int32_t slot, Ctx&) { return gpdStationDB && gpdStationDB->Load(slot) >= 0; }
bool SaveCars(int32_t slot, Ctx&) { return gpdCarDB && gpdCarDB->Save(slot) >= 0; }
bool LoadCars(int32_t slot, Ctx& c)
{
    if (!gpdCarDB)
        return false;
    if (gpdCarDB->Load(slot) >= 0)
        return true;
    // A car whose model no engine type has: the game cannot be read with these types.
    if (const char* model = gpdCarDB->GetMissingType()) {
        // The message naming the model goes only to the log; the refusal carries the number of the
        // same text, 193, without the name.
        char text[256];
        FormatText(text, int32_t(sizeof text), GetText(193), model);
        LogLine(text);
        c.refusal = 193;
    }
    return false;
}
bool SaveTrains(int32_t slot, Ctx&) { return gpdTrainDB && gpdTrainDB->Save(slot) >= 0; }
bool LoadTrains(int32_t slot, Ctx&) { return gpdTrainDB && gpdTrainDB->Load(slot) >= 0; }
bool SaveTrack(int32_t slot, Ctx&) { return gpdTrackDB && gpdTrackDB->Save(slot) >= 0; }
bool LoadTrack(int32_t slot, Ctx& c)
{
    if (!gpdTrackDB || gpdTrackDB->Load(slot, c.version) < 0)
        return false;
    // Rebuilt in one go once the whole track has been read, and not at all after a failed read.
    gpdTrackDB->RebuildAllGeometry();
    return true;
}
bool SaveTrackLines(int32_t slot, Ctx&) { return gpdTrackLineDB && gpdTrackLineDB->Save(slot) >= 0; }
bool LoadTrackLines(int32_t slot, Ctx& c) { return gpdTrackLineDB && gpdTrackLineDB->Load(slot, c.version) >= 0; }
bool SaveParticleObjects(int32_t slot, Ctx&) { return gpdParticleObjectDB && gpdParticleObjectDB->Save(slot) >= 0; }
bool LoadParticleObjects(int32_t slot, Ctx&) { return gpdParticleObjectDB && gpdParticleObjectDB->Load(slot) >= 0; }
bool SaveFlyingObjects(int32_t slot, Ctx&) { return gpdAirplaneDB && gpdAirplaneDB->Save(slot) >= 0; }
bool LoadFlyingObjects(int32_t slot, Ctx&) { return gpdAirplaneDB && gpdAirplaneDB->Load(slot) >= 0; }

// One row of the table. The walk stores no length for a block, so a save and a load that move
// different amounts put every later block out of step.
struct BodyBlock {
    const char* label;   // the save's debug log line
    int32_t loadingText; // shown before the read; 0 none
    int32_t tag;         // written after the block
    bool (*save)(int32_t, Ctx&);
    bool (*load)(int32_t, Ctx&);
    // Files older than this hold neither the block nor its tag; its load then fills it in.
    int32_t sinceVersion = 0;
};

// The order is the file format. Position tells a block apart, not its tag: five tags appear twice,
// 13099 for the cargo types and the stations among them. A new row needs a sinceVersion, or older
// files, which lack its bytes, are read wrongly from there on.
constexpr BodyBlock kBlocks[] = {
    {"GameSession", 0, 13001, SaveSession, LoadSession},
    {"SinglePlayerBriefing", 0, 13101, SaveBriefing, LoadBriefing, kFirstVersionWithBriefing},
    {"MultiPlayerBriefing", 388, 13102, SaveMultiplayerBriefing, LoadMultiplayerBriefing, kFirstVersionWithMultiplayerBriefing},
    {"mptBuildingCategoryAvailable", 0, 13020, SaveBuildingAvailability, LoadBuildingAvailability},
    {"GameSetup", 0, 14101, SaveSetup, LoadSetup, kFirstVersionWithSetup},
    {"LocomotiveAvailable", 0, 13021, SaveLocomotiveAvailability, LoadLocomotiveAvailability},
    {"gptGameMap", 389, 13002, SaveWorldMap, LoadWorldMap},
    {"gptGameCamera", 390, 13003, SaveCamera, LoadCamera},
    {"gpdCargoTypeDB", 391, 13099, SaveCargoTypes, LoadCargoTypes},
    {"gpdBuildingTypeDB", 392, 13077, SaveBuildingTypes, LoadBuildingTypes},
    {"gpdBuildingDB", 393, 13004, SaveBuildings, LoadBuildings},
    {"gpdMicroLoadDB", 0, 13098, SaveMicroLoads, LoadMicroLoads},
    {"gpdStationDB", 394, 13099, SaveStations, LoadStations},
    {"gpdCarDB", 395, 13005, SaveCars, LoadCars},
    {"gpdTrainDB", 396, 13006, SaveTrains, LoadTrains},
    {"gpdCompanyDB", 397, 13007, SaveCompanies, LoadCompanies},
    {"gpdTrackDB", 398, 13011, SaveTrack, LoadTrack},
    {"gpdTrackLineDB", 399, 13008, SaveTrackLines, LoadTrackLines},
    {"gpdPlayerDB", 401, 13009, SavePlayers, LoadPlayers},
    {"gpdLabelDB", 402, 13100, SaveLabels, LoadLabels},
    {"gpdParticleObjectDB", 403, 13101, SaveParticleObjects, LoadParticleObjects},
    {"gpdCityDB", 404, 13010, SaveCities, LoadCities},
    {"gpdTerritoryDB", 0, 13011, SaveTerritories, LoadTerritories},
    {"gpdAirplaneDB", 405, 13020, SaveFlyingObjects, LoadFlyingObjects},
    {"gpdEventDB", 406, 13030, SaveEvents, LoadEvents},
    {"GameSpeed", 0, 13007, SaveSpeed, LoadSpeed},
};
static_assert(sizeof kBlocks / sizeof kBlocks[0] == 26);

} // namespace

bool SaveGameBody(int32_t slot, SavedGameBlockContext& context)
{
    for (const BodyBlock& block : kBlocks) {
        // The tag is written only after its block has succeeded; 4 is the size of a whole tag. A
        // failure stops at once and leaves the blocks already written in the stream.
        if (!block.save(slot, context) || WriteStreamTag(slot, block.tag) != 4) {
            LogLine("Saved game: a block could not be written:");
            LogLine(block.label);
            return false;
        }
        ++context.step;
        context.session->LogSaveProgress(block.label);
        ShowSaveProgress(GetSaveStepsDone() + 1.0f);
    }
    return true;
}

bool LoadGameBody(int32_t slot, SavedGameBlockContext& context, const char*& why)
{
    for (const BodyBlock& block : kBlocks) {
        if (block.loadingText)
            context.session->ShowLoadingText(block.loadingText);
        // Called even for a file too old to hold the block, so that the function can set its
        // defaults. On failure why points to the row's string literal, which must not be freed.
        if (!block.load(slot, context)) {
            why = block.label;
            return false;
        }
        // In a file of version 9607 the tag after the setup is skipped, since 9607 >= 9604, but
        // none after the two briefings, whose rows say 9608 and 9609. A row without a version has
        // 0, so its tag is skipped for old and new files alike.
        if (context.version >= block.sinceVersion)
            SkipStreamTag(slot, 1);
        RunLoadingPump();
    }
    // The links between the collections, once all of them are read.
    if (gpdBuildingDB && !gpdBuildingDB->FinishLoading()) {
        // The same label as the building row's, so the caller cannot tell a failed link from a
        // failed read by why alone.
        why = "gpdBuildingDB";
        return false;
    }
    // Reached only when the buildings, if there are any to link, have been linked.
    if (gpdMicroLoadDB)
        gpdMicroLoadDB->RebuildSpecialCargoLevels();
    return true;
}
