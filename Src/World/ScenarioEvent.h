#pragma once
// A scripted event of the scenario (`ScenarioEvent`): a trigger, a list of conditions over the game
// state, four lists of effects and six texts. The record is one 2,191-byte variable record of
// gpdEventDB, saved byte for byte. Where the record held its five list pointers it holds five
// 32-bit words that are always zero: the live lists are kept beside the record, found by its
// address, and travel in files as the list blocks that follow the records.
//
// Main thread only.

#include <cstddef>
#include <cstdint>

struct Company;
struct Player;
struct Territory;

#pragma pack(push, 1)
// The stored part of a condition node: the 22 bytes a list block holds, and a spare word.
struct EventConditionFields {
    int32_t variable;      // -1: always true (widens the scope to all); -2: always false
    uint8_t op;            // 0 =, 1 !=, 2 >, 3 <, 4 >=, 5 <=, 6 highest, 7 lowest
    int32_t operandSource; // 0: the value is the operand; else the value is a modifier number
    int32_t value;
    uint8_t join; // 0 and, 1 or, 2 replace
    int32_t parameter1; // a territory or city id
    int32_t parameter2; // a second city id
    int32_t spare;
};

// The stored part of an effect node. Its saved form copies four 4-byte groups starting at count,
// x, y and radius, which overlap one another and the reserved bytes.
struct EventEffectFields {
    int32_t effect; // a row of the effect table and the modifier number
    int32_t value;
    uint8_t operation;   // 1 switch, 2 add, 4 set
    int32_t delayYears;  // -1 none
    int32_t delayMonths; // -1 none
    uint8_t count;       // buildings to place
    uint16_t x;          // a map cell
    uint16_t y;
    uint16_t radius; // cells
    uint8_t reserved[12];
};
#pragma pack(pop)
static_assert(sizeof(EventConditionFields) == 26);
static_assert(offsetof(EventConditionFields, parameter2) == 18);
static_assert(sizeof(EventEffectFields) == 36);
static_assert(offsetof(EventEffectFields, count) == 17);
static_assert(offsetof(EventEffectFields, x) == 18);
static_assert(offsetof(EventEffectFields, y) == 20);
static_assert(offsetof(EventEffectFields, radius) == 22);
static_assert(offsetof(EventEffectFields, reserved) == 24);

// The live nodes: singly linked heap nodes owned by their event's lists.
struct EventCondition : EventConditionFields {
    EventCondition* next;
};
struct EventEffect : EventEffectFields {
    EventEffect* next;
};

constexpr int32_t kEffectListCount = 4;

// The lists of one event.
struct EventLists {
    EventCondition* conditions;
    EventEffect* effects[kEffectListCount];
};

// Presentations of the main text.
constexpr uint8_t kPresentDialog = 0;
constexpr uint8_t kPresentChoice = 1;
constexpr uint8_t kPresentNewspaper = 2;
constexpr uint8_t kPresentTicker = 3;
constexpr uint8_t kPresentLedger = 4;

// Triggers.
constexpr int32_t kTriggerYearStart = 0;
constexpr int32_t kTriggerYearEnd = 1;
constexpr int32_t kTriggerMonthStart = 2;
constexpr int32_t kTriggerMonthEnd = 3;
constexpr int32_t kTriggerWeekStart = 4;
constexpr int32_t kTriggerWeekEnd = 5;
constexpr int32_t kTriggerBuilt = 6;
constexpr int32_t kTriggerCompanyFounded = 7;
constexpr int32_t kTriggerScenarioStart = 8;
constexpr int32_t kTriggerLedger = 9;
constexpr int32_t kTriggerRecheck = 10;

// Filters.
constexpr int32_t kTerritoryFilterAll = 0;
constexpr int32_t kTerritoryFilterNone = 99;
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterHuman = 2;
constexpr uint8_t kFilterComputer = 3;
constexpr uint8_t kFilterOne = 99;

// The whole scope of a generated event or of a node with variable -1.
constexpr uint8_t kScopeAll = 127;

#pragma pack(push, 1)
struct ScenarioEvent {
    static constexpr int32_t kNameLength = 199;
    static constexpr int32_t kMainTextLength = 800;
    static constexpr int32_t kTextLength = 200;
    static constexpr int32_t kTextCount = 5;

    uint32_t listWords[5]; // always 0: the lists live beside the record
    int32_t orderKey;           // the key of order 2, and the event's number
    char name[kNameLength + 1];
    char mainText[kMainTextLength + 1];
    char texts[kTextCount][kTextLength + 1]; // 0 newspaper headline, 1..4 the choices
    uint8_t presentation;
    uint8_t trigger;
    int32_t territoryFilter; // 0 every territory, 99 none, else that id
    uint8_t gameMode;        // 0 single player only, 1 multiplayer only, else both
    int32_t once;
    uint8_t companyFilter; // 0 none, 2 human chairman, 3 computer chairman, 99 the company id, else every
    uint8_t playerFilter;  // 0 none, 2 human, 3 computer, 99 the player id, else every
    uint8_t listTargets[kEffectListCount];
    int32_t listStamps[kEffectListCount];
    int32_t listTerritories[kEffectListCount];
    int32_t done;
    int32_t evaluationCount;
    int32_t firingCount;
    uint8_t generated; // made by the game itself (a reversal)
    int32_t companyId;
    int32_t playerId;
    uint8_t reserved[91];

