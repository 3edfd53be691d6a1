// The scenario events' database: adding and freeing events, firing a trigger and the saved block.
#include "World/EventDB.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/TextHelpers.h"
#include "World/ExactStreamReads.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <cstring>
#include <utility>
#include <vector>

// Keeps the scenario events as records of one size in a flexarray and runs them when a trigger
// fires. FireTrigger hands the trigger to RunPass, which evaluates the events in order 2; if one
// of them did something the share prices are recomputed, and a raised mRecheck leads to one
// further pass. An event's condition and effect lists live outside its record, so removing,
// clearing, saving and loading each deal with the lists as a step of their own beside the record
// bytes.
EventDB* gpdEventDB = nullptr;

namespace {

constexpr int32_t kEvaluationOrder = 2;

// Every record of a collection just read: its size, its texts terminated and its list words zero.
bool CheckLoadedRecords(EventDB& db)
{
    for (int32_t n = 0; n < db.Count(); ++n) {
        const int32_t id = db.IdAt(n, 0);
        // Must come before the GetEvent below, which gives null for a record of another size.
        if (db.GetLength(id) != EventDB::kRecordSize)
            return false;
        ScenarioEvent& event = *db.GetEvent(id);
        // The lists themselves come later, from the list block that Load reads with ReadLists.
        std::memset(event.listWords, 0, sizeof event.listWords);
        // A text that fills its whole field may arrive without an end, so the last byte of each is
        // forced to zero.
        event.name[ScenarioEvent::kNameLength] = 0;
        event.mainText[ScenarioEvent::kMainTextLength] = 0;
        for (auto& text : event.texts)
            text[ScenarioEvent::kTextLength] = 0;
    }
    return true;
}

} // namespace

// Load passes the same seven values to Init after a failure; the two must stay alike.
EventDB::EventDB() : flexarray(0, 0, 10, 20, 0, 1, 0) {}

EventDB::~EventDB()
{
    // Has to happen here: once the base destructor runs, virtual calls no longer reach this class
    // and the events' lists would leak.
    ClearAll();
}

int32_t EventDB::AddEvent(const char* name, int32_t key)
{
    ScenarioEvent event;
    event.Init();
    event.orderKey = key;
    CopyTextBounded(event.name, name ? name : "", ScenarioEvent::kNameLength);
    // The key goes into the record and into the index alike, and MoveInOrder later rewrites both
    // together.
    return AddRecord(&event, kRecordSize, key, 0);
}

void EventDB::RemoveRecord(int32_t id)
{
    // The lists go first, because they can only be reached through the record.
    if (ScenarioEvent* event = GetEvent(id))
        event->FreeLists();
    flexarray::RemoveRecord(id);
}

void EventDB::ClearAll()
{
    for (int32_t n = 0; n < Count(); ++n) {
        if (ScenarioEvent* event = GetEvent(IdAt(n, 0)))
            event->FreeLists();
    }
    flexarray::ClearAll();
}

ScenarioEvent* EventDB::GetAtPosition(int32_t n, int32_t order)
{
    return GetEvent(IdAt(n, order));
}

bool EventDB::MoveInOrder(int32_t id, int32_t step)
{
    if (!GetEvent(id) || (step != -1 && step != 1))
        return false;
    std::vector<int32_t> ids;
    ids.reserve(size_t(Count()));
    for (int32_t n = 0; n < Count(); ++n)
        ids.push_back(IdAt(n, kEvaluationOrder));
    const int32_t from = PositionOf(id, kEvaluationOrder);
    const int32_t to = from + step;
    if (to < 0 || to >= int32_t(ids.size()))
        return false;
    std::swap(ids[size_t(from)], ids[size_t(to)]);
    // Renumbered whole: keys taken over from a file need not be apart by one, and equal keys
    // would not swap at all.
    for (int32_t n = 0; n < int32_t(ids.size()); ++n)
        UnlinkFromIndex(ids[size_t(n)], kEvaluationOrder);
    for (int32_t n = 0; n < int32_t(ids.size()); ++n) {
        InsertIntoIndex(ids[size_t(n)], kEvaluationOrder, n);
        if (ScenarioEvent* event = GetEvent(ids[size_t(n)]))
            event->orderKey = n;
    }
    return true;
}

