/*
 * Continues a scripted run from step 4, one call per frame, each call testing whether the awaited
 * screen or dialog is there before it clicks and moves on. Call it only once ScriptFrame has
 * returned true, because step 4 uses the application without a null check.
 */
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

void NoteCash(const char* what)
{
    // The cast gives null for a missing control and for one that is not a button; both are noted
    // as "[none]".
    const auto* cash = gptGameWindow ? dynamic_cast<const Button*>(gptGameWindow->FindControl(GameWindow::kCashDisplay))
                                     : nullptr;
    ScriptNote(std::string(what) + " [" + (cash && cash->GetCaption() ? cash->GetCaption() : "none") + "]");
}

void DriveCompanyFounding()
{
    constexpr int32_t kAskToStartText = 3021;
    constexpr int32_t kStartDialogText = 574;
    const ScriptState& d = gScript;
    switch (d.step) {
    case 4: // the game; no company yet
        // The frames count from the click that started the scenario, so the session must be ready
        // and 40 frames must have passed.
        if (gptApplication->currentScreen == kScriptScreenGame && gptGameSession && gptGameSession->IsReady() &&
            d.frames >= 40) {
            if (gptGameSession->GetCurrentCompany())
                return FailScript("a company at the start");
            ScriptNote("mode at start " + std::to_string(gptGameWindow->GetMode()));
            if (!ClickControlOf(gptGameWindow, GameWindow::kOwnCompanyButton))
                return FailScript("no own-company button");
            NextStep();
        }
        break;
    case 5: // the question whether to start one
        // A dialog found before frame 5 is left alone until a later call; the failure branch needs
        // more than 300 frames.
        if (MessageDialog* dialog = DialogShowing(kAskToStartText); dialog && d.frames >= 5) {
            ScriptShot("question");
            ClickControlOf(dialog, kDialogButtonFirst);
            NextStep();
        } else if (d.frames > 300) {
            // What was open instead goes into the log first, since FailScript ends the script.
            ScriptNote("dialogs:" + OpenDialogs());
            ScriptNote("mode " + std::to_string(gptGameWindow ? gptGameWindow->GetMode() : -1));
            FailScript("no question");
        }
        break;
    case 6: // the start-company dialog with its sliders
        if (MessageDialog* dialog = DialogShowing(kStartDialogText); dialog && d.frames >= 10) {
            ScriptShot("start dialog");
            ClickControlOf(dialog, kDialogButtonFirst);
            NextStep();
        } else if (d.frames > 300) {
            FailScript("no start dialog");
        }
        break;
    default:
        break;
    }
}
