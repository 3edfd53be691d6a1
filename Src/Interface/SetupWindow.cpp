// The new-game setup screen: its pages, the choices of the next game (difficulty, opponents, start
// year) and the roads out of it: a tutorial, a scenario or saved game, a new editor map of a chosen
// size, an editor map from a grayscale picture, the credits, web pages and quitting.
#include "Interface/ScreenWindows.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/InGameWindows.h"
#include "Interface/SetupCommands.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kGroups[] = {3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008,
                               3009, 3010, 3013, 3014, 3701, 3950};

struct PageRow {
    int32_t page;
    int32_t groups[2];
};

const PageRow kPages[] = {
    {1, {3001, 0}},    {2, {3002, 0}},  {3, {3003, 3004}}, {4, {3004, 3005}}, {5, {3004, 3006}},
    {6, {3007, 0}},    {7, {3008, 0}},  {8, {3009, 0}},    {9, {3010, 0}},    {10, {3701, 0}},
    {12, {3007, 0}},   {15, {3013, 0}}, {16, {3014, 0}},   {17, {3950, 0}},
};

constexpr int32_t kNotAvailableText = 4003;
constexpr int32_t kEditorNoticeText = 4004;
constexpr int32_t kMoreOpponentsText = 696;
constexpr int32_t kFewerOpponentsText = 697;
constexpr int32_t kNoFileText = 698;
constexpr int32_t kBadPictureText = 3603;
constexpr int32_t kSandboxFirstYear = 1805;
constexpr int32_t kSandboxLastYear = 2100;
constexpr int32_t kSandboxStartYear = 1930;

int32_t gbEditorNoticeShown = 0;

void PostScreen(int32_t screen)
{
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, screen, 0, 0);
}

void Refuse(int32_t text)
{
    ShowMessageDialog(GetText(text), kDialogOk);
}

void SetKind(int32_t kind)
{
    if (gptGameSetup)
        gptGameSetup->SetGameKind(kind);
}

} // namespace

SetupWindow::SetupWindow() : Window("Setup.win")
{
    if (gptPackSystem && gptPackSystem->HasFile("Setup.win", 0, nullptr))
        LoadLayout(0.0f, 0.0f, "Setup.win");
    if (gptGameSetup)
        mStartYear = gptGameSetup->GetStartYear();
    SetPage(giSetupPendingPage > 0 ? giSetupPendingPage : 1);
    giSetupPendingPage = -1;
}

SetupWindow::~SetupWindow() = default;

void SetupWindow::SetPage(int32_t page)
{
    const PageRow* row = nullptr;
    for (const PageRow& candidate : kPages)
        if (candidate.page == page)
            row = &candidate;
    if (!row)
        return;
    mPage = page;
    for (int32_t group : kGroups) {
        const bool shown = group == row->groups[0] || group == row->groups[1];
        SendControl(shown ? 109 : 134, group, 3, 0, 0);
    }
    mNewGame = page == 6 || page == 9 || page == 12 ? 0 : 1;
    if (page == 2)
        mFileChosen = 0;
    // No saved game or map lists are read yet, so a page with a list leaves nothing chosen.
    if (page == 3 || page == 4 || page == 5 || page == 6 || page == 9 || page == 10 || page == 12)
        mFileChosen = 0;
    if (page == 4) {
        SendControl(101, 3300, 0x20, 0, 0);
        SendControl(135, 3301, 0x20, 0, 0);
    } else if (page == 5) {
        SendControl(101, 3301, 0x20, 0, 0);
        SendControl(135, 3300, 0x20, 0, 0);
    }
}

void SetupWindow::StepAiCount(int32_t step)
{
    // Without a chosen map the bounds are the empty header's: no opponents.
    const int32_t lowest = 0, highest = 0;
    if (step > 0 && mAiCount >= highest) {
        Refuse(kMoreOpponentsText);
        return;
    }
    if (step < 0 && mAiCount <= lowest) {
        Refuse(kFewerOpponentsText);
        return;
    }
    mAiCount += step;
}

void SetupWindow::StepStartYear(int32_t step)
{
    mStartYear += step;
    if (mPage == 10)
        mStartYear = std::clamp(mStartYear, kSandboxFirstYear, kSandboxLastYear);
    if (gptGameSetup)
        gptGameSetup->SetStartYear(mStartYear);
}

