// The tutorial's run: its rows one after another with their skips, what each step waits for, the
// stop rules of the schedule steps, and its window with the text panel, picture and buttons.
#include "Interface/Tutorial.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/TextLink.h"
#include "Engine/UI/TutorialSlot.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/TutorialSteps.h"
#include "World/GameHost.h"
#include "World/GameSetup.h"

#include <cstdio>
#include <cstring>

// Runs a scripted lesson through a table of rows, one current at a time. AdvanceTutorial moves to
// the next row, applies the skips and has the window show it; it is called from idle checks of the
// game, the panel's links, use of the flashing control and stops added to a schedule. Questions to
// the game and effects on it go through gpGame, while gState holds the progress that the window,
// the two hooks and the free functions share. StartTutorial resets that state, installs the hooks
// and opens the window before the first advance; EndTutorial closes the window and removes the
// hooks.
int32_t gbTutorialRunning = 0;

namespace {

constexpr int32_t kTextFont = 3;
// Above the modal windows (layer 20) and the game window's panels (layer 30 in our layouts), so that
// the panel's links stay in reach while the windows its steps open are up.
constexpr int32_t kWindowLayer = 31;
constexpr int32_t kRefusalText = 3587;
constexpr float kRefusalX = 0.48f;
constexpr int32_t kPanelId = 51101, kNextId = 51102, kPictureId = 51103, kLeaveId = 51104, kSecondMapId = 51105;
constexpr int32_t kFirstStepControl = 51100, kLastStepControl = 51199;
constexpr int32_t kStepSound = 3;
constexpr int32_t kStepSoundGapMs = 50;
constexpr float kPanelX = 0.0125f, kPanelY = 0.016666668f, kPanelHeight = 0.5416667f;
constexpr float kStartWidth = 0.3f, kWidthStep = 0.03125f, kWidestBelow = 0.75f;
constexpr float kTextInset = 0.01875f, kTextHeight = 0.4625f;
constexpr uint32_t kImageStyle = 16560;
constexpr float kTrackRadius = 2.9f;
constexpr float kFarCamera = 10000.0f;
constexpr int32_t kFlashPeriodMs = 350;
constexpr int32_t kSecondTutorialStep = 510;
constexpr int32_t kRivalLogo = 23;

class TutorialWindow;

// An id of -1 means none. StartTutorial replaces the whole struct, so a field added here starts
// afresh with a new run.
struct TutorialState {
    int32_t row = -1;
    int32_t flashId = -1;
    int32_t previousFlashId = -1;
    int32_t allowedId = -1;
    int32_t rememberedStation = -1;
    int32_t trainStopped = 0;
    int32_t loading = 0;
    int32_t panelsShown = 0;
    int32_t lastSoundMs = 0;
    // Tells "no sound yet" from a lastSoundMs of 0, so a sound in the clock's first 50 ms is not
    // dropped.
    int32_t soundPlayed = 0;
    std::string text;
};

TutorialState gState;
TutorialWindow* gpWindow = nullptr;
TutorialGame gOwnGame;
// Not null at any time: SetTutorialGame falls back to gOwnGame, so callers use it unchecked.
TutorialGame* gpGame = &gOwnGame;

const TutorialStep* CurrentRow()
{
    return GetTutorialRow(gState.row);
}

class TutorialWindow : public Window {
public:
    TutorialWindow() : Window("Tutorial.win")
    {
        if (gptPackSystem && gptPackSystem->HasFile("Tutorial.win", 0, nullptr))
            LoadLayout(0.0f, 0.0f, "Tutorial.win");
        // Layer and rectangle are set after LoadLayout so that they hold whatever the layout file
        // says.
        header.layer = kWindowLayer;
        SetRect(0.0f, 0.0f, 1.0f, 1.0f);
        if (gptPackSystem) {
            mFont = gptPackSystem->GetFont(kTextFont);
            mBag = gptPackSystem->GetImageBag("TutorialWindow.imb");
        }
    }
    ~TutorialWindow() override
    {
        if (gptPackSystem) {
            if (mFont)
                gptPackSystem->ReleaseResource(mFont);
            if (mBag)
                gptPackSystem->ReleaseResource(mBag);
        }
    }
    int32_t HandleEvent(UIEvent& event) override;
    void ShowStep();
    void ClearStep();
    Font* GetTextFont() const { return mFont; }
    float panelWidth = kStartWidth;

