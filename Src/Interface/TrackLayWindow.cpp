/*
 * Turns pointer movement, presses and releases over the world view into laid or demolished track,
 * and keeps the panel's buttons in step with the stored options. While laying, each movement first
 * undoes the previous hover, then either marks a possible start piece or recomputes the
 * provisional run from the dragged one; the release checks the cost and builds the run, or in
 * multiplayer sends it to the host. While bulldozing, hovering estimates and dragging demolishes.
 * The run itself lives in the track database's laying state, shared by all these steps, while the
 * mode and last picked point outlive the window. Provisional pieces must be removed before the
 * mode changes, an undo runs or the window closes.
 */
#include "Interface/TrackLayWindow.h"

#include "Economy/Company.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CompanyRequests.h"
#include "Interface/GameWindow.h"
#include "Interface/ToolRules.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Rail/TrackDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSessionBlock.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kPanelX = 0.405f, kPanelY = 0.7066667f;
// Applies to idle events alone; a pointer movement previews again however short it is.
constexpr float kRepreviewDistance = 0.2f;
// Smaller than the bulldozing radius, so the areas cleared along a slow drag overlap.
constexpr float kDemolishRepeatDistance = 0.18f;
constexpr float kBulldozeRadius = 0.5f;
// A drag resumed after a suspension looks for its start piece within nine tenths of the normal
// pick radius.
constexpr float kResumeRadiusScale = 0.9f;
constexpr int32_t kStatisticYearNow = 9001;
constexpr int32_t kMoneyStyle = 11, kMoneyWidth = 11;
constexpr int32_t kCostStyle = 9;
constexpr int32_t kBridgeYear = 1865, kLateYear = 1904;
constexpr int32_t kLevelCount = 4;
constexpr int32_t kLayCursor = 4, kBulldozeCursor = 21;
constexpr int32_t kBulldozeSound = 57;

// Text 7 is the language's built-in file error; the options say "On" with the settings window's text.
constexpr int32_t kTextLevel0 = 615, kTextOn = 2840, kTextOff = 8;
constexpr int32_t kTextAllowance = 614, kTextBulldozeForbidden = 619, kTextDemolishCost = 622;
constexpr int32_t kTextTooExpensive = 3181, kTextCannotLay = 3182;
constexpr int32_t kTextAllElectrified = 3083, kTextElectrifyTooExpensive = 3084;
constexpr int32_t kTextElectrifyAsk = 3837, kTextElectrifySandbox = 3900;
// The scenario restriction against bulldozing with the track tool.
constexpr int32_t kFlagNoBulldozing = 11;

// Kept across openings of the panel.
int32_t gSubMode = TrackLayWindow::kSingle;
// The point of the last preview, with gLastPickState telling whether the pick hit the ground.
// LayRun and SendBuildRequest take the end of the run from here, so the run is built to where the
// player last saw it.
float gLastPick[2] = {-1.0f, -1.0f};
int32_t gLastPickState = 0;
float gLastDemolish[2] = {-1.0f, -1.0f};
// Set when a real demolition changes the number of pieces, cleared when the panel opens, and read
// when it closes to decide whether to post an event.
int32_t gTrackChanged = 0;
TrackLayWindow* gptTrackLayWindow = nullptr;

TrackDB* Db()
{
    return gpdTrackDB;
}

// Without a session the year is 0, which falls into the early bridge era.
int32_t Year()
{
    return gptGameSession ? int32_t(gptGameSession->GetDate().year) : 0;
}

bool ModalRunning()
{
    return gptWindowManager && gptWindowManager->GetModalDepth() > 0;
}

bool NetworkPaused()
{
    return IsMultiplayerGame() && gptMultiplayerSession->IsNetworkPaused();
}

// Without a company the cash is 0, so any positive cost counts as too much.
double CompanyCash(int32_t companyId)
{
    Company* company = FindCompany(companyId);
    return company ? company->GetStatistic(kStatCash, kStatisticYearNow) : 0.0;
}

void SetCursorText(const char* text)
{
    if (gptMouseCursor)
        gptMouseCursor->SetTooltip(text, -1);
}

void SetHelp(const char* text)
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText(text, 1, 0);
}

void SetCursor(int32_t kind)
{
    if (gptMouseCursor)
        gptMouseCursor->SetKind(kind, 0, 0);
}

int32_t PickPoint(float& x, float& y)
{
    return PickTerrainPoint(x, y);
}

void Money(char* out, int32_t capacity, double value)
{
    FormatNumber(out, capacity, kMoneyStyle, value, kMoneyWidth, 0, 0);
}

// A level outside 0 to 3 falls back to 0, not to the nearest one: a stored 7 is read as 0.
int32_t ClampLevel(int32_t level)
{
    return level < 0 || level >= kLevelCount ? 0 : level;
}

// A level stepped down by one, from 0 round to 3.
int32_t StepLevelDown(int32_t level)
{
    // The level count is added before the modulo, because -1 % 4 is -1 in C++. So 0 gives 3 % 4 =
    // 3, and 3 gives 6 % 4 = 2.
    return (ClampLevel(level) + kLevelCount - 1) % kLevelCount;
}

// Draw callback of the allowance control, installed by RefreshOptions. It looks up the company at
// each drawing, so the number is current, and draws nothing while there is no company, session or
// font.
void DrawAllowance(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    Company* company = FindCompany(ToolCompanyId());
    if (!company || !gptGameSession)
        return;
    Font* font = gSubMode == TrackLayWindow::kBulldoze ? gptGameSession->fonts[0] : gptGameSession->fonts[1];
    if (!font)
        return;
    char number[32], text[128];
    FormatNumber(number, int32_t(sizeof number), 1, double(company->GetTrackAllowance()), kUnshortenedWidth, 0, 0);
    FormatText(text, int32_t(sizeof text), GetText(kTextAllowance), number);
    font->DrawText(text, x, y, width, height, 0xFFFFFFFFu, 1, 1, 0, 1.0f);
}

} // namespace