int32_t EventDB::CountUserEvents()
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const ScenarioEvent* event = GetAtPosition(n, 0);
        count += event && !event->generated ? 1 : 0;
    }
    return count;
}

int32_t EventDB::GetTriggerKind(int32_t id) const
{
    const ScenarioEvent* event = GetEvent(id);
    return event ? event->trigger : -1;
}

bool EventDB::RunPass(int32_t trigger, char* text, int32_t capacity)
{
    if (!gptGameSession || gptGameSession->preStart)
        return false;
    if (gptGameSetup && gptGameSetup->IsSandbox())
        return false;
    if (GetGameHost().IsEditorMode() && trigger != kTriggerLedger)
        return false;
    // The ids first: an effect may add events (reversals) while the pass runs, and those wait
    // for the next pass.
    std::vector<int32_t> ids;
    ids.reserve(size_t(Count()));
    for (int32_t n = 0; n < Count(); ++n)
        ids.push_back(IdAt(n, kEvaluationOrder));
    bool any = false;
    for (int32_t id : ids) {
        // Looked up afresh by id, so an event that left the collection during the pass is skipped.
        if (ScenarioEvent* event = GetEvent(id))
            any = event->Evaluate(trigger, text, capacity) != 0 || any;
    }
    return any;
}

void EventDB::FireTrigger(int32_t trigger, char* text, int32_t capacity)
{
    // Emptied before RunPass, which may return early; the caller then still gets a valid empty
    // text.
    if (text && capacity > 0)
        text[0] = 0;
    const bool any = RunPass(trigger, text, capacity);
    if (any && gpdCompanyDB) {
        for (int32_t n = 0; n < gpdCompanyDB->CountCompanies(); ++n) {
            if (Company* company = gpdCompanyDB->GetNthCompany(n))
                company->ComputeSharePrice(0, 1);
        }
    }
    // One re-check pass after a choice dialog. Its own choice dialogs set the flag again, which
    // is cleared after the pass: a repeating re-check event would otherwise loop for ever.
    if (mRecheck) {
        mRecheck = 0;
        // Without a buffer, so the caller's text holds only what the first pass collected.
        RunPass(kTriggerRecheck, nullptr, 0);
        mRecheck = 0;
    }
}

void EventDB::Save(int32_t slot)
{
    WriteStreamTag(slot, kTagStart);
    WriteStreamTag(slot, kBlockVersion);
    for (int32_t n = 0; n < Count(); ++n) {
        // Comes before flexarray::Save, which writes the records as they stand.
        if (ScenarioEvent* event = GetAtPosition(n, 0))
            event->EncodeTexts();
    }
    flexarray::Save(slot, 0);
    WriteStreamTag(slot, kTagLists);
    // Load walks the events in this same order 0, which is how each list block finds its event
    // again.
    for (int32_t n = 0; n < Count(); ++n) {
        if (ScenarioEvent* event = GetAtPosition(n, 0))
            event->WriteLists(slot);
    }
    WriteStreamTag(slot, kTagEnd);
}

int32_t EventDB::Load(int32_t slot)
{
    ClearAll();
    mRecheck = 0;
    ExactStreamReads in{slot};
    bool ok = in.Tag() && in.Tag();
    if (ok) {
        const int32_t records = flexarray::Load(slot, 0);
        // The layout is checked before CheckLoadedRecords touches the records; the && order
        // matters.
        ok = records >= 0 && RecordSize() == kFlexVariableSlot && !IsFixed() && CheckLoadedRecords(*this);
        in.total += records > 0 ? records : 0;
    }
    ok = ok && in.Tag();
    for (int32_t n = 0; ok && n < Count(); ++n) {
        ScenarioEvent* event = GetAtPosition(n, 0);
        // A missing event counts as a failure like a damaged list, and the loop stops there since
        // the start of the next block is no longer known.
        const int32_t bytes = event ? event->ReadLists(slot) : -1;
        ok = bytes >= 0;
        in.total += bytes > 0 ? bytes : 0;
    }
    ok = ok && in.Tag();
    if (!ok) {
        ClearAll();
        // The failed read may have left another record size or layout behind, so the settings of
        // the constructor are put back.
        Init(0, 0, 10, 20, 0, 1, 0);
        return -1;
    }
    return int32_t(in.total);
}
