#include "Support/ScriptedDialogs.h"

#include "Engine/Core/Language.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "App/Application.h"
#include "Interface/GameWindow.h"
#include "Platform/Window/Window.h"
#include "Support/ScriptedPlay.h"
#include "World/GameSession.h"

#include <cstring>

MessageDialog* DialogShowing(int32_t text)
{
    for (Window* window = gptWindowManager ? gptWindowManager->GetTopWindow() : nullptr; window; window = window->below)
        if (auto* dialog = dynamic_cast<MessageDialog*>(window); dialog && std::strcmp(dialog->GetText(), GetText(text)) == 0)
            return dialog;
    return nullptr;
}

std::string OpenDialogs()
{
    std::string texts;
    for (Window* window = gptWindowManager ? gptWindowManager->GetTopWindow() : nullptr; window; window = window->below)
        if (auto* dialog = dynamic_cast<MessageDialog*>(window))
            texts += std::string(" <") + dialog->GetText() + ">";
    return texts;
}

void ClickAt(int32_t px, int32_t py)
{
    PlatformQueuePointerMotion(px, py, 0, 0);
    PlatformQueueButton(true, kPlatformButtonLeft, px, py);
    PlatformQueueButton(false, kPlatformButtonLeft, px, py);
}

bool Click(Window* window, int32_t id)
{
    int32_t px = 0, py = 0;
    if (!window || !ControlPoint(window, id, 0.5f, 0.5f, px, py))
        return false;
    ClickAt(px, py);
    return true;
}

void NoteCash(const char* what)
{
    const auto* cash = gptGameWindow ? dynamic_cast<const Button*>(gptGameWindow->FindControl(GameWindow::kCashDisplay))
                                     : nullptr;
    ScriptNote(std::string(what) + " [" + (cash && cash->GetCaption() ? cash->GetCaption() : "none") + "]");
}

std::string Noted(const std::string& log, const std::string& what)
{
    const size_t at = log.find(what + " [");
    if (at == std::string::npos)
        return "";
    const size_t start = at + what.size() + 2;
    return log.substr(start, log.find(']', start) - start);
}

void Fail(const char* what)
{
    ScriptNote(what);
    FinishScript();
}

void DriveCompanyFounding()
{
    constexpr int32_t kAskToStartText = 3021;
    constexpr int32_t kStartDialogText = 574;
    const ScriptState& d = gScript;
    switch (d.step) {
    case 4: // the game; no company yet
        if (gptApplication->currentScreen == kScriptScreenGame && gptGameSession && gptGameSession->IsReady() &&
            d.frames >= 40) {
            if (gptGameSession->GetCurrentCompany())
                return Fail("a company at the start");
            ScriptNote("mode at start " + std::to_string(gptGameWindow->GetMode()));
            if (!Click(gptGameWindow, GameWindow::kOwnCompanyButton))
                return Fail("no own-company button");
            NextStep();
        }
        break;
    case 5: // the question whether to start one
        if (MessageDialog* dialog = DialogShowing(kAskToStartText); dialog && d.frames >= 5) {
            ScriptShot("question");
            Click(dialog, kDialogButtonFirst);
            NextStep();
        } else if (d.frames > 300) {
            ScriptNote("dialogs:" + OpenDialogs());
            ScriptNote("mode " + std::to_string(gptGameWindow ? gptGameWindow->GetMode() : -1));
            Fail("no question");
        }
        break;
    case 6: // the start-company dialog with its sliders
        if (MessageDialog* dialog = DialogShowing(kStartDialogText); dialog && d.frames >= 10) {
            ScriptShot("start dialog");
            Click(dialog, kDialogButtonFirst);
            NextStep();
        } else if (d.frames > 300) {
            Fail("no start dialog");
        }
        break;
    default:
        break;
    }
}
