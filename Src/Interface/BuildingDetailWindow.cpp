/*
 * Runs the panel for one building, found afresh by id from the game window's mode argument
 * whenever it is needed, so a demolished building shows up as null. Refresh rebuilds the state of
 * the panel from that building, and HandleEvent turns clicks into purchases, sales, investments,
 * view changes or editor input. A deal is confirmed in a dialog, then goes through Deal either
 * straight to one of the Apply methods or to the host as a request. The Apply methods take ids
 * only and end by refreshing whichever panel is open, which they reach through a file-level
 * pointer. The production view switch is also file-level, while the logo, icon and font resources
 * belong to the window object.
 */
#include "Interface/BuildingDetailWindow.h"

#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BuildingDetailTables.h"
#include "Interface/BuildingFocus.h"
#include "Interface/DialogControls.h"
#include "Interface/CompanyRequests.h"
#include "Interface/GameWindow.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "World/BuildingRules.h"
#include "World/GameCamera.h"
#include "World/GameObject3D.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kLayout = "BuildingDetail.win";
constexpr float kPanelX = 0.0f, kPanelY = 0.44f;
constexpr const char* kLogoBagName = "CompanyLogo.imb";
constexpr const char* kStationIconBagName = "StationIcons.imb";
constexpr int32_t kShownBits = 3;
constexpr int32_t kLatchBit = 0x20;
constexpr int32_t kQuestionKind = 2;
constexpr int32_t kInputKind = 9;
constexpr int32_t kImprovementModifier = 60;
constexpr int32_t kLargeFont = 18;
constexpr int32_t kMaxEditorNumber = 255;

// Set by the constructor and cleared by the destructor. The static Apply methods have no window of
// their own and reach the panel through it, so it may be null when a deal completes.
BuildingDetailWindow* gOpen = nullptr;
bool gProductionView = false;

// The position in this list is the kind number, and other code compares against it directly:
// Refresh tests 2, 8, 9 and 18, AddStationIcons the range 13 (Hotel) to 17 (CustomsHouse).
// Inserting or reordering names shifts those tests.
const char* const kKindNames[] = {"Default",   "House",       "Commercial",    "Church",
                                  "Stadium",   "Museum",      "RadioStation",  "Cinema",
                                  "Retail",    "DepartmentStore", "Schoolhouse", "Service Tower",
                                  "Maintenance Facility", "Hotel", "Saloon",   "PostOffice",
                                  "Restaurant", "CustomsHouse", "Bakery",      "Nuclear Power Plant",
                                  "Electric Plant", "Military Depot", "Windmill"};

Company* CurrentCompany()
{
    return gptGameSession ? gptGameSession->GetCurrentCompany() : nullptr;
}

// Zero means no company here, the same value an unowned building has in ownerCompany, so callers
// must rule out zero before comparing the two.
int32_t CurrentCompanyId()
{
    return gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0;
}

double CashOf(Company& company)
{
    return company.GetStatistic(kStatCash, kYearCurrent);
}

std::string ClassName(const Building& building)
{
    const BuildingClass* type = building.GetBuildingClass();
    return type ? TranslateName(type->displayKey) : "";
}

bool IsSandbox()
{
    return gptGameSession && gptGameSession->IsSandbox();
}

// Any result other than the first button counts as a no.
bool Ask(const std::string& text, int32_t kind)
{
    return ShowPanelDialog(text.c_str(), kind) == kDialogButtonFirst;
}

void Tell(const std::string& text)
{
    ShowPanelDialog(text.c_str(), kDialogOk);
}

void ClearMapOverlay()
{
    if (gptGameMap)
        gptGameMap->ClearOverlay();
}

// The deal of a request: sent to the host, or done at once by the perform it stands for.
void Deal(int32_t message, Building& building, double amount,
          void (*apply)(int32_t, int32_t, int32_t, int32_t))
{
    SBuildingDealRequest record{};
    record.playerId = LocalPlayerId();
    record.companyId = CurrentCompanyId();
    record.buildingId = building.ownId;
    // Rounded to whole money and held within two thousand million either way before the cast,
    // because converting a double outside the int32_t range is undefined. An amount of 1234.5 is
    // sent as 1235.
    record.amount = int32_t(std::clamp(std::round(amount), -2.0e9, 2.0e9));
    // In a multiplayer game nothing changes here yet; the matching Apply method does the work once
    // the perform arrives.
    if (IsMultiplayerGame()) {
        SendCompanyRequest(message, record);
        return;
    }
    apply(record.playerId, record.companyId, record.buildingId, record.amount);
}

