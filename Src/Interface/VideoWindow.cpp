// The intro video screen: the pending movie plays on the movie control; its end, a key or a click
// hands over to the setup screen and starts the front-end music.
#include "Interface/ScreenWindows.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MovieControl.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FrontEndScreens.h"

namespace {

VideoWindow* gpVideoWindow = nullptr;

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
    SendControl(128, kMovieControl, reinterpret_cast<intptr_t>(static_cast<MovieEndCallback>(&MovieEnded)), 0, 0);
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
        if (giPendingMovie != kNoMovie && !mDone) {
            const int32_t movie = giPendingMovie;
            giPendingMovie = kNoMovie;
            // A movie control that takes the movie consumes the command and reports its end; when
            // nothing takes it there is nothing to watch.
            if (SendControl(140, kMovieControl, movie, 0, 0) != 0)
                VideoDone();
        }
        return 1;
    case kEventKeyDown:
    case kEventControlClicked:
        VideoDone();
        return 0;
    default:
        return 1;
    }
}

void VideoWindow::VideoDone()
{
    if (mDone)
        return;
    mDone = 1;
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, 2, 0, 0);
    if (gpfnStartFrontEndMusic)
        gpfnStartFrontEndMusic();
}
