/*
 * Loads the engine types from their files and answers lookups over them. The constructor runs
 * LoadAll, which reads each file into a zeroed record and passes it to AddType; that measures the
 * model, takes an image bag and stores a copy of the record. Each stored record accounts for one
 * taken bag, which RemoveRecord gives back. The id lookups walk the collection in order 0 and
 * return the first match, with id 0 meaning none.
 */
#include "Economy/EngineTypeDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Scene/Model.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"

#include <cmath>
#include <cstring>
#include <string>

EngineTypeDB* gptEngineTypeDB = nullptr;

namespace {

// 92 world units make one cell, so points 46 units apart measure 0.5 cells.
constexpr float kCellsPerWorldUnit = 1.0f / 92.0f;
constexpr int32_t kElectricNewsYear = 1904;
constexpr int32_t kFirstAnnouncedYear = 1830;

// The first point set of the model with two points or more, or null.
const ModelPointSet* FindLengthPoints(const Model& model)
{
    for (int32_t g = 0; g < model.groupCount; ++g) {
        const ModelGroup& group = model.groups[g];
        // A group without point sets is skipped by the loop condition, whatever its element count
        // says.
        for (int32_t s = 0; group.pointSets && s < group.elementCount; ++s) {
            if (group.pointSets[s].pointCount >= 2)
                return &group.pointSets[s];
        }
    }
    return nullptr;
}

// The length in cells between the two length points of the model's length file, or the default
// (with a log line) when it is missing or has no points.
float MeasureLength(const EngineType& type)
{
    char file[64];
    FormatText(file, int32_t(sizeof file), "%1_LengthPoint.3dv", type.modelName);
    const char* problem = GetText(202); // missing
    if (gptPackSystem && gptPackSystem->HasFile(file, 0, nullptr)) {
        problem = GetText(201); // without its two points
        if (Model* model = gptPackSystem->GetModel(file)) {
            const ModelPointSet* points = FindLengthPoints(*model);
            // Only the z distance counts, and fabs makes the order of the two points irrelevant: z
            // values of 10 and -82 give 92 units, or 1 cell. It must be computed before the
            // release below, since the points lie inside the model.
            const float length = points ? std::fabs(points->points[0].z - points->points[1].z) * kCellsPerWorldUnit : 0;
            gptPackSystem->ReleaseResource(model);
            if (points)
                return length;
        }
    }
    char text[256];
    FormatText(text, int32_t(sizeof text), problem, type.modelName, file);
    LogLine(text);
    return kDefaultEngineLength;
}

} // namespace

EngineTypeDB::EngineTypeDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0)
{
    LoadAll();
}

EngineTypeDB::~EngineTypeDB()
{
    ClearAll();
}

void EngineTypeDB::RemoveRecord(int32_t id)
{
    if (EngineType* type = GetType(id)) {
        if (type->imageBag && gptPackSystem)
            gptPackSystem->ReleaseResource(type->imageBag);
        type->imageBag = nullptr;
    }
    flexarray::RemoveRecord(id);
}

void EngineTypeDB::LoadAll()
{
    for (const std::string& name : ListTypeFiles(kEngineTypeFolder, ".car")) {
        const std::string path = std::string(kEngineTypeFolder) + name;
        EngineType type = {};
        if (ReadEngineTypeFile(path.c_str(), type) == TypeFileResult::kRead)
            AddType(type);
        // Counted for a refused file too, so the steps follow the listing and not the number of
        // types added.
        CountTypeFileStep();
    }
}

int32_t EngineTypeDB::AddType(EngineType& type)
{
    type.length = MeasureLength(type);
    type.imageBag = gptPackSystem ? gptPackSystem->GetImageBag(type.imageBagName) : nullptr;
    const int32_t id = AddRecord(&type, 0, 0, 0);
    // When the record was not stored, no later RemoveRecord can return the bag, so it is released
    // here.
    if (!id && type.imageBag && gptPackSystem)
        gptPackSystem->ReleaseResource(type.imageBag);
    // The stored copy now holds the bag; the caller's record forgets it so that the same bag is
    // not released twice.
    type.imageBag = nullptr;
    return id;
}

int32_t EngineTypeDB::FindIdByModelName(const char* modelName)
{
    if (!modelName)
        return 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const EngineType* type = GetType(id);
        if (type && CompareTextIgnoringCase(type->modelName, modelName) == 0)
            return id;
    }
    return 0;
}

int32_t EngineTypeDB::FindCurrentOfKind(int32_t kind)
{
    const int32_t year = gptGameSession ? gptGameSession->GetDate().year : 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const EngineType* type = GetType(id);
        // Both end years are included: a type of 1900 to 1920 is current in 1900 and still in
        // 1920.
        if (type && type->kind == kind && type->firstYear <= year && year <= type->lastYear)
            return id;
    }
    return 0;
}

void EngineTypeDB::AnnounceNewLocomotives()
{
    GameSession* session = gptGameSession;
    if (!session || session->preStart)
        return;
    const int32_t year = session->GetDate().year;
    // Only games that began before 1904 get the item; one that starts in that year does not.
    if (year == kElectricNewsYear && session->GetStartDate().year < kElectricNewsYear && gptMessageHistory)
        gptMessageHistory->AddItem(GetText(203), GetText(204), 0, 0);
    if (year < kFirstAnnouncedYear)
        return;
    for (int32_t n = 0; n < Count(); ++n) {
        const EngineType* type = GetTypeAt(n);
        // IsAvailable normally admits a locomotive in its first year only from month 6, so calling
        // this earlier in the year would pass over new types.
        if (type && type->kind == kEngineKindLocomotive && type->firstYear == year &&
            type->IsAvailable(session->GetCurrentCompanyId(), session->GetCurrentPlayerId()))
            session->PostNotice("", kNoticeDialog, 0, type->locomotiveTypeId, 0, 0, 0);
    }
}