void SetupWindow::Start(int32_t)
{
    if (!mFileChosen) {
        Refuse(kNoFileText);
        return;
    }
    PostScreen(1);
}

void SetupWindow::StartFromGrayscaleMap()
{
    const std::string file = ChooseGrayscaleMap();
    if (file.empty())
        return;
    if (!IsTrueColourTga(file.c_str())) {
        Refuse(kBadPictureText);
        return;
    }
    if (gptGameSetup)
        gptGameSetup->SetFileName(file.c_str());
    SetKind(2);
    PostScreen(1);
}

int32_t SetupWindow::HandleEvent(UIEvent& event)
{
    const int32_t id = int32_t(event.value ? event.value : event.id);
    if (event.code == kEventControlPressed) {
        switch (id) {
        case 3318: case 3561: case 3571: case 3713: case 3560: case 3570:
            Start(id);
            return 0;
        case 3403:
            SetPage(3);
            return 0;
        default:
            return 1;
        }
    }
    if (event.code != kEventControlClicked)
        return 1;
    switch (id) {
    case 3012: case 3206: case 3953: SetPage(1); return 0;
    case 3101: case 3319: case 3572: case 3712: case 3904: SetPage(2); return 0;
    case 3202: case 3400: case 3510: SetPage(3); return 0;
    case 3300:
    case 3301: {
        const Control* button = FindControl(id);
        const bool latched = button && (button->GetState() & 0x20);
        SetPage(latched ? (id == 3300 ? 4 : 5) : 3);
        return 0;
    }
    case 3203: SetPage(6); return 0;
    case 3103:
        if (!gbEditorNoticeShown) {
            gbEditorNoticeShown = 1;
            Refuse(kEditorNoticeText);
        }
        SetPage(7);
        return 0;
    case 3552: case 3562: SetPage(7); return 0;
    case 3530: SetKind(4); SetPage(8); return 0;
    case 3531: SetKind(3); SetPage(9); return 0;
    case 3204:
        SetPage(10);
        mStartYear = kSandboxStartYear;
        if (gptGameSetup)
            gptGameSetup->SetStartYear(mStartYear);
        return 0;
    case 3205: SetPage(12); return 0;
    case 3009: case 3016: case 3532: SetPage(15); return 0;
    case 3011: SetPage(16); return 0;
    case 3100: SetPage(17); return 0;
    case 3102: case 3200: case 3201: Refuse(kNotAvailableText); return 0;
    case 3104: return 0; // the high-score table is not there yet
    case 3105: PostScreen(6); return 0;
    case 3106:
        if (gptInputManager)
            gptInputManager->PostEvent(kEventQuit, 0, 0, 0, 0);
        return 0;
    case 3108:
        if (!IsSettingsWindowOpen())
            OpenSettingsWindow();
        return 0;
    case 3010: OpenDocument("readme.rtf"); return 0;
    case 3013: case 3014: case 3015: OpenWebPage(GetText(3066 + id - 3013)); return 0;
    case 3302: StepAiCount(1); return 0;
    case 3303: StepAiCount(-1); return 0;
    case 3305: case 3306: case 3307: case 3308: case 3309:
        mDifficulty = id - 3305;
        for (int32_t button = 3305; button <= 3309; ++button)
            SendControl(button == id ? 101 : 135, button, 0x20, 0, 0);
        return 0;
    case 3401: StepStartYear(5); return 0;
    case 3402: StepStartYear(-5); return 0;
    case 3714: StepStartYear(5); return 0;
    case 3715: StepStartYear(-5); return 0;
    case 3540: {
        int32_t width = 0, height = 0;
        if (RunMapSizeDialog(width, height)) {
            SetNewEditorMapSize(width, height);
            SetKind(4);
            PostScreen(1);
        }
        return 0;
    }
    case 3551: StartFromGrayscaleMap(); return 0;
    case 3951: SetKind(1); PostScreen(1); return 0;
    case 3952: SetKind(7); PostScreen(1); return 0;
    case 3901: case 3902: case 3903:
        mDifficulty = id - 3901;
        PostScreen(7);
        return 0;
    default:
        return 1;
    }
}
