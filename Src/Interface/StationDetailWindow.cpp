/*
 * Runs the station detail panel: it keeps the hovered and locked cargo, shows that cargo's flow,
 * and renames, enlarges or steps between stations. Events enter through HandleEvent, and hovers
 * reach HoverCargo through a callback set by the drawing code. A drag only notes a pending cargo,
 * which Idle then locks. The station is never stored, but looked up from the game window's mode
 * argument each time. The drawing code builds the dynamic controls and reads the hover and lock
 * through static getters; removing the controls here makes it build them afresh.
 */
#include "Interface/StationDetailWindow.h"

#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingType.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
#include "Economy/StationEnlarge.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BuildingFocus.h"
#include "Interface/CompanyRequests.h"
#include "Interface/GameWindow.h"
#include "Interface/OverviewWindow.h"
#include "Interface/StationDetailDrawing.h"
#include "Interface/Tutorial.h"
#include "World/CargoFlowSelection.h"
#include "World/GameCamera.h"
#include "World/GameObject3D.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kLayout = "StationDetail.win";
constexpr float kPanelX = 0.0f, kPanelY = 0.0f;
// Set to show a control or group, cleared to hide it.
constexpr int32_t kShownBits = 3;
// Keeps the locked cargo's button looking pressed; the drawing code sets the same bit on a rebuilt
// button.
constexpr int32_t kLatchBit = 0x20;
constexpr int32_t kCargoOverlay = 3;
constexpr int32_t kBuildingMode = 10;
// How far the pointer must move with the left button held to count as a drag: 15 / 1600 of the
// screen width.
constexpr float kDragDistance = 0.009375f;
constexpr int32_t kYesNoKind = 3;
constexpr int32_t kInputKind = 9;

// Set by the constructor and cleared by the destructor; callbacks reach the panel through it.
StationDetailWindow* gOpen = nullptr;
// These two stand outside the class so that the static getters work without a panel; 0 means none.
int32_t gHovered = 0;
int32_t gLocked = 0;
// Where the last press happened; a negative x means there is no press to measure a drag from.
float gPressX = -1.0f, gPressY = -1.0f;

int32_t CurrentCompanyId()
{
    return gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0;
}

std::string ClassName(const Building* building)
{
    const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
    return type ? TranslateName(type->displayKey) : "";
}

} // namespace

StationDetailWindow* StationDetailWindow::GetOpen()
{
    return gOpen;
}

// Looks the station up by id on every call, so a station that has vanished gives null and not a
// stale pointer. Callers must test the result, and must not keep it across a dialog.
Station* StationDetailWindow::GetShownStation()
{
    const int32_t id = gptGameWindow ? gptGameWindow->GetModeArgument() : 0;
    return gpdStationDB && id > 0 ? gpdStationDB->GetStation(id) : nullptr;
}

int32_t StationDetailWindow::GetHoveredCargo()
{
    return gHovered;
}

int32_t StationDetailWindow::GetLockedCargo()
{
    return gLocked;
}

// Leaves a spare row under the cargos: 5 give 4 / 5 + 2 = 2 rows, 6 give 5 / 5 + 2 = 3. No cargos
// also give 2, so the caller can divide by the result.
int32_t StationDetailWindow::GridRows(int32_t cargoCount)
{
    return std::max(cargoCount - 1, 0) / kGridColumns + 2;
}

// A large station has nothing left to enlarge to, so size 2 shows none of these buttons; neither
// does the -1 that stands for no station.
bool StationDetailWindow::SizeShows(int32_t size, int32_t buttonId)
{
    switch (size) {
    case 0: return buttonId == kSmallLabel || buttonId == kToMediumFromSmall || buttonId == kToLargeFromSmall;
    case 1: return buttonId == kMediumLabel || buttonId == kToLargeFromMedium;
    default: return false;
    }
}

void StationDetailWindow::RenameStation(Station& station, const char* typed)
{
    if (!typed || !*typed)
        return;
    // The buffer starts zeroed and is copied whole, so nothing of a longer old name remains behind
    // the new one.
    char name[kStationNameBytes] = {};
    CopyTextBounded(name, typed, kNameLength);
    std::memcpy(station.name, name, sizeof name);
}

