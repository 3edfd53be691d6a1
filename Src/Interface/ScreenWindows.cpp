// Stand-in for the screen windows of the player interface: each shows its layout as read, with no
// behaviour of its own (an empty window when the game folder has no such layout); the load screen
// has its progress bar. The front-end screens proper replace them.
#include "Interface/ScreenWindows.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/UI/Control.h"

LoadScreenWindow* gptLoadScreenWindow = nullptr;
int32_t CampaignWindow::startedFlag = 0;

namespace {

void LoadScreenLayout(Window& window)
{
    const char* name = window.GetLayoutName();
    if (gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr))
        window.LoadLayout(0.0f, 0.0f, name);
}

} // namespace

SetupWindow::SetupWindow() : Window("Setup.win")
{
    LoadScreenLayout(*this);
}

// There is no intro movie yet: the intro ends at once and hands over to the setup screen, as it
// does when a movie ends.
VideoWindow::VideoWindow() : Window("Video.win")
{
    LoadScreenLayout(*this);
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, 2, 0, 0);
}

LoadScreenWindow::LoadScreenWindow() : Window("LoadScreen.win")
{
    LoadScreenLayout(*this);
    if (!FindControl(kProgressBarId))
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

LobbyWindow::LobbyWindow() : Window("Multiplayer.win")
{
    LoadScreenLayout(*this);
}

CreditsWindow::CreditsWindow() : Window("Credits.win")
{
    LoadScreenLayout(*this);
}

CampaignWindow::CampaignWindow() : Window("Campaign.win")
{
    LoadScreenLayout(*this);
}
