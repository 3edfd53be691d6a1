/*
 * Runs the in-game file menu and carries out its choices in two stages. While the menu is up,
 * HandleEvent notes load, save, settings or leaving in the shared gRequests and rewrites the click
 * into a close event. Open then destroys the window and acts on the notes. Refusals and the
 * briefing appear over the menu, which stays open. Screen switches and quitting are posted to the
 * input manager. gpFileMenu is set only around the modal run, which keeps a second menu from
 * opening and tells RequestClose whether there is one to close.
 */
#include "Interface/FileMenu.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/GameWindow.h"
#include "Interface/InGameWindows.h"
#include "Interface/ModalCursor.h"
#include "Interface/PausingModal.h"
#include "Interface/SettingsWindow.h"
#include "Network/MultiplayerSession.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <cstring>

namespace {

constexpr const char* kLayout = "fileopt.win";
constexpr int32_t kQuestionKind = 3;
constexpr int32_t kNoLoadInMultiplayerText = 3016;
constexpr int32_t kNoSaveInMultiplayerText = 3017;
constexpr int32_t kNoSaveInEditorText = 3990;
constexpr int32_t kNoBriefingInSandboxText = 3898;
constexpr int32_t kNoBriefingText = 254;
constexpr int32_t kLeaveCaptionText = 3012;
constexpr int32_t kLeaveHelpText = 3013;
constexpr int32_t kGiveUpCaptionText = 3014;
constexpr int32_t kGiveUpHelpText = 3015;
constexpr int32_t kGiveUpQuestionText = 3018;
constexpr int32_t kLeaveQuestionText = 3019;
constexpr int32_t kQuitQuestionText = 3020;
constexpr int32_t kSettingsCaptionText = 3971;
constexpr int32_t kScreenSetup = 2;
constexpr int32_t kScreenCampaign = 7;
constexpr int32_t kCampaignSlotCount = 16;

// What the buttons asked for, carried out after the menu is gone.
struct Requests {
    bool load = false;
    bool save = false;
    bool settings = false;
    bool leaveSession = false;
    // Set from outside through RequestClose and used up by the next idle event; the other flags
    // are set by the menu's own buttons.
    bool close = false;
};
Requests gRequests;
FileMenu* gpFileMenu = nullptr;

bool InMultiplayer()
{
    return gptGameSession && gptGameSession->IsMultiplayer();
}

bool InCampaign()
{
    return gptGameSession && gptGameSession->IsCampaignScenario();
}

// True only for the first button, so every other result of the dialog counts as a no.
bool Asked(int32_t text)
{
    return ShowMessageDialog(GetText(text), kQuestionKind) == kDialogButtonFirst;
}

void Tell(int32_t text)
{
    ShowMessageDialog(GetText(text), kDialogOk);
}

void Post(int32_t code, int32_t value)
{
    if (gptInputManager)
        gptInputManager->PostEvent(code, 0, value, 0, 0);
}

// A briefing of more than one character.
bool HasBriefing(const char* text)
{
    // The second character is read only when the first is not the terminator, so an empty text is
    // never read past its end. A lone character such as "-" counts as no briefing.
    return text[0] && text[1];
}

void ShowBriefing()
{
    if (gptGameSession && gptGameSession->IsSandbox()) {
        Tell(kNoBriefingInSandboxText);
        return;
    }
    // The fallback when no briefing qualifies. A multiplayer game prefers its own briefing, then
    // the single-player one, then this text.
    const char* text = GetText(kNoBriefingText);
    if (gptGameSession) {
        if (InMultiplayer() && HasBriefing(gptGameSession->multiplayerBriefing))
            text = gptGameSession->multiplayerBriefing;
        else if (HasBriefing(gptGameSession->singleplayerBriefing))
            text = gptGameSession->singleplayerBriefing;
    }
    ShowMessageDialog(text, kDialogOk);
}

} // namespace

FileMenu::FileMenu() : Window(kLayout)
{
    LoadLayout(0.33375f, 0.07f, kLayout);
    if (!IsEnglish()) {
        // The button ids run without a gap from 7002 to 7008, so the loop reaches all seven; a
        // button numbered outside that range would be missed.
        for (int32_t id = kLoadButton; id <= kCloseButton; ++id)
            SendControl(120, id, giInterfaceLanguage == 1 ? 1 : 18, 0, 0);
    }
    if (InCampaign()) {
        // Chooses between the leave and the give-up wording by the same flag that Leave tests, so
        // the button's caption agrees with the question that follows.
        const bool handled = gptGameSession->block.outcomeHandled != 0;
        SendControl(111, kLeaveButton, reinterpret_cast<intptr_t>(GetText(handled ? kLeaveCaptionText : kGiveUpCaptionText)), 0, 0);
        SendControl(110, kLeaveButton, reinterpret_cast<intptr_t>(GetText(handled ? kLeaveHelpText : kGiveUpHelpText)), 0, 0);
    }
    if (HasText(kSettingsCaptionText))
        SendControl(111, kSettingsButton, reinterpret_cast<intptr_t>(GetText(kSettingsCaptionText)), 0, 0);
}

