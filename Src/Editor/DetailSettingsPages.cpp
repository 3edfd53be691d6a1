// The detail window's settings pages: the scenario's description, years and briefings (page 0),
// the price factor and rates with the price projection (5), the scenario options (8), the twelve
// port definitions (9) and the two settings of the computer players (10).
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorDetailPages.h"
#include "Editor/EditorTexts.h"
#include "Editor/ScenarioSettings.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"
#include "Rail/TrackDB.h"
#include "World/ForEachRecord.h"
#include "World/GameSession.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Page 0.
constexpr int32_t kDescription = 23401;
constexpr int32_t kFirstYear = 23402;
constexpr int32_t kLastYear = 23403;
constexpr int32_t kStartYear = 23404;
constexpr int32_t kSingleBriefing = 23405;
constexpr int32_t kScenarioFlag = 23406;
constexpr int32_t kMultiBriefing = 23407;
constexpr int32_t kShowSingle = 23409;
constexpr int32_t kShowMulti = 23410;
constexpr int32_t kBriefingCaption = 23411;
constexpr int32_t kSecondFlag = 23412;
constexpr int32_t kDescriptionLength = 600;
constexpr int32_t kBriefingLength = 3000;

// Page 5.
constexpr int32_t kFactorSlider = 23501;
constexpr int32_t kFactorLabel = 23502;
constexpr int32_t kFirstRateSlider = 23503; // every second id, labels between
// The ids 23503 to 23520 before this one hold nine pairs of slider and label. A tenth rate would
// collide with the projection.
constexpr int32_t kProjection = 23521;
constexpr float kProjectionRow = 0.0275f;

// Page 8.
constexpr int32_t kOptionsTitle = 43000;
constexpr int32_t kOptionsList = 43002;
constexpr int32_t kAllOptionsOn = 43003;
constexpr int32_t kAllOptionsOff = 43004;
constexpr int32_t kNumberLabel = 43005;
constexpr int32_t kNumberHint = 43006;
constexpr int32_t kOptionNumber = 43007;
constexpr int32_t kOptionNumberPanel = 43008;
constexpr int32_t kFirstOptionBox = 44000;
constexpr int32_t kLastOptionBox = 44999;

// Page 9.
constexpr int32_t kPortList = 23000;
constexpr int32_t kRenamePort = 23001;
constexpr int32_t kPreviousPort = 23002;
constexpr int32_t kNextPort = 23003;
constexpr int32_t kFigureLabel = 23004;
constexpr int32_t kFigureHint = 23005;
constexpr int32_t kFigure = 23006;
constexpr int32_t kFigurePanel = 23007;
// Each trade row has its own set of these controls, with the id being the base plus the row. The
// bases end in 0 and lie at least ten apart, so id % 10 gives the row back; this works for at most
// ten trade rows.
constexpr int32_t kKindList = 23050;
constexpr int32_t kSecondLabel = 23060;
constexpr int32_t kFirstCargoList = 23070;
constexpr int32_t kFirstLabel = 23080;
constexpr int32_t kSecondCargoList = 23090;
constexpr int32_t kAmountCaption = 23100;
constexpr int32_t kAmountLabel = 23110;
constexpr int32_t kAmount = 23120;
// Counts characters without the closing zero, which is why RenamePort's buffer is one longer.
constexpr int32_t kPortNameLength = 60;
// Limits the names listed in a port's help text, not the number of cities reported there.
constexpr int32_t kNamedCities = 8;
constexpr uint32_t kUnusedPortColour = 0xFFAFAFAFu;

// Page 10.
constexpr int32_t kFirstSettingA = 23610;
constexpr int32_t kFirstSettingB = 23620;
constexpr int32_t kSettingChoices = 3;

// Does not test the pointer. The page functions and callbacks check gptGameSession before they
// come here.
GameSession& Session()
{
    return *gptGameSession;
}

SGameHeader& Header()
{
    return gptGameSession->scenarioArea.header;
}

