// The loading screen: its progress bar, and one of five pictures, never the one the last loading
// screen showed (the game settings remember it from one run to the next).
#include "Interface/ScreenWindows.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Interface/CampaignNarration.h"
#include "World/GameHost.h"

#include <cstdio>

LoadScreenWindow* gptLoadScreenWindow = nullptr;

namespace {

constexpr int32_t kPictureControls[] = {34003, 34004, 34005};

} // namespace

LoadScreenWindow::LoadScreenWindow() : Window("LoadScreen.win")
{
    if (gptPackSystem && gptPackSystem->HasFile("LoadScreen.win", 0, nullptr))
        LoadLayout(0.0f, 0.0f, "LoadScreen.win");
    if (!FindControl(kProgressBarId))
        AddControl(CreateObject<Control>(kProgressBarId));

    // One of the four pictures other than the last one (a stored value outside 1..5 is none).
    int32_t last = GetGameHost().GetLastLoadPicture();
    if (last < 1 || last > kPictureCount)
        last = 0;
    mPicture = GetFreeRandom(1, kPictureCount - (last ? 1 : 0));
    if (last && mPicture >= last)
        ++mPicture;
    GetGameHost().StoreLastLoadPicture(mPicture);
    char bag[32];
    std::snprintf(bag, sizeof bag, "LoadScreen%d.imb", mPicture);
    if (gptPackSystem && gptPackSystem->HasFile(bag, 0, nullptr))
        for (int32_t id : kPictureControls)
            SendControl(kCommandChangeImageBag, id, reinterpret_cast<intptr_t>(bag), 0, 0);

    gptLoadScreenWindow = this;
    gbLoadingScreenOpen = 1;
}

LoadScreenWindow::~LoadScreenWindow()
{
    if (gptLoadScreenWindow == this) {
        gptLoadScreenWindow = nullptr;
        gbLoadingScreenOpen = 0;
    }
    // A campaign scenario's introduction plays on through the loading and ends with it.
    FreeCampaignNarration();
}

bool IsLoadScreenOpen()
{
    return gptLoadScreenWindow != nullptr;
}
