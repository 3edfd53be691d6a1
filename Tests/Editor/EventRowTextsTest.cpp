// The lines the events page shows: conditions grouped from the left where AND and OR mix, with the
// names of their territories and cities (or the texts that say they are gone) and the signs of
// their units; effects by their value type with the timing suffix; the count line; references to
// condition variables with and without a display format.
#include "EventEditorFixture.h"

#include "Editor/EventRowTexts.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include "Economy/CityDB.h"

#include <cstring>

namespace {

// join ties a condition to the one before it, not to the next: 0 reads AND, 1 reads OR, and 2 ties
// it to nothing.
EventConditionFields Node(int32_t variable, uint8_t op, int32_t value, uint8_t join = 0, int32_t p1 = 0, int32_t p2 = 0)
{
    EventConditionFields node{};
    node.variable = variable;
    node.op = op;
    node.value = value;
    node.join = join;
    node.parameter1 = p1;
    node.parameter2 = p2;
    return node;
}

// Both delays default to -1, which gives a row without a timing suffix; 0 is a real figure there,
// as 0 years with 12 months reads "undone after 12 months".
EventEffectFields Change(int32_t effect, uint8_t operation, int32_t value, int32_t years = -1, int32_t months = -1)
{
    EventEffectFields node{};
    node.effect = effect;
    node.operation = operation;
    node.value = value;
    node.delayYears = years;
    node.delayMonths = months;
    return node;
}

class EventRowTextsTest : public EventEditorFixture {
protected:
    // Adds the nodes in the order given and takes the rows as strings before FreeLists, because
    // the list that GetConditions returns must still stand while the texts are made.
    std::vector<std::string> ConditionRows(std::initializer_list<EventConditionFields> nodes)
    {
        ScenarioEvent event;
        event.Init();
        for (const EventConditionFields& node : nodes)
            event.AddCondition(node);
        std::vector<std::string> rows = ConditionRowTexts(event.GetConditions());
        event.FreeLists();
        return rows;
    }
    // With no row this returns an empty string, so a wrong result fails the comparison instead of
    // reading past the end of an empty vector.
    std::string EffectRow(const EventEffectFields& node)
    {
        ScenarioEvent event;
        event.Init();
        event.AddEffect(0, node);
        const std::vector<std::string> rows = EffectRowTexts(event.GetEffects(0));
        event.FreeLists();
        return rows.empty() ? "" : rows[0];
    }
};

TEST_F(EventRowTextsTest, MixedJoinersReadGroupedFromTheLeft)
{
    // c has value 0 and so reads "not so", and its join of 1 puts OR at the end of the row before
    // it. a has join 2, as a first node has nothing before it.
    const EventConditionFields a = Node(128, 0, 1, 2), b = Node(128, 0, 1, 0), c = Node(128, 0, 0, 1), d = Node(128, 0, 1, 0);
    struct Case {
        const char* what;
        std::vector<EventConditionFields> nodes;
        std::vector<std::string> rows;
    };
    // Brackets appear where AND and OR mix. For a, b, c, d the joiners are AND, OR, AND, so the
    // rows read ((a AND b) OR c) AND d, with both opening brackets on the first row. With a, b, d
    // both joiners are AND and no bracket is written.
    const Case cases[] = {
        {"A and B or C and D",
         {a, b, c, d},
         {"(( Company Exists so AND", "Company Exists so ) OR", "Company Exists not so ) AND", "Company Exists so "}},
        {"A and B or C", {a, b, c}, {"( Company Exists so AND", "Company Exists so ) OR", "Company Exists not so "}},
        {"A and B and C", {a, b, d}, {"Company Exists so AND", "Company Exists so AND", "Company Exists so "}},
        {"A alone", {a}, {"Company Exists so "}},
        {"A then a node joined by nothing", {a, Node(128, 0, 1, 2)}, {"Company Exists so ", "Company Exists so "}},
    };
    for (const Case& c0 : cases) {
        ScenarioEvent event;
        event.Init();
        for (const EventConditionFields& node : c0.nodes)
            event.AddCondition(node);
        EXPECT_EQ(ConditionRowTexts(event.GetConditions()), c0.rows) << c0.what;
        event.FreeLists();
    }
}

TEST_F(EventRowTextsTest, ConditionRowsByKindComparisonAndUnit)
{
    struct Case {
        EventConditionFields node;
        const char* row;
    };
    // With operandSource 1 the value 39 is read as the row of another variable, so the text names
    // Counter One instead of an amount of money.
    EventConditionFields modifier = Node(14, 2, 39);
    modifier.operandSource = 1;
    // The comparison codes used here are 0 =, 1 !=, 2 >, 3 <, 4 >=, 6 highest and 7 lowest; the
    // last two drop the operand. Days are split at the thousands, but Year keeps 1850 whole. Rows
    // end in a blank that a joiner would follow, except Always, Never and the bare number.
    const Case cases[] = {
        {Node(-1, 0, 0), "Always"},
        {Node(-2, 0, 0), "Never"},
        {Node(14, 4, 500), "Company Cash >= $500 "},
        {Node(14, 3, 1250000), "Company Cash < $1,250,000 "},
        {Node(6, 0, 1850), "Year = 1850 "},
        {Node(1, 1, 1850), "Days Played != 1,850 "},
        {Node(14, 6, 0), "Company Cash highest "},
        {Node(14, 7, 0), "Company Cash lowest "},
        {modifier, "Company Cash > Counter One "},
        {Node(3, 0, 1), "Bridge Built so "},
        {Node(3, 0, 0), "Bridge Built not so "},
        // A row the tables lack (a damaged or older map): its number alone.
        {Node(950, 0, 1), "950"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConditionRows({c.node}), std::vector<std::string>{c.row}) << c.row;
}

TEST_F(EventRowTextsTest, ParametersNameTheirTerritoriesAndCitiesOrSayTheyAreGone)
{
    const int32_t coast = AddTerritory("Coast");
    const int32_t dale = Game().AddCity("Dale", 100.0f);
    const int32_t ford = Game().AddCity("Ford", 100.0f);
    struct Case {
        EventConditionFields node;
        const char* row;
    };
    // Rows 75 and 76 take their territory or city from the second parameter, and the 2 in the
    // first leaves no trace in the text. Row 863 reads both parameters as cities and has its own
    // wording when the second is gone.
    const Case cases[] = {
        {Node(75, 0, 1, 2, coast), "Owns Territory (%T : Coast) so "},
        {Node(75, 0, 1, 2, 90), "Owns Territory (90 : no such territory) so "},
        {Node(76, 0, 0, 2, dale), "Serves City (%D : Dale) not so "},
        {Node(863, 0, 1, 2, dale, ford), "Cities Joined (%D : Dale, %F : Ford) so "},
        {Node(863, 0, 1, 2, dale, 77), "Cities Joined (%D : Dale, 77 : no such second city) so "},
    };
    for (const Case& c : cases) {
        std::string row = c.row;
        // Ids are known at run time, so the marks are replaced here. Each mark is two characters
        // long and stands at most once in a row, so one find is enough.
        for (const auto& [mark, id] : {std::pair{"%T", coast}, std::pair{"%D", dale}, std::pair{"%F", ford}})
            if (const size_t at = row.find(mark); at != std::string::npos)
                row.replace(at, 2, std::to_string(id));
        EXPECT_EQ(ConditionRows({c.node}), std::vector<std::string>{row}) << c.row;
    }
    // The condition still holds the id that gave Dale above, so the row has to look it up again
    // and find the city gone.
    gpdCityDB->RemoveRecord(dale);
    EXPECT_EQ(ConditionRows({Node(76, 0, 1, 2, dale)}),
              std::vector<std::string>{"Serves City (" + std::to_string(dale) + " : no such city) so "})
        << "a deleted city";
}

TEST_F(EventRowTextsTest, EffectRowsByValueTypeAndTiming)
{
    NameIndustryEventRow(1, "Sawmill");
    // A placement shows its own fields in place of value: count as the size, x and y as the place
    // and radius as the amount.
    EventEffectFields area = Change(kFirstPlacementEffect + 1, kEffectPlacement, 0);
    area.count = 3;
    area.x = 12;
    area.y = 20;
    area.radius = 150;
    struct Case {
        EventEffectFields node;
        const char* row;
    };
    // A plus sign goes before the unit (+$5,000), while a negative amount has its minus after it
    // ($-250). Delays are written as stored: 12 months are not turned into a year, a part of 0 is
    // left out, and years of -1 drop the suffix even with 6 months set.
    const Case cases[] = {
        {Change(3, kEffectSwitch, 1), "Access on"},
        {Change(3, kEffectSwitch, 0), "Access off"},
        {Change(2, kEffectAdd, 5000), "Company Cash +$5,000"},
        {Change(2, kEffectAdd, -250), "Company Cash $-250"},
        {Change(55, kEffectAdd, 10), "Station Costs +10%"},
        {Change(16, kEffectSet, 40), "Track Allowance = 40"},
        {Change(2, kEffectSet, 0), "Company Cash = $0"},
        {area, "Place Sawmill: size 3 at 12, 20, amount 150"},
        {Change(39, kEffectAdd, 2, 0, 12), "Counter One +2, undone after 12 months"},
        {Change(39, kEffectAdd, 2, 3, 0), "Counter One +2, undone after 3 years"},
        {Change(39, kEffectAdd, 2, 2, 6), "Counter One +2, undone after 2 years and 6 months"},
        {Change(39, kEffectAdd, 2, -1, 6), "Counter One +2"},
        {Change(9999, kEffectAdd, 2), "9999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectRow(c.node), c.row);
}

TEST_F(EventRowTextsTest, TheCountLineMultipliesTheCasesOfEachScope)
{
    struct Case {
        uint8_t scope;
        int32_t company, player, territory, seats, flagged;
        const char* line;
    };
    // The scopes that are set give the factors, as 6 companies X 4 seats = 24; a scope of 0 leaves
    // "1 case" even with both radios chosen. Radio 20151 counts the seats but at least 1, while
    // 20153 gives 0 with one seat. Territory 0 counts the 3 flagged ones, and 7 counts as one.
    const Case cases[] = {
        {kScopeCompany | kScopePlayer, 20160, 20151, 0, 4, 0, "Cases: 6 companies X 4 players = 24"},
        {kScopeCompany, 20164, 0, 0, 4, 0, "Cases: 5 companies = 5"},
        {kScopeCompany, 20162, 0, 0, 4, 0, "Cases: 1 company = 1"},
        {kScopeCompany, 20161, 0, 0, 4, 0, "Cases: 1 case"},
        {kScopePlayer, 0, 20153, 0, 1, 0, "Cases: 0 player = 0"},
        {kScopePlayer, 0, 20151, 0, 0, 0, "Cases: 1 player = 1"},
        {kScopeTerritory, 0, 0, 0, 2, 3, "Cases: 3 territories = 3"},
        {kScopeTerritory, 0, 0, 99, 2, 3, "Cases: 1 case"},
        {kScopeTerritory | kScopeCompany, 20163, 0, 7, 2, 3, "Cases: 1 company X 1 territory = 1"},
        {0, 20160, 20151, 0, 4, 3, "Cases: 1 case"},
    };
    for (const Case& c : cases) {
        EventCountChoice choice;
        choice.companyRadio = c.company;
        choice.playerRadio = c.player;
        choice.territoryChoice = c.territory;
        choice.seatsInUse = c.seats;
        choice.flaggedTerritories = c.flagged;
        EXPECT_EQ(EventCountLine(c.scope, choice), c.line);
    }
}

TEST_F(EventRowTextsTest, AReferenceNamesTheVariableAndTheChosenFormat)
{
    RecordingDialog& dialog = Dialog();
    // The chooser lists the text variables by their order keys.
    dialog.answer = kDialogButtonFirst;
    dialog.listChoice = 0;
    const std::string first = MakeVariableReference();
    EXPECT_EQ(dialog.lastKind, kDialogYesNo);
    EXPECT_STREQ(dialog.lastText, "Insert which value?");
    ASSERT_FALSE(dialog.lastItems.empty());
    // Gives the position of a name in the list last shown, or -1 when it is missing. The cases
    // below choose by these positions, so they do not depend on how many variables are listed.
    const auto listed = [&](const char* name) {
        for (size_t n = 0; n < dialog.lastItems.size(); ++n)
            if (dialog.lastItems[n] == name)
                return int32_t(n);
        return -1;
    };
    EXPECT_EQ(listed("Company Exists"), -1) << "a variable texts may not name";
    EXPECT_EQ(listed("(none)"), -1) << "a row not in use";
    const int32_t days = listed("Days Played"), year = listed("Year"), bridge = listed("Bridge Built");
    ASSERT_GE(days, 0);
    ASSERT_GE(bridge, 0);
    EXPECT_LT(days, bridge);
    EXPECT_LT(bridge, year);
    EXPECT_EQ(first, "[" + dialog.lastItems[0] + "]");

    struct Case {
        int32_t item;
        int32_t answer;
        int32_t format;
        const char* reference;
    };
    // format is the index of the radio item: 0 gives the bare name, 3 adds ~~OnOff and 5 adds
    // ~~OpenClosed.
    const Case cases[] = {
        {days, kDialogButtonFirst, 0, "[Days Played]"},
        {days, kDialogButtonClosed, 0, ""},
        {bridge, kDialogButtonFirst, 3, "[Bridge Built~~OnOff]"},
        {bridge, kDialogButtonFirst, 0, "[Bridge Built]"},
        {bridge, kDialogButtonFirst, 5, "[Bridge Built~~OpenClosed]"},
    };
    for (const Case& c : cases) {
        dialog.Reset();
        dialog.answer = c.answer;
        dialog.listChoice = c.item;
        // The format question comes second and answers with its own index.
        struct FormatAnswer : MessageDialogPresenter {
            RecordingDialog& chooser;
            int32_t format;
            int32_t asked = 0;
            FormatAnswer(RecordingDialog& d, int32_t f) : chooser(d), format(f) {}
            int32_t Show(const char*, int32_t, char*, int32_t) override { return 0; }
            // Tells the two questions apart by radioMode: the format question is answered here,
            // and the list question goes on to the recording dialog with the answer set above.
            int32_t ShowRequest(const MessageDialogRequest& request) override
            {
                if (request.radioMode) {
                    ++asked;
                    EXPECT_EQ(request.kind, kDialogOk);
                    EXPECT_EQ(request.itemCount, 6);
                    EXPECT_STREQ(request.text, "Show as:");
                    *request.resultIndex = format;
                    // The cases still expect a reference after the second button, so the format
                    // comes from the index written through resultIndex and not from the button.
                    return kDialogButtonSecond;
                }
                return chooser.ShowRequest(request);
            }
            bool IsOpen() override { return false; }
            void RequestClose() override {}
        } presenter(dialog, c.format);
        // presenter lives for one turn of the loop, so the recording dialog must be put back
        // before the turn ends, or a pointer to a dead object would stay in place.
        SetMessageDialogPresenter(&presenter);
        EXPECT_EQ(MakeVariableReference(), c.reference) << c.reference;
        SetMessageDialogPresenter(&dialog);
        // The format is asked once for Bridge Built after the list is confirmed, and not at all
        // for Days Played.
        EXPECT_EQ(presenter.asked, c.item == bridge && c.answer == kDialogButtonFirst ? 1 : 0) << c.reference;
    }
}

} // namespace