StationDetailWindow::StationDetailWindow() : Window(kLayout)
{
    gOpen = this;
    gHovered = gLocked = 0;
    gPressX = gPressY = -1.0f;
    // What is fetched here is released in the destructor. The fonts are stored under their own
    // numbers 1 to 3, and entry 0 stays null.
    if (gptPackSystem) {
        mLogoBag = gptPackSystem->GetImageBag("CompanyLogo.imb");
        mDetailBag = gptPackSystem->GetImageBag("StationDetail.imb");
        for (int32_t n = 1; n <= 3; ++n)
            mFonts[n] = gptPackSystem->GetFont(n);
    }
    // Has to come before the commands below, which address the layout's controls by id.
    LoadLayoutIfPresent(kPanelX, kPanelY, kLayout);
    // Both areas share one draw routine; the two groups below decide which layout is seen, and A
    // starts as the shown one.
    for (int32_t id : {kAreaA, kAreaB})
        SendControl(kImageSetDrawCallback, id, reinterpret_cast<intptr_t>(&DrawStationDetail), 0, 0);
    SendControl(kCommandSetGroupBits, kLayoutA, kShownBits, 0, 0);
    SendControl(kCommandClearGroupBits, kLayoutB, kShownBits, 0, 0);
    // The station's editor flag has no meaning in this game yet: its box stays hidden.
    SendControl(kCommandClearState, kEditorFlag, kShownBits, 0, 0);
    SetSizeButtons();
}

StationDetailWindow::~StationDetailWindow()
{
    ClearCargoFlowSelection();
    // Takes the cargo overlay off the map if this panel put it there; once the panel is gone,
    // nothing else would know that.
    HideStationCargo();
    if (gptPackSystem) {
        for (const void* resource : {static_cast<const void*>(mLogoBag), static_cast<const void*>(mDetailBag),
                                     static_cast<const void*>(mFonts[1]), static_cast<const void*>(mFonts[2]),
                                     static_cast<const void*>(mFonts[3])})
            if (resource)
                gptPackSystem->ReleaseResource(resource);
    }
    gHovered = gLocked = 0;
    if (gOpen == this)
        gOpen = nullptr;
}

// With the flag off again, the next full drawing makes the controls anew with current help texts.
void StationDetailWindow::RemoveStationDetailControls()
{
    if (!mBuilt)
        return;
    // Two calls, as the editor flag's id 46072 lies between the links and the other dynamic ids
    // and must stay.
    RemoveControls(kReceivedLink, kShippedLink, nullptr);
    RemoveControls(kFirstNearbyCount, kLastDynamic, nullptr);
    mBuilt = false;
}

void StationDetailWindow::SetSizeButtons()
{
    const Station* station = GetShownStation();
    const int32_t size = station ? station->GetSize() : -1;
    // Relies on the five ids being consecutive, 46011 to 46015. Buttons not meant for the size are
    // hidden explicitly, so the result does not depend on what was shown before.
    for (int32_t id = kSmallLabel; id <= kToLargeFromMedium; ++id)
        SendControl(SizeShows(size, id) ? kCommandSetState : kCommandClearState, id, kShownBits, 0, 0);
}

void StationDetailWindow::ShowStationCargo(int32_t cargo)
{
    // Cargo 0 has no flow of its own: what is shown now stays untouched.
    if (cargo == 0)
        return;
    ClearCargoFlowSelection();
    Station* station = GetShownStation();
    if (!station)
        return;
    const int32_t shownMode = gptGameMap ? gptGameMap->GetOverlayModeShown() : -1;
    // Takes over the map only if no overlay is shown or the cargo overlay there is the panel's
    // own. Another overlay is left alone, and the graph below still gets the selection.
    if (gptGameMap && (shownMode == 0 || (shownMode == kCargoOverlay && mOverlayInUse))) {
        gptGameMap->SetOverlay(kCargoOverlay, cargo, int32_t(station->id), int32_t(station->id), nullptr, 0, 0,
                               gptGameMap->GetCellsX(), gptGameMap->GetCellsY());
        gptGameMap->SetOverlayHighlightBuilding(int32_t(station->id));
        gptGameMap->SetGridDisplay(1);
        mOverlayInUse = true;
    }
    SetCargoFlowSelection(int32_t(station->id), cargo);
}

