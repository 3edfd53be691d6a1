// Stand-in for the screen windows of the player interface: each is an empty window named after its
// layout; the load screen has its progress bar. The front-end screens proper replace them.
#include "Interface/ScreenWindows.h"

#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/UI/Control.h"

LoadScreenWindow* gptLoadScreenWindow = nullptr;
int32_t CampaignWindow::startedFlag = 0;

SetupWindow::SetupWindow() : Window("Setup.win") {}

// There is no intro movie yet: the intro ends at once and hands over to the setup screen, as it
// does when a movie ends.
VideoWindow::VideoWindow() : Window("Video.win")
{
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, 2, 0, 0);
}

LoadScreenWindow::LoadScreenWindow() : Window("LoadScreen.win")
{
    AddControl(CreateObject<Control>(kProgressBarId));
    gptLoadScreenWindow = this;
    gbLoadingScreenOpen = 1;
}

LoadScreenWindow::~LoadScreenWindow()
{
    if (gptLoadScreenWindow == this) {
        gptLoadScreenWindow = nullptr;
        gbLoadingScreenOpen = 0;
    }
}

bool IsLoadScreenOpen()
{
    return gptLoadScreenWindow != nullptr;
}

LobbyWindow::LobbyWindow() : Window("Multiplayer.win") {}

CreditsWindow::CreditsWindow() : Window("Credits.win") {}

CampaignWindow::CampaignWindow() : Window("Campaign.win") {}
