/*
 * Runs the panel with which the player chooses a station, building, label or city and places it on
 * the map. The preview, or ghost, is a real record in the building, label or city database: idle
 * and pointer events pick a terrain point and create, move or recolour it, and a press on the game
 * view turns it into the final object or, in multiplayer, sends a request to the host. The chosen
 * kind, style, heading and last point are file-level state that outlives the window, while the
 * current type and the ghost ids belong to the window. Kind and style together decide the station
 * type, so a change of either goes through SetKind to refresh type, texts and coverage.
 */
#include "Interface/StationPlaceWindow.h"

#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingType.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
#include "Economy/StationNames.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CompanyRequests.h"
#include "Interface/GameWindow.h"
#include "Interface/ToolRules.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Rail/TrackDB.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/GameSessionBlock.h"
#include "World/LabelDB.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr float kPanelX = 0.405f, kPanelY = 0.7066667f;
constexpr float kPi = 3.14159265f, kTwoPi = 6.28318531f;
// Pointer moves of at most this distance on the map leave the preview as it is.
constexpr float kMoveDistance = 0.1f;
constexpr float kMarkerSize = 2.0f;
constexpr float kTrackSearchRadius = 8.0f;
constexpr int32_t kGhostSweepMs = 500;
constexpr int32_t kNameLength = 40;
constexpr int32_t kStatisticYearNow = 9001;
constexpr int32_t kMoneyStyle = 11, kMoneyWidth = 11;
constexpr int32_t kStationModifier = 59, kBuildingModifier = 60;
constexpr int32_t kOverlayCoverage = 6;
constexpr int32_t kPlacingCursor = 2;
constexpr int32_t kRefusedSound = 48, kBuiltSound = 47;
constexpr uint32_t kAddOnRowColour = 0xFFFFFFFFu, kOtherRowColour = 0xFFFFF699u;
constexpr uint32_t kGreen = 0x00FF00u, kYellow = 0xFFFF00u, kRed = 0xFF0000u;

constexpr int32_t kTextAutomaticStyle = 666, kTextPlaceable = 667, kTextNoStationHere = 668;
constexpr int32_t kTextPrice = 669, kTextLabelDefault = 670, kTextLabelPrompt = 672, kTextCityPrompt = 673;
constexpr int32_t kTextLabelEntry = 662, kTextCityEntry = 663, kTextCityDefault = 2729;
constexpr int32_t kTextNoCompany = 2846, kTextForbidden = 619;
constexpr int32_t kTextTooExpensive = 3183;
constexpr int32_t kFirstStyleText = 2667;
// The scenario restrictions on station add-ons and on buying industries.
constexpr int32_t kFlagNoAddOns = 12;
constexpr int32_t kFlagNoIndustries = 17;

// Kept across openings of the panel.
int32_t gKind = 1;
int32_t gChosenStyle = StationPlaceWindow::kAutomaticStyle;
// The style really used for station types. It follows the map while the chosen style is automatic
// and equals the chosen one otherwise, once UpdateStyle has run.
int32_t gEffectiveStyle = 5;
float gHeading = 0.0f;
// The heading the player set by dial or step. gHeading may instead hold a heading taken from the
// track, so snapping starts from this one.
float gBaseHeading = 0.0f;
int32_t gFreePlacement = 0;
// The raw picked point, before any snapping to track. The starting value lies off the map, which
// PriceOf answers with territory 0.
float gLastPoint[2] = {-1.0f, -1.0f};
// Zero means that the pointer was not over terrain at the last pick; PlaceAtPointer then does
// nothing.
int32_t gLastPointState = 0;
// Above zero while AskName has a dialog up, which makes Place return before it touches any ghost.
int32_t gNamingDialogs = 0;
// Set by the constructor and cleared by the destructor. The dial's draw callback is a plain
// function and finds the panel through it.
StationPlaceWindow* gptStationPlaceWindow = nullptr;

// One kind still allowed is enough to keep the station buttons usable, so all three flags must be
// set.
bool StationsForbidden()
{
    return ScenarioForbids(kFlagStationKindA) && ScenarioForbids(kFlagStationKindB) && ScenarioForbids(kFlagStationKindC);
}

bool EditorEntriesShown()
{
    return IsMapEditorActive() || (gptGameSession && gptGameSession->IsSandbox());
}

float Wrap(float angle)
{
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// The panel's type can be -1 for none, so ids of zero or less give null without asking the
// database.
const BuildingType* TypeOf(int32_t type)
{
    return type > 0 && gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(type) : nullptr;
}

const BuildingClass* ClassOf(int32_t type)
{
    const BuildingType* t = TypeOf(type);
    return t && gptBuildingClassDB ? gptBuildingClassDB->GetClass(t->classId) : nullptr;
}

bool IsStationClass(const BuildingClass* klass)
{
    return klass && klass->category == kBuildingCategoryStation;
}

// The display key wins over the plain name when it is not empty. A missing class gives an empty
// text, never null, so callers can pass the result straight on.
const char* ClassName(const BuildingClass* klass)
{
    return klass ? TranslateName(klass->displayKey[0] ? klass->displayKey : klass->name) : "";
}

Building* BuildingOf(int32_t id)
{
    return id > 0 && gpdBuildingDB ? gpdBuildingDB->GetBuilding(id) : nullptr;
}

void ShowHelp(const char* text)
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText(text, 1, 1);
}

