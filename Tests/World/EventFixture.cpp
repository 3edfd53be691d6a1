/*
 * Builds scenario events on a running session and carries their saved block to and from bytes.
 * Condition and Effect produce plain records, which AddEvent attaches to a new event in the global
 * event database. SaveBlock and LoadBlock work on that same database, so a test can save, change
 * the events and read the block back. The databases are reached through global pointers, so the
 * session must be constructed before any fixture method runs.
 */
#include "EventFixture.h"

#include "Engine/Core/FileStream.h"
#include "World/GameSession.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

EventConditionFields Condition(int32_t variable, uint8_t op, int32_t value, uint8_t join)
{
    // Zeroed first, so a field that is not set below has a fixed value in every test.
    EventConditionFields fields = {};
    fields.variable = variable;
    fields.op = op;
    fields.value = value;
    fields.join = join;
    return fields;
}

EventEffectFields Effect(int32_t row, uint8_t operation, int32_t value, int32_t delayYears, int32_t delayMonths)
{
    EventEffectFields fields = {};
    fields.effect = row;
    fields.operation = operation;
    fields.value = value;
    fields.delayYears = delayYears;
    fields.delayMonths = delayMonths;
    return fields;
}

const LanguageEntries& EventTestTexts()
{
    // Built at the first call and kept to the end of the program, so the returned reference stays
    // valid.
    static const LanguageEntries texts = {
        {2221, "Current Year"}, {2222, "Current Month"}, {2228, "Company Cash"}, {2338, "Company Name"},
        {2241, "Counter A"},    {2342, "Has Company"},   {2832, "Plain"},        {2833, "Money"},
        {2834, "YesNo"},        {2835, "OnOff"},         {2836, "Open"},         {2837, "Allowed"},
        {2838, "Yes"},          {2839, "No"},            {2840, "On"},           {2841, "Off"},
        {213, "Undo %1"},       {1742, "true"},          {1743, "false"},        {2776, "Delivered"},
    };
    return texts;
}

EventFixture::EventFixture() : EventFixture(EventTestTexts()) {}

EventFixture::EventFixture(const LanguageEntries& texts) : fixture(texts), session(fixture.Session())
{
    // Runs in the constructor's body, when the fixture member already has its texts.
    FillScenarioEventDisplayNames();
}

// The returned reference points at the database's own event, so a test can change further fields
// after the call.
ScenarioEvent& EventFixture::AddEvent(int32_t key, uint8_t trigger, std::initializer_list<EventConditionFields> conditions,
                                      std::initializer_list<EventEffectFields> effects)
{
    const int32_t id = gpdEventDB->AddEvent("Test event", key);
    ScenarioEvent& event = *gpdEventDB->GetEvent(id);
    event.trigger = trigger;
    event.gameMode = 2;
    event.companyFilter = 1;
    event.playerFilter = 1;
    event.territoryFilter = 0;
    for (const EventConditionFields& condition : conditions)
        event.AddCondition(condition);
    for (const EventEffectFields& effect : effects)
        event.AddEffect(0, effect);
    return event;
}

Territory& EventFixture::AddTerritory()
{
    Territory& territory = *gpdTerritoryDB->GetTerritory(fixture.AddTerritory());
    territory.cellCount = 10;
    return territory;
}

std::string EventFixture::SaveBlock() const
{
    const int32_t slot = OpenStream("data\\events.bin", kStreamWriteMemory, 1 << 16, 0);
    EXPECT_GE(slot, 0);
    gpdEventDB->Save(slot);
    const FileSlot& s = gFileSlots[slot];
    // Copied with an explicit length, because the block is binary and may hold zero bytes, and
    // before the release, because the buffer belongs to the slot.
    std::string bytes(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return bytes;
}

// The bytes go through a file in the fixture's folder, which is then opened as a memory stream for
// reading.
int32_t EventFixture::LoadBlock(const std::string& bytes)
{
    fixture.Folder().Write("data/events_in.bin", bytes);
    const int32_t slot = OpenStream("data\\events_in.bin", kStreamReadMemory, 0, 0);
    EXPECT_GE(slot, 0);
    const int32_t result = gpdEventDB->Load(slot);
    CloseStream(slot);
    return result;
}