    static void DrawPanel(int32_t, int32_t, float x, float y, float width, float height, int32_t);

private:
    Font* mFont = nullptr;
    ImageBag* mBag = nullptr;
};

void AddImage(Window& window, int32_t id, const char* bag, float x, float y, float width, float height)
{
    AddImageControl(window, id, bag, 0, x, y, width, height, kImageStyle);
}

// A missing font measures as 0, which counts as fitting, so the panel keeps its starting width.
float MeasureInFont(const char* text, float width, void* context)
{
    Font* font = static_cast<Font*>(context);
    return font ? font->MeasureTextHeight(text, width, nullptr) : 0.0f;
}

// Takes down the controls, text and arrows of the step on show. The row stays as it is, so this
// can run before a map load without losing the place.
void TutorialWindow::ClearStep()
{
    RemoveControls(kPictureId, 65520, nullptr);
    RemoveControls(kFirstStepControl, kLastStepControl, nullptr);
    gState.text.clear();
    gpGame->RemoveArrows();
}

void TutorialWindow::ShowStep()
{
    const TutorialStep* row = CurrentRow();
    if (!row)
        return;
    ClearStep();
    ++gState.panelsShown;
    // The position 0, 0 stands for no arrow. The two targets use separate ids, 1 and 2 or 3 and 4,
    // so that both can stand at once.
    if (row->arrow1X != 0.0f || row->arrow1Y != 0.0f) {
        gpGame->PlaceArrow(1, 1, row->arrow1X, row->arrow1Y, 50.0f);
        gpGame->PlaceArrow(2, 2, row->arrow1X, row->arrow1Y, 0.0f);
    }
    if (row->arrow2X != 0.0f || row->arrow2Y != 0.0f) {
        gpGame->PlaceArrow(3, 1, row->arrow2X, row->arrow2Y, 50.0f);
        gpGame->PlaceArrow(4, 2, row->arrow2X, row->arrow2Y, 0.0f);
    }
    // On the second pass the camera is moved again with the distance bounds of the first pass
    // already set. Zero values leave camera or bounds alone.
    for (int32_t twice = 0; twice < 2; ++twice) {
        if (row->cameraX != 0.0f || row->cameraY != 0.0f)
            gpGame->MoveCamera(row->cameraX, row->cameraY);
        if (row->distanceMin != 0.0f)
            gpGame->BoundCameraDistance(row->distanceMin, row->distanceMax);
    }
    char text[2048];
    // The texts of these three steps are formatted with the company's name; other texts get no
    // argument, so they must not contain a placeholder for one.
    if (row->step == 100 || row->step == 670 || row->step == 700) {
        const std::string company = gpGame->HasCompany() ? gpGame->CompanyName() : "";
        FormatText(text, sizeof text, GetText(row->text), company.c_str());
    } else {
        FormatText(text, sizeof text, GetText(row->text));
    }
    gState.text = text;
    if (row->picture >= 0) {
        // Picture positions in the table are on the 1600 by 1200 grid: a pictureX of 400 becomes
        // 0.25.
        char bag[32];
        std::snprintf(bag, sizeof bag, "tutorial%d.imb", row->picture);
        AddImage(*this, kPictureId, bag, row->pictureX / 1600.0f, row->pictureY / 1200.0f, 0.0f, 0.0f);
    }
    panelWidth = TutorialPanelWidth(&MeasureInFont, gState.text.c_str(), mFont);
    AddImage(*this, kPanelId, nullptr, kPanelX, kPanelY, panelWidth, kPanelHeight);
    // The panel control has no image bag of its own. DrawPanel paints it and reads gState and the
    // current row at draw time, so the text must stay in gState while the panel is up.
    SendControl(kImageSetDrawCallback, kPanelId, reinterpret_cast<intptr_t>(&TutorialWindow::DrawPanel), 0, 0);
}

void TutorialWindow::DrawPanel(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    // The callback is static and gets no window, so it finds it through gpWindow, which is null
    // before the window is made and after it ends.
    TutorialWindow* window = gpWindow;
    const TutorialStep* row = CurrentRow();
    if (!window || !row)
        return;
    if (window->mBag)
        if (const ImageFrame* frame = window->mBag->GetFrame(0)) {
            FrameDrawRequest request;
            request.x = x;
            request.y = y;
            // The frame is stretched to the panel's size; the check keeps an empty frame from
            // dividing by zero.
            if (frame->GetWidth() > 0.0f && frame->GetHeight() > 0.0f) {
                request.widthFactor = width / frame->GetWidth();
                request.heightFactor = height / frame->GetHeight();
            }
            frame->Draw(request);
        }
    Font* font = window->mFont;
    if (!font)
        return;
    // The text box ends 0.475 below the panel's top (0.0125 + 0.4625), just above the links, which
    // start at 0.4875.
    font->DrawText(gState.text.c_str(), x + 0.009375f, y + 0.0125f, width - kTextInset, kTextHeight,
                   0xFFFFFFAFu, kAlignLeft, kAlignTop, 0, 1.0f);
    const float top = y + height - 0.0541667f;
    const float linkWidth = width - 0.015625f;
    const uint32_t colour = 0xff4fd54fu, hover = 0xff7fff7fu;
    // A link's id comes back in HandleEvent as the source control, so a new link needs a case
    // there as well.
    if (row->next)
        DrawLinkText(window, font, GetText(3590), x, top, linkWidth, 0.0416667f, 3, 0, 0, GetText(3591), kNextId,
                     colour, hover);
    if (row->step == kSecondTutorialStep)
        DrawLinkText(window, font, GetText(3592), x, top, linkWidth, 0.0416667f, 3, 0, 0, GetText(3593),
                     kSecondMapId, colour, hover);
    if (row->step == kSecondTutorialStep || row->step == 910)
        DrawLinkText(window, font, GetText(3589), x + 0.015625f, top, linkWidth, 0.0416667f, 2, 0, 0, GetText(3588),
                     kLeaveId, colour, hover);
}

// Polled on idle events, so a condition that already holds when its step appears moves on at the
// next one. Steps without a case wait for a link, a control or a schedule stop.
bool IdleAdvances(int32_t step)
{
    TutorialGame& game = *gpGame;
    switch (step) {
    case 590:
    case 630:
    case 770: return !game.ModalRunning();
    case 90: return game.HasCompany();
    case 100:
    case 150: return game.TrackNear(28.0f, 388.0f, kTrackRadius) && game.TrackNear(35.0f, 388.0f, kTrackRadius);
    case 160: return game.TrackNear(50.5f, 397.0f, kTrackRadius);
    case 170: return game.TrackNear(66.5f, 404.6f, kTrackRadius);
    case 190: return game.TrackNear(75.0f, 404.6f, kTrackRadius);
    // Track at either point is enough here, while step 190 insists on the first one.
    case 195: return game.TrackNear(75.0f, 404.6f, kTrackRadius) || game.TrackNear(66.5f, 404.6f, kTrackRadius);
    case 220: return game.StationBuildings() >= 1;
    case 230: return game.StationBuildings() >= 2;
    case 250: return game.StationsOfKind3() >= 1;
    case 280: return game.StationsOfKind4() >= 1;
    case 310: return game.StationAddOns() >= 1;
    case 500: return gState.trainStopped != 0;
    case 105:
    case 825: return game.CameraDistance() > kFarCamera;
    default: return false;
    }
}

// Step 100 keeps the company the player founded for the second tutorial.
void StoreCompanyForSecondMap()
{
    if (!gpGame->HasCompany())
        return;
    char storedName[51];
    int32_t storedLogo = 0;
    GetGameHost().GetTutorialCompany(storedName, storedLogo);
    const std::string name = gpGame->CompanyName();
    const int32_t logo = gpGame->CompanyLogo();
    // Step 100 calls this on every idle event, so the store is written just when name or logo has
    // changed.
    if (name != storedName || logo != storedLogo)
        GetGameHost().StoreTutorialCompany(name.c_str(), logo);
}

// The second map's company takes the name and logo the first one stored; a rival with that logo
// gets logo 23.
void CarryStoredCompany()
{
    char name[51];
    int32_t logo = 0;
    GetGameHost().GetTutorialCompany(name, logo);
    // A stored name of one character or none counts as no stored company, and the map's own
    // company stays.
    if (std::strlen(name) <= 1 || !gpGame->HasCompany())
        return;
    gpGame->SetCompanyNameAndLogo(name, logo);
    if (gpGame->SecondCompanyLogo() == logo)
        gpGame->SetSecondCompanyLogo(kRivalLogo);
}

int32_t TutorialWindow::HandleEvent(UIEvent& event)
{
    const TutorialStep* row = CurrentRow();
    if (!row)
        return kEventPassOn;
    if (event.code == kEventIdle) {
        if (row->step == 100)
            StoreCompanyForSecondMap();
        // The advance may run past the last row and destroy this window, so no member may be
        // touched after it.
        if (IdleAdvances(row->step))
            AdvanceTutorial();
        return kEventPassOn;
    }
    if (event.code != kEventControlClicked && event.code != kEventControlPressed)
        return kEventPassOn;
    switch (SourceControlId(event)) {
    case kNextId:
        AdvanceTutorial();
        return kEventConsumed;
    case kLeaveId:
        // EndTutorial destroys this window, so what follows uses globals and no members.
        EndTutorial();
        gpGame->LeaveToSetup();
        return kEventConsumed;
    case kSecondMapId:
        // While this is set EndTutorial does nothing, so a call to it during the load cannot close
        // the window whose handler is still running. It must be cleared before the advance, which
        // may have to end the tutorial.
        gState.loading = 1;
        ClearStep();
        // The company founded in the first map goes on in the second.
        if (gpGame->LoadSecondMap())
            CarryStoredCompany();
        gState.loading = 0;
        AdvanceTutorial();
        return kEventConsumed;
    default:
        return kEventPassOn;
    }
}

void PlayStepSound()
{
    const int32_t now = GetTickMs();
    if (gState.soundPlayed && now - gState.lastSoundMs < kStepSoundGapMs)
        return;
    gState.soundPlayed = 1;
    gState.lastSoundMs = now;
    PlayUiSound(kStepSound, 0.5f);
}

// The check for id >= 0 matters because flashId is -1 when nothing flashes; without it an id of -1
// would match and skip a step.
void UseControl(int32_t id)
{
    if (gbTutorialRunning && id >= 0 && id == gState.flashId)
        AdvanceTutorial();
}

int32_t RunningSlot()
{
    return gbTutorialRunning;
}

} // namespace