void DrawRotationDial(int32_t, int32_t, float x, float y, float, float, int32_t)
{
    StationPlaceWindow* panel = StationPlaceWindow::GetOpen();
    ImageBag* bag = gptPackSystem ? gptPackSystem->GetImageBag("StationPlace.imb") : nullptr;
    const ImageFrame* frame = bag ? bag->GetFrame(1) : nullptr;
    if (!panel || !frame)
        return;
    float cameraHeading = 0.0f;
    if (gptGameCamera)
        gptGameCamera->MeasureFromEye(&cameraHeading, nullptr, nullptr);
    FrameTurnRequest request;
    request.x = x + 0.0575f;
    request.y = y + 0.0225f;
    // This undoes the sum in RotateByMouse, which adds the camera heading and takes off half a
    // turn. The needle therefore points where the pointer was on the dial, and it turns with the
    // camera while the heading stays fixed on the map.
    request.angle = Wrap(StationPlaceWindow::GetHeading() - cameraHeading + kPi);
    request.pivotX = 0.48148f;
    request.pivotY = 0.9f;
    frame->DrawRotated(request);
    if (gptPackSystem)
        gptPackSystem->ReleaseResource(bag);
}

} // namespace

int32_t StationPlaceWindow::GetKind()
{
    return gKind;
}

void StationPlaceWindow::SetChosenKind(int32_t kind)
{
    // A bad kind falls back to 1 here, but to kOtherKind in SetKind. Only the stored value
    // changes; no control is refreshed.
    gKind = kind >= 0 && kind <= kOtherKind ? kind : 1;
}

int32_t StationPlaceWindow::GetChosenStyle()
{
    return gChosenStyle;
}

void StationPlaceWindow::SetChosenStyle(int32_t style)
{
    gChosenStyle = style >= kAutomaticStyle && style < kStationStyleCount ? style : kAutomaticStyle;
}

float StationPlaceWindow::GetHeading()
{
    return gHeading;
}

StationPlaceWindow* StationPlaceWindow::GetOpen()
{
    return gptStationPlaceWindow;
}

// Walks a ring of five entries in either direction. From 5, at index 4, a step forward gives index
// 0, the automatic style; from automatic a step back gives (-1 + 5) % 5 = 4, which is style 5. Any
// positive step counts as one. A style outside the ring, such as 1, is treated as automatic, so
// its next style is 0.
int32_t StationPlaceWindow::StepStyle(int32_t style, int32_t step)
{
    // Styles 1 and 2 repeat the prefixes of 5 and 3; the player steps through the others.
    static constexpr int32_t kCycle[] = {kAutomaticStyle, 0, 3, 4, 5};
    constexpr int32_t kCount = int32_t(sizeof kCycle / sizeof kCycle[0]);
    int32_t at = 0;
    for (int32_t n = 0; n < kCount; ++n)
        if (kCycle[n] == style)
            at = n;
    return kCycle[((at + (step < 0 ? -1 : 1)) % kCount + kCount) % kCount];
}

// The price is the class's base cost times a modifier that depends on company, player and
// territory, so the same type can cost different amounts at different points. An unknown type
// costs 0.
double StationPlaceWindow::PriceOf(int32_t type, float x, float y)
{
    const BuildingClass* klass = ClassOf(type);
    if (!klass)
        return 0.0;
    int32_t territory = 0;
    // Points off the map, including the initial (-1, -1), skip the lookup and keep territory 0.
    if (gptGameMap && x >= 0.0f && y >= 0.0f && x < float(gptGameMap->GetCellsX()) && y < float(gptGameMap->GetCellsY()))
        territory = gptGameMap->GetTerritoryIdAt(x, y);
    const float factor = gptGameSession ? gptGameSession->GetModifierFactor(IsStationClass(klass) ? kStationModifier : kBuildingModifier,
                                                                           ToolCompanyId(),
                                                                           gptGameSession->GetCurrentPlayerId(), territory)
                                        : 1.0f;
    return double(klass->baseCost) * double(factor);
}

StationPlaceWindow::StationPlaceWindow() : Window("StationPlace.win")
{
    if (gptGameSession)
        gptGameSession->FollowObject(0, nullptr);
    // Set before the controls are filled, so that the panel can be found as soon as the dial
    // draws.
    gptStationPlaceWindow = this;
    if (gptPackSystem && gptPackSystem->HasFile("StationPlace.imb", 0, nullptr))
        mBag = gptPackSystem->GetImageBag("StationPlace.imb");
    LoadLayoutIfPresent(kPanelX, kPanelY, "StationPlace.win");
    // A first guess only: SetKind replaces it with the station type or, for the other buildings,
    // with the selected list row if there is one.
    if (gpdBuildingTypeDB && gpdBuildingTypeDB->Count() > 0)
        mType = gpdBuildingTypeDB->IdAt(0, 0);
    SendControl(kImageSetDrawCallback, kDial, reinterpret_cast<intptr_t>(&DrawRotationDial), 0, 0);
    // The lists must be filled before SetKind, which selects rows in them or reads the selected
    // one.
    FillLists();
    if (Scene* scene = GetWorldScene())
        scene->SetMarkerSize(kMarkerSize);
    // Without a company, or with all station kinds barred, only the other buildings can be chosen,
    // whatever kind was kept from the last opening.
    if (!FindCompany(ToolCompanyId()) || StationsForbidden())
        gKind = kOtherKind;
    SetKind(gKind);
    RefreshKindControls();
    // The last point is kept from an earlier opening, so the automatic style is looked up again
    // here in case the map now gives another one.
    UpdateStyle(false);
    if (gKind < 3)
        SetKind(gKind);
}

StationPlaceWindow::~StationPlaceWindow()
{
    // Ghosts are real database records and would stay in the world after the panel has gone.
    RemoveGhosts();
    if (mBag && gptPackSystem)
        gptPackSystem->ReleaseResource(mBag);
    gptStationPlaceWindow = nullptr;
}