// Page 0: which briefing is shown, kept for the run.
void ShowBriefingSwitch(EditorDetailWindow& window)
{
    // The counter marks that the page is being filled. HandleDescriptionPage passes events on
    // while it is set, so texts placed here are not taken for typing and copied back into the
    // session.
    if (window.fillingDescription)
        return;
    ++window.fillingDescription;
    // The choice lives in the detail memory and not in the scenario, so switching between the
    // briefings changes no scenario data.
    const bool single = GetEditorDetailMemory().showSingleBriefing != 0;
    window.Show(kSingleBriefing, single);
    window.Show(kMultiBriefing, !single);
    window.SetText(kBriefingCaption, ::GetText(single ? 1491 : 3586));
    window.Check(single ? kShowSingle : kShowMulti, true);
    window.SetText(kSingleBriefing, NameOf(Session().singleplayerBriefing, GameSession::kBriefingSize));
    window.SetText(kMultiBriefing, NameOf(Session().multiplayerBriefing, GameSession::kBriefingSize));
    --window.fillingDescription;
}

// The length has to fit the target field, because the function sees only a pointer and cannot
// check the size itself.
void CopyField(const EditorDetailWindow& window, int32_t id, char* target, int32_t length)
{
    CopyTextBounded(target, window.GetText(id).c_str(), length);
}

// Page 5: the sliders' change callback.
void OnEconomySlider(Slider* slider, int32_t position)
{
    EditorDetailWindow* window = gptEditorDetail;
    // BuildEconomyPage moves the sliders itself. Without the test of fillingEconomy, a move made
    // while filling could write the slider's coarser value over the stored one and start another
    // build.
    if (!window || window->fillingEconomy || !slider || !gptGameSession)
        return;
    SGameSessionBlock& block = Session().block;
    const int32_t id = slider->GetId();
    // Rate sliders sit on every second id from 23503. Id 23507 is 4 above the first, so it sets
    // inflationRates[2]; an odd distance belongs to a label and is ignored.
    if (id == kFactorSlider)
        block.startPriceFactor = SliderToPriceFactor(position);
    else if (id >= kFirstRateSlider && id < kFirstRateSlider + 2 * kInflationRateCount &&
             (id - kFirstRateSlider) % 2 == 0)
        block.inflationRates[(id - kFirstRateSlider) / 2] = SliderToPriceRate(position);
    // The current factor is set to the starting factor on each slider change, so the two do not
    // drift apart while editing.
    block.priceFactor = block.startPriceFactor;
    // The rebuild brings the labels in line with the new values. It reads the values back from the
    // block, so they must be stored first.
    BuildEconomyPage(*window);
}

// Page 5: the price projection's draw callback.
void DrawProjection(int32_t, int32_t, float x, float y, float width, float, int32_t)
{
    Font* font = gptEditorDetail ? gptEditorDetail->GetPageFont(2) : nullptr;
    if (!font || !gptGameSession)
        return;
    const SGameSessionBlock& block = Session().block;
    float rates[kInflationRateCount];
    // Copies as many bytes as the local array holds, so the block's array must have at least
    // kInflationRateCount floats.
    std::memcpy(rates, block.inflationRates, sizeof rates);
    font->DrawText(::GetText(1048), x, y, width, kProjectionRow, 0xFFFFFFFFu, kAlignLeft, kAlignTop, 0, 1.0f);
    float row = y + kProjectionRow;
    // Year and percentage are drawn into the same rectangle, one aligned left and the other right,
    // which makes two columns without a second x position. The heading takes the first line, so
    // the rows start one line lower.
    for (const PriceProjectionRow& projected : ProjectPrices(block.startPriceFactor, rates)) {
        const std::string year = FilledText(1049, StyledNumber(8, projected.year).c_str());
        char percent[32];
        std::snprintf(percent, sizeof percent, "%d%%", projected.percent);
        font->DrawText(year.c_str(), x, row, width, kProjectionRow, 0xFFFFFFFFu, kAlignLeft, kAlignTop, 0, 1.0f);
        font->DrawText(percent, x, row, width, kProjectionRow, 0xFFFFFFFFu, kAlignRight, kAlignTop, 0, 1.0f);
        row += kProjectionRow;
    }
}

// Page 8: a check box for each option row.
void MakeOptionRow(ListBox* list, int32_t, int32_t option, float x, float y, float, float)
{
    // Runs when the list creates a row, and reads the flag at that moment. A flag changed
    // elsewhere therefore shows in its box only after the rows are made again.
    if (gptEditorDetail && gptGameSession && option >= 0 && option < kScenarioFlagCount)
        gptEditorDetail->AddRowCheckBox(list, kFirstOptionBox + option, x, y, Session().block.flags[option], option);
}

