// Stand-in for the campaign screen: it shows its layout as read, with no behaviour of its own
// (an empty window when the game folder has no such layout).
#include "Interface/ScreenWindows.h"

#include "Engine/Core/PackSystem.h"

int32_t CampaignWindow::startedFlag = 0;

namespace {

void LoadScreenLayout(Window& window)
{
    const char* name = window.GetLayoutName();
    if (gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr))
        window.LoadLayout(0.0f, 0.0f, name);
}

} // namespace

CampaignWindow::CampaignWindow() : Window("Campaign.win")
{
    LoadScreenLayout(*this);
}