// Gives both lists the same rows in the same order. OnClick depends on this when it carries a
// selected index from one list to the other.
void StationPlaceWindow::FillLists()
{
    std::string text;
    auto addEntry = [this](int32_t textId, int32_t value) {
        for (int32_t list : {kListA, kListB})
            SendControl(kListAddText, list, reinterpret_cast<intptr_t>(GetText(textId)), value, 0);
    };
    if (EditorEntriesShown()) {
        addEntry(kTextLabelEntry, kLabelType);
        // The label entry appears in the editor and in sandbox games, the city entry only in an
        // editor session that is not a sandbox.
        if (!(gptGameSession && gptGameSession->IsSandbox()))
            addEntry(kTextCityEntry, kCityType);
    }
    if (!gpdBuildingTypeDB || !gptBuildingClassDB)
        return;
    const bool editor = IsMapEditorActive();
    // Outside the editor one available industry class is a condition for every building row,
    // add-ons included. If no class qualifies, no building is listed.
    bool industryAvailable = false;
    for (int32_t n = 0; n < gptBuildingClassDB->Count(); ++n) {
        const BuildingClass* klass = gptBuildingClassDB->GetClassAt(n);
        industryAvailable = industryAvailable || (klass && klass->IsIndustry() && klass->IsAvailable());
    }
    const bool hideHouses = ReadGameOption(GameOption::kHideHousesInEditor) != 0;
    bool first = true;
    static constexpr int32_t kAddOnTexts[] = {884, 885, 886, 3834, 882};
    // The first pass takes the station add-ons and the second everything else, so add-ons head the
    // list and each group keeps database order.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t n = 0; n < gpdBuildingTypeDB->Count(); ++n) {
            const int32_t id = gpdBuildingTypeDB->IdAt(n, 0);
            const BuildingType* type = gpdBuildingTypeDB->GetType(id);
            const BuildingClass* klass = type ? gptBuildingClassDB->GetClass(type->classId) : nullptr;
            if (!klass)
                continue;
            const bool addOn = klass->category == kBuildingCategoryStationAddOn;
            if (addOn != (pass == 0))
                continue;
            // The editor skips the availability rules and can list station types too. In a game,
            // stations are left out because the kind buttons choose them.
            const bool listed = editor || (klass->IsAvailable() && !type->notInPlacementList &&
                                           klass->category != kBuildingCategoryStation && klass->placeable &&
                                           industryAvailable);
            if (!listed)
                continue;
            // The comparison depends on the order of the category values: every category up to and
            // including the station one is hidden, as is any class with a port number above zero.
            if (hideHouses && (klass->category <= kBuildingCategoryStation || klass->portNumber > 0))
                continue;
            // For add-on classes stationSize holds the add-on kind. Kinds 0 to 3 vanish when the
            // scenario bars add-ons; kind 4 is never listed, not even in the editor. Other classes
            // get -1 and pass both tests.
            const int32_t addOnKind = addOn ? int32_t(klass->stationSize) : -1;
            if (addOn && ScenarioForbids(kFlagNoAddOns) && addOnKind >= 0 && addOnKind <= 3)
                continue;
            if (addOn && addOnKind == 4)
                continue;
            if (klass->IsIndustry() && ScenarioForbids(kFlagNoIndustries))
                continue;
            std::string name = ClassName(klass);
            std::string extra = addOn && addOnKind >= 0 && addOnKind < 5 ? GetText(kAddOnTexts[addOnKind]) : "   ";
            ListItem item;
            // The item points into this string, which must stay unchanged until both lists have
            // received it.
            text = name + "\t" + extra;
            item.text = text.data();
            item.value = id;
            item.colour = pass == 0 ? kAddOnRowColour : kOtherRowColour;
            for (int32_t list : {kListA, kListB})
                SendControl(kListAddItem, list, reinterpret_cast<intptr_t>(&item), 0, 0);
            // The first building row that passes all filters is selected in both lists. Label and
            // city entries stand above it but are not preselected.
            if (first) {
                for (int32_t list : {kListA, kListB})
                    SendControl(kListSelectValue, list, id, 0, 0);
                first = false;
            }
        }
    }
}

// Gives 0 both when there is no ghost and when the ghost has no station.
int32_t StationPlaceWindow::GhostStation() const
{
    const Building* ghost = BuildingOf(mGhostBuilding);
    return ghost ? ghost->stationId : 0;
}

void StationPlaceWindow::ShowCoverage()
{
    if (!gptGameMap)
        return;
    // Coverage belongs to the station kinds below 3. When the ghost has no station, -1 is passed
    // in place of a station id.
    if (gKind < 3)
        gptGameMap->SetOverlay(kOverlayCoverage, GhostStation() ? GhostStation() : -1, 0, 0, nullptr, 0, 0, 99999, 99999);
    else
        gptGameMap->ClearOverlay();
}