void StationDetailWindow::HideStationCargo()
{
    ClearCargoFlowSelection();
    if (!mOverlayInUse)
        return;
    mOverlayInUse = false;
    // If the map has changed to another overlay meanwhile, that one is not wiped; the panel just
    // gives up its claim.
    if (gptGameMap && gptGameMap->GetOverlayModeShown() == kCargoOverlay) {
        gptGameMap->ClearGridDisplay();
        gptGameMap->ClearOverlay();
    }
}

void StationDetailWindow::LatchCargo(int32_t cargo, bool latched)
{
    SendControl(latched ? kCommandSetState : kCommandClearState, kFirstCargoButton + cargo, kLatchBit, 0, 0);
}

void StationDetailWindow::HoverCargo(int32_t cargo, int32_t entered, const UIEvent& event)
{
    // On leaving, the view falls back to the locked cargo, or to nothing without a lock.
    if (!entered) {
        gHovered = 0;
        if (gLocked)
            ShowStationCargo(gLocked);
        else
            HideStationCargo();
        return;
    }
    if (event.flags & (kFlagRightButton | kFlagMiddleButton))
        return;
    if (event.flags & kFlagLeftButton) {
        // A press at (0.100, 0.200) and a pointer at (0.106, 0.208) are 0.010 apart, which is
        // enough. The press point is then cleared, so one press gives at most one drag.
        if (gPressX >= 0.0f && std::hypot(event.pointerX - gPressX, event.pointerY - gPressY) >= kDragDistance) {
            gPressX = gPressY = -1.0f;
            if (cargo != mPending && cargo != gLocked)
                PlayUiSound(' ', 0.5f);
            // Only noted here; the next Idle moves the lock and the latch.
            mPending = cargo;
        }
        return;
    }
    gHovered = cargo;
    ShowStationCargo(cargo);
    if (gptWindowManager) {
        const std::string help = CargoHelpText(cargo);
        gptWindowManager->SetHelpText(help.c_str(), 1, 1);
    }
}

// With Ctrl the cargo's overview page opens and the lock stays as it was. Otherwise a press on the
// locked cargo unlocks it and one on another moves the lock: with 7 locked, pressing 9 unlatches
// 7, then shows and latches 9.
void StationDetailWindow::PressCargo(int32_t cargo, uint32_t flags)
{
    if (flags & kFlagCtrl) {
        OverviewWindow::ShowCargoPage(cargo);
        return;
    }
    // Must run before gLocked changes, as it is the last place that knows the old button.
    if (gLocked)
        LatchCargo(gLocked, false);
    if (gLocked == cargo) {
        gLocked = 0;
    } else {
        gLocked = cargo;
        // Drops the point HandleEvent has just stored, so moving on with the button still held
        // does not start a drag from this press.
        gPressX = gPressY = -1.0f;
        if (cargo != 0) {
            ShowStationCargo(cargo);
            LatchCargo(cargo, true);
        }
    }
    // Reached with nothing locked any more: gLocked is 0 here in either case, so the latch goes to
    // cargo 0's button.
    if (gLocked == 0 || cargo == 0) {
        HideStationCargo();
        LatchCargo(gLocked, true);
    }
}

void StationDetailWindow::Idle()
{
    Station* station = GetShownStation();
    if (!station) {
        // A station that no longer exists closes the panel by leaving its mode.
        if (gptGameWindow)
            gptGameWindow->SetMode(0, -1);
        return;
    }
    if (mPending >= 0 && mPending != gLocked) {
        if (gLocked)
            LatchCargo(gLocked, false);
        gLocked = mPending;
        ShowStationCargo(gLocked);
        LatchCargo(gLocked, true);
    }
    // Cleared even when the pending cargo was already locked, so a drag is acted on once.
    mPending = -1;
}