int32_t TrackLayWindow::GetSubMode()
{
    return gSubMode;
}

// Anything but double or bulldoze becomes single. Just the stored mode changes; the controls
// follow at the next RefreshOptions.
void TrackLayWindow::SetSubMode(int32_t mode)
{
    gSubMode = mode == kDouble || mode == kBulldoze ? mode : kSingle;
}

TrackLayWindow* TrackLayWindow::GetOpen()
{
    return gptTrackLayWindow;
}

int32_t TrackLayWindow::NormaliseBridgeType(int32_t stored, int32_t year)
{
    // Before 1865 only wood (3) and stone (1) bridges; later steel (0) too. Anything else is wood.
    if (stored == 1)
        return 1;
    // Steel depends on the year: a stored 0 gives 0 in 1865 but wood (3) in 1864.
    if (stored == 0 && year >= kBridgeYear)
        return 0;
    return 3;
}

// The layout is loaded before any control is addressed. The laying state is reset early, and
// ShowEraControls at the end fills in its options again through RefreshOptions.
TrackLayWindow::TrackLayWindow() : Window("TrackLay.win")
{
    gptTrackLayWindow = this;
    gTrackChanged = 0;
    if (gptGameSession)
        gptGameSession->FollowObject(0, nullptr);
    if (TrackDB* db = Db())
        db->ResetLayingState();
    LoadLayoutIfPresent(kPanelX, kPanelY, "TrackLay.win");

    const bool network = IsMultiplayerGame();
    // The mode may be left over from an earlier single-play opening, and bulldozing is not offered
    // in multiplayer.
    if (network && gSubMode == kBulldoze)
        gSubMode = kSingle;
    ShowGroup(kMultiplayerGroup, network);
    ShowGroup(kSinglePlayGroup, !network);
    // These three belong to single play; multiplayer has its own single and double buttons.
    for (int32_t id : {kSingleButton, kDoubleButton, kBulldozeButton})
        SendControl(network ? kCommandClearState : kCommandSetState, id, kStateVisible | kStateEnabled, 0, 0);
    ShowEraControls();
    mAwaitingReply = 0;
}

// The preview goes first, so that no provisional piece is left when the build action is committed.
// The open-window pointer is cleared next, and the event about changed track is posted last.
TrackLayWindow::~TrackLayWindow()
{
    RemovePreview();
    if (TrackDB* db = Db())
        db->CommitBuildAction();
    gptTrackLayWindow = nullptr;
    SetCursorText(nullptr);
    if (gptGameSession)
        gptGameSession->RefreshWorldObjects();
    mAwaitingReply = 0;
    if (gTrackChanged && gptWindowManager)
        gptWindowManager->PostEvent(kEventTrackUndone, kControlTrackEvents, 0, 0, 0);
}

void TrackLayWindow::ShowGroup(int32_t group, bool shown)
{
    SendControl(shown ? kCommandSetGroupBits : kCommandClearGroupBits, group, kStateVisible | kStateEnabled, 0, 0);
}

// The year picks the control groups: the early bridge set before 1865, the later one from then on,
// and the late group from 1904. RefreshOptions must follow, because it chooses the one bridge
// control that shows within the set.
void TrackLayWindow::ShowEraControls()
{
    const int32_t year = Year();
    ShowGroup(kEarlyBridgeGroup, year < kBridgeYear);
    ShowGroup(kBridgeGroup, year >= kBridgeYear);
    ShowGroup(kHiddenBridgeGroup, false);
    ShowGroup(kLateGroup, year >= kLateYear);
    RefreshOptions();
}

// Copies the stored options into the laying state that previews and builds work from, forcing each
// into its valid range first. A changed option has no effect on a run until this has happened.
void TrackLayWindow::ApplyLayingOptions()
{
    TrackDB* db = Db();
    if (!db)
        return;
    TrackLayingOptions& options = db->laying.options;
    options.bridgeKind = uint8_t(NormaliseBridgeType(ReadGameOption(GameOption::kBridgeType), Year()));
    options.bridgeReadiness = uint8_t(ClampLevel(ReadGameOption(GameOption::kBridgeLevel)));
    options.tunnelReadiness = uint8_t(ClampLevel(ReadGameOption(GameOption::kCuttingLevel)));
    options.overpasses = uint8_t(ReadGameOption(GameOption::kAllowOverpasses) ? 1 : 0);
}