    // The defaults of a new event: empty texts, territory filter and list territories -1, every
    // other field 0.
    void Init();

    // The live lists (null when empty).
    EventCondition* GetConditions() const;
    EventEffect* GetEffects(int32_t list) const;
    // Appends a copy of the fields; the new node, or null.
    EventCondition* AddCondition(const EventConditionFields& fields);
    EventEffect* AddEffect(int32_t list, const EventEffectFields& fields);
    // Unlinks and frees the node of the list; nothing for a node the list does not hold.
    void RemoveCondition(const EventCondition* node);
    void RemoveEffect(int32_t list, const EventEffect* node);
    // Frees every condition node and empties the list.
    void FreeConditions();
    void FreeLists();

    // Evaluates the event for the trigger (1 when an effect list did something); `text` collects
    // the texts of presentations 3 and 4.
    int32_t Evaluate(int32_t trigger, char* text, int32_t capacity);
    // Applies one effect list to the objects its target selector chooses (1 when an object got
    // its effects).
    int32_t ApplyEffectList(Territory* territory, Company* company, Player* player, int32_t list);
    // Adds the generated event that reverts a timed effect at the first month boundary after its
    // delay.
    void ScheduleReversal(const EventEffect& node, Territory* territory, Company* company, Player* player);
    // Shows the main text; the choice of a choice dialog, else 0. The composed text of
    // presentations 3 and 4 is handed back in `composed` (capacity bytes).
    int32_t PresentText(Territory* territory, Company* company, Player* player, char* composed,
                        int32_t capacity, int32_t endOfGame);

    // The scope bits of the conditions' variables; 127 for a generated event or a node -1, 0 at a
    // node with another negative index.
    uint8_t GetConditionScope() const;
    // The target bits of the list's effects; with `check`, rows that can also act on the game need
    // no object.
    uint8_t GetEffectScope(int32_t list, int32_t check) const;
    int32_t NeedsCompany() const;
    int32_t NeedsPlayer() const;
    int32_t NeedsTerritory() const;
    int32_t NeedsAnyScope() const;
    int32_t HasGameEndingEffect() const;
    // Copies everything but the order key, name, counters, done and generated flags and the ids,
    // with exact copies of the lists.
    void CopyFrom(const ScenarioEvent& other);
    // 1 when there is nothing to report; the report goes into `report` (capacity bytes) when given.
    int32_t Validate(char* report, int32_t capacity) const;

    // The text markup: variable names in tokens become 10000 + row and format names 20000 + format
    // (towards numbers), or back.
    void EncodeTexts();
    void DecodeTexts();

    // The list block that follows the records in the saved form. Read gives the bytes read, or -1
    // for a block that ends early or counts more nodes than the stream holds (the lists are then
    // empty).
    void WriteLists(int32_t slot);
    int32_t ReadLists(int32_t slot);

private:
    bool NeedsScopeBit(uint8_t bit, bool filterSet) const;
};
#pragma pack(pop)
static_assert(sizeof(ScenarioEvent) == 2191);
static_assert(offsetof(ScenarioEvent, orderKey) == 20);
static_assert(offsetof(ScenarioEvent, name) == 24);
static_assert(offsetof(ScenarioEvent, mainText) == 224);
static_assert(offsetof(ScenarioEvent, texts) == 1025);
static_assert(offsetof(ScenarioEvent, presentation) == 2030);
static_assert(offsetof(ScenarioEvent, trigger) == 2031);
static_assert(offsetof(ScenarioEvent, territoryFilter) == 2032);
static_assert(offsetof(ScenarioEvent, gameMode) == 2036);
static_assert(offsetof(ScenarioEvent, once) == 2037);
static_assert(offsetof(ScenarioEvent, companyFilter) == 2041);
static_assert(offsetof(ScenarioEvent, playerFilter) == 2042);
static_assert(offsetof(ScenarioEvent, listTargets) == 2043);
static_assert(offsetof(ScenarioEvent, listStamps) == 2047);
static_assert(offsetof(ScenarioEvent, listTerritories) == 2063);
static_assert(offsetof(ScenarioEvent, done) == 2079);
static_assert(offsetof(ScenarioEvent, evaluationCount) == 2083);
static_assert(offsetof(ScenarioEvent, firingCount) == 2087);
static_assert(offsetof(ScenarioEvent, generated) == 2091);
static_assert(offsetof(ScenarioEvent, companyId) == 2092);
static_assert(offsetof(ScenarioEvent, playerId) == 2096);
static_assert(offsetof(ScenarioEvent, reserved) == 2100);

// Markup conversion of one text of `capacity` bytes.
enum class MarkupDirection { ToNumbers, ToNames };
void ConvertTextMarkup(char* text, int32_t capacity, MarkupDirection direction);