bool StationDetailWindow::IsDetailStationOwn()
{
    const Station* station = GetShownStation();
    // Owner 0 is excluded first: CurrentCompanyId gives 0 without a session, and the two would
    // otherwise match.
    return station && station->GetOwner() != 0 && station->GetOwner() == CurrentCompanyId();
}

void StationDetailWindow::ShowNotOwnStationMessage()
{
    const Station* station = GetShownStation();
    const Company* owner = station ? station->GetOwnerCompany() : nullptr;
    ShowPanelDialog(CompanyText(3595, owner ? owner->name : "").c_str(), kDialogOk);
}

// Asks in steps: find the larger type, make a trial run for the cost or the reason against it, let
// the player confirm, then enlarge.
void StationDetailWindow::Enlarge(int32_t buttonId)
{
    Station* station = GetShownStation();
    if (!station || !station->IsTrainStation() || !IsDetailStationOwn()) {
        ShowNotOwnStationMessage();
        return;
    }
    Building* building = station->GetBuilding();
    // The sizes count as in SizeShows, 1 medium and 2 large; both buttons to large end up at 2.
    const int32_t size = buttonId == kToMediumFromSmall ? 1 : 2;
    const int32_t newType = building ? FindEnlargedStationType(*building, size) : 0;
    // This also covers a missing building, which gives type 0, so the building may be dereferenced
    // below.
    if (!newType)
        return;
    float cost = 0.0f;
    char reason[256] = {};
    // The true marks the trial; the call with false comes after the player's yes.
    const bool possible = EnlargeStation(*building, newType, true, cost, reason, int32_t(sizeof reason));
    const std::string from = ClassName(building);
    const BuildingClass* to = nullptr;
    if (const BuildingType* type = gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(newType) : nullptr)
        to = gptBuildingClassDB ? gptBuildingClassDB->GetClass(type->classId) : nullptr;
    const std::string toName = to ? TranslateName(to->displayKey) : "";
    if (!possible) {
        ShowPanelDialog(CompanyText(3071, from, toName, reason).c_str(), kDialogOk);
        return;
    }
    const int32_t stationId = int32_t(station->id);
    if (ShowPanelDialog(CompanyText(3070, from, toName, Amount(9, cost)).c_str(), kYesNoKind) != kDialogButtonFirst)
        return;
    // The station and its building may be gone by the time the dialog closes, so both are fetched
    // again by id and the earlier pointers are not used.
    Station* still = gpdStationDB ? gpdStationDB->GetStation(stationId) : nullptr;
    if (Building* stillBuilding = still ? still->GetBuilding() : nullptr)
        EnlargeStation(*stillBuilding, newType, false, cost, reason, int32_t(sizeof reason));
    // The station may now have another size, so the controls and the enlarge buttons are brought
    // up to date.
    RemoveStationDetailControls();
    SetSizeButtons();
}

void StationDetailWindow::Rename()
{
    Station* station = GetShownStation();
    if (!station)
        return;
    const int32_t id = int32_t(station->id);
    // Starts with the current name for the player to edit. The request only points to this buffer
    // and to the text, so both must outlive the dialog.
    char input[kNameLength + 1] = {};
    CopyTextBounded(input, station->name, kNameLength);
    MessageDialogRequest request;
    const std::string text = GetText(3732);
    request.text = text.c_str();
    request.kind = kInputKind;
    request.input = input;
    request.inputLength = kNameLength;
    ShowPanelDialog(request);
    // Runs whatever the dialog returned: an unedited input writes the same name back, and
    // RenameStation ignores an empty one.
    if (Station* still = gpdStationDB ? gpdStationDB->GetStation(id) : nullptr)
        RenameStation(*still, input);
}