// Brings the whole panel in line with the options, the mode and the session, and passes the
// options on to the track database. Handlers that change one of these call it afterwards, so they
// need not update single controls themselves.
void TrackLayWindow::RefreshOptions()
{
    const bool limited = ScenarioForbids(kFlagTrackAllowance);
    SendControl(kImageSetDrawCallback, kAllowance, reinterpret_cast<intptr_t>(&DrawAllowance), 0, 0);
    SendControl(limited ? kCommandSetState : kCommandClearState, kAllowance, kStateVisible | kStateEnabled, 0, 0);

    // The bridge type, normalised for the year and kept so; one control of the active set shown.
    const int32_t year = Year();
    const int32_t stored = ReadGameOption(GameOption::kBridgeType);
    const int32_t bridge = NormaliseBridgeType(stored, year);
    // Written back only when it differs. A stored steel bridge (0) in 1850 is saved as wood (3),
    // so later readers find a type valid for the year.
    if (bridge != stored)
        GetGameHost().WriteGameOption(GameOption::kBridgeType, bridge);
    struct BridgeButton {
        int32_t id, type;
    };
    static constexpr BridgeButton kEarly[] = {{39009, 3}, {39010, 1}};
    static constexpr BridgeButton kLater[] = {{39011, 3}, {39012, 1}, {39013, 0}};
    static constexpr BridgeButton kHidden[] = {{39014, 3}, {39015, 1}, {39016, 0}};
    auto showOne = [this, bridge](const BridgeButton* first, const BridgeButton* last) {
        for (const BridgeButton* b = first; b != last; ++b)
            SendControl(b->type == bridge ? kCommandSetState : kCommandClearState, b->id, kStateVisible, 0, 0);
    };
    if (year < kBridgeYear)
        showOne(std::begin(kEarly), std::end(kEarly));
    else
        showOne(std::begin(kLater), std::end(kLater));
    showOne(std::begin(kHidden), std::end(kHidden));

    const bool network = IsMultiplayerGame();
    // Undo shows in single play while laying; whether it can be pressed depends on the database
    // having something to undo.
    const bool undoShown = !network && gSubMode != kBulldoze;
    SendControl(undoShown ? kCommandSetState : kCommandClearState, kUndoButton, kStateVisible, 0, 0);
    const bool canUndo = undoShown && Db() && Db()->CanUndo();
    SendControl(canUndo ? kCommandSetState : kCommandClearState, kUndoButton, kStateEnabled, 0, 0);

    struct ModeButton {
        int32_t id, mode;
    };
    // Of each set just the button of the current mode is visible, so a mode without an entry here
    // would leave no button showing.
    static constexpr ModeButton kLocal[] = {{kSingleButton, kSingle}, {kDoubleButton, kDouble}, {kBulldozeButton, kBulldoze}};
    static constexpr ModeButton kNetwork[] = {{kNetSingleButton, kSingle}, {kNetDoubleButton, kDouble}};
    if (network) {
        for (const ModeButton& b : kNetwork)
            SendControl(b.mode == gSubMode ? kCommandSetState : kCommandClearState, b.id, kStateVisible, 0, 0);
    } else {
        for (const ModeButton& b : kLocal)
            SendControl(b.mode == gSubMode ? kCommandSetState : kCommandClearState, b.id, kStateVisible, 0, 0);
    }

    const int32_t electrified = gptGameSession && gptGameSession->electrifyNewTrack ? 1 : 0;
    SendControl(kTextSet, kOverpassText, reinterpret_cast<intptr_t>(GetText(ReadGameOption(GameOption::kAllowOverpasses) ? kTextOn : kTextOff)), 0, 0);
    SendControl(kTextSet, kElectrifiedText, reinterpret_cast<intptr_t>(GetText(electrified ? kTextOn : kTextOff)), 0, 0);
    SendControl(kTextSet, kBridgeLevelText,
                reinterpret_cast<intptr_t>(GetText(kTextLevel0 + ClampLevel(ReadGameOption(GameOption::kBridgeLevel)))), 0, 0);
    SendControl(kTextSet, kCuttingLevelText,
                reinterpret_cast<intptr_t>(GetText(kTextLevel0 + ClampLevel(ReadGameOption(GameOption::kCuttingLevel)))), 0, 0);
    // Comes after the bridge type was normalised above, so the laying state gets the corrected
    // value.
    ApplyLayingOptions();

    Scene* scene = GetWorldScene();
    if (gSubMode == kBulldoze) {
        SetCursor(kBulldozeCursor);
        if (scene) {
            // The marker has the same radius that DemolishArea is given, so it shows the ground
            // that would be cleared.
            scene->SetMarkerSize(kBulldozeRadius);
            scene->ShowMarker();
        }
    } else {
        SetCursor(kLayCursor);
        if (scene)
            scene->HideMarker();
    }
}

bool TrackLayWindow::IsDragging() const
{
    return mBulldozeDrag != 0 || (Db() && Db()->laying.active);
}

// Tints the start piece afresh from its current state. It does nothing once the piece is gone, so
// callers may use it at any point of a drag.
void TrackLayWindow::RefreshDragMarkers()
{
    TrackDB* db = Db();
    if (!db)
        return;
    if (TrackPiece* piece = db->GetPiece(db->laying.startPiece))
        piece->UpdateTint();
}

// Undoes what Preview did to the piece under the pointer. Existing track gets back the build state
// noted in mHoveredState, and a piece made just for the hover is deleted.
void TrackLayWindow::ForgetHover()
{
    TrackDB* db = Db();
    TrackPiece* piece = db ? db->GetPiece(mHoveredPiece) : nullptr;
    if (piece) {
        if (mHoveredState != kTrackProvisional) {
            piece->SetBuildState(mHoveredState);
            piece->UpdateTint();
        } else {
            db->DeletePiece(mHoveredPiece, 1, -1);
        }
    }
    mHoveredPiece = -1;
}

// The close views are ended only for an active run, which makes a second call harmless to them.
void TrackLayWindow::EndDrag()
{
    TrackDB* db = Db();
    if (!db)
        return;
    if (db->laying.active)
        db->EndLayingCloseViews();
    db->laying.active = 0;
    SetCursorText(nullptr);
}

void TrackLayWindow::CancelDrag()
{
    TrackDB* db = Db();
    if (!db || !db->laying.active)
        return;
    RefreshDragMarkers();
    // The pointer has left the view, where Preview already deleted a provisional start piece, so
    // clearing the drag is enough. Otherwise the database has to take back the whole run.
    if (mLeftView) {
        mLeftView = 0;
        db->laying.active = 0;
        SetCursorText(nullptr);
    } else {
        db->CancelLaying();
    }
}

