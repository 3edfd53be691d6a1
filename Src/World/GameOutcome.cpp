// The outcome of a scenario (lost, or won in one of three grades) and the end it leads to: the win
// or lose window, then the next scenario of a campaign, its closing movie, or the question whether
// to keep playing.
#include "World/GameSession.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/UIEvent.h"
#include "Network/MultiplayerSession.h"
#include "World/GameHost.h"
#include "World/GameSetup.h"

namespace {

constexpr int32_t kLastCampaignPosition = 14;
constexpr int32_t kScreenIntroVideo = 3;
constexpr int32_t kClosingMovie = 27;
constexpr int32_t kScreenSetup = 2;
constexpr int32_t kScreenCampaign = 7;
constexpr float kMusicShare = 0.24f;
constexpr int32_t kEffectsChannel = 2;
constexpr int32_t kMusicChannel = 0;

void RestoreVolumes()
{
    if (!gptSoundSystem || !gptWorld)
        return;
    gptSoundSystem->SetVolume(gptWorld->Settings().soundVolume, kEffectsChannel);
    gptSoundSystem->SetVolume(kMusicShare * gptWorld->Settings().musicVolume, kMusicChannel);
}

void SwitchScreenLater(int32_t screen)
{
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, screen, 0, 0);
}

} // namespace

void GameSession::SetOutcome(int32_t outcome)
{
    block.outcome = outcome;
    block.ledgerDue = 0;
    block.outcomeMinute = block.minutes;
    CopyTextBounded(block.resultText, outcome == 1 ? GetText(2923) : GetText(2924),
                    int32_t(sizeof block.resultText) - 1);
}

void GameSession::EndGame()
{
    const int32_t position = gptGameSetup ? gptGameSetup->GetCampaignPosition() : 0;
    const bool campaign = gptGameSetup && gptGameSetup->IsCampaign();
    block.outcomeHandled = 1;
    const int32_t outcome = block.outcome;
    if (outcome < 1 || outcome > 4)
        return;
    GetGameHost().ShowWinLose(outcome - 1);
    if (outcome >= 2) {
        if (campaign && position > kLastCampaignPosition) {
            // The whole campaign is won: its closing movie on the intro video screen, which
            // records the campaign's high score when the movie is done.
            endOfCampaignPending = 1;
            gbCampaignFinished = 1;
            GetGameHost().ResetMusicInGameCounter();
            GetGameHost().SetGameWindowMode(0, -1);
            GetGameHost().SetPendingMovie(kClosingMovie);
            SwitchScreenLater(kScreenIntroVideo);
            return;
        }
        if (!campaign) {
            RestoreVolumes();
            GetGameHost().ShowHighScores(gptGameSetup ? gptGameSetup->GetDifficulty() : 0, outcome - 2, 0);
        }
    }
    if (ShowMessageDialog(GetText(361), kDialogYesNo) == kDialogButtonFirst)
        return;
    GetGameHost().SetGameWindowMode(0, -1);
    if (gptMultiplayerSession) {
        gptMultiplayerSession->Shutdown();
        DestroyObject(gptMultiplayerSession);
    }
    SwitchScreenLater(campaign ? kScreenCampaign : kScreenSetup);
    RestoreVolumes();
}