// Turns the kind and style into a type id and brings the controls into line. It is run again when
// the style changes, because the same kind then means another type.
void StationPlaceWindow::SetKind(int32_t kind)
{
    gKind = kind >= 0 && kind <= kOtherKind ? kind : kOtherKind;
    const bool station = gKind < 3;
    for (int32_t id : {kPreviousStyle, kNextStyle, kStyleText})
        SendControl(station ? kCommandSetState : kCommandClearState, id, kStateVisible | kStateEnabled, 0, 0);
    if (gKind == kOtherKind) {
        // This must come before ShowTypeInfo, as it takes mType from the selected row of the list;
        // otherwise the details of the previous type would be shown.
        RefreshKindControls();
        ShowTypeInfo(mType);
        if (gptGameMap)
            gptGameMap->ClearOverlay();
        return;
    }
    int32_t type = 0;
    if (gpdBuildingTypeDB) {
        if (station) {
            const int32_t style = gChosenStyle == kAutomaticStyle ? gEffectiveStyle : gChosenStyle;
            type = gpdBuildingTypeDB->FindStationType(style, gKind);
        } else {
            // Kinds from 3 up to kOtherKind have no style, so their type is found by its fixed
            // name.
            type = gpdBuildingTypeDB->FindTypeIdByName(StationKindName[gKind]);
        }
    }
    if (station) {
        char text[256];
        // The automatic setting also names the style it currently stands for. Style texts are
        // numbered from 2667, so style 5 uses text 2672.
        if (gChosenStyle == kAutomaticStyle)
            FormatText(text, int32_t(sizeof text), GetText(kTextAutomaticStyle), GetText(kFirstStyleText + gEffectiveStyle));
        else
            CopyTextBounded(text, GetText(kFirstStyleText + gChosenStyle), int32_t(sizeof text) - 1);
        SendControl(kTextSet, kStyleText, reinterpret_cast<intptr_t>(text), 0, 0);
    }
    // With no matching type, -1 makes Place drop the building ghost and PlaceAtPointer build
    // nothing.
    mType = type > 0 ? type : -1;
    for (int32_t list : {kListA, kListB})
        SendControl(kListSelectValue2, list, mType, 0, 0);
    ShowTypeInfo(mType);
    RefreshKindControls();
    ShowCoverage();
}

// Shows the state of kind, snapping and price. It also has a side effect: for the other buildings
// it sets mType from list B.
void StationPlaceWindow::RefreshKindControls()
{
    for (int32_t k = 0; k <= kOtherKind; ++k)
        SendControl(k == gKind ? kCommandSetState : kCommandClearState, kFirstKindButton + k, kStateVisible, 0, 0);
    SendControl(gKind == kOtherKind ? kCommandSetGroupBits : kCommandClearGroupBits, kListGroupB, kStateVisible | kStateEnabled, 0, 0);
    // List A is hidden at each refresh, so even a press on the snap or free button brings a player
    // who had switched to it back to list B.
    SendControl(kCommandClearGroupBits, kListGroupA, kStateVisible | kStateEnabled, 0, 0);
    if (gKind == kOtherKind) {
        if (const auto* list = dynamic_cast<const ListBox*>(FindControl(kListB)); list && list->GetSelected() >= 0)
            mType = list->GetSelectedData();
    }
    SendControl(gFreePlacement ? kCommandSetState : kCommandClearState, kFreeButton, kStateVisible, 0, 0);
    SendControl(gFreePlacement ? kCommandClearState : kCommandSetState, kSnapButton, kStateVisible, 0, 0);
    SendControl(IsFreeBuilding() ? kCommandClearState : kCommandSetState, kPrice, kStateVisible, 0, 0);
}

// Shows a type and also makes it the current one. Real types have positive ids; the label, the
// city and "none" get a blank name and price and a fixed icon.
void StationPlaceWindow::ShowTypeInfo(int32_t type)
{
    mType = type;
    if (type > 0) {
        SendControl(kTextSet, kTypeName, reinterpret_cast<intptr_t>(ClassName(ClassOf(type))), 0, 0);
        ShowCost();
        char bag[64] = "";
        if (const BuildingType* t = TypeOf(type))
            t->GetIconBagName(bag, int32_t(sizeof bag));
        SendControl(kCommandChangeImageBag, kIcon, reinterpret_cast<intptr_t>(bag), 0, 0);
        return;
    }
    SendControl(kTextSet, kTypeName, reinterpret_cast<intptr_t>(""), 0, 0);
    SendControl(kTextSet, kPrice, reinterpret_cast<intptr_t>(""), 0, 0);
    const char* icon = type == kLabelType ? "2DLabel.imb" : type == kCityType ? "2DCity.imb" : "2DMist.imb";
    SendControl(kCommandChangeImageBag, kIcon, reinterpret_cast<intptr_t>(icon), 0, 0);
}

void StationPlaceWindow::ShowCost()
{
    if (mType <= 0)
        return;
    char money[64], text[256];
    // The price is taken at the last picked point, so it can change as the pointer crosses into
    // another territory.
    FormatNumber(money, int32_t(sizeof money), kMoneyStyle, PriceOf(mType, gLastPoint[0], gLastPoint[1]), kMoneyWidth, 0, 0);
    FormatText(text, int32_t(sizeof text), GetText(kTextPrice), money);
    SendControl(kTextSet, kPrice, reinterpret_cast<intptr_t>(text), 0, 0);
}

// Works out the style in use and reselects the station type when it has changed. Force is needed
// when the choice changes but the result does not: going from style 5 to automatic where the map
// gives 5 leaves the type alone, yet the style text must change.
void StationPlaceWindow::UpdateStyle(bool force)
{
    int32_t style = gChosenStyle;
    if (style == kAutomaticStyle) {
        style = gptGameMap ? gptGameMap->GetStyleAtPoint(gLastPoint[0], gLastPoint[1]) : 5;
        // A style outside the known range, for example from a point off the map, falls back to 5.
        if (style < 0 || style >= kStationStyleCount)
            style = 5;
    }
    if (style == gEffectiveStyle && !force)
        return;
    gEffectiveStyle = style;
    if (gKind < 3)
        SetKind(gKind);
}