bool IsTutorialActive()
{
    return gbTutorialRunning != 0;
}

int32_t GetTutorialAllowedId()
{
    return gState.allowedId;
}

int32_t GetTutorialFlashId()
{
    return gState.flashId;
}

int32_t GetTutorialPreviousFlashId()
{
    return gState.previousFlashId;
}

int32_t GetTutorialRow()
{
    return gState.row;
}

// Gives 0 when there is no current row. The row outlives EndTutorial, so use TutorialAtStep where
// it matters that the tutorial is still running.
int32_t GetTutorialStep()
{
    const TutorialStep* row = CurrentRow();
    return row ? row->step : 0;
}

int32_t GetTutorialPanelsShown()
{
    return gState.panelsShown;
}

const std::string& GetTutorialText()
{
    return gState.text;
}

Window* GetTutorialWindow()
{
    return gpWindow;
}

// The pointer is kept, not owned: the object must outlive its use here, or be replaced by passing
// null.
void SetTutorialGame(TutorialGame* game)
{
    gpGame = game ? game : &gOwnGame;
}

float TutorialPanelWidth(float (*textHeight)(const char* text, float width, void* context), const char* text,
                         void* context)
{
    float width = kStartWidth;
    while (textHeight && textHeight(text, width - kTextInset, context) > kTextHeight && width + kWidthStep < kWidestBelow)
        width += kWidthStep;
    return width;
}