Building* BuildingOf(int32_t id)
{
    return gpdBuildingDB && id > 0 ? gpdBuildingDB->GetBuilding(id) : nullptr;
}

// The common end of a perform: the local player's wait ends and the open panel shows the change.
void AfterPerform(int32_t playerId)
{
    // Only the player who made the deal gets the cursor reset, since a perform can also carry
    // another player's id.
    if (playerId == LocalPlayerId() && gptMouseCursor)
        gptMouseCursor->SetKind(1, 0, 0);
    if (gOpen)
        gOpen->Refresh();
}

} // namespace

int32_t BuildingDetailWindow::KindOfClassName(const char* name)
{
    // Null, an unlisted name and "Default" all give 0, so kind 0 can't tell them apart. The loop
    // runs to the end without stopping at a match.
    int32_t kind = 0;
    for (int32_t k = 0; name && k < int32_t(std::size(kKindNames)); ++k)
        if (CompareTextIgnoringCase(name, kKindNames[k]) == 0)
            kind = k;
    return kind;
}

int32_t BuildingDetailWindow::IncomeYearColumns(int32_t currentYear, int32_t buildYear)
{
    // Built in 1900 and seen in 1900 gives 1 column, in 1901 gives 2, and in 1910 the raw 11 is
    // cut to 4. A build year later than the current one still gives 1.
    return std::clamp(currentYear - buildYear + 1, 1, 4);
}

bool BuildingDetailWindow::IsAffordable(double price, double cash)
{
    // With 9600 in cash a price of 10100 still passes and 10101 does not.
    return price <= cash + kCashMargin;
}

double BuildingDetailWindow::SalePrice(const Building& building)
{
    // Halving is done in double so that an odd value keeps its half: 1001 gives 500.5, which Deal
    // rounds to 501.
    return double(building.investedValue) * 0.5;
}

double BuildingDetailWindow::ImprovementCost(const Building& building)
{
    const BuildingClass* type = building.GetBuildingClass();
    if (!type)
        return 0.0;
    // Without a session the factor is 1, leaving the class's plain upgrade cost.
    const float factor = gptGameSession ? gptGameSession->GetModifierFactor(kImprovementModifier, CurrentCompanyId(),
                                                                            LocalPlayerId(), 0)
                                        : 1.0f;
    return double(type->upgradeCost) * double(factor);
}

int32_t BuildingDetailWindow::ParseEditorNumber(const char* text, int32_t current)
{
    if (!text)
        return current;
    const char* start = text;
    while (*start == ' ')
        ++start;
    // Blank text has to be caught here: strtol would give 0 with the end pointer at the
    // terminator, and the checks below would accept that as a typed zero.
    if (!*start)
        return current;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would reject
    // a good number.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    while (end && *end == ' ')
        ++end;
    // The whole text must be used up: " 12 " gives 12, while "12a", "-1" and "256" all keep the
    // current number.
    if (errno != 0 || !end || *end || value < 0 || value > kMaxEditorNumber)
        return current;
    return int32_t(value);
}

BuildingDetailWindow* BuildingDetailWindow::GetOpen()
{
    return gOpen;
}

bool BuildingDetailWindow::IsProductionViewOn()
{
    return gProductionView;
}

int32_t BuildingDetailWindow::GetShownBuildingId()
{
    return gptGameWindow ? gptGameWindow->GetModeArgument() : 0;
}

Building* BuildingDetailWindow::GetShownBuilding()
{
    return BuildingOf(GetShownBuildingId());
}

BuildingDetailWindow::BuildingDetailWindow() : Window(kLayout)
{
    // Registered before the closing Refresh. The layout has to be loaded before the SendControl
    // calls, which address its controls by id.
    gOpen = this;
    if (gptPackSystem) {
        mLogoBag = gptPackSystem->GetImageBag(kLogoBagName);
        mStationIcons = gptPackSystem->GetImageBag(kStationIconBagName);
        // Slot 0 of the font array stays null, so the index equals the font number.
        for (int32_t n = 1; n <= 3; ++n)
            mFonts[n] = gptPackSystem->GetFont(n);
    }
    LoadLayoutIfPresent(kPanelX, kPanelY, kLayout);
    if (giInterfaceLanguage == 1)
        for (int32_t id : {kBuy, kSell, kInvest})
            SendControl(kCommandSetFont, id, kLargeFont, 0, 0);
    for (int32_t id : {kPanelAreaA, kPanelAreaB})
        SendControl(kImageSetDrawCallback, id, reinterpret_cast<intptr_t>(&DrawBuildingDetail), 0, 0);
    // View A starts on and view B off, the same pairing the two view buttons switch in
    // HandleEvent.
    SendControl(kCommandSetGroupBits, kViewGroupA, kShownBits, 0, 0);
    SendControl(kCommandClearGroupBits, kViewGroupB, kShownBits, 0, 0);
    Refresh();
}