// Stores the heading and turns an existing building ghost at once, without waiting for the next
// pointer move. With asBase the angle also becomes the starting heading for track snapping.
void StationPlaceWindow::SetHeading(float angle, bool asBase)
{
    gHeading = Wrap(angle);
    if (asBase)
        gBaseHeading = gHeading;
    if (Building* ghost = BuildingOf(mGhostBuilding))
        if (BuildingObject* object = gpdBuildingDB->GetObject(mGhostBuilding)) {
            object->SetHeading(gHeading);
            float x = 0.0f, y = 0.0f;
            x = gLastPoint[0];
            y = gLastPoint[1];
            (void)ghost;
            object->PlaceOnGround(x, y, 0.0f);
        }
}

// Converts the pointer's place around the dial centre (0.926875, 0.7825) to a heading. Straight
// above the centre d is positive and the angle 0; level with it on the right the angle is nearly a
// quarter turn; straight below, d is negative and the angle is half a turn.
void StationPlaceWindow::RotateByMouse(float pointerX, float pointerY)
{
    float d = (pointerY - 0.7825f) * -0.75f;
    // Level with the centre the division below would be by zero; a tiny positive value gives
    // almost exactly a quarter turn to either side.
    if (d == 0.0f)
        d = 0.0001f;
    float a = std::atan((pointerX - 0.926875f) / d);
    // atan covers only the upper half of the dial, so the lower half needs another half turn.
    if (d < 0.0f)
        a += kPi;
    float cameraHeading = 0.0f;
    if (gptGameCamera)
        gptGameCamera->MeasureFromEye(&cameraHeading, nullptr, nullptr);
    SetHeading(a + cameraHeading - kPi, true);
}

void StationPlaceWindow::RotateByStep(int32_t n)
{
    // One step is a sixteenth of half a turn, 11.25 degrees, so 32 steps make a full turn.
    SetHeading(gHeading + float(n) * kPi / 16.0f, true);
}

// Moves a station's point and heading onto nearby track. The arguments stay untouched for other
// classes, when no track lies within 8 units, or when the snap fails, so callers can use them
// without a result code.
void StationPlaceWindow::AutoAlign(float& x, float& y, float& heading)
{
    const BuildingClass* klass = ClassOf(mType);
    if (!IsStationClass(klass) || !gpdTrackDB || !gpdBuildingTypeDB)
        return;
    if (gpdTrackDB->FindPieceNear(x, y, -1, kTrackSearchRadius, 0, 0, 0) == -1)
        return;
    float sx = 0.0f, sy = 0.0f, sa = 0.0f;
    int32_t piece = -1;
    // Snapping starts from the player's own heading, not from gHeading, which may hold the result
    // of an earlier snap. This keeps repeated calls from building on one another.
    if (!gpdBuildingTypeDB->SnapStationToTrack(0, mType, x, y, gBaseHeading, sx, sy, sa, piece))
        return;
    x = sx;
    y = sy;
    heading = sa;
}

// Asks the rules whether the ghost may stand here, colours it and writes the reason or advice to
// text. Without a ghost it returns false with an empty text, so nothing can be built before a
// preview exists.
bool StationPlaceWindow::CheckPlacement(float x, float y, char* text, int32_t capacity)
{
    if (capacity > 0)
        text[0] = '\0';
    Building* ghost = BuildingOf(mGhostBuilding);
    if (!ghost || !gpdBuildingTypeDB)
        return false;
    const Station* station = ghost->stationId && gpdStationDB ? gpdStationDB->GetStation(ghost->stationId) : nullptr;
    // Only a station that has found its platform counts as placed, and only then is its track
    // piece passed to the check.
    const int32_t placed = station && station->platformFound ? 1 : 0;
    const int32_t piece = placed ? station->platformPiece : -1;
    char message[kPlacementMessageSize] = "";
    const bool allowed = gpdBuildingTypeDB->CanPlaceBuilding(mType, x, y, gHeading, ToolCompanyId(), placed, message, 0,
                                                             placed, piece, 0);
    if (!allowed) {
        ghost->SetHighlight(kRed);
        // The limit is one below the capacity, leaving room for the terminator.
        CopyTextBounded(text, message, capacity - 1);
        return false;
    }
    const BuildingClass* klass = ClassOf(mType);
    // Two cases are allowed but shown in yellow: a station that has not found a platform, and an
    // add-on with no track within 8 units. Only the add-on gets its own text; the station keeps
    // the ordinary "placeable" one.
    const bool stationWaiting = ghost->stationId && !placed;
    const bool lonelyAddOn = klass && klass->category == kBuildingCategoryStationAddOn && !stationWaiting &&
                             gpdTrackDB && gpdTrackDB->FindPieceNear(x, y, -1, kTrackSearchRadius, 0, 0, 0) == -1;
    CopyTextBounded(text, GetText(lonelyAddOn ? kTextNoStationHere : kTextPlaceable), capacity - 1);
    ghost->SetHighlight(stationWaiting || lonelyAddOn ? kYellow : kGreen);
    return true;
}

// Hides the building but keeps its record, so Place can show it again when the pointer returns.
// Label and city ghosts are not affected.
void StationPlaceWindow::HideGhosts()
{
    if (mGhostBuilding > 0 && gpdBuildingDB)
        if (BuildingObject* object = gpdBuildingDB->GetObject(mGhostBuilding))
            object->Hide();
}

// Deletes the ghosts for good. Each id is looked up first, since its record may already be gone,
// and all are set to -1 so that a second call removes nothing more.
void StationPlaceWindow::RemoveGhosts()
{
    if (gptGameMap)
        gptGameMap->ClearOverlay();
    if (gpdBuildingDB)
        gpdBuildingDB->RefreshAllTints();
    if (mGhostBuilding > 0 && gpdBuildingDB && BuildingOf(mGhostBuilding))
        gpdBuildingDB->RemoveBuilding(mGhostBuilding);
    if (mGhostLabel > 0 && gpdLabelDB && gpdLabelDB->GetLabel(mGhostLabel))
        gpdLabelDB->RemoveRecord(mGhostLabel);
    if (mGhostCity > 0 && gpdCityDB && gpdCityDB->GetCity(mGhostCity))
        gpdCityDB->RemoveRecord(mGhostCity);
    mGhostBuilding = mGhostLabel = mGhostCity = -1;
}