void StartTutorial()
{
    // An open window means a run is under way, and a second start must not reset its state.
    if (gpWindow)
        return;
    gState = TutorialState{};
    gbTutorialRunning = 1;
    gpfnTutorialControlUsed = &UseControl;
    gpfnTutorialRunning = &RunningSlot;
    if (gptGameSetup && gptGameSetup->GetGameKind() == 7) {
        // The row is set to step 510 itself, and the advance below moves past it, to the same
        // place the second map link reaches.
        gState.row = FindTutorialRow(kSecondTutorialStep);
        CarryStoredCompany();
    }
    gpGame->SetTutorialWeather(true);
    gpWindow = CreateObject<TutorialWindow>();
    if (gpWindow && gptWindowManager)
        gptWindowManager->AddWindow(gpWindow, 1);
    // Needs the window in place, since it shows the first step through gpWindow.
    AdvanceTutorial();
}

void AdvanceTutorial()
{
    if (!gbTutorialRunning)
        return;
    TutorialGame& game = *gpGame;
    ++gState.row;
    // A train stop seen during an earlier step must not satisfy step 500.
    gState.trainStopped = 0;
    // Looks up the current row anew on each call, so skips can chain: with a company founded, step
    // 80 is passed and, if 90 comes next, that too. The order of the calls below therefore
    // matters.
    auto skip = [](int32_t step, bool when) {
        const TutorialStep* row = CurrentRow();
        if (row && row->step == step && when)
            ++gState.row;
    };
    skip(550, !game.IsLedgerOpen());
    skip(690, !game.StockWindowHasCompany());
    skip(80, game.HasCompany());
    skip(90, game.HasCompany());
    gState.previousFlashId = gState.flashId;
    const TutorialStep* row = CurrentRow();
    gState.flashId = row ? row->flashId : -1;
    gState.allowedId = row ? row->allowedId : -1;
    // No panel has been shown before the first step, so the tutorial opens without the sound.
    if (gState.panelsShown > 0)
        PlayStepSound();
    if (gState.row < kTutorialRowCount) {
        if (gpWindow)
            gpWindow->ShowStep();
        else
            ++gState.panelsShown;
    } else {
        EndTutorial();
    }
}

