/*
 * Runs the modal dialog in which the local player founds a company, from choosing both
 * investments, a name and a logo to issuing the founding request. Open fills the shared state
 * below before the dialog appears, since the layout hook builds the controls from it and the event
 * and slider hooks then edit it in place. The amount founded with is therefore whatever that state
 * holds when the dialog returns. The outside range depends on the personal amount, so the personal
 * amount is settled first wherever both are worked out.
 */
#include "Interface/StartCompanyDialog.h"

#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DialogControls.h"
#include "Interface/Tutorial.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "World/GameMessages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kDialogText = 574;
// Default names take the text ids 534 to 573, so a slot must stay within 0 to 39; the next id,
// 574, is the dialog's own text.
constexpr int32_t kFirstDefaultName = 534;
constexpr int32_t kDefaultNameCount = 40;
// Compared with the personal and outside amounts added together, not with either one alone.
constexpr int32_t kTutorialLeast = 1300000;
constexpr int32_t kTutorialLeastText = 4006;
constexpr int32_t kTutorialText = 3724;
constexpr int32_t kMoneyStyle = 11;
constexpr const char* kSliderBag = "StartCompany.imb";
constexpr const char* kLogoBag = "CompanyLogo.imb";

// Kept between openings.
int32_t gPersonal = 0;
int32_t gOutside = 0;
InvestmentRange gPersonalRange;
InvestmentRange gOutsideRange;
char gName[StartCompanyDialog::kNameLength + 1] = {};
// Zero-based position among the logos still free, not a logo number. -1 means no choice has been
// made, and Open returns it to that at the end.
int32_t gLogoChoice = -1;
// Set by the layout hook and cleared once the dialog has returned. Helpers that look up controls
// test it for null.
MessageDialog* gDialog = nullptr;
bool gInSliderRoutine = false;

// Rounds towards negative infinity, where plain integer division would round negative values
// towards zero: with step 10000, 25000 gives 20000 and -25000 gives -30000.
int64_t RoundDown(int64_t value, int64_t step)
{
    return value >= 0 ? value / step * step : -((-value + step - 1) / step * step);
}

// With no player to ask, a leverage of 1.0 makes the outside limit start from the personal amount
// itself.
double LocalLeverage()
{
    const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(LocalPlayerId()) : nullptr;
    return player ? player->GetFoundingLeverage() : 1.0;
}

// With no player the worth is 0, which leaves the personal range with its single position at
// 80000.
double LocalWorth()
{
    const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(LocalPlayerId()) : nullptr;
    return player ? player->GetMarginNetWorth(0) : 0.0;
}

Slider* FindSlider(int32_t id)
{
    return gDialog ? dynamic_cast<Slider*>(gDialog->FindControl(id)) : nullptr;
}

// The outside slider's range for the personal investment; the slider keeps the position nearest
// below the current capital, or goes to the end.
void SetOutsideRange(bool toEnd)
{
    gOutsideRange = OutsideInvestmentRange(gPersonal, LocalLeverage());
    const int32_t position = toEnd ? gOutsideRange.positions - 1 : gOutsideRange.PositionBelow(gOutside);
    gOutside = gOutsideRange.ValueAt(position);
    if (Slider* slider = FindSlider(StartCompanyDialog::kOutsideSlider)) {
        slider->SetCount(gOutsideRange.positions);
        slider->SetPosition(position, 0, 0);
    }
}

void ShowAmounts()
{
    char amount[48];
    FormatNumber(amount, int32_t(sizeof amount), kMoneyStyle, double(gPersonal), 20, 0, 0);
    SetDialogLabel(gDialog, StartCompanyDialog::kPersonalValue, amount);
    FormatNumber(amount, int32_t(sizeof amount), kMoneyStyle, double(gOutside), 20, 0, 0);
    SetDialogLabel(gDialog, StartCompanyDialog::kOutsideValue, amount);
}