// Rebuilds the preview at the pointer. It returns 1 when a name dialog is open or the pointer is
// outside the game view, and 0 otherwise. A null event means there was no pointer event, as on
// idle, and the hovered control is used instead.
int32_t StationPlaceWindow::Place(const UIEvent* event)
{
    if (gNamingDialogs > 0)
        return 1;
    // Ghosts that no longer fit the choice go.
    if (mType != kLabelType && mGhostLabel > 0 && gpdLabelDB) {
        gpdLabelDB->RemoveRecord(mGhostLabel);
        mGhostLabel = -1;
    }
    if (mType != kCityType && mGhostCity > 0 && gpdCityDB) {
        gpdCityDB->RemoveRecord(mGhostCity);
        mGhostCity = -1;
    }
    // A building ghost cannot change its type, so one of another type is removed and a new one is
    // created further down.
    if (Building* ghost = BuildingOf(mGhostBuilding); ghost && (mType < 0 || ghost->buildingTypeId != mType)) {
        gpdBuildingDB->RemoveBuilding(mGhostBuilding);
        mGhostBuilding = -1;
    }
    bool overView = false;
    if (event)
        overView = event->control && event->control->GetId() == GameWindow::kViewId;
    else
        overView = gptWindowManager && gptWindowManager->hoveredControl &&
                   gptWindowManager->hoveredControl->GetId() == GameWindow::kViewId;
    if (!overView) {
        HideGhosts();
        return 1;
    }
    float x = 0.0f, y = 0.0f;
    if (PickTerrainPoint(x, y)) {
        // The raw point is stored before AutoAlign changes x and y, because HandleEvent measures
        // pointer movement against it.
        gLastPoint[0] = x;
        gLastPoint[1] = y;
        ShowCost();
        UpdateStyle(false);
        if (mType == kLabelType && gpdLabelDB) {
            // A label is deleted and added anew at each move, while a city ghost is moved, so a
            // label ghost's id does not last.
            if (mGhostLabel > 0)
                gpdLabelDB->RemoveRecord(mGhostLabel);
            mGhostLabel = gpdLabelDB->AddLabel(x, y, GetText(kTextLabelDefault), 0);
        } else if (mType == kCityType && gpdCityDB) {
            if (mGhostCity > 0 && gpdCityDB->GetCity(mGhostCity))
                gpdCityDB->MoveCity(mGhostCity, x, y);
            else
                mGhostCity = gpdCityDB->CreateCity(x, y, GetText(kTextCityDefault), 0);
        } else if (mType > 0 && gpdBuildingDB) {
            float heading = gHeading;
            if (!gFreePlacement)
                AutoAlign(x, y, heading);
            // A snapped heading is kept, so a station that leaves the track again still faces the
            // way it did there.
            gHeading = heading;
            // The building is created once and then only shown, turned and moved.
            if (!BuildingOf(mGhostBuilding)) {
                mGhostBuilding = gpdBuildingDB->CreateBuilding(mType, x, y, 0.0f, ToolCompanyId(), 0);
                if (mGhostBuilding <= 0)
                    mGhostBuilding = -1;
            }
            if (BuildingObject* object = mGhostBuilding > 0 ? gpdBuildingDB->GetObject(mGhostBuilding) : nullptr) {
                object->Show();
                object->SetHeading(gHeading);
                object->PlaceOnGround(x, y, 0.0f);
            }
            if (Building* ghost = BuildingOf(mGhostBuilding))
                ghost->SetPosition(x, y, 0.0f);
            char text[kPlacementMessageSize];
            // The check comes last because it colours the ghost and reads the state of its
            // station, so the ghost must exist and be in position.
            CheckPlacement(x, y, text, int32_t(sizeof text));
            ShowHelp(text);
        }
    }
    if (gKind < 3)
        ShowCoverage();
    return 0;
}

// Lets the player edit a name in place. The text is worked on in a local buffer, so the record
// keeps its old name until the dialog returns. An empty entry becomes the default text.
void StationPlaceWindow::AskName(int32_t prompt, char* target, int32_t capacity, int32_t defaultText)
{
    ++gNamingDialogs;
    char input[kNameLength + 1] = "";
    CopyTextBounded(input, target, kNameLength);
    MessageDialogRequest request;
    request.text = GetText(prompt);
    request.kind = kDialogInput;
    request.input = input;
    request.inputLength = kNameLength;
    request.layer = kPanelDialogLayer;
    ShowMessageDialog(request);
    input[kNameLength] = '\0';
    // The shorter limit wins: a 32-byte field takes at most 31 characters, a larger one at most
    // 40.
    CopyTextBounded(target, input[0] ? input : GetText(defaultText), std::min(capacity - 1, kNameLength));
    --gNamingDialogs;
}

