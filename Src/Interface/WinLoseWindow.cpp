// The end of a scenario: the window with the outcome's texts, groups and movie, the effects and
// music turned down to 45% over its first one and a half seconds and back up when it closes.
#include "Interface/WinLoseWindow.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/PausingModal.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Set only while RunPausingModal runs in ShowWinLose, which also destroys the window, so a pointer
// taken from GetWinLoseWindow must not be kept past that call.
WinLoseWindow* gpWinLoseWindow = nullptr;

constexpr int32_t kLevelTexts[4] = {217, 218, 219, 220};
constexpr float kEndTextHeight = 0.13916667f;
constexpr float kQuietFactor = 0.45f;
// The fade is (1 - 0.45) / 1500, so the factor meets kQuietFactor just as kFadeMs runs out; change
// one of the three constants and the others must follow.
constexpr float kFactorPerMs = 0.00036666667f;
constexpr int32_t kFadeMs = 1500;
constexpr float kMusicShare = 0.24f;
constexpr int32_t kEffectsChannel = 2;
constexpr int32_t kMusicChannel = 0;
constexpr int32_t kLastCampaignSlot = 15;
constexpr int32_t kCampaignSlots = 16;
constexpr int32_t kAfterScenarioPrefixText = 3973;

// True also proves that gptGameSetup is set, which lets the callers use it without a check of
// their own.
bool InCampaign()
{
    return gptGameSetup && gptGameSetup->IsCampaign();
}

// The prefix of the after-scenario save: the language file's, else the language's own.
const char* AfterScenarioPrefix()
{
    if (HasText(kAfterScenarioPrefixText))
        return GetText(kAfterScenarioPrefixText);
    switch (giInterfaceLanguage) {
    case 1: return "Nach_";
    case 4: return "Despues_";
    default: return "After_";
    }
}

// Saves the campaign game as the start file of the slot it goes on to: the scenario area is
// marked as a campaign start (slot, progress and difficulty) only for that save.
void SaveAfterScenario()
{
    if (!gptGameSession || !gptGameSetup)
        return;
    SGameHeader& header = gptGameSession->scenarioArea.header;
    // Only the five fields marked below are put back from this copy, so a further field marked for
    // the save needs its own line after SaveGameFile.
    const SGameHeader kept = header;
    header.campaignScenario = 1;
    header.scenarioStart = 1;
    header.campaignPosition = uint8_t(gptGameSetup->GetCampaignPosition());
    std::memcpy(header.campaignResults, gptGameSetup->CampaignResults(), sizeof header.campaignResults);
    header.difficulty = uint8_t(gptGameSetup->GetDifficulty());
    char name[200];
    // The position is the one HandleEvent has already moved on: at position 3, with no text in the
    // language file and the default language, the name is "After_03.gmc".
    std::snprintf(name, sizeof name, "%s%02d.gmc", AfterScenarioPrefix(), gptGameSetup->GetCampaignPosition());
    gptGameSession->SaveGameFile(name, 0);
    header.campaignScenario = kept.campaignScenario;
    header.scenarioStart = kept.scenarioStart;
    header.campaignPosition = kept.campaignPosition;
    std::memcpy(header.campaignResults, kept.campaignResults, sizeof header.campaignResults);
    header.difficulty = kept.difficulty;
}

// The session's end text without blanks at either end and line breaks at its end; empty without a
// session.
void TrimmedEndText(char (&text)[301])
{
    text[0] = '\0';
    if (!gptGameSession)
        return;
    const char* source = gptGameSession->block.resultText;
    // The bounded length keeps the read inside resultText even when the text fills it without a
    // terminator.
    size_t length = strnlen(source, sizeof gptGameSession->block.resultText);
    size_t first = 0;
    while (first < length && source[first] == ' ')
        ++first;
    // The test against first stops the cut in a text of spaces alone, which comes out empty; " Won
    // \r\n" comes out as "Won".
    while (length > first && (source[length - 1] == ' ' || source[length - 1] == '\n' || source[length - 1] == '\r'))
        --length;
    std::memcpy(text, source + first, length - first);
    text[length - first] = '\0';
}

void ApplyVolumes(float effects, float music)
{
    if (gptWorld) {
        gptWorld->Settings().soundVolume = effects;
        gptWorld->Settings().musicVolume = music;
    }
    if (gptSoundSystem) {
        gptSoundSystem->SetVolume(effects, kEffectsChannel);
        // The settings keep the full music value and only the channel gets the share: music at 0.5
        // is stored as 0.5 and played at 0.12.
        gptSoundSystem->SetVolume(music * kMusicShare, kMusicChannel);
    }
}

} // namespace

float WinLoseWindow::VolumeFactor(int32_t elapsedMs)
{
    // After 750 ms, 750 are left and the factor is 0.45 + 0.275 = 0.725; from 1500 ms on nothing
    // is left and it stays at 0.45. The cap below catches rounding just above 1 at the start.
    const int32_t left = elapsedMs < kFadeMs ? kFadeMs - elapsedMs : 0;
    const float factor = kQuietFactor + float(left) * kFactorPerMs;
    return factor > 1.0f ? 1.0f : factor;
}

