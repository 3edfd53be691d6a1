// The detail window's seat pages: the scenario's player seats with their opponents, flags and
// starting cash (page 3), and the computer opponents a new game may choose (page 4).
#include "Economy/PlayerDB.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorDetailPages.h"
#include "Editor/EditorTexts.h"
#include "Editor/ScenarioSeats.h"
#include "Engine/Core/Language.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "World/GameSession.h"
#include "World/OpponentTable.h"

#include <algorithm>

namespace {

// Page 3.
constexpr int32_t kSeatList = 23150;
constexpr int32_t kRequiredCount = 23151;
constexpr int32_t kHumanCount = 23152;
constexpr int32_t kComputerCount = 23153;
constexpr int32_t kAddSeat = 23154;
constexpr int32_t kPreviousOpponent = 23155;
constexpr int32_t kNextOpponent = 23156;
constexpr int32_t kOptional = 23159;
constexpr int32_t kRequired = 23160;
constexpr int32_t kComputerOnly = 23161;
constexpr int32_t kHumanOnly = 23162;
constexpr int32_t kHumanOrComputer = 23163;
constexpr int32_t kStartCash = 23164;
constexpr int32_t kPortrait = 23166;
constexpr int32_t kOpponentName = 23167;
constexpr int32_t kRemoveSeat = 23168;
// Taken off both sides of a seat row, so DrawSeatRow subtracts it twice from the width before it
// divides the columns.
constexpr float kRowInset = 0.003125f;

// Page 4.
constexpr int32_t kOpponentList = 23200;
constexpr int32_t kFirstGroupButton = 23201;
constexpr int32_t kOpponentsTitle = 23204;
// The box of opponent row r has the id 23210 + r, so row 5 gets 23215. The range up to 23299 has
// room for rows 0 to 89; a longer opponent table would need more ids.
constexpr int32_t kFirstOpponentBox = 23210;
constexpr int32_t kLastOpponentBox = 23299;

// Reads through gptGameSession without a test, so callers check the pointer first. It returns a
// reference, so the page's edits land directly in the session's header.
SGameHeader& Header()
{
    return gptGameSession->scenarioArea.header;
}

// Gives an empty text when the table has no such row, so a list item or label can be built without
// a test at the call.
std::string OpponentName(int32_t row)
{
    const OpponentRow* opponent = GetOpponentRow(row);
    return opponent ? ::GetText(opponent->nameText) : "";
}

// Draw callback of the seat list. Unused seats are left out of the list, so the argument has to be
// the seat number stored with the item and not the item's position.
void DrawSeatRow(int32_t, int32_t seat, float x, float y, float width, float height, int32_t)
{
    Font* font = gptEditorDetail ? gptEditorDetail->GetPageFont(2) : nullptr;
    if (!font || !gptGameSession || seat < 0 || seat >= kHeaderSeatCount)
        return;
    const SGameHeaderSeat& record = Header().seats[seat];
    char text[256];
    FormatText(text, int32_t(sizeof text), "%1 %2) %3", ::GetText(3585), StyledNumber(1, seat + 1).c_str(),
               OpponentName(SeatOpponent(record)).c_str());
    // The columns take 46, 20 and 34 percent of the inner width and so fill it. Changing one share
    // also moves the start of the columns after it.
    const float left = x + kRowInset, inner = width - 2.0f * kRowInset;
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    font->DrawText(text, left, y, inner * 0.46f, height, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    font->DrawText(::GetText(record.optional ? 2997 : 2998), left + inner * 0.46f, y, inner * 0.2f, height, kWhite,
                   kAlignLeft, kAlignTop, 0, 1.0f);
    // humanAllowed is tested first: without it the text is 3001 whatever the other flag says. With
    // it, computerAllowed decides between 2999 for both and 3000 for humans alone.
    const int32_t who = !record.humanAllowed ? 3001 : record.computerAllowed ? 2999 : 3000;
    font->DrawText(::GetText(who), left + inner * 0.66f, y, inner * 0.34f, height, kWhite, kAlignLeft, kAlignTop, 0,
                   1.0f);
}

// Draw callback of the portrait. It knows only the control's id, so it takes the opponent row from
// the control's user value, which ShowSeat sets. If any step of the lookup fails, nothing is
// drawn.
void DrawPortrait(int32_t id, int32_t, float x, float y, float, float, int32_t)
{
    EditorDetailWindow* window = gptEditorDetail;
    const Control* control = window ? window->FindControl(id) : nullptr;
    const OpponentRow* opponent = control ? GetOpponentRow(control->record.userValue) : nullptr;
    const ImageBag* bag = opponent ? window->GetPortrait(opponent->row) : nullptr;
    if (const ImageFrame* frame = bag ? bag->GetFrame(0) : nullptr) {
        FrameDrawRequest request;
        request.x = x;
        request.y = y;
        frame->Draw(request);
    }
}

// Makes a seat the current one and copies its record into the controls. HandleSeatsPage applies
// later edits to window.currentSeat, so the seat shown and the seat edited stay the same.
void ShowSeat(EditorDetailWindow& window, int32_t seat)
{
    seat = std::clamp(seat, 0, kHeaderSeatCount - 1);
    window.currentSeat = seat;
    const SGameHeaderSeat& record = Header().seats[seat];
    const int32_t row = SeatOpponent(record);
    const OpponentRow* opponent = GetOpponentRow(row);
    window.SendControl(kCommandSetUserValue, kPortrait, row, 0, 0);
    window.SendControl(kImageSetFrame, kPortrait, opponent->row, 0, 0);
    window.SetText(kOpponentName, OpponentName(row));
    window.Check(record.optional ? kOptional : kRequired, true);
    const bool human = record.humanAllowed != 0, computer = record.computerAllowed != 0;
    // These three buttons show two flags as one choice: human 1 and computer 1 check
    // kHumanOrComputer, human 0 and computer 1 check kComputerOnly, and the remaining cases check
    // kHumanOnly.
    window.Check(computer && !human ? kComputerOnly : human && computer ? kHumanOrComputer : kHumanOnly, true);
    const bool first = seat == 0;
    window.Show(kRemoveSeat, !first);
    // kRequired and kComputerOnly stay enabled for the first seat too. A press on them is turned
    // down in HandleSeatsPage, which then shows the record again.
    for (int32_t id : {kOptional, kHumanOnly, kHumanOrComputer})
        window.Enable(id, !first);
    window.SetText(kStartCash, StyledNumber(8, record.startCash));
}

// Selection callback of the seat list. A negative index means that no row is chosen, and the seat
// shown before then stays.
void OnSeatChosen(int32_t index, int32_t seat)
{
    if (gptEditorDetail && gptGameSession && index >= 0)
        ShowSeat(*gptEditorDetail, seat);
}

void ShowSeatCounts(EditorDetailWindow& window)
{
    const SeatCounts counts = StoreSeatCounts(Header());
    // Joins two counts with a slash. With 2 required seats among 5 in use, kRequiredCount shows 2,
    // a slash and 5.
    const auto pair = [](int32_t a, int32_t b) {
        return StyledNumber(1, a) + "/" + StyledNumber(1, b);
    };
    window.SetText(kRequiredCount, pair(counts.required, counts.inUse));
    window.SetText(kHumanCount, pair(counts.humanOnly, counts.human));
    window.SetText(kComputerCount, pair(counts.computerOnly, counts.computer));
}

// Each item carries its seat number as its value. With only seats 0 and 2 in use, list row 1
// stands for seat 2, so code that knows a seat must select by value and not by row.
void FillSeatList(EditorDetailWindow& window)
{
    window.SendControl(kListRemoveAll, kSeatList, 0, 0, 0);
    for (int32_t seat = 0; seat < kHeaderSeatCount; ++seat)
        if (IsSeatInUse(Header().seats[seat]))
            window.AddItem(kSeatList, "", seat);
    ShowSeatCounts(window);
}

// Takes a list row, not a seat number. The clamp needs at least one item, because an empty list
// would give it an upper bound of -1.
void SelectRow(EditorDetailWindow& window, int32_t row)
{
    if (ListBox* list = window.GetList(kSeatList); list && list->GetItemCount() > 0)
        list->Select(std::clamp(row, 0, list->GetItemCount() - 1), 0, 1);
}

// The five ids form two independent choices: the first two change only the optional flag, the
// other three set both allowed flags together. Each of those three leaves at least one kind of
// player allowed.
void SetSeatFlags(SGameHeaderSeat& seat, int32_t id)
{
    switch (id) {
    case kOptional: seat.optional = 1; break;
    case kRequired: seat.optional = 0; break;
    case kComputerOnly: seat.humanAllowed = 0, seat.computerAllowed = 1; break;
    case kHumanOnly: seat.humanAllowed = 1, seat.computerAllowed = 0; break;
    case kHumanOrComputer: seat.humanAllowed = 1, seat.computerAllowed = 1; break;
    default: break;
    }
}

// Row 0 gets no box, matching BuildOpponentsPage, which lists from row 1. The upper bound keeps
// the index inside opponentsAllowed.
void MakeOpponentRow(ListBox* list, int32_t, int32_t row, float x, float y, float, float)
{
    if (gptEditorDetail && gptGameSession && row > 0 && row < kOpponentRowCount)
        gptEditorDetail->AddRowCheckBox(list, kFirstOpponentBox + row, x, y, Header().opponentsAllowed[row], row);
}

// The row arguments are unused: one call covers the whole range of box ids for this list, not just
// the box of a single row.
void RemoveOpponentRow(ListBox* list, int32_t, int32_t)
{
    if (gptEditorDetail)
        gptEditorDetail->RemoveControls(kFirstOpponentBox, kLastOpponentBox, list);
}

} // namespace

void BuildSeatsPage(EditorDetailWindow& window)
{
    if (!gptGameSession)
        return;
    MarkSeatOpponentsTaken(Header());
    // The callbacks are set before the list is filled, so that the first drawing and the selection
    // made below already find them.
    window.SendControl(kListSetRowDrawCallback, kSeatList, reinterpret_cast<intptr_t>(&DrawSeatRow), 0, 0);
    window.SendControl(kImageSetDrawCallback, kPortrait, reinterpret_cast<intptr_t>(&DrawPortrait), 0, 0);
    window.SendControl(kListSetSelectionCallback, kSeatList, reinterpret_cast<intptr_t>(&OnSeatChosen), 0, 0);
    FillSeatList(window);
    ShowSeat(window, 0);
    SelectRow(window, 0);
}

int32_t HandleSeatsPage(EditorDetailWindow& window, UIEvent& event)
{
    if (!gptGameSession)
        return kEventPassOn;
    SGameHeader& header = Header();
    const int32_t id = SourceControlId(event);
    const bool seatControl = id >= kOptional && id <= kHumanOrComputer;
    const bool stepping = id == kPreviousOpponent || id == kNextOpponent;
    // The first seat is the scenario's own: the page changes neither its flags nor its opponent.
    if (window.currentSeat == 0 && ((event.code == kEventControlPressed && seatControl) ||
                                    (event.code == kEventControlClicked && stepping))) {
        ShowMessageDialog(::GetText(1058), kDialogOk);
        // The pressed button may no longer match the unchanged record, so the controls are filled
        // from it again.
        ShowSeat(window, 0);
        return kEventConsumed;
    }
    SGameHeaderSeat& seat = header.seats[std::clamp(window.currentSeat, 0, kHeaderSeatCount - 1)];
    if (event.code == kEventControlPressed && seatControl) {
        SetSeatFlags(seat, id);
        ShowSeatCounts(window);
        return kEventConsumed;
    }
    if (event.code == kEventControlPressed && id == kStartCash) {
        // The bound at 0 must come before the cast: an entry of -5 would otherwise turn into
        // 4294967291 as an unsigned number. The field is then rewritten with the value really
        // stored.
        seat.startCash = uint32_t(std::max(0, window.GetNumber(id)));
        window.SetText(kStartCash, StyledNumber(8, seat.startCash));
        return kEventConsumed;
    }
    // From here on only clicks are handled; the flag buttons and the starting cash were dealt with
    // above as presses.
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    if (stepping) {
        StepSeatOpponent(header, gpdPlayerDB, window.currentSeat, id == kPreviousOpponent ? -1 : 1);
        ShowSeat(window, window.currentSeat);
        return kEventConsumed;
    }
    if (id == kAddSeat) {
        const int32_t added = AddSeat(header, gpdPlayerDB);
        // A negative result means that no seat was added, so the list and the current seat stay as
        // they are.
        if (added < 0)
            return kEventConsumed;
        FillSeatList(window);
        window.SelectValue(kSeatList, added);
        ShowSeat(window, added);
        return kEventConsumed;
    }
    if (id == kRemoveSeat) {
        ListBox* list = window.GetList(kSeatList);
        // The row is read before FillSeatList empties the list, since the selection is needed
        // afterwards to choose a neighbour.
        const int32_t row = list ? list->GetSelected() : -1;
        if (row < 0 || window.currentSeat == 0)
            return kEventConsumed;
        RemoveSeat(header, gpdPlayerDB, window.currentSeat);
        FillSeatList(window);
        // Keeps the selection at the same place. If the last of four rows, row 3, goes and three
        // remain, row 2 is chosen. ShowSeat is not called here, so the seat's details follow
        // through OnSeatChosen.
        SelectRow(window, list && row >= list->GetItemCount() ? row - 1 : row);
        return kEventConsumed;
    }
    return kEventPassOn;
}

// Also serves as the refresh after each change. Emptying and refilling the list creates the check
// boxes anew from opponentsAllowed, and the title is counted again.
void BuildOpponentsPage(EditorDetailWindow& window)
{
    if (!gptGameSession)
        return;
    window.SendControl(kListSetRowCreateCallback, kOpponentList, reinterpret_cast<intptr_t>(&MakeOpponentRow), 0, 0);
    window.SendControl(kListSetRowRemoveCallback, kOpponentList, reinterpret_cast<intptr_t>(&RemoveOpponentRow), 0, 0);
    window.SendControl(kListRemoveAll, kOpponentList, 0, 0, 0);
    for (int32_t row = 1; row < kOpponentRowCount; ++row)
        window.AddItem(kOpponentList, OpponentName(row), row);
    window.SetText(kOpponentsTitle, FilledText(1035, StyledNumber(1, CountAllowedOpponents(Header())).c_str(),
                                               StyledNumber(1, kOpponentRowCount - 1).c_str()));
}

int32_t HandleOpponentsPage(EditorDetailWindow& window, UIEvent& event)
{
    if (!gptGameSession)
        return kEventPassOn;
    const int32_t id = SourceControlId(event);
    // The lower bound is exclusive because row 0 has no box. Subtracting the first id gives the
    // row, so 23215 changes opponentsAllowed[5].
    if (event.code == kEventControlPressed && id > kFirstOpponentBox && id < kFirstOpponentBox + kOpponentRowCount) {
        Header().opponentsAllowed[id - kFirstOpponentBox] = event.value ? 1 : 0;
    } else if (event.code == kEventControlClicked && id >= kFirstGroupButton &&
               id < kFirstGroupButton + kOpponentGroupCount) {
        // The group buttons have consecutive ids from 23201, so the difference is the group
        // number, starting at 0.
        AllowOpponentGroup(Header(), id - kFirstGroupButton);
    } else {
        return kEventPassOn;
    }
    // A group button can change several opponents at once, so the whole list is rebuilt and not
    // just one box.
    BuildOpponentsPage(window);
    return kEventConsumed;
}