void OnSliderMoved(Slider* slider, int32_t)
{
    // Moving a slider from inside this routine may call it again; the flag ends such a nested call
    // before it can touch half-updated amounts.
    if (gInSliderRoutine)
        return;
    gInSliderRoutine = true;
    if (Slider* personal = FindSlider(StartCompanyDialog::kPersonalSlider)) {
        const int32_t value = gPersonalRange.ValueAt(personal->GetPosition());
        // The outside range is rebuilt here only if the personal side changed. Doing so for a move
        // of the outside slider would put that slider back to the old gOutside before its new
        // position is read below.
        const bool moved = value != gPersonal || slider == personal;
        gPersonal = value;
        if (moved)
            SetOutsideRange(false);
    }
    if (Slider* outside = FindSlider(StartCompanyDialog::kOutsideSlider))
        gOutside = gOutsideRange.ValueAt(outside->GetPosition());
    SetOutsideRange(false);
    ShowAmounts();
    gInSliderRoutine = false;
}

int32_t FreeLogoOfChoice()
{
    // The lookup counts from 1 while the choice counts from 0. It is done afresh on each call, so
    // the same choice can give another logo if the set of free ones changes.
    return FindFreeCompanyLogo(gLogoChoice + 1);
}

void ShowTutorialRefusal(int32_t text)
{
    ShowPanelDialog(GetText(text), kDialogOk, text == kTutorialText ? kTutorialDialogX : -1.0f);
}

void TakeNameField()
{
    const auto* field = gDialog ? dynamic_cast<const EditField*>(gDialog->FindControl(StartCompanyDialog::kNameField))
                                : nullptr;
    // An empty field leaves gName alone, so the default or last accepted name stands.
    if (field && field->GetText()[0])
        CopyTextBounded(gName, field->GetText(), StartCompanyDialog::kNameLength);
}

int32_t OnDialogEvent(MessageDialog*, UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed && id == StartCompanyDialog::kNameField) {
        TakeNameField();
        return kEventPassOn;
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    if (id == kDialogButtonFirst) {
        if (IsTutorialActive() && int64_t(gPersonal) + gOutside < kTutorialLeast) {
            ShowTutorialRefusal(kTutorialLeastText);
            return kEventConsumed;
        }
        // The name is copied while the controls can still be reached, because Found reads gName
        // after the dialog has returned.
        TakeNameField();
        return kEventPassOn;
    }
    if (id == kDialogButtonClosed && IsTutorialActive()) {
        ShowTutorialRefusal(kTutorialText);
        return kEventConsumed;
    }
    if (id == StartCompanyDialog::kNextLogo || id == StartCompanyDialog::kPreviousLogo) {
        // At least 1, so the remainder below never divides by zero when no logo is free.
        const int32_t free = std::max(1, CountFreeCompanyLogos());
        // Adding the count first keeps the sum from going negative and wraps at both ends: with 5
        // free, previous from 0 gives 4 and next from 4 gives 0.
        gLogoChoice = (free + gLogoChoice + (id == StartCompanyDialog::kNextLogo ? 1 : -1)) % free;
        if (gDialog)
            gDialog->SendControl(kImageSetFrame, StartCompanyDialog::kLogoImage, FreeLogoOfChoice(), 0, 0);
        return kEventConsumed;
    }
    return kEventPassOn;
}