void RemoveOptionRow(ListBox* list, int32_t, int32_t)
{
    // Takes away the boxes of the whole id range for this list, whichever row the call was for.
    if (gptEditorDetail)
        gptEditorDetail->RemoveControls(kFirstOptionBox, kLastOptionBox, list);
}

// Writes the flags of the hidden options as well, since it runs over the full flag array and does
// not ask for the option texts.
void SetAllOptions(int32_t value)
{
    for (int32_t option = 0; option < kScenarioFlagCount; ++option)
        Session().block.flags[option] = value;
}

// Page 9: the cities whose port follows the record.
std::vector<std::string> CitiesOfPort(int32_t port)
{
    std::vector<std::string> names;
    // Without a city database the loop ends at once and the result is empty. The loop counts
    // positions, which IdAt turns into the ids that GetCity needs.
    for (int32_t n = 0; gpdCityDB && n < gpdCityDB->Count(); ++n) {
        const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
        // A matching port number is not enough: the city must also have a port or warehouse and at
        // least one zone.
        if (city && city->hasPortOrWarehouse && city->zoneCount > 0 && city->portNumber == port)
            names.push_back(NameOf(city->name, sizeof city->name));
    }
    return names;
}

// Fills a list with the cargo types that are not special and selects the one named by the record.
// The items show translated names but carry the cargo id, which StoreChosenCargo uses to find the
// type again.
void FillCargoList(EditorDetailWindow& window, int32_t listId, const char* chosen)
{
    window.SendControl(kListRemoveAll, listId, 0, 0, 0);
    int32_t selected = 0;
    for (int32_t n = 0; gpdCargoTypeDB && n < gpdCargoTypeDB->Count(); ++n) {
        const CargoType* cargo = gpdCargoTypeDB->GetTypeAt(n);
        if (!cargo || cargo->special)
            continue;
        const std::string name = NameOf(cargo->name, sizeof cargo->name);
        window.AddItem(listId, TranslateName(name.c_str()), cargo->id);
        // The stored name is compared with the untranslated one, so a change of language does not
        // break the match. The first match wins, because 0 in selected stands for none found yet.
        if (!selected && CompareTextIgnoringCase(name.c_str(), chosen) == 0)
            selected = cargo->id;
    }
    ListBox* list = window.GetList(listId);
    // If the name matched nothing, the first item is selected. An empty list has no item to fall
    // back on and is left alone.
    if (list && list->GetItemCount() > 0)
        window.SelectValue(listId, selected ? selected : list->GetItemData(0));
}

// Shows one trade row of a port: the kind decides which controls are visible, what they contain
// and where they stand. BuildPortsPage calls it with fillingPorts raised, so the selections made
// here are not handled as input.
void ShowTradeRow(EditorDetailWindow& window, const SPortRecord& port, int32_t row)
{
    const SPortTradeEntry& trade = port.trades[row];
    const int32_t kind = TradeKind(trade);
    const int32_t kindList = kKindList + row;
    window.SendControl(kListRemoveAll, kindList, 0, 0, 0);
    for (int32_t k = 0; k < kTradeKinds; ++k)
        window.AddItem(kindList, ::GetText(501 + k), k);
    window.SelectValue(kindList, kind);
    const bool second = TradeUsesSecondCargo(kind), first = TradeUsesFirstCargo(kind), amount = TradeUsesAmount(kind);
    for (int32_t id : {kSecondLabel, kSecondCargoList})
        window.Show(id + row, second);
    for (int32_t id : {kFirstLabel, kFirstCargoList})
        window.Show(id + row, first);
    for (int32_t id : {kAmountCaption, kAmountLabel, kAmount})
        window.Show(id + row, amount);
    // Kind 1 has its own caption, text 510; the other kinds with an amount share text 511.
    if (amount)
        window.SetText(kAmountCaption + row, ::GetText(kind == 1 ? 510 : 511));
    // For kind 0 the amount, the cargo lists and the positions are left as they were.
    if (kind == 0)
        return;
    const float stored = trade.amount;
    // An infinite value or a NaN is shown as 0. Otherwise the fraction is cut off for display, so
    // 12.9 appears as 12, while the record keeps its value.
    window.SetText(kAmount + row, StyledNumber(1, std::isfinite(stored) ? std::trunc(stored) : 0.0));
    // One byte longer than the fields, so a name that fills all 20 bytes without a closing zero
    // still becomes a proper string.
    char cargoA[sizeof trade.cargoA + 1], cargoB[sizeof trade.cargoB + 1];
    CopyTextBounded(cargoA, trade.cargoA, int32_t(sizeof trade.cargoA));
    CopyTextBounded(cargoB, trade.cargoB, int32_t(sizeof trade.cargoB));
    FillCargoList(window, kFirstCargoList + row, cargoA);
    FillCargoList(window, kSecondCargoList + row, cargoB);
    // The rows lie 190 apart: row 0 is at 190 and row 1 at 380.
    const int32_t y = 190 * row + 190;
    for (int32_t id : {kKindList, kSecondLabel, kFirstCargoList, kFirstLabel, kSecondCargoList, kAmountCaption,
                       kAmountLabel, kAmount})
        window.PlaceAtY(id + row, y);
    // Kind 3 uses both cargoes, which would otherwise share one height. The second is moved 40 up
    // and the first 40 down, so in row 1 they stand at 340 and 420. This has to follow the common
    // placement, which would undo it.
    if (kind == 3) {
        for (int32_t id : {kSecondLabel, kSecondCargoList})
            window.PlaceAtY(id + row, y - 40);
        for (int32_t id : {kFirstLabel, kFirstCargoList})
            window.PlaceAtY(id + row, y + 40);
    }
}