// Makes the ghost permanent. A label or city only needs its name; a building is aligned and
// checked again, then paid for or requested from the host. Presses are consumed even when nothing
// is placed.
int32_t StationPlaceWindow::PlaceAtPointer()
{
    if (!gLastPointState)
        return kEventConsumed;
    float x = gLastPoint[0], y = gLastPoint[1];
    if (mType == kLabelType) {
        const int32_t label = mGhostLabel;
        // Giving up the id is what makes the label permanent. It has to happen before the dialog
        // opens, because the idle sweep during a modal dialog removes any ghost the panel still
        // owns.
        mGhostLabel = -1;
        if (LabelRecord* record = label > 0 && gpdLabelDB ? gpdLabelDB->GetLabel(label) : nullptr)
            AskName(kTextLabelPrompt, record->text, int32_t(sizeof record->text), kTextLabelDefault);
        return kEventConsumed;
    }
    if (mType == kCityType) {
        const int32_t city = mGhostCity;
        // As with labels, the city must stop being a ghost before its name is asked for.
        mGhostCity = -1;
        if (City* record = city > 0 && gpdCityDB ? gpdCityDB->GetCity(city) : nullptr) {
            AskName(kTextCityPrompt, record->name, int32_t(sizeof record->name), kTextCityDefault);
            gpdCityDB->AssignZonesToCities();
        }
        return kEventConsumed;
    }
    if (mType <= 0)
        return kEventConsumed;
    float heading = gHeading;
    // The stored point is the raw one, so the snap has to be repeated to build where the preview
    // stands.
    if (!gFreePlacement)
        AutoAlign(x, y, heading);
    gHeading = heading;
    char reason[kPlacementMessageSize];
    if (!CheckPlacement(x, y, reason, int32_t(sizeof reason))) {
        PlayUiSound(kRefusedSound, 0.5f);
        return kEventConsumed;
    }
    const BuildingClass* klass = ClassOf(mType);
    const double cost = PriceOf(mType, x, y);
    // Owner 0 means no company, which also skips the cash test. In the editor houses and
    // industries never belong to a company.
    int32_t owner = FindCompany(ToolCompanyId()) ? ToolCompanyId() : 0;
    if (IsMapEditorActive() && klass && (klass->category == kBuildingCategoryHouse || klass->IsIndustry()))
        owner = 0;
    if (owner) {
        const double cash = FindCompany(owner)->GetStatistic(kStatCash, kStatisticYearNow);
        // A shortage smaller than kCashMargin is let through, and free building skips the test.
        if (cash + kCashMargin < cost && !IsFreeBuilding()) {
            char costText[64], cashText[64], text[1024];
            FormatNumber(costText, int32_t(sizeof costText), kMoneyStyle, cost, kMoneyWidth, 0, 0);
            FormatNumber(cashText, int32_t(sizeof cashText), kMoneyStyle, cash, kMoneyWidth, 0, 0);
            FormatText(text, int32_t(sizeof text), GetText(kTextTooExpensive), costText, cashText);
            AppendBorrowHint(text, int32_t(sizeof text));
            ShowPanelDialog(text, kDialogOk);
            return kEventConsumed;
        }
    }
    if (IsMultiplayerGame()) {
        const Building* ghost = BuildingOf(mGhostBuilding);
        const Station* station = ghost && ghost->stationId && gpdStationDB ? gpdStationDB->GetStation(ghost->stationId) : nullptr;
        SPlaceBuildingRequest request = {};
        request.x = x;
        request.y = y;
        request.heading = gHeading;
        request.companyId = owner;
        request.buildingTypeId = mType;
        // The flag follows the same rule as the placement check: set only when the ghost's station
        // has found its platform.
        request.stationFlag = station && station->platformFound ? 1 : 0;
        request.requester = LocalNetId();
        gptMultiplayerSession->SendToHost(kMessagePlaceBuilding, int32_t(sizeof request), &request);
        // From here HandleEvent ignores all events until SetAwaitingReply(0), so a second press
        // cannot send another request.
        mAwaitingReply = 1;
        if (gptMouseCursor)
            gptMouseCursor->SetKind(MouseCursor::kBusyKind, 0, 0);
        HideGhosts();
        return kEventConsumed;
    }
    const int32_t built = mGhostBuilding;
    // The ghost itself becomes the building. Its id is given up so that the next preview creates a
    // new ghost and RemoveGhosts cannot delete what was built; if construction fails the id is put
    // back and the preview goes on.
    mGhostBuilding = -1;
    Building* building = BuildingOf(built);
    if (!building || !building->Construct(x, y, owner)) {
        mGhostBuilding = built;
        return kEventConsumed;
    }
    building->RefreshTint();
    if (gKind < 3)
        ShowCoverage();
    PlayUiSound(kBuiltSound, 0.5f);
    return kEventConsumed;
}

// Clearing the flag lets events through again and replaces the busy cursor with the placing one.
// Setting it leaves the cursor alone.
void StationPlaceWindow::SetAwaitingReply(int32_t flag)
{
    mAwaitingReply = flag;
    if (!flag && gptMouseCursor)
        gptMouseCursor->SetKind(kPlacingCursor, 0, 0);
}

void StationPlaceWindow::SuspendPreview()
{
    RemoveGhosts();
}

// Rebuilds the preview without waiting for a pointer move, unless a reply is pending or the player
// has no company outside the editor.
void StationPlaceWindow::ResumePreview()
{
    if (!mAwaitingReply && (FindCompany(ToolCompanyId()) || IsMapEditorActive()))
        Place(nullptr);
}