void EndTutorial()
{
    if (gState.loading)
        return;
    if (gpWindow) {
        gpWindow->ClearStep();
        if (gptWindowManager)
            gptWindowManager->RemoveWindow(gpWindow);
        TutorialWindow* window = gpWindow;
        // Cleared before the object is destroyed, so that nothing reaches a dying window through
        // gpWindow.
        gpWindow = nullptr;
        DestroyObject(window);
    }
    // The weather is handed back just when a run had taken it, so a call without a running
    // tutorial leaves it alone.
    if (gbTutorialRunning)
        gpGame->SetTutorialWeather(false);
    gbTutorialRunning = 0;
    gState.flashId = gState.allowedId = -1;
    gpfnTutorialControlUsed = nullptr;
    gpfnTutorialRunning = nullptr;
}

void TutorialControlUsed(int32_t id)
{
    UseControl(id);
}

// Returns whether the stop may stay. Outside the tutorial it may; during it, steps 370 and 380
// accept stops and other steps refuse them with a message.
bool TutorialStopAdded(int32_t station)
{
    if (!gbTutorialRunning)
        return true;
    const int32_t step = GetTutorialStep();
    if (step == 370) {
        gState.rememberedStation = station;
        AdvanceTutorial();
        return true;
    }
    if (step == 380) {
        // The second stop must be at another station: after station 5 in step 370, another 5 is
        // accepted but the step waits, and 7 moves on.
        if (station != gState.rememberedStation)
            AdvanceTutorial();
        return true;
    }
    MessageDialogRequest request;
    request.text = GetText(kRefusalText);
    request.kind = kDialogOk;
    request.x = kRefusalX;
    ShowMessageDialog(request);
    return false;
}

// Just leaves a mark; step 500 picks it up at the next idle event, and the next advance wipes it.
void TutorialTrainStopped()
{
    if (gbTutorialRunning)
        gState.trainStopped = 1;
}

bool TutorialFlashes(int32_t nowMs)
{
    if (!gbTutorialRunning)
        return false;
    const int32_t step = GetTutorialStep();
    if (step != 840 && step != 850 && step != 855 && step != 890)
        return false;
    // Off and on for 350 ms each: 0 to 349 is off, 350 to 699 on, 700 off again.
    return (nowMs / kFlashPeriodMs) % 2 == 1;
}

bool TutorialAtStep(int32_t step)
{
    return gbTutorialRunning && GetTutorialStep() == step;
}