// Rewrites the event in place. HandleEvent returns 1 after each use, and 0 for clicks that leave
// the menu open after a refusal or a message.
void FileMenu::Close(UIEvent& event)
{
    event.code = kEventCloseModal;
    event.id = 0;
}

void FileMenu::Leave(UIEvent& event)
{
    const bool campaign = InCampaign();
    // There are three cases: an undecided campaign scenario asks whether to give up, a decided one
    // leaves without a question, and any other game asks the plain leave question.
    if (campaign && !gptGameSession->block.outcomeHandled) {
        if (!Asked(kGiveUpQuestionText))
            return;
        // Giving up a campaign scenario counts as lost.
        gptGameSession->block.outcome = 1;
        gptGameSession->block.outcomeHandled = 1;
        if (gptGameSetup) {
            const int32_t slot = gptGameSetup->GetCampaignPosition();
            // Stored counting from one, so position 0 is kept as 1.
            giCampaignLastLeft = slot + 1;
            // Only a result below 1 is raised to 1. A slot that already holds 2 from an earlier
            // attempt keeps it, and positions outside 0 to 15 are not written.
            if (slot >= 0 && slot < kCampaignSlotCount && gptGameSetup->CampaignResults()[slot] < 1)
                gptGameSetup->CampaignResults()[slot] = 1;
        }
    } else if (!campaign && !Asked(kLeaveQuestionText)) {
        return;
    }
    // Only noted here: the multiplayer session is shut down in Open, after the menu has been
    // destroyed.
    gRequests.leaveSession = true;
    if (gptGameWindow)
        gptGameWindow->SetMode(0, -1);
    Post(kEventSwitchScreen, campaign ? kScreenCampaign : kScreenSetup);
    Close(event);
}

int32_t FileMenu::HandleEvent(UIEvent& event)
{
    if (event.code == kEventIdle) {
        // RequestClose has no event to rewrite, so its flag waits for this tick. It is cleared
        // first so that it closes the menu once.
        if (gRequests.close) {
            gRequests.close = false;
            Close(event);
        }
        return 1;
    }
    if (event.code != kEventControlClicked)
        return 1;
    switch (SourceControlId(event)) {
    case kLoadButton:
        if (InMultiplayer()) {
            Tell(kNoLoadInMultiplayerText);
            return 0;
        }
        gRequests.load = true;
        Close(event);
        return 1;
    case kSaveButton:
        // Tested before multiplayer, so in the editor its message wins when both apply.
        if (GetGameHost().IsEditorMode()) {
            Tell(kNoSaveInEditorText);
            return 0;
        }
        if (InMultiplayer()) {
            Tell(kNoSaveInMultiplayerText);
            return 0;
        }
        gRequests.save = true;
        Close(event);
        return 1;
    case kBriefingButton:
        ShowBriefing();
        return 0;
    case kSettingsButton:
        gRequests.settings = true;
        Close(event);
        return 1;
    case kLeaveButton:
        Leave(event);
        // Leave reports through the event: if the player declined, the code is still the click and
        // the menu stays open.
        return event.code == kEventCloseModal ? 1 : 0;
    case kQuitButton:
        if (!Asked(kQuitQuestionText))
            return 0;
        Post(kEventQuit, 0);
        Close(event);
        return 1;
    case kCloseButton:
        Close(event);
        return 1;
    default:
        return 1;
    }
}

void FileMenu::Open()
{
    if (gpFileMenu || !gptWindowManager)
        return;
    // Cleared before the menu runs, so that no flag from an earlier run can act on this one.
    gRequests = Requests{};
    {
        // The inner block ends the cursor's lifetime before the file requester or the settings
        // window is opened below.
        ModalCursor cursor;
        auto* menu = CreateObject<FileMenu>();
        if (!menu)
            return;
        gpFileMenu = menu;
        RunPausingModal(menu);
        gpFileMenu = nullptr;
        DestroyObject(menu);
        if (gRequests.leaveSession && gptMultiplayerSession) {
            gptMultiplayerSession->Shutdown();
            DestroyObject(gptMultiplayerSession);
        }
    }
    // Copied and cleared before acting, so the work below does not depend on the shared flags,
    // which another run of the menu would reset.
    const Requests requests = gRequests;
    gRequests = Requests{};
    if (requests.load && gptGameSession) {
        int32_t result = 0;
        // The map is prepared only after a successful load, and only while map files are in use.
        if (gptGameSession->LoadGameFile(nullptr, 0, &result) && UsesMapFiles())
            gptGameSession->PrepareNewMap(0);
    } else if (requests.save && gptGameSession) {
        gptGameSession->SaveGameFile(nullptr, 0);
    }
    if (requests.settings && !IsSettingsWindowOpen())
        OpenSettingsWindow();
}

void FileMenu::RequestClose()
{
    // Without an open menu the request is dropped rather than kept for the next one.
    if (gpFileMenu)
        gRequests.close = true;
}

bool IsFileMenuOpen()
{
    return gpFileMenu != nullptr;
}