// The level is held to 0..3 because it indexes kLevelTexts and picks the level group: -1 becomes 0
// and 7 becomes 3.
WinLoseWindow::WinLoseWindow(int32_t level) : Window("WinLose.win"), mLevel(level < 0 ? 0 : level > 3 ? 3 : level)
{
    if (gptWorld) {
        // Each fade step multiplies these opening volumes, not the current settings, which the
        // fade itself overwrites; otherwise the factors would compound towards silence.
        mEffectsVolume = gptWorld->Settings().soundVolume;
        mMusicVolume = gptWorld->Settings().musicVolume;
    }
    mOpenedMs = GetTickMs();
    giPendingMovie = kNoMovie;
    if (gptPackSystem && gptPackSystem->HasFile("WinLose.win", 0, nullptr))
        LoadLayoutCentred("WinLose.win");

    char endText[301];
    TrimmedEndText(endText);
    // An end text of fewer than two characters counts as none, and the text of the level takes its
    // place. Only the scenario's own text gets the changed height.
    if (std::strlen(endText) >= 2) {
        Window::SendControl(kButtonSetCaption, kEndText, reinterpret_cast<intptr_t>(endText), 0, 0);
        SendControlRect(kCommandSetHeight, kEndText, kEndTextHeight, 0.0f);
    } else {
        Window::SendControl(kButtonSetCaption, kEndText,
                            reinterpret_cast<intptr_t>(GetText(kLevelTexts[mLevel])), 0, 0);
    }
    // The four level groups have consecutive ids, so level 2 sets the bits on 47506 and clears
    // them on 47504, 47505 and 47507.
    for (int32_t n = 0; n < 4; ++n)
        SendControl(n == mLevel ? kCommandSetGroupBits : kCommandClearGroupBits, kFirstLevelGroup + n, 3, 0, 0);
    const bool won = mLevel > 0;
    SendControl(won ? kCommandClearGroupBits : kCommandSetGroupBits, kLostGroup, 3, 0, 0);
    SendControl(won ? kCommandClearGroupBits : kCommandSetGroupBits, kContinueLost, 3, 0, 0);
    SendControl(won ? kCommandSetGroupBits : kCommandClearGroupBits, kWonGroup, 3, 0, 0);
    SendControl(won ? kCommandSetGroupBits : kCommandClearGroupBits, kContinueWon, 3, 0, 0);
    if (!IsEnglish())
        SendControl(kCommandSetFont, kEndText, 1, 0, 0);
    // The movie is only noted here; the first idle event starts it, once the window is running.
    giPendingMovie = won ? kWonMovie : kLostMovie;
}

int32_t WinLoseWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventIdle: {
        const float factor = VolumeFactor(GetTickMs() - mOpenedMs);
        // Volumes are sent again only after the factor has moved by more than 0.01, about every 27
        // ms of the fade, so it may settle slightly above 0.45.
        if (std::fabs(factor - mFactor) > 0.01f) {
            mFactor = factor;
            ApplyVolumes(factor * mEffectsVolume, factor * mMusicVolume);
        }
        if (giPendingMovie != kNoMovie) {
            // The campaign screen answers the scenario just finished when it opens next.
            if (InCampaign())
                giCampaignLastLeft = gptGameSetup->GetCampaignPosition() + 1;
            SendControl(kMoviePlay, kMovieControl, giPendingMovie, 0, 0);
            // Clearing the number makes the movie start once instead of at every idle event.
            giPendingMovie = kNoMovie;
        }
        return kEventPassOn;
    }
    case kEventControlClicked: {
        const int32_t id = SourceControlId(event);
        if (id != kContinueWon && id != kContinueLost)
            return kEventPassOn;
        // A campaign goes on at the next scenario not won yet.
        if (InCampaign() && gptGameSetup->GetCampaignPosition() < kLastCampaignSlot) {
            // A win at position 4 starts the search at 5, and a result above 1 there moves it on
            // to 6. After a loss the search starts at the same slot, which is still passed over if
            // an earlier game won it. The search can end at 16, one past the last slot.
            int32_t slot = gptGameSetup->GetCampaignPosition();
            if (mLevel > 0)
                ++slot;
            while (slot < kCampaignSlots && gptGameSetup->CampaignResults()[slot] > 1)
                ++slot;
            gptGameSetup->SetCampaignPosition(slot);
        }
        // The click is rewritten as a request to close, carrying the button's id, and passed on
        // for the code behind this handler to act on.
        event.code = kEventCloseModal;
        event.id = id;
        return kEventPassOn;
    }
    default:
        return kEventPassOn;
    }
}

void ShowWinLose(int32_t level)
{
    if (!gptWindowManager)
        return;
    // The slot's progress: at least the outcome of this game (1 lost, 2..4 won).
    if (gptGameSetup) {
        // The result is stored before the window opens because HandleEvent reads it to find the
        // next slot. It only ever rises: a loss gives 1 and leaves an earlier 4 alone.
        const int32_t slot = gptGameSetup->GetCampaignPosition();
        if (slot >= 0 && slot < kCampaignSlots) {
            uint8_t& progress = gptGameSetup->CampaignResults()[slot];
            const int32_t reached = (level < 0 ? 0 : level > 3 ? 3 : level) + 1;
            if (progress < reached)
                progress = uint8_t(reached);
        }
    }
    WinLoseWindow* window = CreateObject<WinLoseWindow>(level);
    if (!window)
        return;
    // Read before the modal run, since the fade changes the settings from the first idle events
    // on.
    const float effects = gptWorld ? gptWorld->Settings().soundVolume : 0.0f;
    const float music = gptWorld ? gptWorld->Settings().musicVolume : 0.0f;
    gpWinLoseWindow = window;
    RunPausingModal(window);
    gpWinLoseWindow = nullptr;
    DestroyObject(window);
    // Without a world the two values above are mere zeros, so they must not be applied.
    if (gptWorld)
        ApplyVolumes(effects, music);
    // This has to follow the modal run, in which the continue button sets the position that the
    // save is named after and stores.
    if (InCampaign())
        SaveAfterScenario();
}

WinLoseWindow* GetWinLoseWindow()
{
    return gpWinLoseWindow;
}