// Leaves the map without provisional track. During a drag every provisional piece goes, whoever
// owns it; without one, the hovered piece is deleted if provisional, or given back its old state
// if it was existing track.
void TrackLayWindow::RemovePreview()
{
    TrackDB* db = Db();
    if (db) {
        db->ApplyPendingStates();
        db->FreeLayingScratch();
        if (db->laying.active) {
            // The ids are gathered before anything is deleted, because the loop walks the pieces
            // by position and a deletion could shift them.
            std::vector<int32_t> provisional;
            for (int32_t n = 0; n < db->Count(); ++n) {
                const TrackPiece* piece = db->GetPiece(db->IdAt(n, 0));
                if (piece && piece->buildState == kTrackProvisional) {
                    const int32_t id = piece->id; // copied out of the packed record
                    provisional.push_back(id);
                }
            }
            for (int32_t id : provisional)
                if (db->GetPiece(id))
                    db->DeletePiece(id, 1, -1);
        } else if (const TrackPiece* hovered = db->GetPiece(mHoveredPiece);
                   hovered && hovered->buildState == kTrackProvisional) {
            db->DeletePiece(mHoveredPiece, 1, -1);
        } else if (hovered) {
            ForgetHover();
        }
    }
    mHoveredPiece = -1;
    if (Scene* scene = GetWorldScene())
        scene->HideMarker();
}