void BuildControls(MessageDialog* dialog, float x, float y, float width, float height)
{
    // Must come first, as ShowAmounts at the end writes its labels through this pointer.
    gDialog = dialog;
    const float row = height * 0.075f;
    const float valueWidth = width * 0.3f;
    float top = y + height * 0.08f;
    auto slider = [&](int32_t label, int32_t id, int32_t valueId, int32_t valueText, const InvestmentRange& range,
                      int32_t position) {
        AddDialogLabel(dialog, 0, GetText(label), x, top, width, row);
        top += row;
        if (Slider* control = AddDialogSlider(dialog, id, kSliderBag, range.positions, x, top, width - valueWidth)) {
            // The position is set before the callback is attached, so building the controls does
            // not run OnSliderMoved while the other slider is still missing.
            control->SetPosition(position, 0, 0);
            dialog->SendControl(kSliderSetChangeCallback, id, reinterpret_cast<intptr_t>(&OnSliderMoved), 0, 0);
        }
        AddDialogLabel(dialog, valueId, GetText(valueText), x + width - valueWidth, top, valueWidth, row);
        top += row * 1.3f;
    };
    slider(529, StartCompanyDialog::kPersonalSlider, StartCompanyDialog::kPersonalValue, 530, gPersonalRange,
           gPersonalRange.positions - 1);
    slider(531, StartCompanyDialog::kOutsideSlider, StartCompanyDialog::kOutsideValue, 532, gOutsideRange,
           gOutsideRange.positions - 1);
    AddDialogLabel(dialog, 0, GetText(533), x, top, width, row);
    top += row;
    AddDialogImage(dialog, 0, kSliderBag, 14, x, top, width, row * 0.25f);
    top += row * 0.5f;
    AddDialogEditField(dialog, StartCompanyDialog::kNameField, gName, StartCompanyDialog::kNameLength, x, top,
                       width, row);
    top += row * 1.3f;
    const float logo = row * 2.0f;
    AddDialogButton(dialog, StartCompanyDialog::kPreviousLogo, kSliderBag, 12, 13, x + width * 0.3f,
                    top + logo * 0.25f, row, row);
    AddDialogImage(dialog, StartCompanyDialog::kLogoImage, kLogoBag, FreeLogoOfChoice(), x + width * 0.5f - logo,
                   top, logo * 2.0f, logo);
    AddDialogButton(dialog, StartCompanyDialog::kNextLogo, kSliderBag, 10, 11, x + width * 0.7f - row,
                    top + logo * 0.25f, row, row);
    top += logo + row * 0.3f;
    AddDialogLabel(dialog, 0, GetText(3970), x, top, width, row);
    // Replaces the placeholder texts of the value labels, so it has to follow their creation.
    ShowAmounts();
}

void Found(int32_t logo)
{
    SStartCompanyRequest request{};
    request.founderId = LocalPlayerId();
    request.logo = logo;
    request.investment = gPersonal;
    request.capital = gOutside;
    CopyTextBounded(request.name, gName, kCompanyNameBytes - 1);
    // In a multiplayer game the founding is only sent as a message and nothing is applied here;
    // otherwise the command runs at once on the local player.
    if (IsMultiplayerGame()) {
        SendCompanyRequest(kMessageStartCompany, request);
        return;
    }
    if (Player* founder = gpdPlayerDB ? gpdPlayerDB->GetPlayer(request.founderId) : nullptr)
        GameCommands::FoundCompany(request, *founder);
}

} // namespace

// Spreads the positions evenly from minimum to maximum. With 80000 to 340000 in 27 positions,
// position 5 gives 80000 + 5 * 260000 / 26 = 130000. The product is formed in 64 bits, and a range
// of one position returns its minimum without dividing by zero.
int32_t InvestmentRange::ValueAt(int32_t position) const
{
    if (positions <= 1)
        return minimum;
    position = std::clamp(position, 0, positions - 1);
    return int32_t(minimum + int64_t(position) * (int64_t(maximum) - minimum) / (positions - 1));
}

// Inverse of ValueAt, rounding down: in a range of 80000 to 340000 with 27 positions, 137000 gives
// 57000 / 10000 = 5. Values outside the range land on the first or last position.
int32_t InvestmentRange::PositionBelow(int32_t value) const
{
    if (positions <= 1)
        return 0;
    const int64_t apart = (int64_t(maximum) - minimum) / (positions - 1);
    if (apart <= 0)
        return 0;
    return int32_t(std::clamp<int64_t>((int64_t(value) - minimum) / apart, 0, positions - 1));
}

// Step and minimum grow with the worth, and the maximum is the worth rounded down to a step. A
// worth of 345678 gives 80000 to 340000 by 10000, which is 27 positions.
InvestmentRange PersonalInvestmentRange(double worth)
{
    // Clamping before the conversion keeps the result within what the int32_t fields can hold.
    const int64_t w = int64_t(std::clamp(worth, -2.0e9, 1.0e8));
    InvestmentRange range;
    if (w <= 999999)
        range.step = 10000, range.minimum = 80000;
    else if (w <= 9999999)
        range.step = range.minimum = 100000;
    else
        range.step = range.minimum = w >= 100000000 ? 10000000 : 1000000;
    range.maximum = int32_t(std::max<int64_t>(RoundDown(w, range.step), INT32_MIN));
    // A worth below the minimum leaves the maximum under it. The single position then makes
    // ValueAt return the minimum, so a worth of 50000 still offers 80000.
    range.positions = range.maximum < range.minimum ? 1 : (range.maximum - range.minimum) / range.step + 1;
    return range;
}

