/*
 * Runs two shareholder votes, on replacing a chairman and on a merger, and the dialog in which the
 * merger's target and offer per share are chosen. In single play a proposal fills a record, stores
 * it with SetRecord and calls Count at once; in a multiplayer game it goes to the host instead.
 * Count waits until all voting players take part, lets computer holders decide, adds a portion of
 * the unowned shares, shows the result and applies it. The draws come from a synchronised
 * generator, so their number and order are part of the outcome.
 */
#include "Interface/CompanyVotes.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"
#include "Interface/CompanyDetailWindow.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DialogControls.h"
#include "Network/MessageIds.h"
#include "World/GameMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kYesNoKind = 3;
constexpr int32_t kQuestionKind = 2;
constexpr int32_t kTickerKind = 11;
constexpr float kResultBodyHeight = 0.4167f;
constexpr float kMergerBodyHeight = 0.5417f;
constexpr int32_t kTargetList = 49101;
constexpr int32_t kOfferSlider = 49102;
constexpr int32_t kMergerModifier = 58;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Count writes the computer players' decisions into the yes flags of these stored records, so
// after a count they differ from what SetRecord received.
STakeoverVoteRecord gTakeover{};
SMergerVoteRecord gMerger{};
VoteOutcome gTakeoverOutcome;
VoteOutcome gMergerOutcome;

// The vote dialog's lines: the heading and two sections of shareholders.
struct VoteLines {
    int32_t heading = 0, yesHeading = 0, noHeading = 0, unownedText = 0;
    int32_t companyId = 0;
    const uint8_t* yes = nullptr;
    VoteOutcome outcome;
};
// PaintVote is a plain callback without a data argument, so ShowResult leaves its lines here.
VoteLines gLines;

// The merger dialog's state while it is open.
int32_t gAcquirer = 0;
// Values below 1 mean that no target is chosen, since ActiveCompany gives null for them.
int32_t gTarget = -1;
int32_t gBasePrice = 0;
int32_t gOffer = 0;
double gCost = 0.0;
MessageDialog* gMergerDialog = nullptr;

Company* ActiveCompany(int32_t id)
{
    Company* company = gpdCompanyDB && id > 0 ? gpdCompanyDB->GetCompany(id) : nullptr;
    return company && company->active ? company : nullptr;
}

// The players a vote record can name: the first 16 positions of the player collection.
int32_t VotingPositions()
{
    return gpdPlayerDB ? std::min(gpdPlayerDB->Count(), kVotePositions) : 0;
}

// Flags beyond VotingPositions are ignored. With three players the flags 1, 1, 0 give false; with
// no players at all the answer is true.
bool AllTakePart(const uint8_t* takesPart)
{
    for (int32_t n = 0; n < VotingPositions(); ++n)
        if (!takesPart[n])
            return false;
    return true;
}


void ShowOk(const std::string& text)
{
    ShowPanelDialog(text.c_str(), kDialogOk);
}

// Single play's record: everybody takes part and votes yes (the computer players then draw).
template <typename Record>
void EveryoneVotesYes(Record& record)
{
    // The sizes are taken from the members themselves, so these must stay arrays in the record:
    // for a pointer sizeof would cover just the pointer.
    std::memset(record.takesPart, 1, sizeof record.takesPart);
    std::memset(record.yes, 1, sizeof record.yes);
}

// A computer player's draw: the two numbers come in this order on every machine.
bool ComputerVotesYes(double appeal)
{
    // Two separate statements fix the order of the draws; inside one expression C++ would leave
    // the order of the two calls open, and machines could disagree.
    const int32_t swing = GetSyncRandom(-20, 20);
    const int32_t bar = GetSyncRandom(0, 100);
    // An appeal of 0.3 with a swing of 10 gives 40, so a bar of 35 is a yes and a bar of 45 a no.
    return (appeal + swing * 0.01) * 100.0 > double(bar);
}