// The name of the cargo chosen in the list, into a trade row's field; whether it changed.
bool StoreChosenCargo(const EditorDetailWindow& window, int32_t listId, char (&target)[20])
{
    // A missing list, a missing database or a selection without a cargo type leaves the field
    // untouched and counts as no change.
    const ListBox* list = window.GetList(listId);
    const CargoType* cargo = list && gpdCargoTypeDB ? gpdCargoTypeDB->GetType(list->GetSelectedData()) : nullptr;
    if (!cargo)
        return false;
    char before[sizeof target];
    std::memcpy(before, target, sizeof before);
    // Stores the untranslated name, the form that FillCargoList compares. The limit leaves one
    // byte of the field for the closing zero.
    CopyTextBounded(target, cargo->name, int32_t(sizeof target) - 1);
    // Compares all 20 bytes with the earlier copy. Callers skip the rebuild of the page when the
    // same cargo is chosen again.
    return std::memcmp(before, target, sizeof before) != 0;
}

void RenamePort(SPortRecord& port)
{
    // The dialog edits a copy, so cancelling or entering an empty name leaves the port's name as
    // it was.
    char name[kPortNameLength + 1];
    CopyTextBounded(name, port.name, kPortNameLength);
    const int32_t answer = ShowMessageDialog(::GetText(507), kDialogInput, name, kPortNameLength);
    if (answer != 0 && name[0])
        CopyTextBounded(port.name, name, kPortNameLength);
}

// The port records changed: the port and warehouse classes follow them.
void PortsChanged()
{
    // The records are normalized first, so that the clones are made from the corrected values.
    Session().NormalizePortRecords();
    if (gptBuildingClassDB)
        gptBuildingClassDB->MakePortClones();
}

} // namespace

void BuildDescriptionPage(EditorDetailWindow& window)
{
    if (!gptGameSession)
        return;
    // Must run before the counter is raised, because ShowBriefingSwitch returns at once when it
    // finds the counter set.
    ShowBriefingSwitch(window);
    ++window.fillingDescription;
    const SGameHeader& header = Header();
    window.SetText(kDescription, NameOf(header.description, sizeof header.description));
    window.SetText(kFirstYear, StyledNumber(8, header.firstYear));
    window.SetText(kStartYear, StyledNumber(8, header.startYear));
    window.SetText(kLastYear, StyledNumber(8, header.lastYear));
    window.Check(kScenarioFlag, header.scenarioStart != 0);
    // The box shows the opposite of the flag: it is checked when listFlag is 0.
    // HandleDescriptionPage turns the value round in the same way when storing it.
    window.Check(kSecondFlag, header.listFlag == 0);
    --window.fillingDescription;
}

