/*
 * Builds the locomotive types from their files, links each to an engine type and an optional
 * tender, and brings their availability in step with the session. LoadAll links and stores through
 * AddType and finishes with UpdateAvailability, so the engine types have to be loaded first. The
 * links run both ways: a stored locomotive holds its engine type's id, and that engine type gets
 * the locomotive's id, which its own availability test uses to look the locomotive up.
 */
#include "Economy/LocomotiveTypeDB.h"

#include "Economy/EngineTypeDB.h"
#include "Economy/RecordNames.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameSession.h"
#include "World/ScenarioEventTables.h"

#include <cstdlib>
#include <cstring>
#include <string>

LocomotiveTypeDB* gptLocomotiveTypeDB = nullptr;

namespace {

constexpr int32_t kFuturePenalty = 500;
constexpr int32_t kPastPenalty = 50;
constexpr int32_t kUnavailablePenalty = 2000;

// The first tender whose model name without its last letter begins the locomotive's name.
const EngineType* FindTender(EngineTypeDB& engines, const char* name)
{
    for (int32_t n = 0; n < engines.Count(); ++n) {
        const EngineType* type = engines.GetTypeAt(n);
        if (!type || type->kind != kEngineKindTender)
            continue;
        const size_t length = std::strlen(type->modelName);
        // An empty model name is skipped because length - 1 would wrap around to the largest
        // size_t.
        if (length == 0)
            continue;
        // A tender named "AlphaT" gives the prefix "Alpha", which a locomotive named "AlphaL"
        // begins with.
        const std::string prefix(type->modelName, length - 1);
        if (StartsWithIgnoringCase(name, prefix.c_str()))
            return type;
    }
    return nullptr;
}

} // namespace

LocomotiveTypeDB::LocomotiveTypeDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0)
{
    LoadAll(gptEngineTypeDB);
}

void LocomotiveTypeDB::LoadAll(EngineTypeDB* engines)
{
    for (const std::string& name : ListTypeFiles(kEngineTypeFolder, ".lco")) {
        const std::string path = std::string(kEngineTypeFolder) + name;
        LocomotiveType type = {};
        const TypeFileResult result = ReadLocomotiveTypeFile(path.c_str(), type);
        CountTypeFileStep();
        if (result != TypeFileResult::kRead)
            continue;
        if (engines) {
            // The weights must be summed before AddType stores its copy. With a file figure of
            // 100, a tender of 20 and an engine of 50, weightFigure ends at 170 and
            // engineTenderWeight rises by 70.
            if (const EngineType* tender = FindTender(*engines, type.name)) {
                CopyTextBounded(type.tenderName, tender->modelName, int32_t(sizeof type.tenderName) - 1);
                type.weightFigure += tender->emptyWeight;
                type.engineTenderWeight += tender->emptyWeight;
            }
            if (const EngineType* engine = engines->GetType(engines->FindIdByModelName(type.name))) {
                type.weightFigure += engine->emptyWeight;
                type.engineTenderWeight += engine->emptyWeight;
            }
        }
        const int32_t id = AddType(type, engines);
        if (id && id <= kLastEventTypeId)
            NameLocomotiveEventRows(id, GetType(id)->GetModelName());
    }
    UpdateAvailability();
}

int32_t LocomotiveTypeDB::AddType(LocomotiveType& type, EngineTypeDB* engines)
{
    char text[256];
    const int32_t engineId = engines ? engines->FindIdByModelName(type.name) : 0;
    // Id 0 comes from a null collection as well as from a failed lookup. Past this test engines is
    // not null, which the unchecked uses below rely on.
    if (!engineId) {
        FormatText(text, int32_t(sizeof text), GetText(437), type.name, type.name);
        FatalError(text);
        return 0;
    }
    type.engineTypeId = engineId;
    type.tenderTypeId = 0;
    type.hasTender = 0;
    if (type.tenderName[0]) {
        type.tenderTypeId = engines->FindIdByModelName(type.tenderName);
        if (!type.tenderTypeId) {
            FormatText(text, int32_t(sizeof text), GetText(438), type.tenderName, type.name);
            FatalError(text);
            return 0;
        }
        type.hasTender = 1;
    }
    const int32_t id = AddRecord(&type, 0, 0, 0);
    // The id is known only once the record is stored, so it is written afterwards to both the
    // stored copy and the caller's record.
    if (LocomotiveType* stored = GetType(id)) {
        stored->id = id;
        type.id = id;
        if (EngineType* engine = engines->GetType(engineId))
            engine->locomotiveTypeId = id;
    }
    return id;
}

int32_t LocomotiveTypeDB::FindIdByName(const char* name)
{
    if (!name)
        return 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const LocomotiveType* type = GetType(id);
        if (type && (NameEquals(type->name, name) || NameEquals(type->tenderName, name)))
            return id;
    }
    return 0;
}

void LocomotiveTypeDB::UpdateAvailability()
{
    GameSession* session = gptGameSession;
    // The flag stops nested runs: should a session call made below lead back here, it returns at
    // once instead of starting the walk again.
    if (!session || mUpdating)
        return;
    mUpdating = 1;
    for (int32_t n = 0; n < Count(); ++n) {
        LocomotiveType* type = GetTypeAt(n);
        if (!type)
            continue;
        const char* name = type->GetModelName();
        bool regionMatch = false;
        for (int32_t r = 0; r < 3; ++r)
            regionMatch = regionMatch || (type->regionFlags[r] && session->block.regionFlags[r]);
        // A region match switches the session's entry on, but nothing here switches it off, so an
        // entry already set survives when no region matches. The type then takes whatever the
        // session holds.
        if (regionMatch && name)
            session->SetLocomotiveAvailability(name, 1);
        type->available = name ? session->GetLocomotiveAvailability(name) : 0;
    }
    mUpdating = 0;
    // Comes after the loop, when the types already carry their new availability.
    session->UpdateSpeedScale();
}

int32_t LocomotiveTypeDB::FindClosestAvailable()
{
    const int32_t year = gptGameSession ? gptGameSession->GetDate().year : 0;
    int32_t best = 0;
    int64_t bestPenalty = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const LocomotiveType* type = GetType(id);
        const EngineType* engine = type && gptEngineTypeDB ? gptEngineTypeDB->GetType(type->engineTypeId) : nullptr;
        if (!engine || type->powerKind == kPowerElectric)
            continue;
        // The lowest score wins. In 1900, an available engine of 1890 to 1920 scores 10, an
        // available one of 1890 to 1895 scores 10 + 50 = 60, and an unavailable one starting in
        // 1910 scores 10 + 500 + 2000 = 2510.
        int64_t penalty = std::llabs(int64_t(year) - int64_t(engine->firstYear));
        if (engine->firstYear > year)
            penalty += kFuturePenalty;
        if (engine->lastYear < year)
            penalty += kPastPenalty;
        if (!engine->IsAvailable(0, 0))
            penalty += kUnavailablePenalty;
        // The first candidate is taken whatever its penalty; after that the strict comparison
        // keeps the earlier type on a tie.
        if (!best || penalty < bestPenalty) {
            best = id;
            bestPenalty = penalty;
        }
    }
    if (best)
        return best;
    // No type qualifies: the first type, when there is one, is still a locomotive one can buy.
    return GetType(1) ? 1 : 0;
}