int32_t StationPlaceWindow::HandleEvent(UIEvent& event)
{
    if (mAwaitingReply)
        return kEventPassOn;
    const bool modal = gptWindowManager && gptWindowManager->GetModalDepth() > 0;
    const bool mayPlace = FindCompany(ToolCompanyId()) || IsMapEditorActive();
    // A network pause blocks presses and clicks but not the preview, which still follows the
    // pointer.
    const bool paused = IsMultiplayerGame() && gptMultiplayerSession->IsNetworkPaused();
    switch (event.code) {
    case kEventIdle:
        // A player whose company no longer exists is taken out of this tool, except in the editor.
        if (!mayPlace) {
            if (gptGameWindow)
                gptGameWindow->SetMode(0, -1);
            return kEventPassOn;
        }
        if (modal) {
            mRotating = 0;
            const uint32_t now = uint32_t(GetTickMs());
            // Ghosts are swept at most every 500 ms while a dialog is open. The unsigned
            // difference survives a wrap of the tick count: from 0xFFFFFF00 to 100 is 356 ms, so
            // no sweep is due yet.
            if (now - mLastGhostSweepMs >= uint32_t(kGhostSweepMs)) {
                mLastGhostSweepMs = now;
                RemoveGhosts();
            }
            return kEventPassOn;
        }
        if (mRotating)
            return kEventPassOn;
        // Idle goes on as a pointer move, so the preview also follows when the camera moves the
        // map beneath a resting pointer.
        [[fallthrough]];
    case kEventPointerMoved: {
        if (modal || !mayPlace)
            return kEventPassOn;
        // While the dial is held, the pointer turns the ghost and does not move it.
        if (mRotating) {
            RotateByMouse(event.pointerX, event.pointerY);
            return kEventPassOn;
        }
        float x = 0.0f, y = 0.0f;
        const int32_t state = PickTerrainPoint(x, y);
        // Nothing is redone while the pointer stays off the terrain or has barely moved. From (10,
        // 10) to (10.05, 10.05) is about 0.07 and is skipped; to (10.1, 10.1) is about 0.14 and
        // updates the preview.
        if ((state == gLastPointState && state == 0) ||
            (state != 0 && std::hypot(x - gLastPoint[0], y - gLastPoint[1]) <= kMoveDistance))
            return kEventPassOn;
        gLastPointState = state;
        // An idle event does not come from the game view, so null is passed and Place looks at the
        // hovered control.
        return Place(event.code == kEventPointerMoved ? &event : nullptr);
    }
    case kEventListSelectionChanged: {
        // A chosen row of either list shows its type; the lists are shown for the other buildings
        // only, and a station kind's type stays when the lists select a row by themselves.
        const int32_t id = SourceControlId(event);
        const auto* list = gKind == kOtherKind && (id == kListA || id == kListB)
                               ? dynamic_cast<const ListBox*>(FindControl(id))
                               : nullptr;
        if (list && list->GetSelected() >= 0)
            ShowTypeInfo(list->GetSelectedData());
        return kEventPassOn;
    }
    case kEventControlPressed:
        if (paused)
            return kEventPassOn;
        return OnPress(event);
    case kEventControlClicked:
        // This stands before the pause test so that a turn of the dial ends even while the network
        // is paused.
        mRotating = 0;
        if (paused)
            return kEventPassOn;
        return OnClick(event);
    default: return kEventPassOn;
    }
}

int32_t StationPlaceWindow::OnPress(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (id >= kFirstKindButton && id <= kFirstKindButton + kOtherKind) {
        int32_t kind = id - kFirstKindButton;
        int32_t refusal = 0;
        // A station kind that cannot be used falls back to the other buildings, with a message.
        // The other buildings are refused only when both add-ons and industries are barred; the
        // current kind then stays.
        if (kind != kOtherKind && !FindCompany(ToolCompanyId())) {
            kind = kOtherKind;
            refusal = kTextNoCompany;
        } else if (kind != kOtherKind && StationsForbidden()) {
            kind = kOtherKind;
            refusal = kTextForbidden;
        } else if (kind == kOtherKind && ScenarioForbids(kFlagNoAddOns) && ScenarioForbids(kFlagNoIndustries)) {
            kind = gKind;
            refusal = kTextForbidden;
        }
        // The panel is brought to its final state before the message opens over it.
        SetKind(kind);
        if (refusal)
            ShowPanelDialog(GetText(refusal), kDialogOk);
        return kEventConsumed;
    }
    switch (id) {
    case kSnapButton:
    case kFreeButton:
        // Free placement only skips the snap to track, and the ghost adopts it at its next update.
        gFreePlacement = id == kFreeButton ? 1 : 0;
        RefreshKindControls();
        return kEventConsumed;
    case kDial:
        // Turning goes on until a click event arrives or a modal dialog opens.
        mRotating = 1;
        RotateByMouse(event.pointerX, event.pointerY);
        return kEventConsumed;
    case GameWindow::kViewId: return PlaceAtPointer();
    default: return kEventPassOn;
    }
}

int32_t StationPlaceWindow::OnClick(UIEvent& event)
{
    switch (SourceControlId(event)) {
    case kPreviousStyle:
    case kNextStyle:
        gChosenStyle = StepStyle(gChosenStyle, SourceControlId(event) == kNextStyle ? 1 : -1);
        // Forced, because a new choice can lead to the style already in use while the style text
        // still has to change.
        UpdateStyle(true);
        return kEventConsumed;
    case kShowListA:
    case kShowListB: {
        const bool toA = SourceControlId(event) == kShowListA;
        // The selected index is copied across, which works because both lists hold the same rows.
        // The list that is about to be hidden supplies it.
        if (auto* from = dynamic_cast<ListBox*>(FindControl(toA ? kListB : kListA)))
            SendControl(kListSelect, toA ? kListA : kListB, from->GetSelected(), 0, 0);
        SendControl(toA ? kCommandSetGroupBits : kCommandClearGroupBits, kListGroupA, kStateVisible | kStateEnabled, 0, 0);
        SendControl(toA ? kCommandClearGroupBits : kCommandSetGroupBits, kListGroupB, kStateVisible | kStateEnabled, 0, 0);
        return kEventConsumed;
    }
    default: return kEventPassOn;
    }
}