int32_t HandleDescriptionPage(EditorDetailWindow& window, UIEvent& event)
{
    if (!gptGameSession || window.fillingDescription)
        return kEventPassOn;
    SGameHeader& header = Header();
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed && (id == kShowSingle || id == kShowMulti)) {
        GetEditorDetailMemory().showSingleBriefing = id == kShowSingle ? 1 : 0;
        ShowBriefingSwitch(window);
        // The switch has been made, yet the event is still passed on, unlike the field edits
        // below.
        return kEventPassOn;
    }
    if (event.code != kEventControlPressed)
        return kEventPassOn;
    switch (id) {
    case kDescription: CopyField(window, id, header.description, kDescriptionLength); return kEventConsumed;
    case kSingleBriefing: CopyField(window, id, Session().singleplayerBriefing, kBriefingLength); return kEventConsumed;
    case kMultiBriefing: CopyField(window, id, Session().multiplayerBriefing, kBriefingLength); return kEventConsumed;
    case kScenarioFlag: header.scenarioStart = event.value ? 1 : 0; return kEventConsumed;
    case kSecondFlag: header.listFlag = event.value ? 0 : 1; return kEventConsumed;
    case kFirstYear:
    case kLastYear:
    case kStartYear: {
        const ScenarioYear which = id == kFirstYear ? ScenarioYear::kFirst
                                   : id == kLastYear ? ScenarioYear::kLast
                                                     : ScenarioYear::kStart;
        SetScenarioYear(header, which, window.GetNumber(id));
        // Shows all three years as they are stored after SetScenarioYear, which may differ from
        // the number typed.
        BuildDescriptionPage(window);
        return kEventConsumed;
    }
    default: return kEventPassOn;
    }
}

void BuildEconomyPage(EditorDetailWindow& window)
{
    // Stops a second build from starting inside the first, as setting a slider can call
    // OnEconomySlider.
    if (!gptGameSession || window.fillingEconomy)
        return;
    ++window.fillingEconomy;
    const SGameSessionBlock& block = Session().block;
    window.SendControl(kSliderSetChangeCallback, kFactorSlider, reinterpret_cast<intptr_t>(&OnEconomySlider), 0, 0);
    const int32_t factor = PriceFactorToSlider(block.startPriceFactor);
    window.SetSliderPosition(kFactorSlider, factor);
    char label[32];
    std::snprintf(label, sizeof label, "%d%%", factor);
    window.SetText(kFactorLabel, label);
    for (int32_t rate = 0; rate < kInflationRateCount; ++rate) {
        const int32_t slider = kFirstRateSlider + 2 * rate;
        window.SendControl(kSliderSetChangeCallback, slider, reinterpret_cast<intptr_t>(&OnEconomySlider), 0, 0);
        const float stored = block.inflationRates[rate];
        window.SetSliderPosition(slider, PriceRateToSlider(stored));
        // The added 0.01 lifts values just below a rounding step. A stored 0.03245 gives 3.245,
        // then 3.255, and prints as 3.3 instead of 3.2. A value that is not finite prints as 0.0.
        std::snprintf(label, sizeof label, "%3.1f%%", std::isfinite(stored) ? double(stored) * 100.0 + 0.01 : 0.0);
        window.SetText(slider + 1, label);
    }
    window.SendControl(kImageSetDrawCallback, kProjection, reinterpret_cast<intptr_t>(&DrawProjection), 0, 0);
    --window.fillingEconomy;
}

// With refresh the rows stay and only the number fields and the title are updated, which suits a
// change made in a row's own box. Without it the list is filled again, so that each box takes its
// state from the flags.
void BuildOptionsPage(EditorDetailWindow& window, bool refresh)
{
    if (!gptGameSession)
        return;
    const SGameSessionBlock& block = Session().block;
    window.SetText(kOptionNumber, StyledNumber(8, block.scenarioNumber));
    // The controls for the scenario number are visible only while the option that uses it is on.
    const bool numbered = block.flags[kOptionWithNumber] != 0;
    for (int32_t id : {kNumberLabel, kNumberHint, kOptionNumber, kOptionNumberPanel})
        window.Show(id, numbered);
    window.SendControl(kListSetRowCreateCallback, kOptionsList, reinterpret_cast<intptr_t>(&MakeOptionRow), 0, 0);
    window.SendControl(kListSetRowRemoveCallback, kOptionsList, reinterpret_cast<intptr_t>(&RemoveOptionRow), 0, 0);
    if (!refresh)
        window.SendControl(kListRemoveAll, kOptionsList, 0, 0, 0);
    int32_t shown = 0, on = 0;
    for (int32_t option = 0; option < kScenarioFlagCount; ++option) {
        const ScenarioOptionTexts texts = GetScenarioOptionTexts(option);
        // Hidden options get no row and are left out of both counts in the title.
        if (texts.hidden)
            continue;
        ++shown;
        // Adds 1 for any nonzero flag, so a stored value other than 1 still counts as a single
        // option.
        on += block.flags[option] != 0;
        if (!refresh)
            window.AddItem(kOptionsList, ::GetText(texts.caption), option, ::GetText(texts.help));
    }
    window.SetText(kOptionsTitle, FilledText(1053, StyledNumber(1, on).c_str(), StyledNumber(1, shown).c_str()));
}