// The computer shareholders vote, then every yes holder adds his shares.
int32_t CountHolders(const Company& company, uint8_t* yes, int32_t chairmanPenalty, double appeal, bool chairmanAbstains)
{
    // Returns a number of shares, not of voters, and changes the yes array in place. A human's
    // flag stays as the record brought it, and a player without shares adds nothing whatever his
    // flag says.
    int32_t total = 0;
    for (int32_t n = 0; n < VotingPositions(); ++n) {
        const Player* player = GameCommands::PlayerAt(n);
        if (!player)
            continue;
        const int32_t holding = player->GetHolding(company.id);
        // A computer holder who votes takes two random numbers, and other players take none.
        // Holdings and the order of players must therefore agree on all machines, or later draws
        // shift.
        if (!player->human && holding > 0) {
            const bool chairman = player->id == company.chairman;
            // An abstaining computer chairman counts as a no and uses up no random numbers.
            if (chairman && chairmanAbstains)
                yes[n] = 0;
            else
                yes[n] = ComputerVotesYes(appeal - (chairman ? chairmanPenalty * 0.01 : 0.0)) ? 1 : 0;
        }
        if (yes[n] && holding > 0)
            total += holding;
    }
    return total;
}

void PaintVote(int32_t, int32_t, float x, float y, float width, float, int32_t)
{
    Font* font = gptPackSystem ? gptPackSystem->GetFont(2) : nullptr;
    if (!font)
        return;
    const float row = 0.0283f;
    float top = y;
    font->DrawText(GetText(gLines.heading), x, top, width, row, kWhite, kAlignCentre, kAlignTop, 0, 1.0f);
    for (int32_t section = 0; section < 2; ++section) {
        top += 0.0567f;
        font->DrawText(GetText(section == 0 ? gLines.yesHeading : gLines.noHeading), x, top, width, row, kWhite,
                       kAlignLeft, kAlignTop, 0, 1.0f);
        for (int32_t n = 0; n < VotingPositions() && gLines.yes; ++n) {
            const Player* player = GameCommands::PlayerAt(n);
            const int32_t holding = player ? player->GetHolding(gLines.companyId) : 0;
            // The last condition is true when the vote belongs to the other section: section 0
            // lists the yes holders, section 1 the rest.
            if (!player || holding <= 0 || (gLines.yes[n] != 0) != (section == 0))
                continue;
            top += row;
            font->DrawText(player->name, x, top, width, row, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
            font->DrawText(Amount(1, holding).c_str(), x, top, width, row, kWhite, kAlignRight, kAlignTop, 0, 1.0f);
        }
        const VoteOutcome& o = gLines.outcome;
        top += row;
        font->DrawText(GetText(gLines.unownedText), x, top, width, row, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
        // The no section shows the remainders. With 5000 unowned shares of which 3000 said yes,
        // section 0 prints 3000 and section 1 prints 2000; the totals below are split the same
        // way.
        font->DrawText(Amount(1, section == 0 ? o.unownedYes : o.unowned - o.unownedYes).c_str(), x, top, width, row,
                       kWhite, kAlignRight, kAlignTop, kTextUnderlineWhite, 1.0f);
        top += row;
        font->DrawText(Amount(1, section == 0 ? o.yesShares : o.shares - o.yesShares).c_str(), x, top, width, row,
                       kWhite, kAlignRight, kAlignTop, 0, 1.0f);
    }
    gptPackSystem->ReleaseResource(font);
}

// In a multiplayer game the result is a queued one-sentence message with carried or not carried
// filled in. In single play the whole breakdown by shareholder is painted in a dialog.
void ShowResult(const VoteLines& lines, int32_t multiplayerText, const std::string& first, const std::string& second)
{
    if (IsMultiplayerGame()) {
        const std::string text =
            CompanyText(multiplayerText, first, second, GetText(lines.outcome.carried ? 3060 : 3061));
        gptMultiplayerSession->QueueDialog(text.c_str(), kDialogOk, 0);
        return;
    }
    gLines = lines;
    MessageDialogRequest request;
    // The text stays empty because PaintVote fills the extra height with its own lines.
    request.text = "";
    request.kind = kDialogOk;
    request.extraHeight = kResultBodyHeight;
    request.picturePainter = PaintVote;
    ShowPanelDialog(request);
}

// ---- The merger dialog.

void SetOffer(int32_t position)
{
    // Position 0 is the base price and each step adds one, up to kMostMergerOffer. A base of 40 at
    // position 5 offers 45, which for 200000 shares costs 9000000. The product is formed in double
    // because it can exceed the range of int32_t.
    const Company* target = ActiveCompany(gTarget);
    gOffer = std::min(gBasePrice + std::max(0, position), kMostMergerOffer);
    gCost = target ? double(target->sharesOutstanding) * gOffer : 0.0;
}

void OnOfferStep(Slider*, int32_t position)
{
    SetOffer(position);
}

void SelectTarget(int32_t, int32_t companyId)
{
    Company* target = ActiveCompany(companyId);
    // Choosing the same target again changes nothing, so the offer already set on the slider
    // survives.
    if (!target || companyId == gTarget)
        return;
    gTarget = companyId;
    // The price is cut to a whole number and limited while still a double, so the conversion to
    // int32_t stays in range.
    gBasePrice = int32_t(std::clamp(std::trunc(target->ComputeSharePrice(0, 0)), 0.0, double(kMostMergerOffer)));
    if (auto* slider = gMergerDialog ? dynamic_cast<Slider*>(gMergerDialog->FindControl(kOfferSlider)) : nullptr) {
        // The number of positions depends on the base price, so the slider is sized anew for each
        // target before it is put back to its start.
        slider->SetCount(MergerOfferPositions(gBasePrice));
        slider->SetPosition(1, 0, 0);
        slider->SetPosition(0, 0, 1);
    }
    // Called directly, so offer and cost fit the new target whether or not the slider reports its
    // move or exists at all.
    SetOffer(0);
}

void DrawTargetRow(int32_t, int32_t value, float x, float y, float width, float height, int32_t)
{
    const Company* company = ActiveCompany(value);
    if (!company || !gptPackSystem)
        return;
    // Logos and font are fetched and given back within each row, so this callback holds no
    // resources between calls.
    if (ImageBag* logos = gptPackSystem->GetImageBag("CompanyLogo.imb")) {
        if (const ImageFrame* logo = logos->GetFrame(company->logo)) {
            FrameDrawRequest request;
            request.x = x + 0.003f;
            request.y = y + 0.002f;
            request.widthFactor = request.heightFactor = 0.3f;
            logo->Draw(request);
        }
        gptPackSystem->ReleaseResource(logos);
    }
    if (Font* font = gptPackSystem->GetFont(2)) {
        font->DrawText(company->name, x + 0.04f, y, width - 0.04f, height, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
        gptPackSystem->ReleaseResource(font);
    }
}

void PaintMerger(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    const Company* acquirer = ActiveCompany(gAcquirer);
    const Company* target = ActiveCompany(gTarget);
    Font* font = gptPackSystem ? gptPackSystem->GetFont(2) : nullptr;
    if (!font || !acquirer)
        return;
    const float row = 0.0267f;
    // Writes a label at the left and its value at the right of the same line.
    auto pair = [&](int32_t label, const std::string& value, float top) {
        font->DrawText(GetText(label), x, top, width, row, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
        font->DrawText(value.c_str(), x, top, width, row, kWhite, kAlignRight, kAlignTop, 0, 1.0f);
    };
    pair(720, Amount(9, acquirer->GetCash()), y);
    font->DrawText(GetText(721), x, y + row, width * 0.5f, row, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    font->DrawText(GetText(722), x + width * 0.5f, y + row, width * 0.5f, row, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    float top = y + height * 0.55f;
    pair(723, Amount(9, gOffer), top);
    pair(724, Amount(1, target ? target->sharesOutstanding : 0), top + row);
    pair(725, Amount(11, gCost), top + row * 2.0f);
    if (Font* small = gptPackSystem->GetFont(1)) {
        // The closing text gets the height that is left after the three lines above it, measured
        // from y.
        small->DrawText(GetText(726), x, top + row * 3.0f, width, height - (top + row * 3.0f - y), kWhite, kAlignLeft,
                        kAlignTop, 0, 1.0f);
        gptPackSystem->ReleaseResource(small);
    }
    gptPackSystem->ReleaseResource(font);
}

int32_t MergerHook(MessageDialog*, UIEvent& event)
{
    return event.code == kEventControlPressed && SourceControlId(event) == 999 ? kEventConsumed : kEventPassOn;
}

void BuildMerger(MessageDialog* dialog, float x, float y, float width, float height)
{
    // Stored first, because SelectTarget finds the slider through it and is called before this
    // function ends.
    gMergerDialog = dialog;
    // No company can have this id, so the selection sent at the end passes SelectTarget's test for
    // an unchanged target.
    gTarget = -2;
    AddDialogImage(dialog, 0, "Setup_New_Game_Buttons.imb", 0, x, y + 0.0267f, width, 0.002f);
    ListBoxTemplate list;
    ControlRecord& r = list.base.record;
    r.id = kTargetList;
    r.type = kControlListBox;
    r.x = x;
    r.y = y + 0.055f;
    r.width = width * 0.48f;
    r.height = height * 0.45f;
    list.base.imageBagName = "Setup_Vert_Scrollbar.imb";
    list.fields.rowAreaWidth = r.width;
    list.fields.rowHeight = 0.03f;
    if (auto* control = CreateObject<ListBox>(list)) {
        dialog->AddControl(control);
        for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->Count(); ++n)
            if (const Company* company = ActiveCompany(gpdCompanyDB->IdAt(n, 0)); company && company->id != gAcquirer) {
                ListItem item;
                // The row needs no text, since DrawTargetRow draws from the value alone.
                item.text = const_cast<char*>("");
                item.value = company->id;
                control->AddItem(item);
            }
    }
    dialog->SendControl(kListSetRowDrawCallback, kTargetList, reinterpret_cast<intptr_t>(&DrawTargetRow), 0, 0);
    dialog->SendControl(kListSetSelectionCallback, kTargetList, reinterpret_cast<intptr_t>(&SelectTarget), 0, 0);
    if (AddDialogSlider(dialog, kOfferSlider, "StartCompany.imb", 1, x + width * 0.52f, y + 0.07f, width * 0.48f))
        dialog->SendControl(kSliderSetChangeCallback, kOfferSlider, reinterpret_cast<intptr_t>(&OnOfferStep), 0, 0);
    // This has to come last: SelectTarget must be registered, the rows present and the slider in
    // place for the first company to set price and offer. If the list is empty, gTarget remains
    // without a company and Open proposes nothing.
    dialog->SendControl(kListSelectAndNotify, kTargetList, 0, 0, 0);
}

} // namespace

// Offers run from the base price to twice that, but not past the limit. A base of 40 gives 41
// positions, 40 to 80, if the limit is at least 80; a base of 0 or at the limit leaves one.
int32_t MergerOfferPositions(int32_t basePrice)
{
    const int32_t base = std::clamp(basePrice, 0, kMostMergerOffer);
    return std::min(base, kMostMergerOffer - base) + 1;
}

namespace TakeoverVote {

void Start(int32_t companyId)
{
    Company* company = ActiveCompany(companyId);
    Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(LocalPlayerId()) : nullptr;
    if (!company || !player)
        return;
    const int32_t holding = player->GetHolding(company->id);
    const int32_t shares = company->sharesOutstanding;
    // The challenger needs at least a tenth of the shares, and a company without shares is refused
    // too. Holding 9999 of 100000 shows 9 percent; the product is taken in 64 bits because a large
    // holding times 100 would overflow int32_t.
    if (shares <= 0 || double(holding) < 0.1 * shares) {
        const int32_t percent = shares > 0 ? std::clamp(int32_t(int64_t(holding) * 100 / shares), 0, 9) : 0;
        ShowOk(CompanyText(623, Amount(1, percent), company->name));
        return;
    }
    const int32_t last = player->lastTakeoverAttempt;
    // A stored 0 means no attempt so far. A difference of kMinutesPerYear - 1 is still refused,
    // and one minute more is accepted.
    if (last != 0 && EconomySession::CurrentMinute() - last <= kMinutesPerYear - 1) {
        ShowOk(GetText(624));
        return;
    }
    if (ShowPanelDialog(GetText(625), kYesNoKind) != kDialogButtonFirst)
        return;
    if (IsMultiplayerGame()) {
        // Both ids travel as single bytes, so they must stay below 256. Nothing is counted here;
        // the player just sees a ticker line.
        const STakeoverVote vote{LocalNetId(), uint8_t(company->id), uint8_t(player->id), 0};
        gptMultiplayerSession->SendToHost(kMessageProposeTakeover, int32_t(sizeof vote), &vote);
        EconomySession::PostTicker(GetText(3081), kTickerKind, 0);
        return;
    }
    STakeoverVoteRecord record{};
    record.companyId = uint16_t(company->id);
    record.challengerId = uint16_t(player->id);
    EveryoneVotesYes(record);
    SetRecord(record);
    Count();
}

void SetRecord(const STakeoverVoteRecord& record)
{
    gTakeover = record;
}

// Does nothing while a voting player is missing. Once the record is complete, each further call
// draws again and applies a new result, so it should run once for a vote.
void Count()
{
    if (!AllTakePart(gTakeover.takesPart))
        return;
    Company* company = ActiveCompany(gTakeover.companyId);
    Player* challenger = gpdPlayerDB ? gpdPlayerDB->GetPlayer(gTakeover.challengerId) : nullptr;
    if (!company)
        return;
    VoteOutcome outcome;
    // Drawn before the holders' numbers; moving it would change each later draw.
    const int32_t swing = GetSyncRandom(-10, 10);
    // A swing of 5, a rating of 6 and an influence of 4 give 0.05 + 0.2 - 0.1 + 0.05 = 0.2. A high
    // rating protects the chairman, while influence helps the challenger.
    const double appeal = swing * 0.01 + 0.2 - company->chairmanRating / 60.0 +
                          (challenger ? challenger->influence : 0) * 0.0125;
    const double f = std::clamp(appeal, 0.0, 1.0);
    outcome.unowned = company->GetUnownedShares();
    // The yes part is rounded down to whole thousands: 12500 unowned shares at 0.5 give 6250,
    // counted as 6000. The rest falls to the no side.
    outcome.unownedYes = int32_t(double(outcome.unowned) * f) / 1000 * 1000;
    outcome.yesShares = outcome.unownedYes + CountHolders(*company, gTakeover.yes, 0, f, true);
    outcome.shares = company->sharesOutstanding;
    // Exactly half is not enough: of 100000 shares, 50000 yes fail and 50001 carry.
    outcome.carried = outcome.shares / 2 < outcome.yesShares;
    outcome.counted = true;
    gTakeoverOutcome = outcome;
    VoteLines lines{outcome.carried ? 626 : 627, 628, 629, 630, company->id, gTakeover.yes, outcome};
    ShowResult(lines, 3082, company->name, challenger ? challenger->name : "");
    // A lost vote starts the challenger's waiting time of a year, which Start checks; a won one
    // leaves it untouched.
    if (outcome.carried && challenger)
        company->AppointChairman(challenger->id);
    else if (challenger)
        challenger->lastTakeoverAttempt = EconomySession::CurrentMinute();
    CompanyDetailWindow::Refresh();
}

// The reference is to one static object that the next counted vote overwrites; before the first
// vote it holds the defaults.
const VoteOutcome& GetLastOutcome()
{
    return gTakeoverOutcome;
}

} // namespace TakeoverVote

namespace MergerDialog {

void Open()
{
    int32_t active = 0;
    // Counts companies that are active, as a merger needs an acquirer and a target.
    for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->Count(); ++n)
        active += ActiveCompany(gpdCompanyDB->IdAt(n, 0)) ? 1 : 0;
    if (active < 2) {
        ShowOk(GetText(727));
        return;
    }
    Company* acquirer = ActiveCompany(EconomySession::LocalCompanyId());
    if (!acquirer)
        return;
    gAcquirer = acquirer->id;
    gTarget = -1;
    gOffer = gBasePrice = 0;
    gCost = 0.0;
    const int32_t last = acquirer->lastMergerAttempt;
    // The same wait of a year as for takeovers, but kept by company and waived in the editor.
    if (last != 0 && EconomySession::CurrentMinute() - last <= kMinutesPerYear - 1 && !EconomySession::IsEditorMode()) {
        ShowOk(GetText(728));
        return;
    }
    MessageDialogRequest request;
    request.text = "";
    request.kind = kQuestionKind;
    request.extraHeight = kMergerBodyHeight;
    request.eventHook = MergerHook;
    request.layoutHook = BuildMerger;
    request.picturePainter = PaintMerger;
    const int32_t answer = ShowPanelDialog(request);
    // Cleared as soon as the dialog has returned, so SelectTarget cannot reach for a slider in a
    // closed dialog.
    gMergerDialog = nullptr;
    // The callbacks have left the choice in gTarget and gOffer. The target is looked up again, so
    // a closed dialog without a valid choice ends here.
    Company* target = ActiveCompany(gTarget);
    if (answer != kDialogButtonFirst || !target)
        return;
    const double cost = double(target->sharesOutstanding) * gOffer;
    // Cash equal to the cost is enough.
    if (acquirer->GetCash() < cost) {
        ShowOk(CompanyText(3889, Amount(9, gOffer), Amount(9, cost), Amount(9, acquirer->GetCash())));
        return;
    }
    if (IsMultiplayerGame()) {
        // The offer keeps its 16 bits in a signed field: 40000 would travel as -25536, so whoever
        // reads it must convert back to uint16_t.
        const SMergerVote vote{LocalNetId(), uint8_t(acquirer->id), uint8_t(target->id), int16_t(uint16_t(gOffer)), 0};
        gptMultiplayerSession->SendToHost(kMessageProposeMerger, int32_t(sizeof vote), &vote);
        EconomySession::PostTicker(GetText(3058), kTickerKind, 0);
        return;
    }
    SMergerVoteRecord record{};
    record.acquirerId = uint16_t(acquirer->id);
    record.targetId = uint16_t(target->id);
    record.offer = uint16_t(gOffer);
    EveryoneVotesYes(record);
    MergerVote::SetRecord(record);
    MergerVote::Count();
}

} // namespace MergerDialog

namespace MergerVote {

void SetRecord(const SMergerVoteRecord& record)
{
    gMerger = record;
}

void Count()
{
    if (!AllTakePart(gMerger.takesPart))
        return;
    Company* acquirer = ActiveCompany(gMerger.acquirerId);
    Company* target = ActiveCompany(gMerger.targetId);
    if (!acquirer || !target || acquirer == target)
        return;
    const int32_t offer = gMerger.offer;
    VoteOutcome outcome;
    outcome.unowned = target->GetUnownedShares();
    const double price = target->ComputeSharePrice(0, 0);
    const double value = target->ComputeShareValue();
    // The offer is measured against the mean of share value and market price, kept at 1 or more so
    // the division holds. A value of 30 and a price of 50 give 40, and an offer of 50 is a premium
    // of 0.25.
    const double average = std::max((value + price) / 2.0, 1.0);
    const double premium = offer / average - 1.0;
    // The lower bound of 0.01 prevents a division by zero and a negative factor that would turn a
    // good premium into a bad one. A larger factor weakens the premium.
    const double factor = std::max(
        gptGameSession ? double(gptGameSession->GetModifierFactor(kMergerModifier, acquirer->id, acquirer->chairman, 0))
                       : 1.0,
        0.01);
    const int32_t swing = GetSyncRandom(-10, 10);
    // With a premium of 0.25, a factor of 1, an average return of 0.4 and a swing of 5 this is
    // 0.175 + 0.1 + 0.1 + 0.05 = 0.425.
    const double appeal = premium / factor * 0.7 + 0.1 +
                          (acquirer->GetStatistic(kStatAverageReturn, kYearCurrent) - 0.1) / 3.0 + swing * 0.01;
    // Computer holders judge by 0.1 less than the unowned shares do, and the target's computer
    // chairman by a further 0.45: an appeal of 0.425 becomes 0.325 for holders and -0.125 for him.
    // He can still say yes when his swing is high and his bar low.
    outcome.yesShares = CountHolders(*target, gMerger.yes, 45, appeal - 0.1, false);
    // Just the unowned part needs the clamp, since it is a fraction of a share count. At 0.425,
    // 10000 unowned shares give 4250, counted as 4000.
    outcome.unownedYes = int32_t(std::clamp(appeal, 0.0, 1.0) * outcome.unowned) / 1000 * 1000;
    outcome.yesShares += outcome.unownedYes;
    outcome.shares = target->sharesOutstanding;
    outcome.carried = outcome.shares / 2 < outcome.yesShares;
    outcome.counted = true;
    gMergerOutcome = outcome;
    VoteLines lines{outcome.carried ? 729 : 730, 731, 732, 733, target->id, gMerger.yes, outcome};
    const std::string acquirerName = acquirer->name;
    const std::string targetName = target->name;
    // Shown before Merge is called, because PaintVote reads the holdings in the target by its id
    // while it paints.
    ShowResult(lines, 3059, acquirerName, targetName);
    // Merge receives the offer per share, not the total cost. A refusal starts the acquirer's wait
    // that Open checks.
    if (outcome.carried)
        acquirer->Merge(target->id, double(offer));
    else
        acquirer->lastMergerAttempt = EconomySession::CurrentMinute();
    CompanyDetailWindow::Refresh();
}

const VoteOutcome& GetLastOutcome()
{
    return gMergerOutcome;
}

} // namespace MergerVote
