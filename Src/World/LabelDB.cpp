// The map labels' collection and their marker objects.
#include "World/LabelDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/WindowManager.h"
#include "World/GameHost.h"
#include "World/ObjectBlock.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cstring>
#include <string>

// Keeps the map's labels as two linked parts: a flat record in the collection, which is what gets
// saved, and a live marker object held in a map under the same id. Adding or loading a label
// creates both. Because a marker points into its record, markers are destroyed before their
// records on every path that removes them. Renaming writes straight into the record's text, and
// the marker reaches it through that pointer.
LabelDB* gpdLabelDB = nullptr;

namespace {

constexpr int32_t kRecordSize = int32_t(sizeof(LabelRecord));

// The whole 41-byte field is cleared first and at most 40 characters are copied, so the text
// always ends in a zero and no bytes of a longer old name remain.
void CopyLabelText(char* destination, const char* source, int32_t longest)
{
    std::memset(destination, 0, sizeof(LabelRecord::text));
    if (source)
        std::strncpy(destination, source, size_t(std::min<int32_t>(longest, LabelMarker::kTextLength)));
}

// The rows of the label-name table for the maps whose names the table holds: map, English,
// French, German, Italian, Spanish.
struct LabelNameRow {
    const char* map;
    const char* names[5];
};
// Some literals are split because a hex escape swallows every hex digit that follows it. Without
// the break after \xe9, the d and e of the next letters would be read as part of the character
// code.
constexpr LabelNameRow kLabelNames[] = {
    {"Italy", {"Adriatic Sea", "Mer Adriatique", "Adria", "Mare Adriatico", "Mar Adri\xe1tico"}},
    {"Italy", {"Tyrrhenian Sea", "Mer Tyrrh\xe9nienne", "Tyrrhenisches Meer", "Mar Tirreno", "Mar Tirreno"}},
    {"Italy", {"Ligurian Sea", "Mer Ligurienne", "Ligurisches Meer", "Mar Ligure", "Mar de Liguria"}},
    {"Italy", {"Ionian Sea", "Mer Ionienne", "Ionisches Meer", "Mare Ionio", "Mar J\xf3nico"}},
    {"Italy", {"Mediterranean Sea", "Mer M\xe9" "diterran\xe9" "e", "Mittelmeer", "Mar Mediterraneo", "Mar Mediterr\xe1neo"}},
    {"Italy", {"Tiber River", "Tibre", "Tiber", "Tevere", "R\xedo T\xed" "ber"}},
    {"Italy", {"Po River", "P\xf4", "Po", "Po", "R\xedo Po"}},
    {"Italy", {"Alps", "Alpes", "Alpen", "Alpi", "Alpes"}},
};

} // namespace

void LabelMarker::Init(LabelRecord* record, int32_t id, float tileX, float tileY, const char* text, int32_t kind)
{
    mRecord = record;
    std::memset(record->objectImage, 0, sizeof record->objectImage);
    std::memset(record->reserved, 0, sizeof record->reserved);
    record->id = id;
    CopyLabelText(record->text, text, kTextLength);
    record->kind = uint8_t(kind);
    const bool shown = kind != 0;
    // The second model is used only for a nonzero kind and only if the pack system has its body
    // file; otherwise the marker falls back to Marker01.
    const char* model = shown && gptPackSystem && gptPackSystem->HasFile("Marker11_Body", 0, ".3dv") ? "Marker11" : "Marker01";
    Create(model, nullptr, nullptr, tileX, tileY, 0);
    AddToLabelList();
}

int32_t LabelMarker::IsHidden()
{
    // Outside the editor a label of kind 0, or a marker with no record, is hidden outright; for
    // the rest the base class decides.
    if (GetGameHost().IsEditorMode() || (mRecord && mRecord->kind != 0))
        return GameObject3D::IsHidden();
    return 1;
}

float LabelMarker::GetLabelHeight()
{
    if (!gptGameMap)
        return 0.0f;
    return float(gptGameMap->GetLabelHeight(int32_t(GetTileX()), int32_t(GetTileY())));
}

void LabelMarker::OnHover()
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText(::GetText(434), 3, 1);
}

LabelDB::LabelDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

LabelDB::~LabelDB()
{
    // The markers are released while the map that holds them still exists; the base destructor
    // runs only after that.
    ClearAll();
}

int32_t LabelDB::AddLabel(float tileX, float tileY, const char* text, int32_t kind)
{
    LabelRecord record = {};
    // A placeholder text: the record is added first to obtain an id, and Init then writes the real
    // text, kind and id into the stored copy. If no id comes back, no marker is made and the
    // result is 0.
    std::strcpy(record.text, "xxx");
    const int32_t id = flexarray::AddRecord(&record, kRecordSize, 0, 0);
    if (!id)
        return 0;
    LabelMarker* marker = CreateObject<LabelMarker>();
    mMarkers[id] = marker;
    marker->Init(GetLabel(id), id, tileX, tileY, text, kind);
    return id;
}