int32_t HandleOptionsPage(EditorDetailWindow& window, UIEvent& event)
{
    if (!gptGameSession)
        return kEventPassOn;
    SGameSessionBlock& block = Session().block;
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed && id >= kFirstOptionBox && id < kFirstOptionBox + kScenarioFlagCount) {
        const int32_t option = id - kFirstOptionBox;
        block.flags[option] = event.value ? 1 : 0;
        // The flag is stored before the tints are updated, so the tracks, and the buildings below,
        // are refreshed under the new setting.
        if (option == kOptionTrackTints && gpdTrackDB)
            gpdTrackDB->UpdateAllTints();
        if (option == kOptionBuildingTints)
            ForEachRecord<Building>(gpdBuildingDB, [](Building& building) { building.RefreshTint(); });
        BuildOptionsPage(window, true);
        return kEventConsumed;
    }
    if (event.code == kEventControlPressed && id == kOptionNumber) {
        block.scenarioNumber = window.GetNumber(id);
        BuildOptionsPage(window, true);
        return kEventConsumed;
    }
    if (event.code == kEventControlClicked && (id == kAllOptionsOn || id == kAllOptionsOff)) {
        SetAllOptions(id == kAllOptionsOn ? 1 : 0);
        // Needs the full rebuild: the existing boxes were made from the old flags, and a refresh
        // would not touch them.
        BuildOptionsPage(window, false);
        return kEventConsumed;
    }
    return kEventPassOn;
}

void BuildPortsPage(EditorDetailWindow& window)
{
    if (!gptGameSession)
        return;
    // Raised while the lists are filled and selected. HandlePortsPage passes events on meanwhile,
    // so the page's own selections do not change records or start another build.
    ++window.fillingPorts;
    Session().NormalizePortRecords();
    // A reference into the detail memory, so the bounded number is written back and the page opens
    // on the same port next time.
    int32_t& current = GetEditorDetailMemory().currentPort;
    current = BoundedPortRecord(current);
    window.SendControl(kListRemoveAll, kPortList, 0, 0, 0);
    for (int32_t n = 0; n < kPortRecordCount; ++n) {
        const SPortRecord& port = Session().block.ports[n];
        const std::vector<std::string> cities = CitiesOfPort(n);
        std::string help;
        if (cities.empty()) {
            help = ::GetText(509);
        } else {
            std::string names;
            // Names at most eight cities, but the count in the text covers all of them: with 11
            // cities it gives the number 11 and eight names.
            for (size_t c = 0; c < cities.size() && c < size_t(kNamedCities); ++c)
                names += (c ? ", " : "") + cities[c];
            help = FilledText(508, StyledNumber(1, double(cities.size())).c_str(), names.c_str());
        }
        window.AddItem(kPortList, NameOf(port.name, sizeof port.name), n, help, cities.empty() ? kUnusedPortColour : 0);
    }
    window.SelectValue(kPortList, current);
    const SPortRecord& port = Session().block.ports[current];
    bool conversion = false;
    for (int32_t row = 0; row < kPortTradeEntryCount; ++row) {
        ShowTradeRow(window, port, row);
        // One row of kind 3 is enough to show the figure controls. The figure is port.rate, a
        // single value for the whole port and not one for each row.
        conversion = conversion || TradeKind(port.trades[row]) == 3;
    }
    for (int32_t id : {kFigureLabel, kFigureHint, kFigure, kFigurePanel})
        window.Show(id, conversion);
    const float figure = port.rate;
    window.SetText(kFigure, StyledNumber(8, std::isfinite(figure) ? std::trunc(figure) : 0.0));
    --window.fillingPorts;
}

