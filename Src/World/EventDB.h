#pragma once
// The scenario events (gpdEventDB): variable records (heap copies of 2,191-byte ScenarioEvent
// records), initial capacity 10, growth 20, order 2 kept by the event's order key (the evaluation
// order). Owned by the world map. Each record's condition and effect lists are freed with it.
//
// Saved block: int32 tag 20121 and 1001, the collection as flexarray::Save writes it (texts in
// number form), tag 20122, the list block of every event by ascending id, tag 20123.
//
// Main thread only.

#include "Engine/Core/FlexArray.h"
#include "World/ScenarioEvent.h"

#include <cstdint>

class EventDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = int32_t(sizeof(ScenarioEvent));
    static constexpr int32_t kTagStart = 20121;
    static constexpr int32_t kBlockVersion = 1001;
    static constexpr int32_t kTagLists = 20122;
    static constexpr int32_t kTagEnd = 20123;

    EventDB();
    ~EventDB() override;

    // The event of the id; null for a free id or a record of another size.
    ScenarioEvent* GetEvent(int32_t id) const
    {
        return GetLength(id) == kRecordSize ? static_cast<ScenarioEvent*>(GetById(id)) : nullptr;
    }
    // A new event of the name (cut to 199 characters) under the order key; its id (0 when none
    // could be added).
    int32_t AddEvent(const char* name, int32_t key);
    void RemoveRecord(int32_t id) override;
    void ClearAll() override;
    ScenarioEvent* GetAtPosition(int32_t n, int32_t order);
    // Swaps the event with its neighbour in the evaluation order (step -1 the one before, +1 the
    // one after); the order's keys and the events' order keys become their positions 0, 1, ...
    // False at the first or last place or for an id not in use.
    bool MoveInOrder(int32_t id, int32_t step);
    // Events not made by the game itself.
    int32_t CountUserEvents();

    // Evaluates every event for the trigger, in evaluation order. A given text buffer is emptied
    // first and collects the texts of the events shown in the ticker or the ledger, one a line.
    void FireTrigger(int32_t trigger, char* text = nullptr, int32_t capacity = 0);
    // The trigger kind of the event, -1 when there is no such event.
    int32_t GetTriggerKind(int32_t id) const;

    // Set when a choice dialog was shown: the firing then runs one re-check pass.
    void SetRecheck() { mRecheck = 1; }
    int32_t GetRecheck() const { return mRecheck; }

    void Save(int32_t slot);
    // Bytes read, or -1 for a damaged block (the collection is then empty): a record of another
    // size, a count beyond the bytes left or a block that ends early.
    int32_t Load(int32_t slot);

private:
    // One pass over the events; true when an effect list did something.
    bool RunPass(int32_t trigger, char* text, int32_t capacity);

    int32_t mRecheck = 0;
};

extern EventDB* gpdEventDB;