// Works out the limit from leverage, then a step to suit its size, then a minimum. For 100000 at
// leverage 1.0 the limit is 100000, the step 10000 and the minimum 50000, giving 6 positions.
InvestmentRange OutsideInvestmentRange(int32_t personal, double leverage)
{
    const int64_t p = personal;
    int64_t m = int64_t(std::clamp(leverage * double(p), -1.0e9, 1.0e9));
    // Lets both amounts together reach 200000 even for a small founder: 80000 at leverage 1.0
    // raises the limit from 80000 to 120000.
    m = std::max(m, 200000 - p);
    InvestmentRange range;
    if (m <= 50000)
        m = 50000, range.step = 1000;
    else if (m >= 4000000)
        m = 4000000, range.step = 100000;
    else
        range.step = m <= 99999 ? 1000 : m <= 999999 ? 10000 : 100000;
    // The minimum is half the limit or what is missing to a total of 500000, whichever is less,
    // and 0 once the personal amount alone reaches 500000.
    int64_t least = std::max<int64_t>(0, std::min(m / 2, 500000 - p));
    least = (least + range.step - 1) / range.step * range.step;
    // Keeping the maximum at least one step above the minimum gives PositionBelow a non-zero
    // distance to divide by.
    const int64_t most = std::max(m / range.step * range.step, least + range.step);
    range.minimum = int32_t(least);
    range.maximum = int32_t(most);
    const int64_t steps = (most - least) / range.step;
    range.positions = steps < 2 ? 3 : int32_t(steps + 1);
    return range;
}

namespace StartCompanyDialog {

int32_t GetPersonalInvestment()
{
    return gPersonal;
}

int32_t GetOutsideInvestment()
{
    return gOutside;
}

const char* GetName()
{
    return gName;
}

int32_t GetLogoChoice()
{
    return gLogoChoice;
}

void Open()
{
    if (gLogoChoice == -1)
        gLogoChoice = GetFreeRandom(0, std::max(0, CountFreeCompanyLogos() - 1));
    int32_t counter = 0;
    // The counter advances on every opening, also when the dialog is then cancelled, so the next
    // opening proposes another name.
    if (gptGameSession)
        counter = gptGameSession->block.companyNameCounter++;
    // The second remainder brings a negative sum back into range. Counter 7 with player 2 gives
    // 41, so slot 1 and text 535; a sum of -5 gives slot 35.
    const int32_t slot = ((counter + LocalPlayerId() * 17) % kDefaultNameCount + kDefaultNameCount) % kDefaultNameCount;
    CopyTextBounded(gName, GetText(kFirstDefaultName + slot), kNameLength);

    // Both sliders start at their maximum.
    gPersonalRange = PersonalInvestmentRange(LocalWorth());
    gPersonal = gPersonalRange.ValueAt(gPersonalRange.positions - 1);
    gOutsideRange = OutsideInvestmentRange(gPersonal, LocalLeverage());
    gOutside = gOutsideRange.ValueAt(gOutsideRange.positions - 1);

    MessageDialogRequest request;
    request.text = GetText(kDialogText);
    request.kind = 2;
    request.extraHeight = 0.32f;
    request.eventHook = OnDialogEvent;
    request.layoutHook = BuildControls;
    const int32_t answer = ShowPanelDialog(request);
    gDialog = nullptr;
    // Any other answer founds nothing; the logo choice is still dropped below, so the next opening
    // draws a new one.
    if (answer == kDialogButtonFirst)
        Found(FreeLogoOfChoice());
    gLogoChoice = -1;
}

} // namespace StartCompanyDialog