LabelMarker* LabelDB::GetMarker(int32_t id) const
{
    const auto found = mMarkers.find(id);
    return found == mMarkers.end() ? nullptr : found->second;
}

void LabelDB::RemoveRecord(int32_t id)
{
    const auto found = mMarkers.find(id);
    // An id without a marker still goes on to the base removal, so the record is dropped either
    // way.
    if (found != mMarkers.end()) {
        found->second->Destroy();
        DestroyObject(found->second);
        mMarkers.erase(found);
    }
    flexarray::RemoveRecord(id);
}

void LabelDB::ClearAll()
{
    DestroyMarkers();
    flexarray::ClearAll();
}

void LabelDB::DestroyMarkers()
{
    for (auto& [id, marker] : mMarkers) {
        marker->Destroy();
        DestroyObject(marker);
    }
    // The map is emptied after the loop, not during it, since erasing entries would disturb the
    // iteration; it also leaves no pointers to destroyed markers.
    mMarkers.clear();
}

void LabelDB::GetText(int32_t id, char* text, int32_t capacity) const
{
    if (!text || capacity <= 0)
        return;
    const LabelRecord* record = GetLabel(id);
    // The length is bounded by both the caller's buffer and the 40-character limit, so a record
    // without a terminator is never read past its field. A capacity of 10 gives at most 9
    // characters, and an unknown id gives an empty string.
    const size_t longest = std::min<size_t>(size_t(capacity - 1), size_t(LabelMarker::kTextLength));
    const size_t length = record ? strnlen(record->text, longest) : 0;
    if (record)
        std::memcpy(text, record->text, length);
    text[length] = '\0';
}

void LabelDB::ReseatInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    for (const auto& [id, marker] : mMarkers) {
        const int32_t x = int32_t(marker->GetTileX()), y = int32_t(marker->GetTileY());
        // All four edges belong to the rectangle. Positions are cut to whole tiles first, so a
        // label at 12.7 counts as tile 12.
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
            marker->DropToGround(0.0f);
    }
}

void LabelDB::LocalizeNames(const char* mapFileName, int32_t languageIndex)
{
    // German column 3, French 2, Italian 4, Spanish 5 of the table (English is column 1).
    static constexpr int32_t kColumn[5] = {0, 2, 1, 3, 4};
    if (!mapFileName || languageIndex < 1 || languageIndex > 4)
        return;
    std::string map(mapFileName);
    // Only the part from the last dot is cut off, so "Italy.map" becomes "Italy", and a name
    // without a dot stays whole.
    if (const size_t dot = map.rfind('.'); dot != std::string::npos)
        map.resize(dot);
    // The two tutorial maps use the rows of the Italy map.
    if (CompareTextIgnoringCase(map.c_str(), "Tutorial_1") == 0 || CompareTextIgnoringCase(map.c_str(), "Tutorial_2") == 0)
        map = "Italy";
    const int32_t column = kColumn[languageIndex];
    for (auto& [id, marker] : mMarkers) {
        LabelRecord* record = GetLabel(id);
        if (!record)
            continue;
        char text[LabelMarker::kTextLength + 1];
        GetText(id, text, int32_t(sizeof text));
        // A label is matched by its English name, ignoring case. Labels whose text is not in the
        // table, such as ones already renamed, keep what they have.
        for (const LabelNameRow& row : kLabelNames)
            if (CompareTextIgnoringCase(row.map, map.c_str()) == 0 && CompareTextIgnoringCase(row.names[0], text) == 0) {
                CopyLabelText(record->text, row.names[column], 39);
                break;
            }
    }
}

int32_t LabelDB::Save(int32_t slot)
{
    return SaveObjectBlock(*this, slot, {kTagStart, kTagObjects, kTagEnd}, [this](int32_t id) { return GetMarker(id); });
}

int32_t LabelDB::Load(int32_t slot)
{
    // The old markers go first, because they point to records the load is about to replace.
    DestroyMarkers();
    const int32_t read = LoadObjectBlock(
        *this, slot, kRecordSize,
        [this](int32_t id) {
            LabelMarker* marker = CreateObject<LabelMarker>();
            // Bind only attaches the record. Init would clear the label's loaded text and kind.
            marker->Bind(GetLabel(id));
            mMarkers[id] = marker;
            return marker;
        },
        [this](int32_t id, LabelMarker& marker) {
            LabelRecord* record = GetLabel(id);
            // The id is set again from the collection and the last text byte is forced to zero, so
            // neither depends on what the file held.
            record->id = id;
            record->text[LabelMarker::kTextLength] = '\0';
            marker.AddToLabelList();
        });
    if (read < 0) {
        LogLine("Map labels: damaged block refused");
        // Markers may already have been created before the damage was found, so both they and the
        // records are cleared while the negative result is passed on.
        ClearAll();
    }
    return read;
}