void StationDetailWindow::StepDetailStation(int32_t direction)
{
    Station* shown = GetShownStation();
    if (!shown || !gpdStationDB || !gptGameWindow)
        return;
    const int32_t count = gpdStationDB->Count();
    int32_t start = -1;
    for (int32_t n = 0; n < count; ++n)
        if (gpdStationDB->IdAt(n, 0) == int32_t(shown->id))
            start = n;
    if (start < 0)
        return;
    const int32_t step = direction < 0 ? -1 : 1;
    // Adding count keeps the index from going negative: with 5 stations, stepping back from 0
    // gives (0 - 1 + 5) % 5 = 4. Coming round to the start ends the search, so a station without a
    // match stays shown.
    for (int32_t n = (start + step + count) % count; n != start; n = (n + step + count) % count) {
        Station* station = gpdStationDB->GetStation(gpdStationDB->IdAt(n, 0));
        if (!station || station->IsTrainStation() != shown->IsTrainStation() || station->GetOwner() != shown->GetOwner())
            continue;
        RemoveSelectionPointer();
        // GetShownStation reads this argument, so setting it is what switches the panel to the
        // other station.
        gptGameWindow->SetModeArgument(int32_t(station->id));
        if (Building* building = station->GetBuilding())
            LookAtBuilding(*building);
        return;
    }
}

int32_t StationDetailWindow::HandleEvent(UIEvent& event)
{
    if (event.code == kEventIdle) {
        Idle();
        return kEventPassOn;
    }
    if (event.code == kEventRefreshPanel) {
        // Removing the controls renews their help texts and icons, and the locked cargo's flow is
        // shown again for the station as it is now.
        RemoveStationDetailControls();
        SetSizeButtons();
        if (gLocked)
            ShowStationCargo(gLocked);
        return kEventPassOn;
    }
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed) {
        // Stored before the press is handled, because PressCargo may clear it again.
        gPressX = event.pointerX;
        gPressY = event.pointerY;
        if (id >= kFirstCargoButton && id < kFirstCargoButton + kCargoSlotCount) {
            PressCargo(id - kFirstCargoButton, event.flags);
            return kEventConsumed;
        }
        if (id >= kFirstNearbyIcon && id < kFirstNearbyIcon + kStationAddOnKinds) {
            const Station* station = GetShownStation();
            // The kind comes back from the icon's id: 46092 is kind 2. With no such building the
            // press is still consumed, but nothing opens.
            const int32_t buildingId = station ? station->GetNearbyBuildingSlot(id - kFirstNearbyIcon, 1) : 0;
            Building* building = buildingId && gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
            if (building && gptGameWindow) {
                gptGameWindow->SetMode(kBuildingMode, buildingId);
                LookAtBuilding(*building);
            }
            return kEventConsumed;
        }
        if (id == kRename) {
            Rename();
            return kEventConsumed;
        }
        return id == 999 ? kEventConsumed : kEventPassOn;
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    switch (id) {
    case kShowLayoutA:
    case kShowLayoutB:
        // One group is set and the other cleared in the same step, so exactly one layout shows.
        // The dynamic controls go too, and the next drawing places them for the area then shown.
        SendControl(id == kShowLayoutA ? kCommandSetGroupBits : kCommandClearGroupBits, kLayoutA, kShownBits, 0, 0);
        SendControl(id == kShowLayoutB ? kCommandSetGroupBits : kCommandClearGroupBits, kLayoutB, kShownBits, 0, 0);
        RemoveStationDetailControls();
        return kEventConsumed;
    case kCloseA:
    case kCloseB:
        // During the tutorial the panel does not close; the player gets a message instead.
        if (IsTutorialActive())
            ShowPanelDialog(GetText(3724), kDialogOk, kTutorialDialogX);
        else if (gptGameWindow)
            gptGameWindow->SetMode(0, -1);
        return kEventConsumed;
    case kToMediumFromSmall:
    case kToLargeFromSmall:
    // Enlarge reads the wanted size from the button's id, so the three can share it.
    case kToLargeFromMedium: Enlarge(id); return kEventConsumed;
    default: return kEventPassOn;
    }
}
