// The scenario events' saved block: its layout byte for byte with the overlapping groups of an
// effect, the older list versions, the text markup in number form, the per-type rows re-bound by
// name, and damaged blocks refused.
#include "EventFixture.h"

#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "World/ScenarioEventTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Condition rows for cargos start at 131 in groups of 61, one row per cargo id. The third group
// starts at 131 + 122 = 253, so cargo 3 has row 256.
constexpr int32_t kDeliveredGroup = 131 + 61 * 2; // the company's cargo delivered this year

void Put(std::string& bytes, const void* data, size_t size)
{
    bytes.append(static_cast<const char*>(data), size);
}
// Copies the value as it lies in memory, so the expected bytes are those of a little-endian
// machine.
void PutInt(std::string& bytes, int32_t value)
{
    Put(bytes, &value, 4);
}
void PutByte(std::string& bytes, uint8_t value)
{
    Put(bytes, &value, 1);
}
// The name takes 100 bytes whatever its length, padded with zeros; it may have at most 99
// characters to leave room for the terminator.
void PutName(std::string& bytes, const char* name)
{
    char padded[100] = {};
    std::strcpy(padded, name);
    Put(bytes, padded, sizeof padded);
}

class ScenarioEventBlockTest : public EventFixture {
protected:
    // Cargo types of the names, with ids from 1.
    void AddCargoTypes(std::initializer_list<const char*> names)
    {
        // Clearing first makes the ids follow the order of the names, so "Coal" as the third name
        // is cargo 3. The tests compute their rows from these ids.
        gpdCargoTypeDB->ClearAll();
        for (const char* name : names) {
            CargoType type = {};
            std::strcpy(type.name, name);
            type.inUse = 1;
            const int32_t id = gpdCargoTypeDB->AddRecord(&type, 0, 0, 0);
            // The id is known only once the record is added, so it is written into the stored type
            // afterwards.
            gpdCargoTypeDB->GetType(id)->id = id;
        }
    }
    // The saved block of the events up to its list blocks (tag 20122 included).
    std::string RecordsPart()
    {
        // Cuts the end off a whole block by length alone. For one event with empty lists the end
        // is 36 bytes: 32 of lists and the closing tag 20123, whose little-endian bytes are
        // written out here.
        std::string bytes = SaveBlock();
        const std::string tail = ListsOfEmptyEvent() + std::string("\x9b\x4e\x00\x00", 4);
        return bytes.substr(0, bytes.size() - tail.size());
    }
    // Eight integers: list version 21103, no conditions, tag 20152, four effect lists of length 0
    // and tag 20153.
    static std::string ListsOfEmptyEvent()
    {
        std::string bytes;
        PutInt(bytes, 21103);
        PutInt(bytes, 0);
        PutInt(bytes, 20152);
        for (int32_t list = 0; list < 4; ++list)
            PutInt(bytes, 0);
        PutInt(bytes, 20153);
        return bytes;
    }
};