BuildingDetailWindow::~BuildingDetailWindow()
{
    if (gptPackSystem) {
        for (const void* resource : {static_cast<const void*>(mLogoBag), static_cast<const void*>(mStationIcons),
                                     static_cast<const void*>(mFonts[1]), static_cast<const void*>(mFonts[2]),
                                     static_cast<const void*>(mFonts[3])})
            if (resource)
                gptPackSystem->ReleaseResource(resource);
    }
    // The map overlay and the latched icon live outside this object and would otherwise outlast
    // the panel.
    ClearMapOverlay();
    ForgetLatchedCargo();
    // If another panel was constructed before this one is destroyed, the pointer already names the
    // newer one and must stay.
    if (gOpen == this)
        gOpen = nullptr;
}

void BuildingDetailWindow::Refresh()
{
    // With no building the controls are left as they stand; the idle event then takes the game
    // window out of this mode.
    Building* building = GetShownBuilding();
    if (!building)
        return;
    const BuildingClass* type = building->GetBuildingClass();
    const int32_t kind = type ? KindOfClassName(type->name) : 0;
    const bool allowed = type && (type->category == kBuildingCategoryHouse || type->category == kBuildingCategoryIndustry ||
                                  kind == 2 || kind == 8 || kind == 9 || kind == 18);
    // The switch itself is turned off, not just its button hidden. Stepping from a factory to a
    // church and back therefore returns to the ordinary view.
    if (!allowed)
        gProductionView = false;
    for (int32_t id : {kProductionView, kProductionViewB})
        SendControl(allowed ? kCommandSetState : kCommandClearState, id, kShownBits, 0, 0);
    SendControl(gProductionView ? kCommandSetState : kCommandClearState, kProductionView, kLatchBit, 0, 0);

    // Old controls go before new ones are added further down, because both use the same fixed id
    // ranges and would otherwise pile up at each refresh. The production range also covers the
    // cargo icons, so their latch is dropped with them.
    ForgetLatchedCargo();
    RemoveControls(kFirstProductionControl, kLastProductionControl, nullptr);
    RemoveControls(kFirstStationIcon, kFirstStationIcon + kStationIconCount - 1, nullptr);
    ClearMapOverlay();

    // The test against zero matters when there is no current company: both sides would be 0 and an
    // unowned building would count as owned.
    const bool own = building->ownerCompany != 0 && building->ownerCompany == CurrentCompanyId();
    const std::string name = ClassName(*building);
    // An improvement is offered only to the owner and only while the building is not yet upgraded,
    // so the button goes away after the investment.
    if (!building->IsUpgraded() && type && type->upgradable && own) {
        const std::string help = CompanyText(889, name, Amount(9, ImprovementCost(*building)));
        SendControl(kCommandSetState, kInvest, kShownBits, 0, 0);
        SendControl(kCommandSetHelpText, kInvest, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
    } else {
        SendControl(kCommandClearState, kInvest, kShownBits, 0, 0);
    }
    if (own && !building->IsStationAddOn()) {
        const std::string help = CompanyText(890, name, Amount(9, SalePrice(*building)));
        SendControl(kCommandSetState, kSell, kShownBits, 0, 0);
        SendControl(kCommandSetHelpText, kSell, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
    } else {
        SendControl(kCommandClearState, kSell, kShownBits, 0, 0);
    }
    RefreshButtons();
    // Runs after the production switch has been settled above, since AddStationIcons adds nothing
    // while that view is on.
    AddStationIcons(*building);
    if (gProductionView)
        AddProductionControls(*this, *building);
}

void BuildingDetailWindow::RefreshButtons()
{
    // Stamped before the early returns, so the idle handler waits a full interval even when there
    // was nothing to update.
    mLastButtonRefreshMs = uint32_t(GetTickMs());
    Building* building = GetShownBuilding();
    if (!building)
        return;
    const bool numbering = EconomySession::IsEditorMode() && IsBuildingNumberEditingOn();
    SendControl(numbering ? kCommandSetState : kCommandClearState, kEditorNumber, kShownBits, 0, 0);
    const BuildingClass* type = building->GetBuildingClass();
    // Purchase is offered only for an unowned building and only to an existing company. It is
    // rechecked from the idle event because ownership and the purchase ban can change while the
    // panel stays open.
    const bool offered = !numbering && building->ownerCompany == 0 && type && type->purchasable &&
                         !IsBuildingPurchaseForbidden() && !building->IsStationAddOn() && CurrentCompanyId() != 0;
    if (!offered) {
        SendControl(kCommandClearState, kBuy, kShownBits, 0, 0);
        return;
    }
    const std::string help =
        CompanyText(891, ClassName(*building), Amount(9, building->GetPurchasePrice(CurrentCompanyId())));
    SendControl(kCommandSetState, kBuy, kShownBits, 0, 0);
    SendControl(kCommandSetHelpText, kBuy, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
}

void BuildingDetailWindow::AddStationIcons(Building& building)
{
    // Ids from the previous building are cleared first, so a slot without an icon holds 0 and not
    // an old station.
    std::fill(std::begin(mStationIds), std::end(mStationIds), 0);
    const BuildingClass* type = building.GetBuildingClass();
    if (!type || !gpdStationDB)
        return;
    const int32_t kind = KindOfClassName(type->name);
    if (kind < 13 || kind > 17 || gProductionView)
        return;
    // The class's station size picks which list of nearby buildings to search in each station,
    // clamped to a valid list index.
    const int32_t serviceKind = std::clamp(int32_t(type->stationSize), 0, kStationAddOnKinds - 1);
    int32_t count = 0;
    for (int32_t n = 0; n < gpdStationDB->Count() && count < kStationIconCount; ++n) {
        Station* station = gpdStationDB->GetStation(gpdStationDB->IdAt(n, 0));
        if (!station)
            continue;
        bool serves = false;
        // Slots count from 1. The search stops at the first hit, so a station listing the building
        // twice still gets one icon.
        for (int32_t slot = 1; !serves && slot <= station->GetNearbyBuildingCount(serviceKind); ++slot)
            serves = station->GetNearbyBuildingSlot(serviceKind, slot) == building.ownId;
        if (!serves)
            continue;
        // The same count indexes this array and offsets the control id. HandleEvent relies on that
        // to turn a pressed icon back into its station, so the two must advance together.
        mStationIds[count] = station->id;
        ButtonTemplate button;
        ControlRecord& r = button.base.record;
        // Icons run in a row to the right: the first at x 0.3, the third at 0.364.
        r = PlacedRecord(kFirstStationIcon + count, kControlButton, 0.3f + float(count) * 0.032f, 0.035f, 0.03f,
                         0.03f);
        r.layer = 2;
        button.base.imageBagName = kStationIconBagName;
        const int32_t size = std::clamp(station->GetBuilding() ? station->GetBuilding()->GetStationSize() : 0, 0, 2);
        // Bigger stations use earlier frames: size 2 gives frame 0, size 1 gives 6, and size 0 or
        // a station without a building gives 12.
        button.fields.upFrame = 6 * (2 - size);
        button.fields.downFrame = button.fields.upFrame;
        if (auto* control = CreateObject<Button>(button)) {
            AddControl(control);
            const std::string help = CompanyText(881, station->name);
            SendControl(kCommandSetHelpText, r.id, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
        }
        ++count;
    }
}

void BuildingDetailWindow::OpenStation(int32_t stationId)
{
    // Looked up again by id, as the station may have disappeared since the icon was made; then the
    // press does nothing.
    Station* station = gpdStationDB ? gpdStationDB->GetStation(stationId) : nullptr;
    if (!station)
        return;
    if (Building* building = station->GetBuilding())
        LookAtBuilding(*building);
    if (gptGameWindow)
        gptGameWindow->SetMode(5, stationId);
}

void BuildingDetailWindow::Buy(Building& building)
{
    Company* company = CurrentCompany();
    if (!company)
        return;
    // Price, name and id are taken before the dialog opens, because the building reference may no
    // longer be valid afterwards. The price put in the question is the one passed to Deal.
    const double price = building.GetPurchasePrice(company->id);
    const double cash = CashOf(*company);
    const std::string name = ClassName(building);
    const int32_t id = building.ownId;
    // Sandbox games skip the cash test and ask without naming a price, though the price still goes
    // into the deal.
    if (IsSandbox()) {
        if (!Ask(CompanyText(893, name), kQuestionKind))
            return;
    } else if (IsAffordable(price, cash)) {
        if (!Ask(CompanyText(892, name, Amount(9, price), name), kQuestionKind))
            return;
    } else {
        Tell(CompanyText(894, name, Amount(9, price), Amount(9, cash)));
        return;
    }
    // The building may have gone while the question was open.
    if (Building* still = BuildingOf(id))
        Deal(kMessageAcquireBuilding, *still, price, &ApplyBuildingPurchase);
}

void BuildingDetailWindow::Sell(Building& building)
{
    const double price = SalePrice(building);
    const int32_t id = building.ownId;
    // Only a yes goes on, and the building is looked up again by the saved id. No cash test is
    // needed because the company receives money.
    if (!Ask(CompanyText(895, ClassName(building), Amount(9, price)), kQuestionKind))
        return;
    if (Building* still = BuildingOf(id))
        Deal(kMessageSellBuilding, *still, price, &ApplyBuildingSale);
}

void BuildingDetailWindow::Invest(Building& building)
{
    Company* company = CurrentCompany();
    const BuildingClass* type = building.GetBuildingClass();
    if (!company || !type)
        return;
    const double cost = ImprovementCost(building);
    const double cash = CashOf(*company);
    const std::string name = ClassName(building);
    // The bonus is a fraction, shown as a whole percentage: 0.25 becomes 25.
    const std::string percent = Amount(8, std::round(double(type->upgradeBonus) * 100.0));
    const int32_t id = building.ownId;
    if (IsSandbox()) {
        if (!Ask(CompanyText(897, name), kQuestionKind))
            return;
    } else if (IsAffordable(cost, cash)) {
        if (!Ask(CompanyText(896, name, Amount(9, cost), percent), kQuestionKind))
            return;
    } else {
        Tell(CompanyText(898, name, Amount(9, cost), percent, Amount(9, cash)));
        return;
    }
    if (Building* still = BuildingOf(id))
        Deal(kMessageInvestInBuilding, *still, cost, &ApplyBuildingInvestment);
}

void BuildingDetailWindow::EditNumber(Building& building)
{
    char input[32];
    // The buffer starts with the current number and is also where the parse reads the answer, so
    // text left unchanged gives the same number back.
    FormatText(input, int32_t(sizeof input), "%1", Amount(8, building.editorPlaced).c_str());
    MessageDialogRequest request;
    const std::string text = GetText(3885);
    request.text = text.c_str();
    request.kind = kInputKind;
    request.input = input;
    // One character less than the buffer, leaving room for the terminator.
    request.inputLength = int32_t(sizeof input) - 1;
    const int32_t id = building.ownId;
    ShowPanelDialog(request);
    // The narrowing cast loses nothing: the parser returns either a value from 0 to 255 or the
    // current number, which already fits.
    if (Building* still = BuildingOf(id))
        still->editorPlaced = uint8_t(ParseEditorNumber(input, still->editorPlaced));
}

void BuildingDetailWindow::ApplyBuildingInvestment(int32_t playerId, int32_t companyId, int32_t buildingId,
                                                   int32_t amount)
{
    // The company and building are resolved here because either may be gone by the time a perform
    // arrives. In that case the investment is skipped, but AfterPerform still runs so the player's
    // wait ends.
    Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    if (company && BuildingOf(buildingId))
        company->InvestInBuilding(buildingId, float(amount));
    AfterPerform(playerId);
}

void BuildingDetailWindow::ApplyBuildingSale(int32_t playerId, int32_t companyId, int32_t buildingId, int32_t amount)
{
    Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    // A missing company or building leaves the sale undone without an error, and the closing
    // AfterPerform is still reached.
    if (company && BuildingOf(buildingId))
        company->SellBuilding(buildingId, float(amount));
    AfterPerform(playerId);
}

void BuildingDetailWindow::ApplyBuildingPurchase(int32_t playerId, int32_t companyId, int32_t buildingId,
                                                 int32_t amount)
{
    Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    // Also reached directly from Deal in single play, so by the time Buy returns the purchase has
    // been carried out and the panel refreshed.
    if (company && BuildingOf(buildingId))
        company->AcquireBuilding(buildingId, float(amount));
    AfterPerform(playerId);
}

void BuildingDetailWindow::StepBuilding(int32_t direction)
{
    Building* shown = GetShownBuilding();
    if (!shown || !gpdBuildingDB || !gptGameWindow)
        return;
    const int32_t count = gpdBuildingDB->Count();
    // The walk follows database positions, so the shown building's position is found first; -1
    // means it isn't listed and there is nothing to step from.
    int32_t start = -1;
    for (int32_t n = 0; n < count; ++n)
        if (gpdBuildingDB->IdAt(n, 0) == shown->ownId)
            start = n;
    if (start < 0)
        return;
    const int32_t step = direction < 0 ? -1 : 1;
    // Walks the database as a ring. Adding count keeps the remainder from going negative: from
    // position 0 of 5, a step back gives (0 - 1 + 5) % 5 = 4. Coming round to the start ends the
    // loop, so an owner's only building stays shown.
    for (int32_t n = (start + step + count) % count; n != start; n = (n + step + count) % count) {
        Building* building = gpdBuildingDB->GetBuilding(gpdBuildingDB->IdAt(n, 0));
        // Owner 0 is compared like any other, so from an unowned building the step goes to the
        // next unowned one.
        if (!building || building->IsStationBuilding() || building->ownerCompany != shown->ownerCompany)
            continue;
        RemoveSelectionPointer();
        gptGameWindow->SetModeArgument(building->ownId);
        LookAtBuilding(*building);
        return;
    }
}

int32_t BuildingDetailWindow::HandleEvent(UIEvent& event)
{
    if (event.code == kEventIdle) {
        // The building can vanish while the panel is open; going to mode 0 here keeps the panel
        // from staying up without a subject.
        if (!GetShownBuilding()) {
            if (gptGameWindow)
                gptGameWindow->SetMode(0, -1);
            return kEventPassOn;
        }
        // Unsigned subtraction stays right when the 32-bit clock wraps: a last refresh at
        // 4294967000 and a tick of 500 give 796, which is over the 750 limit.
        if (uint32_t(GetTickMs()) - mLastButtonRefreshMs > kButtonRefreshMs)
            RefreshButtons();
        return kEventPassOn;
    }
    if (event.code == kEventRefreshPanel) {
        Refresh();
        return kEventPassOn;
    }
    const int32_t id = SourceControlId(event);
    // Cargo and station icons act on the press, while the panel's other buttons wait for the click
    // handled further down.
    if (event.code == kEventControlPressed) {
        if (id >= kFirstCargoIcon && id <= kLastProductionControl)
            return PressCargoIcon(*this, id, event) ? kEventConsumed : kEventPassOn;
        if (id >= kFirstStationIcon && id < kFirstStationIcon + kStationIconCount) {
            OpenStation(mStationIds[id - kFirstStationIcon]);
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    if (event.code == kEventPointerMoved) {
        DragCargoLatch(*this, event);
        return kEventPassOn;
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    // May be null. The view, close and production buttons in the first switch work without a
    // building; the deals after it need one.
    Building* building = GetShownBuilding();
    switch (id) {
    case kShowViewA:
    case kShowViewB:
        // Each button sets its own group and clears the other, so one view is shown at a time, and
        // pressing the active one changes nothing.
        SendControl(id == kShowViewA ? kCommandSetGroupBits : kCommandClearGroupBits, kViewGroupA, kShownBits, 0, 0);
        SendControl(id == kShowViewB ? kCommandSetGroupBits : kCommandClearGroupBits, kViewGroupB, kShownBits, 0, 0);
        return kEventConsumed;
    case kClose:
        if (gptGameWindow)
            gptGameWindow->SetMode(0, -1);
        return kEventConsumed;
    case kProductionView:
        // Refresh applies the new state and switches it off again if the shown building can't have
        // the view.
        gProductionView = !gProductionView;
        Refresh();
        return kEventConsumed;
    default: break;
    }
    if (!building)
        return kEventPassOn;
    switch (id) {
    case kBuy: Buy(*building); break;
    case kSell: Sell(*building); break;
    case kInvest: Invest(*building); break;
    case kEditorNumber: EditNumber(*building); break;
    default: return kEventPassOn;
    }
    // Refresh fetches the building anew and doesn't use the reference above, which a dialog may
    // have outlived. In multiplayer it still shows the old state until the perform arrives.
    Refresh();
    return kEventConsumed;
}
