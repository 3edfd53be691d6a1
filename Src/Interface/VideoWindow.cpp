// The intro video screen: the pending movie plays on the movie control; its end, a key or a click
// hands over to the setup screen and starts the front-end music. Once a run, in English and when
// the packs have "ESRB.imb", the rating picture shows over it for its first 4.5 s; the movie waits
// for it, and a key or click meanwhile skips the intro once the picture is gone.
#include "Interface/ScreenWindows.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/MovieControl.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/DemoWindows.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/HighScores.h"
#include "World/GameSetup.h"

namespace {

VideoWindow* gpVideoWindow = nullptr;

constexpr int32_t kRatingShowMs = 4500;

// An image control of the rating bag: its frame at x, y, sized to the frame unless a size is given.
void AddRatingImage(Window& window, int32_t id, int32_t frame, float x, float y, float width, float height)
{
    AddImageControl(window, id, "ESRB.imb", frame, x, y, width, height,
                    kStyleNoInput | kStyleNoHover | (width > 0.0f ? kStyleStretchFrame : 0u));
}

// Every window's movies close (command 165 to each window, from the top down).
void CloseEveryMovie()
{
    if (!gptWindowManager)
        return;
    for (Window* window = gptWindowManager->GetTopWindow(); window;) {
        Window* next = window->below;
        UIEvent event = UIEvent::Make(kMovieClose, 0, 0, 0, 0);
        window->DispatchEvent(event);
        window = next;
    }
}

void MovieEnded()
{
    if (gpVideoWindow)
        gpVideoWindow->VideoDone();
}

} // namespace

VideoWindow::VideoWindow() : Window("Video.win")
{
    gpVideoWindow = this;
    if (gptWorld)
        ++gptWorld->introCounter;
    if (gptWindowManager)
        gptWindowManager->CaptureKeyboard();
    if (gptPackSystem && gptPackSystem->HasFile("Video.win", 0, nullptr))
        LoadLayout(0.0f, 0.0f, "Video.win");
    if (!gbRatingPictureShown && IsEnglish() && gptPackSystem && gptPackSystem->HasFile("ESRB.imb", 0, nullptr)) {
        mRatingMs = GetTickMs();
        gbRatingPictureFlag = 0;
        gbRatingPictureShown = 1;
        AddRatingImage(*this, kRatingBackdrop, 1, 0.0f, 0.0f, 1.0f, 1.0f);
        AddRatingImage(*this, kRatingPicture, 0, 0.37597656f, 0.41145834f, 0.0f, 0.0f);
        mRatingShowing = 1;
    }
    SendControl(kMovieSetEndCallback, kMovieControl,
                reinterpret_cast<intptr_t>(static_cast<MovieEndCallback>(&MovieEnded)), 0, 0);
}

VideoWindow::~VideoWindow()
{
    if (gpVideoWindow == this)
        gpVideoWindow = nullptr;
    if (gptWorld && gptWorld->introCounter > 0)
        --gptWorld->introCounter;
    if (gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
}

int32_t VideoWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventIdle:
        if (mRatingShowing && GetTickMs() - mRatingMs > kRatingShowMs) {
            SendControl(kCommandClearState, kRatingBackdrop, kStateVisible, 0, 0);
            SendControl(kCommandClearState, kRatingPicture, kStateVisible, 0, 0);
            mRatingShowing = 0;
        }
        if (giPendingMovie != kNoMovie && !mDone && !mRatingShowing) {
            const int32_t movie = giPendingMovie;
            giPendingMovie = kNoMovie;
            // A movie control that takes the movie consumes the command and reports its end; when
            // nothing takes it there is nothing to watch.
            if (SendControl(kMoviePlay, kMovieControl, movie, 0, 0) != kEventConsumed)
                VideoDone();
        }
        if (mSkipAsked && !mRatingShowing)
            VideoDone();
        return kEventPassOn;
    case kEventKeyDown:
    case kEventControlClicked:
        if (mRatingShowing) {
            mSkipAsked = 1;
            return kEventPassOn;
        }
        VideoDone();
        return kEventConsumed;
    default:
        return kEventPassOn;
    }
}

void VideoWindow::VideoDone()
{
    if (mDone)
        return;
    mDone = 1;
    // After the closing movie of a campaign its result goes into the high scores; the setup
    // screen shows them when it opens.
    if (gbCampaignFinished) {
        HighScores::Show(gptGameSetup ? gptGameSetup->GetDifficulty() : 0, 2, 0);
        CloseEveryMovie();
    }
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, 2, 0, 0);
    if (gpfnStartFrontEndMusic)
        gpfnStartFrontEndMusic();
}