TEST_F(ScenarioEventBlockTest, TheListBlockHoldsConditionsAndEffectsWithTheirTypeNames)
{
    AddCargoTypes({"Passengers", "Mail", "Coal"});
    ScenarioEvent& event = AddEvent(1, kTriggerMonthStart, {});
    // Row 256 belongs to cargo 3, so its saved condition ends with the name "Coal" and takes 122
    // bytes. Row 7 belongs to no cargo, so the second condition has no name and takes 22.
    EventConditionFields condition = Condition(kDeliveredGroup + 3, 4, 10, 1);
    condition.parameter1 = 7;
    condition.parameter2 = 8;
    event.AddCondition(condition);
    event.AddCondition(Condition(7, 4, 1900));
    EventEffectFields effect = Effect(106 + 3, kEffectAdd, 5, -1, 2);
    // Nearly every byte of these fields differs from its neighbours, so a group written from the
    // wrong offset shows up in the comparison.
    effect.count = 3;
    effect.x = 0x1234;
    effect.y = 0x5678;
    effect.radius = 0x9ABC;
    effect.reserved[0] = 0xDE;
    effect.reserved[1] = 0xAD;
    effect.reserved[11] = 0x77;
    // List 2 of the four is used, which is why two zero counts come before the effect and one
    // after it.
    event.AddEffect(2, effect);

    std::string expected;
    PutInt(expected, 21103);
    PutInt(expected, 2);
    PutInt(expected, kDeliveredGroup + 3);
    PutByte(expected, 4);
    PutInt(expected, 0);
    PutInt(expected, 10);
    PutByte(expected, 1);
    PutInt(expected, 7);
    PutInt(expected, 8);
    PutName(expected, "Coal");
    PutInt(expected, 7);
    PutByte(expected, 4);
    PutInt(expected, 0);
    PutInt(expected, 1900);
    PutByte(expected, 0);
    PutInt(expected, 0);
    PutInt(expected, 0);
    PutInt(expected, 20152);
    PutInt(expected, 0);
    PutInt(expected, 0);
    PutInt(expected, 1);
    PutInt(expected, 106 + 3);
    PutInt(expected, 5);
    PutByte(expected, kEffectAdd);
    PutInt(expected, -1);
    PutInt(expected, 2);
    // Count, x and the first byte of y; x and y; y and radius; radius and two reserved bytes.
    const uint8_t groups[16] = {0x03, 0x34, 0x12, 0x78, 0x34, 0x12, 0x78, 0x56,
                                0x78, 0x56, 0xBC, 0x9A, 0xBC, 0x9A, 0xDE, 0xAD};
    // The groups are four-byte reads at offsets 0, 1, 3 and 5 of the packed fields count (1 byte),
    // x, y and radius (2 bytes each). The read at 5 takes radius BC 9A and runs on into DE AD, the
    // first two reserved bytes, which are then saved again with the whole reserved array.
    Put(expected, groups, sizeof groups);
    Put(expected, effect.reserved, sizeof effect.reserved);
    PutName(expected, "Coal");
    PutInt(expected, 0);
    PutInt(expected, 20153);
    PutInt(expected, 20123);

    const std::string saved = SaveBlock();
    ASSERT_GT(saved.size(), expected.size());
    int32_t head[2];
    std::memcpy(head, saved.data(), sizeof head);
    EXPECT_EQ(head[0], 20121);
    EXPECT_EQ(head[1], 1001);
    // Only the end is compared byte for byte, since the event's record comes before its lists.
    EXPECT_EQ(saved.substr(saved.size() - expected.size()), expected);

    ASSERT_GT(LoadBlock(saved), 0);
    const ScenarioEvent& loaded = *gpdEventDB->GetAtPosition(0, 0);
    const EventEffect* node = loaded.GetEffects(2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(+node->count, 3);
    EXPECT_EQ(+node->x, 0x1234);
    EXPECT_EQ(+node->y, 0x5678);
    EXPECT_EQ(+node->radius, 0x9ABC);
    EXPECT_EQ(std::memcmp(node->reserved, effect.reserved, sizeof effect.reserved), 0);
    // Saving the loaded events again must give the same block, which also covers the fields not
    // checked one by one.
    EXPECT_EQ(SaveBlock(), saved);
}

TEST_F(ScenarioEventBlockTest, OlderListVersionsLeaveOutParametersAndPlacement)
{
    AddEvent(1, kTriggerMonthStart, {});
    // Taken once before the loop, because each LoadBlock below replaces the event it is made from.
    const std::string records = RecordsPart();
    struct Case {
        int32_t version;
        bool parameters;
        bool placement;
    } const cases[] = {{21100, false, false}, {21101, false, true}, {21102, true, true}};
    for (const Case& c : cases) {
        std::string bytes = records;
        PutInt(bytes, c.version);
        PutInt(bytes, 1);
        PutInt(bytes, 7);
        PutByte(bytes, 4);
        PutInt(bytes, 0);
        PutInt(bytes, 1900);
        PutByte(bytes, 0);
        // Version 21102 is the first here with the two parameters. In the older ones they are
        // absent from the bytes and must load as 0.
        if (c.parameters) {
            PutInt(bytes, 5);
            PutInt(bytes, 6);
        }
        PutInt(bytes, 20152);
        PutInt(bytes, 1);
        PutInt(bytes, 39);
        PutInt(bytes, 2);
        PutByte(bytes, kEffectAdd);
        PutInt(bytes, -1);
        PutInt(bytes, -1);
        if (c.placement) {
            const uint8_t groups[28] = {9, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 2, 0};
            // The 16 bytes of groups and 12 reserved bytes overlap when loaded, so they must be
            // applied in order. The group 9 0 0 0 sets count to 9 and clears x, then 4 0 0 0 sets
            // x to 4 and clears y, and so on up to radius 2. In reverse order the zeros would wipe
            // out the later fields.
            Put(bytes, groups, sizeof groups);
        }
        for (int32_t list = 1; list < 4; ++list)
            PutInt(bytes, 0);
        PutInt(bytes, 20153);
        PutInt(bytes, 20123);
        // A result equal to the block's size shows that the reader took exactly the fields of that
        // version, with none skipped or read twice.
        ASSERT_EQ(LoadBlock(bytes), int32_t(bytes.size())) << "version " << c.version;
        const ScenarioEvent& event = *gpdEventDB->GetAtPosition(0, 0);
        const EventCondition* condition = event.GetConditions();
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(+condition->value, 1900);
        EXPECT_EQ(+condition->parameter1, c.parameters ? 5 : 0);
        EXPECT_EQ(+condition->parameter2, c.parameters ? 6 : 0);
        const EventEffect* effect = event.GetEffects(0);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(+effect->value, 2);
        EXPECT_EQ(+effect->count, c.placement ? 9 : 0);
        EXPECT_EQ(+effect->x, c.placement ? 4 : 0);
        EXPECT_EQ(+effect->y, c.placement ? 5 : 0);
        EXPECT_EQ(+effect->radius, c.placement ? 2 : 0);
    }
}

TEST_F(ScenarioEventBlockTest, VariableTokensAreStoredAsNumbersAndShownWithTheNamesOfTheLanguage)
{
    ScenarioEvent& event = AddEvent(1, kTriggerMonthStart, {Condition(7, 4, 1900)});
    // Names are matched without regard to case and come back in the table's spelling. A variable
    // is stored as 10000 plus its row, so Current Year, row 7, becomes 10007; the format after ~~
    // is numbered from 20000. A token of no known name keeps its text.
    std::strcpy(event.mainText, "Cash [company cash~~money] in [Current Year] [Unknown]");
    std::strcpy(event.texts[0], "[Current Month~~YesNo]");
    const std::string saved = SaveBlock();
    EXPECT_NE(saved.find("Cash [10014~~20001] in [10007] [Unknown]"), std::string::npos);
    EXPECT_NE(saved.find("[10008~~20002]"), std::string::npos);
    // The live texts go back to names after the save.
    EXPECT_STREQ(event.mainText, "Cash [Company Cash~~Money] in [Current Year] [Unknown]");

    ASSERT_GT(LoadBlock(saved), 0);
    EXPECT_STREQ(gpdEventDB->GetAtPosition(0, 0)->mainText, "Cash [Company Cash~~Money] in [Current Year] [Unknown]");
    EXPECT_STREQ(gpdEventDB->GetAtPosition(0, 0)->texts[0], "[Current Month~~YesNo]");
}

TEST_F(ScenarioEventBlockTest, ConvertingMarkupKeepsTheTextWithinItsField)
{
    char text[24];
    // With its terminator this text fills the 24 bytes exactly, and the number form is shorter.
    std::strcpy(text, "[Current Year~~Money]ab");
    ConvertTextMarkup(text, int32_t(sizeof text), MarkupDirection::ToNumbers);
    EXPECT_STREQ(text, "[10007~~20001]ab");
    char tiny[12];
    // The name form would need 17 characters, but the field holds 11 and a terminator, so the
    // result is cut in the middle of the name.
    std::strcpy(tiny, "[10007]xyz");
    ConvertTextMarkup(tiny, int32_t(sizeof tiny), MarkupDirection::ToNames);
    EXPECT_STREQ(tiny, "[Current Ye");
    // Numbers outside the variable rows stay.
    char other[32];
    // Row 901 lies beyond the table, 9999 is below the first number, and x10007 is not a plain
    // number.
    std::strcpy(other, "[10901] [9999] [x10007]");
    ConvertTextMarkup(other, int32_t(sizeof other), MarkupDirection::ToNames);
    EXPECT_STREQ(other, "[10901] [9999] [x10007]");
}

TEST_F(ScenarioEventBlockTest, PerCargoRowsFollowTheirCargoByName)
{
    AddCargoTypes({"Passengers", "Mail", "Coal"});
    ScenarioEvent& event = AddEvent(1, kTriggerMonthStart, {Condition(kDeliveredGroup + 3, 4, 10)},
                                    {Effect(180 + 3, kEffectAdd, 5)});
    (void)event;
    const std::string saved = SaveBlock();
    // The new game numbers its cargos otherwise.
    AddCargoTypes({"Mail", "Passengers", "Grain", "Wood", "Coal"});
    // Coal was cargo 3 and is now cargo 5, so the rows move from 256 to 258 and from 183 to 185.
    // The saved name decides the new row, not the saved number.
    ASSERT_GT(LoadBlock(saved), 0);
    const ScenarioEvent& loaded = *gpdEventDB->GetAtPosition(0, 0);
    EXPECT_EQ(+loaded.GetConditions()->variable, kDeliveredGroup + 5);
    EXPECT_EQ(+loaded.GetEffects(0)->effect, 180 + 5);
    // A cargo that is not there leaves the rows as saved.
    AddCargoTypes({"Mail"});
    ASSERT_GT(LoadBlock(saved), 0);
    EXPECT_EQ(+gpdEventDB->GetAtPosition(0, 0)->GetConditions()->variable, kDeliveredGroup + 3);
}

TEST_F(ScenarioEventBlockTest, ACargoBeyondTheConditionGroupKeepsTheConditionRow)
{
    // Cargo 64 has an effect row but no row in a condition group of 61.
    std::string names[64];
    for (int32_t n = 0; n < 64; ++n)
        names[n] = "Cargo" + std::to_string(n + 1);
    gpdCargoTypeDB->ClearAll();
    AddCargoTypes({"Coal"});
    AddEvent(1, kTriggerMonthStart, {Condition(kDeliveredGroup + 1, 4, 10)}, {Effect(106 + 1, kEffectAdd, 5)});
    const std::string saved = SaveBlock();
    gpdCargoTypeDB->ClearAll();
    // Sixty-three other cargos come first so that Coal gets id 64, which the assertion below makes
    // sure of.
    for (int32_t n = 0; n < 63; ++n) {
        CargoType type = {};
        std::strcpy(type.name, names[n].c_str());
        const int32_t id = gpdCargoTypeDB->AddRecord(&type, 0, 0, 0);
        gpdCargoTypeDB->GetType(id)->id = id;
    }
    CargoType coal = {};
    std::strcpy(coal.name, "Coal");
    const int32_t coalId = gpdCargoTypeDB->AddRecord(&coal, 0, 0, 0);
    gpdCargoTypeDB->GetType(coalId)->id = coalId;
    ASSERT_EQ(coalId, 64);
    ASSERT_GT(LoadBlock(saved), 0);
    const ScenarioEvent& loaded = *gpdEventDB->GetAtPosition(0, 0);
    // Row 253 + 64 = 317 would already belong to cargo 3 of the next group, so the condition keeps
    // row 254. The effect group starting at 106 has room, and its row moves to 170.
    EXPECT_EQ(+loaded.GetConditions()->variable, kDeliveredGroup + 1);
    EXPECT_EQ(+loaded.GetEffects(0)->effect, 106 + 64);
}

TEST_F(ScenarioEventBlockTest, DamagedBlocksAreRefusedAndLeaveNoEvents)
{
    AddEvent(1, kTriggerMonthStart, {Condition(7, 4, 1900)}, {Effect(39, kEffectAdd, 25)});
    AddEvent(2, kTriggerMonthEnd, {Condition(8, 0, 3)});
    const std::string saved = SaveBlock();
    // Cuts the block at every seventh length from 0 up. Each cut must be refused as a whole, with
    // no events left from the part that could be read.
    for (size_t size = 0; size < saved.size(); size += 7) {
        EXPECT_EQ(LoadBlock(saved.substr(0, size)), -1) << "cut at " << size;
        EXPECT_EQ(+gpdEventDB->Count(), 0);
    }
    // A condition count that the bytes left cannot hold.
    const std::string records = RecordsPart();
    std::string counted = records;
    PutInt(counted, 21103);
    PutInt(counted, 0x7FFFFFFF);
    EXPECT_EQ(LoadBlock(counted + std::string(64, '\0')), -1);
    // A record of another size than an event's.
    gpdEventDB->ClearAll();
    const std::string shortRecord(100, 'x');
    gpdEventDB->AddRecord(shortRecord.data(), int32_t(shortRecord.size()), 1, 0);
    EXPECT_EQ(LoadBlock(SaveBlock()), -1);
    EXPECT_EQ(+gpdEventDB->Count(), 0);
    // The collection takes events again afterwards.
    EXPECT_GT(gpdEventDB->AddEvent("Again", 1), 0);
}

TEST_F(ScenarioEventBlockTest, LoadedTextsAreTerminatedWithinTheirFields)
{
    ScenarioEvent& event = AddEvent(1, kTriggerMonthStart, {Condition(7, 4, 1900)});
    // Each field is filled to its last byte, so the saved texts have no terminator of their own
    // and the loader has to set one.
    std::memset(event.name, 'n', sizeof event.name);
    std::memset(event.mainText, 'm', sizeof event.mainText);
    std::memset(event.texts, 't', sizeof event.texts);
    ASSERT_GT(LoadBlock(SaveBlock()), 0);
    const ScenarioEvent& loaded = *gpdEventDB->GetAtPosition(0, 0);
    // The lengths show where the terminators land: at index 199 of the name, 800 of the main text
    // and 200 of each further text.
    EXPECT_EQ(std::strlen(loaded.name), 199u);
    EXPECT_EQ(std::strlen(loaded.mainText), 800u);
    for (const auto& text : loaded.texts)
        EXPECT_EQ(std::strlen(text), 200u);
}

} // namespace