// Spans the centres of the company's provisional pieces and returns how many there are. With none
// the four outputs keep the caller's values, so the return value must be tested. The edges are cut
// to whole numbers, so 12.7 becomes 12.
int32_t TrackLayWindow::GetProvisionalBounds(int32_t companyId, int32_t& minX, int32_t& maxX, int32_t& minY,
                                             int32_t& maxY) const
{
    TrackDB* db = Db();
    if (!db)
        return 0;
    int32_t count = 0;
    float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
    for (int32_t n = 0; n < db->Count(); ++n) {
        const TrackPiece* piece = db->GetPiece(db->IdAt(n, 0));
        if (!piece || piece->buildState != kTrackProvisional || piece->owner != companyId)
            continue;
        float x = 0.0f, y = 0.0f;
        piece->GetCenter(x, y);
        // The first piece sets both edges; otherwise the initial zeros would stretch the area to
        // the map's origin.
        if (count == 0) {
            x0 = x1 = x;
            y0 = y1 = y;
        } else {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        ++count;
    }
    if (count > 0) {
        minX = int32_t(x0);
        maxX = int32_t(x1);
        minY = int32_t(y0);
        maxY = int32_t(y1);
    }
    return count;
}

// Puts the start piece back at the remembered start point if it was deleted when the pointer left
// the view. The caller must have checked that there is a track database.
void TrackLayWindow::RemakeDragPiece(int32_t companyId)
{
    TrackDB* db = Db();
    TrackLayingState& s = db->laying;
    if (db->GetPiece(s.startPiece))
        return;
    s.startPiece = db->AddPieceChecked(s.startX, s.startY, 0.0f, companyId, db->ChooseLayingStyle(gSubMode));
}

// One step of the laying preview. Away from the view it clears the cursor text and may drop the
// start piece; over the view it extends the active run to the pointer or, without a run, marks the
// piece where one could start.
void TrackLayWindow::Preview(bool overView, bool overOtherControl)
{
    TrackDB* db = Db();
    const int32_t company = ToolCompanyId();
    if (!db || !FindCompany(company))
        return;
    // The last hover is undone before anything is searched, so its provisional piece is not found
    // again as if it were track.
    if (mHoveredPiece != -1)
        ForgetHover();
    TrackLayingState& s = db->laying;
    if (!overView) {
        SetCursorText(nullptr);
        if (overOtherControl && s.active) {
            if (const TrackPiece* piece = db->GetPiece(s.startPiece); piece && piece->buildState == kTrackProvisional)
                db->DeletePiece(s.startPiece, 1, -1);
            // Tells the next preview over the view to remake the start piece, and a cancel or
            // release that the piece is already dealt with.
            mLeftView = 1;
        }
        return;
    }
    float x = 0.0f, y = 0.0f;
    if (PickPoint(x, y)) {
        if (s.active) {
            if (!db->GetPiece(s.startPiece))
                mLeftView = 1;
            if (mLeftView) {
                mLeftView = 0;
                RemakeDragPiece(company);
            }
            int32_t reached = 0;
            const int32_t result =
                db->UpdateLayingPreview(x, y, kRunPreview, company, gSubMode, GetPickScaleAt(x, y), reached);
            // The run cannot go on, so the drag ends here: close views first, then the cursor text
            // and the active flag.
            if (result == -1) {
                db->EndLayingCloseViews();
                SetCursorText(nullptr);
                RefreshDragMarkers();
                s.active = 0;
            } else if (db->GetPiece(s.startPiece)) {
                RefreshDragMarkers();
            }
        } else {
            int32_t created = 0;
            const int32_t piece = db->FindOrAddPieceAt(x, y, GetPickScaleAt(x, y) * kPickRadiusFactor, gSubMode,
                                                       created, true, company);
            TrackPiece* p = db->GetPiece(piece);
            if (p) {
                mHoveredPiece = piece;
                // A piece without any free end counts as new.
                const bool isNew = created || !p->HasOpenEnd(true);
                // Kept for ForgetHover, which decides by it whether to restore or delete the
                // piece.
                mHoveredState = p->buildState;
                if (isNew) {
                    s.startKind = kStartFree;
                } else {
                    // Sorts the start by what the piece offers. Connected track is an open end, or
                    // a branch if HasOpenEnd(false) finds none; unconnected track is isolated when
                    // already built and free when provisional.
                    const bool connected = p->IsConnected(true);
                    if (connected)
                        s.startKind = p->HasOpenEnd(false) ? kStartOpenEnd : kStartBranch;
                    else
                        s.startKind = p->buildState != kTrackProvisional ? kStartIsolated : kStartFree;
                    p->TintAttached(0, 255, 0);
                }
            }
        }
    }
    // Also runs when the pick missed the ground or the run has just ended, so the status does not
    // keep an old result.
    db->UpdateLayingStatus(mHoveredPiece);
}

// Without a drag this asks DemolishArea for an estimate and shows its price; with one it
// demolishes for real.
void TrackLayWindow::BulldozePreview()
{
    float x = 0.0f, y = 0.0f;
    PickPoint(x, y);
    if (mBulldozeDrag) {
        // After a demolition the pointer must move more than 0.18 before the next: 0.1 away
        // returns here, 0.2 away clears again.
        if (std::hypot(x - gLastDemolish[0], y - gLastDemolish[1]) <= kDemolishRepeatDistance)
            return;
        gLastDemolish[0] = x;
        gLastDemolish[1] = y;
        if (TrackDB* db = Db()) {
            // Open laying work is committed and the laying state reset before pieces disappear
            // that it might refer to.
            db->CommitBuildAction();
            db->ResetLayingState();
        }
    } else {
        // Hovering moves the last point off the map, so the first demolition of the next drag is
        // not held back by the distance test.
        gLastDemolish[0] = gLastDemolish[1] = -1.0f;
    }
    if (!gptGameMap)
        return;
    const int32_t before = Db() ? Db()->Count() : 0;
    float cost = 0.0f;
    char refusal[512] = "";
    const bool estimate = !mBulldozeDrag;
    const int32_t done = gptGameMap->DemolishArea(x, y, kBulldozeRadius, ToolCompanyId(), estimate ? 1 : 0, cost,
                                                  refusal, int32_t(sizeof refusal));
    // An estimate changes nothing, so just a real demolition with a different piece count marks
    // the track as changed.
    if (!estimate && Db() && Db()->Count() != before)
        gTrackChanged = 1;
    char help[512] = "";
    // A refusal shows its reason and an estimate its price, except in a sandbox. After a real
    // demolition the text stays empty, which clears the old help.
    if (!done) {
        CopyTextBounded(help, refusal, int32_t(sizeof help) - 1);
    } else if (estimate && !(gptGameSession && gptGameSession->IsSandbox())) {
        char price[64];
        FormatNumber(price, int32_t(sizeof price), kCostStyle, double(cost), kMoneyWidth, 0, 0);
        FormatText(help, int32_t(sizeof help), GetText(kTextDemolishCost), price);
    }
    SetHelp(help);
}

// Records the picked point before previewing, since the release builds to that point. Control 0
// means the pointer is over no control, so Preview does not treat it as having moved onto another
// one.
int32_t TrackLayWindow::Repreview(int32_t control)
{
    if (ModalRunning() || !FindCompany(ToolCompanyId()))
        return kEventPassOn;
    gLastPickState = PickPoint(gLastPick[0], gLastPick[1]);
    if (gSubMode == kBulldoze)
        BulldozePreview();
    else
        Preview(control == GameWindow::kViewId, control != GameWindow::kViewId && control != 0);
    return kEventPassOn;
}

// Two states come before all others: while a reply from the host is awaited every event is
// swallowed, and while the network is paused a drag is dropped and events pass on.
int32_t TrackLayWindow::HandleEvent(UIEvent& event)
{
    if (mAwaitingReply)
        return kEventConsumed;
    if (NetworkPaused()) {
        CancelDrag();
        return kEventPassOn;
    }
    switch (event.code) {
    case kEventIdle: {
        // The panel acts for a company. When that is gone the game window is sent to mode 0, and
        // this returns at once without touching the panel again.
        if (!FindCompany(ToolCompanyId())) {
            if (gptGameWindow)
                gptGameWindow->SetMode(0, -1);
            return kEventPassOn;
        }
        // A running dialog takes the pointer, so neither a run nor a highlighted piece may stay
        // behind it.
        if (ModalRunning()) {
            TrackDB* db = Db();
            if (db && db->laying.active) {
                CancelDrag();
            } else if (db && mHoveredPiece != -1) {
                ForgetHover();
                db->UpdateAllTints();
            }
            return kEventPassOn;
        }
        if (gSubMode == kBulldoze)
            return kEventPassOn;
        float x = 0.0f, y = 0.0f;
        const int32_t state = PickPoint(x, y);
        // Catches the ground moving under a resting pointer. Two misses in a row need no new
        // preview, nor does a point 0.15 away from the last one; a point 0.25 away or a change
        // between hit and miss does.
        if (state == gLastPickState &&
            (state == 0 || std::hypot(x - gLastPick[0], y - gLastPick[1]) <= kRepreviewDistance))
            return kEventPassOn;
        return Repreview(mLastControl);
    }
    case kEventPointerMoved:
        // Remembered because idle events and the release need to know where the pointer last was.
        mLastControl = event.control ? event.control->GetId() : 0;
        return Repreview(mLastControl);
    case kEventKeyDown:
        if (event.value != 27)
            return kEventPassOn;
        CancelDrag();
        return kEventConsumed;
    case kEventControlPressed:
        return OnPress(event);
    case kEventControlClicked:
        return OnClick(event);
    default:
        return kEventPassOn;
    }
}

// Makes the hovered piece the start of a run. The caller must have checked the database and that
// the hovered piece exists.
void TrackLayWindow::StartDrag()
{
    TrackDB* db = Db();
    TrackLayingState& s = db->laying;
    const int32_t piece = mHoveredPiece;
    // The piece now belongs to the run. If it stayed the hovered one, the next Preview would
    // restore or delete it through ForgetHover.
    mHoveredPiece = -1;
    s.active = 1;
    db->GetPiece(piece)->GetCenter(s.startX, s.startY);
    s.startPiece = piece;
    db->SavePreviewCorners(piece);
    db->BeginLayingCloseViews();
    // Kept for the multiplayer request, which sends it along with the start point.
    mStartPickScale = GetPickScaleAt(s.startX, s.startY);
}

// Presses in the view begin a drag; presses on buttons change the mode or the bridge type and then
// refresh the panel.
int32_t TrackLayWindow::OnPress(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    TrackDB* db = Db();
    switch (id) {
    case GameWindow::kViewId: {
        float x = 0.0f, y = 0.0f;
        if (gSubMode == kBulldoze) {
            if (!PickPoint(x, y) || (event.flags & kFlagRightButton))
                return kEventConsumed;
            PlayUiSound(kBulldozeSound, 0.5f);
            mBulldozeDrag = 1;
            // The drag flag is already set, so this demolishes under the pointer at once, without
            // waiting for a movement.
            Repreview(0);
            return kEventPassOn;
        }
        if (!PickPoint(x, y) || !db)
            return kEventConsumed;
        // A run needs the piece that hovering has marked, and a second one cannot begin while
        // another is active.
        if (db->laying.active || !db->GetPiece(mHoveredPiece))
            return kEventConsumed;
        // The point is cut to its map cell, so 12.7, 5.2 asks about cell 12, 5. No run starts from
        // water.
        if (gptGameMap && gptGameMap->IsWaterCell(int32_t(x), int32_t(y)))
            return kEventConsumed;
        StartDrag();
        return kEventConsumed;
    }
    case kSingleButton:
    case kNetSingleButton: gSubMode = kSingle; break;
    case kDoubleButton:
    case kNetDoubleButton: gSubMode = kDouble; break;
    case kBulldozeButton:
        if (IsMultiplayerGame())
            break;
        if (ScenarioForbids(kFlagNoBulldozing)) {
            // Refreshed before the dialog opens, so the panel shows the unchanged mode behind it.
            RefreshOptions();
            ShowPanelDialog(GetText(kTextBulldozeForbidden), kDialogOk);
            return kEventConsumed;
        }
        // Has to happen before the mode changes: the bulldozing preview does not clean up
        // provisional track or a tinted hover.
        RemovePreview();
        gSubMode = kBulldoze;
        break;
    case 39009:
    case 39011:
    case 39014:
    case 39010:
    case 39012:
    case 39015:
    case 39013:
    case 39016: {
        const int32_t type = (id == 39009 || id == 39011 || id == 39014) ? 3 : (id == 39013 || id == 39016) ? 0 : 1;
        GetGameHost().WriteGameOption(GameOption::kBridgeType, type);
        GetGameHost().SaveSettings(0);
        break;
    }
    default: return kEventPassOn;
    }
    RefreshOptions();
    return kEventConsumed;
}

// A click in the view is the release that ends a drag. Option buttons fall through to the refresh
// at the end, while undo and electrify return by themselves.
int32_t TrackLayWindow::OnClick(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    TrackDB* db = Db();
    if (gSubMode != kBulldoze && db)
        db->UpdateLayingStatus(mHoveredPiece);
    switch (id) {
    case GameWindow::kViewId: return OnRelease();
    case kUndoButton:
        if (IsMultiplayerGame() || !db)
            return kEventConsumed;
        // Provisional pieces are not part of a build action, so they go before the last action is
        // undone.
        RemovePreview();
        db->UndoBuildAction(-1);
        RefreshOptions();
        return kEventConsumed;
    case kElectrifiedButton:
        if (gptGameSession)
            gptGameSession->electrifyNewTrack = gptGameSession->electrifyNewTrack ? 0 : 1;
        break;
    case kOverpassButton:
        GetGameHost().WriteGameOption(GameOption::kAllowOverpasses, ReadGameOption(GameOption::kAllowOverpasses) ? 0 : 1);
        GetGameHost().SaveSettings(0);
        break;
    case kBridgeLevelButton:
    case kCuttingLevelButton: {
        const int32_t option = id == kBridgeLevelButton ? GameOption::kBridgeLevel : GameOption::kCuttingLevel;
        // Each click lowers the level by one, and from 0 it goes on to 3.
        GetGameHost().WriteGameOption(option, StepLevelDown(ReadGameOption(option)));
        GetGameHost().SaveSettings(0);
        break;
    }
    case kElectrifyAllButton: Electrify(); return kEventConsumed;
    default:
        if (db && db->GetPiece(db->laying.startPiece) && db->laying.active) {
            RefreshDragMarkers();
            db->DeletePiece(db->laying.startPiece, 1, -1);
            db->laying.startKind = kStartFree;
            EndDrag();
            db->FreeLayingScratch();
        }
        return kEventPassOn;
    }
    RefreshOptions();
    return kEventConsumed;
}

// Ends whatever drag is running. Outside the view a run is given up; inside it is laid, provided
// the last pick hit the ground.
int32_t TrackLayWindow::OnRelease()
{
    TrackDB* db = Db();
    if (gSubMode == kBulldoze) {
        if (!mBulldozeDrag)
            return kEventPassOn;
        mBulldozeDrag = 0;
        return kEventConsumed;
    }
    if (!db)
        return kEventPassOn;
    if (mLastControl != GameWindow::kViewId && db->laying.active) {
        RefreshDragMarkers();
        // With the flag set the start piece has already been dealt with, so the drag just ends;
        // otherwise the whole run is cancelled.
        if (mLeftView) {
            mLeftView = 0;
            EndDrag();
        } else {
            db->CancelLaying();
        }
        return kEventConsumed;
    }
    mLeftView = 0;
    if (!gLastPickState || !db->laying.active)
        return kEventPassOn;
    CheckCostAndLay();
    SetHelp("");
    return kEventConsumed;
}

// Uses the cost of the last preview. A cost equal to the cash still passes; 120,000 against
// 100,000 is refused unless building is free.
void TrackLayWindow::CheckCostAndLay()
{
    TrackDB* db = Db();
    const int32_t company = ToolCompanyId();
    const double cost = double(db->laying.runCost);
    const double cash = CompanyCash(company);
    if (cost > cash && !IsFreeBuilding()) {
        RefreshDragMarkers();
        // Read before the run is cancelled, because it decides which refusal is shown.
        const bool stillDragging = db->laying.active != 0;
        db->CancelLaying();
        char costText[64], cashText[64], text[1024];
        Money(costText, int32_t(sizeof costText), cost);
        Money(cashText, int32_t(sizeof cashText), cash);
        if (stillDragging)
            FormatText(text, int32_t(sizeof text), GetText(kTextTooExpensive), costText, cashText);
        else
            CopyTextBounded(text, GetText(kTextCannotLay), int32_t(sizeof text) - 1);
        AppendBorrowHint(text, int32_t(sizeof text));
        db->UpdateAllTints();
        ShowPanelDialog(text, kDialogOk);
        return;
    }
    RefreshDragMarkers();
    // The start piece may have been deleted when the pointer left the view, and both the local
    // build and the request need it.
    RemakeDragPiece(company);
    if (IsMultiplayerGame()) {
        SendBuildRequest();
        return;
    }
    LayRun(company);
}

// Repeats the last preview's call with kRunBuild, from the same start to the stored pick point,
// and then closes the drag. The provisional states are settled and the scratch data freed after
// the build, since both belong to the run.
void TrackLayWindow::LayRun(int32_t company)
{
    TrackDB* db = Db();
    TrackLayingState& s = db->laying;
    const int32_t before = s.startPiece;
    int32_t reached = 0;
    const int32_t result = db->UpdateLayingPreview(gLastPick[0], gLastPick[1], kRunBuild, company, gSubMode,
                                                   GetPickScaleAt(gLastPick[0], gLastPick[1]), reached);
    if (result != -1)
        s.startPiece = result;
    // An undo step is stored only if the run moved on to another piece or reported reaching
    // something; otherwise the player would undo nothing.
    if (s.startPiece != before || reached)
        db->PushUndo(s.chargedInBuild, company);
    s.startKind = kStartFree;
    EndDrag();
    db->ApplyPendingStates();
    db->FreeLayingScratch();
    if (gptWindowManager)
        gptWindowManager->PostEvent(kEventTrackCommitted, kControlTrackEvents, 0, 0, 0);
    RefreshOptions();
}

// Packs what the host needs to repeat the run with this player's settings: mode, options, end
// point, camera position and start. Without a track database the start fields stay zero.
void TrackLayWindow::FillBuildRequest(STrackRequest& request, int32_t companyId, float endX, float endY)
{
    // The record is sent as raw bytes, so everything not set below has to be zero.
    std::memset(&request, 0, sizeof request);
    request.requester = LocalNetId();
    request.companyId = uint8_t(companyId);
    request.layingMode = uint8_t(gSubMode);
    // Marks the area as absent until the caller has found provisional pieces to enclose.
    request.area.minX = kNoArea;
    request.endX = endX;
    request.endY = endY;
    if (gptGameCamera) {
        float eyeX = 0.0f, eyeY = 0.0f, eyeZ = 0.0f; // copied in: the record is packed
        gptGameCamera->GetEye(eyeX, eyeY, eyeZ);
        request.eyeX = eyeX;
        request.eyeHeight = eyeY;
        request.eyeZ = eyeZ;
    }
    const int32_t bridge = NormaliseBridgeType(ReadGameOption(GameOption::kBridgeType), Year());
    // The order is fixed: bridge level, cutting level, bridge type, overpasses. The reader of the
    // record must use the same one.
    request.layingOptions[0] = uint8_t(ClampLevel(ReadGameOption(GameOption::kBridgeLevel)));
    request.layingOptions[1] = uint8_t(ClampLevel(ReadGameOption(GameOption::kCuttingLevel)));
    request.layingOptions[2] = uint8_t(bridge);
    request.layingOptions[3] = uint8_t(ReadGameOption(GameOption::kAllowOverpasses) ? 1 : 0);
    request.sessionTrackOption = uint8_t(gptGameSession && gptGameSession->electrifyNewTrack ? 1 : 0);
    TrackDB* db = Db();
    if (!db)
        return;
    const TrackLayingState& s = db->laying;
    request.startGiven = s.active ? 1 : 0;
    request.startX = s.startX;
    request.startY = s.startY;
    request.startPieceId = s.startPiece;
    const TrackPiece* start = db->GetPiece(s.startPiece);
    request.startProvisional = start && start->buildState == kTrackProvisional ? 1 : 0;
}

// Nothing is built locally. The request takes its start and area from the provisional run, so it
// must be filled before CancelLaying removes that run. From then on HandleEvent swallows all input
// until EndAwaitingReply.
void TrackLayWindow::SendBuildRequest()
{
    STrackRequest request;
    const int32_t company = ToolCompanyId();
    FillBuildRequest(request, company, gLastPick[0], gLastPick[1]);
    request.startPickScale = mStartPickScale;
    int32_t minX = kNoArea, maxX = 0, minY = 0, maxY = 0;
    if (GetProvisionalBounds(company, minX, maxX, minY, maxY) > 0) {
        request.area.minX = minX;
        request.area.maxX = maxX;
        request.area.minY = minY;
        request.area.maxY = maxY;
    }
    Db()->CancelLaying();
    mAwaitingReply = 1;
    SetCursor(MouseCursor::kBusyKind);
    if (gptMultiplayerSession)
        gptMultiplayerSession->SendToHost(kMessageLayTrack, int32_t(sizeof request), &request);
}

void TrackLayWindow::EndAwaitingReply()
{
    mAwaitingReply = 0;
    // The laying cursor is right here because bulldozing is not offered in multiplayer.
    SetCursor(kLayCursor);
}

// Asks the database for an estimate first, then the player, and only then electrifies or sends the
// request. The share is the part of the track still to be done: 0.25 is shown as 0.75 finished,
// and 0 ends with the notice that nothing is left.
void TrackLayWindow::Electrify()
{
    TrackDB* db = Db();
    const int32_t company = ToolCompanyId();
    if (!db || !FindCompany(company))
        return;
    float cost = 0.0f, share = 0.0f;
    db->ElectrifyCompanyTrack(company, true, cost, share);
    if (share <= 0.0f) {
        ShowPanelDialog(GetText(kTextAllElectrified), kDialogOk);
        return;
    }
    const bool sandbox = gptGameSession && gptGameSession->IsSandbox();
    const double cash = CompanyCash(company);
    char costText[64], cashText[64], text[1024];
    Money(costText, int32_t(sizeof costText), cost);
    if (cash < double(cost) && !sandbox) {
        // The refusal uses the cost style for both amounts, so the text made above is overwritten.
        FormatNumber(costText, int32_t(sizeof costText), kCostStyle, double(cost), kMoneyWidth, 0, 0);
        FormatNumber(cashText, int32_t(sizeof cashText), kCostStyle, cash, kMoneyWidth, 0, 0);
        FormatText(text, int32_t(sizeof text), GetText(kTextElectrifyTooExpensive), costText, cashText);
        ShowPanelDialog(text, kDialogOk);
        return;
    }
    if (sandbox) {
        CopyTextBounded(text, GetText(kTextElectrifySandbox), int32_t(sizeof text) - 1);
    } else {
        char done[32];
        FormatNumber(done, int32_t(sizeof done), 5, double(1.0f - share), kMoneyWidth, 0, 0);
        FormatText(text, int32_t(sizeof text), GetText(kTextElectrifyAsk), done, costText);
    }
    if (ShowPanelDialog(text, kDialogYesNo) != kDialogButtonFirst)
        return;
    // The host gets just the company id; the estimate is not sent and the local track stays as it
    // is.
    if (IsMultiplayerGame()) {
        const SOneId request = {company};
        gptMultiplayerSession->SendToHost(kMessageElectrify, int32_t(sizeof request), &request);
        return;
    }
    // The same call with the estimate flag off does the work.
    db->ElectrifyCompanyTrack(company, false, cost, share);
    RefreshOptions();
}

// Sets the laying state aside and clears the preview from the map. Calls may be nested: the first
// one saves, and further ones just count, so they cannot overwrite the saved state with the
// emptied one.
void TrackLayWindow::SuspendPreview()
{
    if (++mSuspendDepth != 1)
        return;
    TrackDB* db = Db();
    if (gSubMode == kBulldoze || !db) {
        if (gptGameSession)
            gptGameSession->RefreshWorldObjects();
        return;
    }
    TrackLayingState& s = db->laying;
    mSavedCommitMark = db->serialAtCommit;
    mSavedUndo = s.undo;
    mSavedOpenSerial = db->firstActionSerial;
    // The undo data has been saved above and is now emptied, so that removing the preview below
    // works on a blank record and not on the player's history.
    db->serialAtCommit = db->serialCounter;
    s.undo.clear();
    db->firstActionSerial = -1;
    mSavedStyle = s.startKind;
    mSavedDrag = s.active;
    const TrackPiece* piece = db->GetPiece(s.startPiece);
    // A provisional start piece is about to be deleted, so its id is not kept; ResumePreview then
    // finds or makes a piece at the saved point.
    mSavedPiece = piece && piece->buildState != kTrackProvisional ? s.startPiece : -1;
    mSavedStartX = s.startX;
    mSavedStartY = s.startY;
    RefreshDragMarkers();
    // Must come after the saving, because it deletes the run's provisional pieces.
    RemovePreview();
}

// Reverses SuspendPreview when the outermost pair closes, and ignores a call without a matching
// suspension. For two suspensions the first resume lowers the depth to 1 and returns, and the
// second does the work.
void TrackLayWindow::ResumePreview()
{
    if (mSuspendDepth <= 0 || --mSuspendDepth != 0)
        return;
    TrackDB* db = Db();
    if (gSubMode == kBulldoze || !db) {
        gLastPickState = PickPoint(gLastPick[0], gLastPick[1]);
        BulldozePreview();
        return;
    }
    db->ResetLayingState();
    mHoveredPiece = -1;
    TrackLayingState& s = db->laying;
    if (mSavedDrag) {
        // The saved piece may have gone in the meantime; then one is searched for or added at the
        // saved start point. If that fails too, the drag is not resumed.
        int32_t piece = db->GetPiece(mSavedPiece) ? mSavedPiece : -1;
        if (piece == -1) {
            int32_t created = 0;
            piece = db->FindOrAddPieceAt(mSavedStartX, mSavedStartY, kPickRadiusFactor * kResumeRadiusScale, gSubMode,
                                         created, true, ToolCompanyId());
        }
        if (db->GetPiece(piece)) {
            s.active = 1;
            s.startX = mSavedStartX;
            s.startY = mSavedStartY;
            db->SavePreviewCorners(piece);
            s.startPiece = piece;
        }
    }
    // Set after the reset and by hand, because Preview works out the start kind just while no run
    // is active.
    s.startKind = mSavedStyle;
    if (IsMultiplayerGame())
        mStartPickScale = kPickRadiusFactor;
    db->serialAtCommit = mSavedCommitMark;
    // The undo history comes back in single play alone; the commit mark above is restored in both.
    if (!IsMultiplayerGame()) {
        s.undo = mSavedUndo;
        db->firstActionSerial = mSavedOpenSerial;
    }
    mSavedUndo.clear();
    // Draws the preview at once as if the pointer were over the view, without waiting for a
    // movement.
    Preview(true, false);
}
