// The demo start and exit windows. Both run modally (layer 20) and show only when the packs hold
// their layout and bag.
#include "Interface/DemoWindows.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/PausingModal.h"
#include "Interface/SetupCommands.h"

// Starts set; the DemoStartWindow constructor clears it when the picture cannot be shown or has
// been shown already.
int32_t gbRatingPictureFlag = 1;
int32_t gbRatingPictureShown = 0;

namespace {

// Only a press on one of these controls counts as the player acting; presses on other controls of
// the start window are ignored.
constexpr int32_t kStartLinks[] = {51100, 51101, 51102};
constexpr float kTurnedLinkShiftX = -0.0048828125f;
constexpr float kTurnedLinkShiftY = 0.3177083333f;
// One and a half pi, in radians.
constexpr float kThreeQuarterTurn = 4.712389f;
constexpr float kNarrowestFrame = 0.00625f;

// Marks the one showing allowed in a run, while gbDemoStartOpen is set only as long as the modal
// loop runs.
int32_t gbDemoStartShown = 0;
int32_t gbDemoStartOpen = 0;
// Lets DrawExitLink, a plain function, reach the window's controls and its bag.
DemoExitWindow* gpDemoExitWindow = nullptr;

bool PacksHold(const char* layout, const char* bag)
{
    return gptPackSystem && gptPackSystem->HasFile(layout, 0, nullptr) && gptPackSystem->HasFile(bag, 0, nullptr);
}

// A hovered link shows its frame of the bag over it; the last one lies turned by three quarters.
void DrawExitLink(int32_t id, int32_t, float x, float y, float, float, int32_t)
{
    if (!gpDemoExitWindow || !gpDemoExitWindow->GetBag())
        return;
    const Control* control = gpDemoExitWindow->FindControl(id);
    if (!control || !(control->GetState() & kStateHovered))
        return;
    // The frame number is the link's distance from the close button: link 51001 uses frame 1 and
    // link 51005 frame 5.
    const ImageFrame* frame = gpDemoExitWindow->GetBag()->GetFrame(id - DemoExitWindow::kCloseButton);
    if (!frame)
        return;
    if (id == DemoExitWindow::kLastLink) {
        FrameTurnRequest request;
        request.x = x + kTurnedLinkShiftX;
        request.y = y + kTurnedLinkShiftY;
        request.angle = kThreeQuarterTurn;
        frame->DrawRotated(request);
        return;
    }
    FrameDrawRequest request;
    request.x = x;
    request.y = y;
    frame->Draw(request);
}

} // namespace

DemoStartWindow::DemoStartWindow() : Window("DemoStart.win")
{
    if (gptPackSystem && gptPackSystem->HasFile("DemoStart.win", 0, nullptr))
        LoadLayoutCentred("DemoStart.win");
    mOpenedMs = GetTickMs();
    if (!IsEnglish() || !gptPackSystem || !gptPackSystem->HasFile("ESRB.imb", 0, nullptr) || gbRatingPictureShown)
        gbRatingPictureFlag = 0;
    // The window keeps its own copy, so a later change of the shared flag does not alter how long
    // this window stays.
    mRatingTime = gbRatingPictureFlag;
}

int32_t DemoStartWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventIdle: {
        const int32_t elapsed = GetTickMs() - mOpenedMs;
        // This check comes before mActed is looked at, so an early key is remembered but not
        // obeyed yet: pressed at 1 s, it closes the window at the first idle event from 4.5 s on.
        if (mRatingTime && elapsed < kRatingShortestMs)
            break;
        if (elapsed >= kLongestMs || mActed) {
            // The event is passed by reference, so rewriting the idle event as a close request
            // hands the request back to the caller.
            event.code = kEventCloseModal;
            event.id = 0;
        }
        break;
    }
    case kEventKeyDown:
        mActed = 1;
        break;
    case kEventControlPressed:
        for (int32_t id : kStartLinks)
            if (SourceControlId(event) == id)
                mActed = 1;
        break;
    default:
        break;
    }
    return kEventPassOn;
}