int32_t HandlePortsPage(EditorDetailWindow& window, UIEvent& event)
{
    if (!gptGameSession || window.fillingPorts)
        return kEventPassOn;
    int32_t& current = GetEditorDetailMemory().currentPort;
    // The reference is taken for the port current at the start of the event. Changing current
    // later does not move it, so the new port is read by BuildPortsPage.
    SPortRecord& port = Session().block.ports[BoundedPortRecord(current)];
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlClicked) {
        if (id == kRenamePort)
            RenamePort(port);
        else if (id == kPreviousPort || id == kNextPort)
            current = StepPortRecord(current, id == kPreviousPort ? -1 : 1);
        else
            return kEventPassOn;
        BuildPortsPage(window);
        return kEventConsumed;
    }
    if (event.code != kEventControlPressed && event.code != kEventListSelectionChanged)
        return kEventPassOn;
    const int32_t row = (id % 10);
    const ListBox* list = window.GetList(id);
    // Ids without a list give -1, and the branches that need a selection treat a negative value as
    // nothing chosen.
    const int32_t chosen = list ? list->GetSelectedData() : -1;
    if (id == kPortList) {
        // Choosing the port already shown does nothing, which avoids a needless rebuild.
        if (chosen < 0 || chosen == current)
            return kEventConsumed;
        current = BoundedPortRecord(chosen);
    } else if (id == kFigure && event.code == kEventControlPressed) {
        const int32_t number = window.GetNumber(id);
        port.rate = float(number);
        PortsChanged();
        BuildPortsPage(window);
        // The warning tests the number typed, not the stored value, which PortsChanged may have
        // corrected. It comes after the page is rebuilt and does not refuse the entry.
        if (number > kPortFigureWarning)
            window.ShowMessage(::GetText(505));
        return kEventConsumed;
    } else if (id >= kKindList && id < kKindList + kPortTradeEntryCount) {
        // Only a real change of kind goes on to the shared ending below, which normalizes the
        // records and rebuilds the page.
        if (chosen < 0 || chosen == TradeKind(port.trades[row]))
            return kEventConsumed;
        port.trades[row].kind = chosen;
    } else if (id >= kFirstCargoList && id < kFirstCargoList + kPortTradeEntryCount) {
        if (!StoreChosenCargo(window, id, port.trades[row].cargoA))
            return kEventConsumed;
    } else if (id >= kSecondCargoList && id < kSecondCargoList + kPortTradeEntryCount) {
        if (!StoreChosenCargo(window, id, port.trades[row].cargoB))
            return kEventConsumed;
    } else if (id >= kAmount && id < kAmount + kPortTradeEntryCount && event.code == kEventControlPressed) {
        // Amounts follow the same order as the figure: store, correct, rebuild, then warn about a
        // large entry. Each amount belongs to its trade row.
        const int32_t number = window.GetNumber(id);
        port.trades[row].amount = float(number);
        PortsChanged();
        BuildPortsPage(window);
        if (number > kPortAmountWarning)
            window.ShowMessage(::GetText(506));
        return kEventConsumed;
    } else {
        return kEventPassOn;
    }
    PortsChanged();
    BuildPortsPage(window);
    return kEventConsumed;
}

void BuildComputerPlayersPage(EditorDetailWindow& window)
{
    if (!gptGameSession)
        return;
    const SGameSessionBlock& block = Session().block;
    // A stored value outside 0 to 2 checks no button. Value 2 of settingA checks 23612, and the
    // same value of settingB checks 23622.
    if (block.settingA >= 0 && block.settingA < kSettingChoices)
        window.Check(kFirstSettingA + block.settingA, true);
    if (block.settingB >= 0 && block.settingB < kSettingChoices)
        window.Check(kFirstSettingB + block.settingB, true);
}

// Stores the choice as the distance from the first button of its group. It returns kEventPassOn in
// every case, even after storing.
int32_t HandleComputerPlayersPage(EditorDetailWindow&, UIEvent& event)
{
    if (!gptGameSession || event.code != kEventControlPressed)
        return kEventPassOn;
    const int32_t id = SourceControlId(event);
    if (id >= kFirstSettingA && id < kFirstSettingA + kSettingChoices)
        Session().block.settingA = id - kFirstSettingA;
    else if (id >= kFirstSettingB && id < kFirstSettingB + kSettingChoices)
        Session().block.settingB = id - kFirstSettingB;
    return kEventPassOn;
}