DemoExitWindow::DemoExitWindow() : Window("DemoExit.win")
{
    gpDemoExitWindow = this;
    if (gptPackSystem && gptPackSystem->HasFile("DemoExit.win", 0, nullptr))
        LoadLayoutCentred("DemoExit.win");
    if (gptPackSystem)
        mBag = gptPackSystem->GetImageBag("DemoExit.imb");
    // The close button gets no callback. The inner cast checks the function's type before it is
    // turned into a plain number, where a wrong signature would go unnoticed.
    for (int32_t id = kFirstLink; id <= kLastLink; ++id)
        SendControl(kImageSetDrawCallback, id,
                    reinterpret_cast<intptr_t>(static_cast<ImageDrawCallback>(&DrawExitLink)), 0, 0);
    const ImageFrame* first = mBag ? mBag->GetFrame(1) : nullptr;
    // When the bag's frame for the first link is narrower than 0.00625, the link shrinks to almost
    // nothing, leaving hardly any area to hover over or press.
    if (Control* link = FindControl(kFirstLink); link && first && first->GetWidth() < kNarrowestFrame) {
        link->record.width = 0.000625f;
        link->record.height = 0.00083333f;
    }
    // Two interface languages need links placed differently from the layout: language 3 adjusts
    // the first link, language 1 the fourth (51004). The position changes are relative to the
    // layout, while the sizes replace its values.
    if (giInterfaceLanguage == 3) {
        if (Control* link = FindControl(kFirstLink)) {
            link->record.y -= 0.00390625f;
            link->record.height = 0.19140625f;
        }
    } else if (giInterfaceLanguage == 1) {
        if (Control* link = FindControl(kFirstLink + 3)) {
            link->record.x += 0.01171875f;
            link->record.y -= 0.0559895833f;
            link->record.width = 0.14648438f;
            link->record.height = 0.1953125f;
        }
    }
}

DemoExitWindow::~DemoExitWindow()
{
    if (gpDemoExitWindow == this)
        gpDemoExitWindow = nullptr;
    if (mBag && gptPackSystem)
        gptPackSystem->ReleaseResource(mBag);
    mBag = nullptr;
}

int32_t DemoExitWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    // A key closes with id 0, the close button with its own id, so the two can be told apart.
    case kEventKeyDown:
        event.code = kEventCloseModal;
        event.id = 0;
        return kEventPassOn;
    case kEventControlPressed:
    case kEventControlClicked: {
        // A plain button reports only its click (kEventControlClicked) once its press loop ends; the links press.
        const int32_t id = SourceControlId(event);
        if (id == kCloseButton) {
            event.code = kEventCloseModal;
            event.id = id;
            return kEventPassOn;
        }
        // Links answer to the press alone; if the click counted too, one press could open the page
        // twice.
        if (id < kFirstLink || id > kLastLink || event.code != kEventControlPressed)
            return kEventPassOn;
        // Link and text numbers run in step: link 51003 opens the address in text 3985 + 2 = 3987.
        OpenWebPage(GetText(kFirstAddressText + id - kFirstLink));
        return kEventConsumed;
    }
    default:
        return kEventPassOn;
    }
}

bool RunDemoStartScreen()
{
    if (gbDemoStartShown || !gptWindowManager || !PacksHold("DemoStart.win", "DemoStart.imb"))
        return false;
    // Set before the window is created, so a failed creation is not tried again. The checks above
    // leave it unset, so a call made before the packs are ready does not use up the showing.
    gbDemoStartShown = 1;
    DemoStartWindow* window = CreateObject<DemoStartWindow>();
    if (!window)
        return false;
    // The modal loop runs inside this call and returns once the window has closed; the window may
    // be destroyed only after that.
    gbDemoStartOpen = 1;
    RunPausingModal(window);
    gbDemoStartOpen = 0;
    DestroyObject(window);
    return true;
}

bool IsDemoStartScreenOpen()
{
    return gbDemoStartOpen != 0;
}

// Puts back the starting values of the shown flag and both rating flags, so the next window
// decides afresh about the shortest time.
void ResetDemoStartScreenForTesting()
{
    gbDemoStartShown = 0;
    gbRatingPictureFlag = 1;
    gbRatingPictureShown = 0;
}

// Unlike the start window, this keeps no record of having been shown, so each call can show it
// again.
void RunDemoExitScreen()
{
    if (!gptWindowManager || !PacksHold("DemoExit.win", "DemoExit.imb"))
        return;
    DemoExitWindow* window = CreateObject<DemoExitWindow>();
    if (!window)
        return;
    RunPausingModal(window);
    DestroyObject(window);
}
