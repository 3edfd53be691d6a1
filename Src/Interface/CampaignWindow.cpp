// The campaign screen: the rooms of scenario buttons over the movie control, the choice and start
// of the current scenario, and the narrator who greets, answers the last scenario, hints at the
// room to go to and grows impatient while nothing is pressed.
#include "Interface/ScreenWindows.h"

#include "Engine/Core/FileHelpers.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CampaignNarration.h"
#include "Interface/CampaignScenarios.h"
#include "Interface/FrontEndScreens.h"
#include "World/GameSetup.h"

#include <cstdio>

int32_t CampaignWindow::startedFlag = 0;
// The control callbacks are static and reach the window through this pointer; it is null while no
// campaign window is open.
CampaignWindow* CampaignWindow::openWindow = nullptr;

namespace {

constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kHighlightBits = 3;
constexpr int32_t kCurrentMarker = 2;
// Movie numbers are computed: a room's loop is 28 + room (28..31), a scenario's movie is 11 + slot
// (11..26).
constexpr int32_t kFirstLoopMovie = 28;
constexpr int32_t kFirstScenarioMovie = 11;
constexpr int32_t kTransitionBase = 49986;
constexpr int32_t kCurrentHelpText = 2979;
constexpr int32_t kOtherHelpText = 2980;
constexpr int32_t kRoomHintMs = 90000;
constexpr int32_t kQuietMs = 15000;
constexpr int32_t kSleepyMs = 25000;
constexpr int32_t kFanSound = 63;
constexpr float kFanVolume = 0.3f, kFanPan = 0.2f;
constexpr int32_t kFanFirstChatterMs = 1500, kFanChatterStepMs = 5000;
constexpr int32_t kKeyEscape = 27, kKeySpace = 32;
constexpr int32_t kScreenSetup = 2, kScreenGame = 1;
constexpr int32_t kCampaignMapKind = 6;

const char* const kLoseClips[] = {"045 Lose_a", "045 Lose_b", "045 Lose_c", "045 Lose_d"};
const char* const kStartledClips[] = {"075 Startled_a", "075 Startled_b"};
const char* const kSnoreClips[] = {"070 Snore_a", "070 Snore_b"};
const char* const kTruismClips[] = {"065 Truisim_a", "065 Truisim_b", "065 Truisim_c", "065 Truisim_d"};
const char* const kNoTouchClips[] = {"040 NO_Touch_a", "040 NO_Touch_b", "040 NO_Touch_c", "040 NO_Touch_d"};
const char* const kSelectClips[] = {"025 Select_a", "025 Select_b", "025 Select_c",
                                    "025 Select_d", "035 TouchAgain_a", "035 TouchAgain_b"};
const char* const kGetGoingClips[] = {"030 GetGoing_a", "030 GetGoing_b", "030 GetGoing_c", "030 GetGoing_d"};
const char* const kSneezeClips[] = {"080 Sneeze_a", "080 Sneeze_b", "080 Sneeze_c"};

template <size_t N>
int32_t PlayOneOf(const char* const (&clips)[N])
{
    const int32_t pick = GetFreeRandom(0, int32_t(N) - 1);
    PlayCampaignClip(clips[pick]);
    return pick;
}

int32_t CurrentSlot()
{
    return gptGameSetup ? gptGameSetup->GetCampaignPosition() : 0;
}

int32_t Progress(int32_t slot)
{
    return gptGameSetup && slot >= 0 && slot < kCampaignScenarioCount ? gptGameSetup->CampaignResults()[slot] : 0;
}

bool MapExists(const char* path)
{
    return FileExists(path) != 0;
}

} // namespace

CampaignWindow::CampaignWindow() : Window("Campaign.win")
{
    openWindow = this;
    startedFlag = 0;
    // The display mode changes only where there is a display (none while the game is tested).
    if (gptWorld && gptWorld->HasMainWindow())
        gptWorld->ChangeDisplayMode(kScreenWidth, kScreenHeight, -1, 0);
    if (gpfnSetFrontEndMusicPlaying)
        gpfnSetFrontEndMusicPlaying(0);
    if (gptSoundSystem)
        gptSoundSystem->PauseMusic(1);
    if (gptPackSystem && gptPackSystem->HasFile("Campaign.win", 0, nullptr))
        LoadLayout(0.0f, 0.0f, "Campaign.win");
    // Has to be set before Refresh below starts the first movie, whose end may come at once.
    SendControl(kMovieSetEndCallback, kMovieControl, reinterpret_cast<intptr_t>(&CampaignWindow::OnMovieEnd), 0, 0);
    for (int32_t id = kFirstRoomButton; id <= kLastRoomButton; ++id) {
        SendControl(kCommandSetHoverCallback, id, reinterpret_cast<intptr_t>(&CampaignWindow::OnRoomHover), 0, 0);
        SendControl(kCommandClearState, id + 10, kHighlightBits, 0, 0);
    }
    for (int32_t id = kFirstExit; id <= kLastExit; ++id) {
        SendControl(kCommandSetHoverCallback, id, reinterpret_cast<intptr_t>(&CampaignWindow::OnExitHover), 0, 0);
        SendControl(kCommandClearState, id + 4, kHighlightBits, 0, 0);
    }
    SendControl(kCommandSetHoverCallback, kFan, reinterpret_cast<intptr_t>(&CampaignWindow::OnFanHover), 0, 0);
    MakeCampaignNarration();
    if (gptGameSetup)
        gptGameSetup->SetNewGame(1);
    mSlotAtOpening = CurrentSlot();
    mRoom = CampaignRoomOf(mSlotAtOpening);
    for (int32_t n = 0; n < kCampaignScenarioCount; ++n)
        SendControl(kCommandSetHoverCallback, kFirstScenario + n,
                    reinterpret_cast<intptr_t>(&CampaignWindow::OnScenarioHover), 0, 0);
    // The introduction is for a campaign still at slot 0 with no result there.
    mIntroduction = mSlotAtOpening == 0 && Progress(0) == 0;
    mNarrate = 1;
    Refresh();
    mLastActivityMs = GetTickMs();
}

CampaignWindow::~CampaignWindow()
{
    // A newer window may already have taken the pointer, which must then stay.
    if (openWindow == this)
        openWindow = nullptr;
    if (gptWorld && gptWorld->HasMainWindow())
        gptWorld->ChangeDisplayMode(gptWorld->Settings().screenWidth, gptWorld->Settings().screenHeight, -1, 0);
    if (gptWindowManager && mRoom == kStartedRoom)
        gptWindowManager->ReleaseKeyboard();
    if (gpfnSetFrontEndMusicPlaying)
        gpfnSetFrontEndMusicPlaying(1);
    FanOff();
    // Once a scenario is starting the stream is left open, so its clip can play on after the
    // window is gone.
    if (!mStarting)
        FreeCampaignNarration();
}

void CampaignWindow::PlayMovie(int32_t number)
{
    SendControl(kMoviePlay, kMovieControl, number, 0, 0);
}

void CampaignWindow::SetCaption(const char* text)
{
    SendControl(kButtonSetCaption, kCaption, reinterpret_cast<intptr_t>(text), 0, 0);
}

// The text with the given number is a format that takes the progress text first (empty for
// progress 0) and the title second.
std::string CampaignWindow::ScenarioText(int32_t slot, int32_t text) const
{
    const CampaignScenario* scenario = GetCampaignScenario(slot);
    if (!scenario)
        return "";
    const int32_t progressText = CampaignProgressText(Progress(slot));
    char line[512];
    FormatText(line, sizeof line, GetText(text), progressText ? GetText(progressText) : "",
               GetText(scenario->titleText));
    return line;
}

// Brings the controls in line with mRoom and the setup; for kStartedRoom it enters the game
// instead. It runs at opening, at the end of a movie and on some presses, so what belongs to
// entering a room hangs on mNarrate.
void CampaignWindow::Refresh()
{
    // A movie that is missing ends at once and calls this again from inside the refresh.
    if (mRefreshing)
        return;
    mRefreshing = 1;
    for (int32_t room = 0; room < 4; ++room)
        SendControl(room == mRoom ? kCommandSetGroupBits : kCommandClearGroupBits, kFirstRoomGroup + room,
                    kHighlightBits, 0, 0);
    for (int32_t id = kFirstRoomHighlight; id < kFirstRoomHighlight + 6; ++id)
        SendControl(kCommandClearState, id, kHighlightBits, 0, 0);
    if (mRoom == kStartedRoom) {
        EnterScenario();
        mRefreshing = 0;
        return;
    }
    const int32_t slot = CurrentSlot();
    SendControl(kImageSetFrame, kFirstMarker + slot, kCurrentMarker, 0, 0);
    for (int32_t n = 0; n < kCampaignScenarioCount; ++n)
        SendControl(kImageSetFrame, kFirstProgress + n, Progress(n), 0, 0);
    // Set at opening and by PressRoom, so a refresh from the space key neither restarts the loop
    // nor calls NarrateVisit again.
    if (mNarrate) {
        mNarrate = 0;
        PlayMovie(mRoom + kFirstLoopMovie);
        NarrateVisit();
    }
    // At opening mRoom is the current slot's room, so no hint replaces the clip NarrateVisit has
    // just started.
    HintRoom(GetTickMs());
    mNarrate = 0;
    mRefreshing = 0;
}

// Can run several times for one start: the movie's end, a key or a click each lead here through
// Refresh. The setup is complete before the screen switch is posted.
void CampaignWindow::EnterScenario()
{
    const int32_t slot = CurrentSlot();
    const std::string map = FindCampaignMap(slot, &MapExists);
    if (gptGameSetup) {
        gptGameSetup->SetGameKind(kCampaignMapKind);
        gptGameSetup->SetFileName(map.c_str());
        if (const CampaignScenario* scenario = GetCampaignScenario(slot))
            gptGameSetup->SetTitle(GetText(scenario->titleText));
        gptGameSetup->SetCampaign(1);
    }
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, kScreenGame, 0, 0);
}

// Speaks about a visit once: the flag or giCampaignLastLeft that triggers a clip is cleared as it
// is used. The introduction goes first and leaves giCampaignLastLeft for a later call.
void CampaignWindow::NarrateVisit()
{
    if (mIntroduction) {
        mIntroduction = 0;
        PlayCampaignClip("001 An_Introduction");
        mClipPlaying = 1;
        return;
    }
    // The marker is the slot plus 1, with 0 for none: 4 is slot 3, and once that is won it plays
    // "004 Texas_Tea_b".
    const int32_t marker = giCampaignLastLeft;
    if (marker <= 0)
        return;
    giCampaignLastLeft = 0;
    const CampaignScenario* scenario = GetCampaignScenario(marker - 1);
    if (!scenario)
        return;
    if (Progress(marker - 1) < 2) {
        PlayOneOf(kLoseClips);
    } else {
        char clip[64];
        std::snprintf(clip, sizeof clip, "%03d %s_b", marker, scenario->narrationBase);
        PlayCampaignClip(clip);
    }
    mClipPlaying = 1;
}

// Points towards the current slot's room when another is shown, as long as the choice is unchanged
// since opening. The first hint comes at once, later ones need more than 90 seconds since the
// last. With slot 6 (room 1) current, room 0 gets the hint to the right and room 2 the one to the
// left.
void CampaignWindow::HintRoom(int32_t now)
{
    const int32_t slot = CurrentSlot();
    if (slot != mSlotAtOpening || (mHinted && now - mLastHintMs <= kRoomHintMs))
        return;
    const int32_t room = CampaignRoomOf(slot);
    if (room == mRoom)
        return;
    PlayCampaignClip(room > mRoom ? "050 RoomtoRight" : "050 RoomtoLeft");
    mClipPlaying = 1;
    mHinted = 1;
    mLastHintMs = now;
}

int32_t CampaignWindow::HandleEvent(UIEvent& event)
{
    const int32_t now = GetTickMs();
    switch (event.code) {
    case kEventIdle:
        if (mStarting)
            return kEventPassOn;
        return IdleNarrator(now);
    case kEventKeyDown:
        mLastActivityMs = now;
        // Once a scenario is starting, a key, Escape included, enters the game without waiting for
        // the movie's end.
        if (mStarting) {
            Refresh();
            return kEventConsumed;
        }
        if (event.value == kKeyEscape) {
            if (gptInputManager)
                gptInputManager->PostEvent(kEventSwitchScreen, 0, kScreenSetup, 0, 0);
            return kEventConsumed;
        }
        if (event.value == kKeySpace) {
            Refresh();
            return kEventConsumed;
        }
        return kEventPassOn;
    // A button's press reaches the window when it is let go.
    case kEventControlClicked:
        mLastActivityMs = now;
        // Room 5 is final: once a scenario is starting, a press (at once a second press of a
        // double click) only enters it.
        if (mStarting) {
            Refresh();
            return kEventConsumed;
        }
        return Press(SourceControlId(event));
    default:
        return kEventPassOn;
    }
}

int32_t CampaignWindow::Press(int32_t id)
{
    // Steps 3 and 3 mean the narrator is snoring: the press wakes him, and step 4 makes
    // IdleNarrator follow the startled clip with a truism. The press itself is still carried out
    // below, where another clip may take over.
    if (mChatterStep == 3 && mReactionStep == 3) {
        PlayOneOf(kStartledClips);
        mClipPlaying = 1;
        mReactionStep = 4;
    }
    if (id >= kFirstScenario && id < kFirstScenario + kCampaignScenarioCount) {
        PressScenario(id - kFirstScenario);
        return kEventConsumed;
    }
    if (id >= kFirstRoomButton && id <= kLastRoomButton) {
        PressRoom(id);
        return kEventConsumed;
    }
    if (id >= kFirstExit && id <= kLastExit) {
        FreeCampaignNarration();
        if (gptInputManager)
            gptInputManager->PostEvent(kEventSwitchScreen, 0, kScreenSetup, 0, 0);
        return kEventConsumed;
    }
    if (id == kFan) {
        PlayNextChatter();
        return kEventConsumed;
    }
    return kEventPassOn;
}

// Pressing the current scenario starts it; pressing another only makes it current, so a fresh
// choice takes two presses.
void CampaignWindow::PressScenario(int32_t slot)
{
    const int32_t current = CurrentSlot();
    if (slot == current) {
        startedFlag = 1;
        SetCaption("");
        // mRoom and mStarting are set before PlayMovie, since a missing movie calls Refresh from
        // inside it and that has to find the started state.
        mRoom = kStartedRoom;
        if (gptWindowManager)
            gptWindowManager->CaptureKeyboard();
        mStarting = 1;
        mStartMs = GetTickMs();
        giPendingMovie = kNoMovie;
        char clip[64];
        // Clip numbers count from 1: slot 0 gives "001 Go_West_a".
        std::snprintf(clip, sizeof clip, "%03d %s_a", slot + 1, GetCampaignScenario(slot)->narrationBase);
        PlayCampaignClip(clip);
        mClipPlaying = 1;
        // Its end (at once when the movie is missing) enters the game.
        PlayMovie(kFirstScenarioMovie + slot);
    } else {
        SetCaption(ScenarioText(slot, kCurrentHelpText).c_str());
        SendControl(kImageSetFrame, kFirstMarker + current, 0, 0, 0);
        // Marker frames are 0 for plain, 1 for hovered, 2 for current and 3 for both; the pressed
        // button is under the pointer, so it gets 3 at once.
        SendControl(kImageSetFrame, kFirstMarker + slot, 3, 0, 0);
    }
    if (gptGameSetup)
        gptGameSetup->SetCampaignPosition(slot);
}

void CampaignWindow::PressRoom(int32_t id)
{
    // The ids name the button, not the room: rooms 1 and 2 are reached by two buttons each, and
    // 50022 takes the default.
    switch (id) {
    case 50019: mRoom = 0; break;
    case 50018:
    case 50021: mRoom = 1; break;
    case 50020:
    case 50023: mRoom = 2; break;
    default: mRoom = 3; break;
    }
    SetCaption("");
    giPendingMovie = kNoMovie;
    // The transition's end shows the new room and plays its loop.
    mNarrate = 1;
    // Each button has its own transition: 50019 - 49986 plays movie 33.
    PlayMovie(id - kTransitionBase);
}

// Handles one idle event in this order: a clip that has just ended, the fan's chatter, then the
// chatter for silence. mClipPlaying says a clip was asked for and playing that the stream is still
// busy, so the first without the second marks the end; without a stream that comes at the next
// idle event.
int32_t CampaignWindow::IdleNarrator(int32_t now)
{
    const bool playing = IsCampaignNarrationPlaying();
    if (mClipPlaying && !playing) {
        mClipPlaying = 0;
        // A snore is followed by another until a press moves mReactionStep to 4; then one truism
        // plays and step 2 ends the chain.
        if (mChatterStep == 3 && mReactionStep > 2) {
            if (mReactionStep == 3) {
                PlayOneOf(kSnoreClips);
            } else {
                PlayOneOf(kTruismClips);
                mReactionStep = 2;
            }
            mClipPlaying = 1;
        }
        // Both waits count from the end of the clip, not from its start.
        mLastActivityMs = now;
        mFanStartMs = now;
        return kEventConsumed;
    }
    if (mFanSample && !mClipPlaying) {
        // The wait grows with the count, which stops at 2: more than 1500, then 6500, then 11500
        // ms.
        if (now - mFanStartMs > mFanCount * kFanChatterStepMs + kFanFirstChatterMs) {
            PlayNextChatter();
            if (mFanCount < 2)
                ++mFanCount;
            mFanStartMs = now;
        }
        return kEventConsumed;
    }
    // Chatter needs more than 15 seconds of quiet; once at step 3 it needs more than 25, unless
    // mPrefersSnoring keeps it at 15.
    if (!playing && !mClipPlaying && now - mLastActivityMs > kQuietMs &&
        (mChatterStep < 3 || mPrefersSnoring || now - mLastActivityMs > kSleepyMs)) {
        const bool reachedThree = mChatterStep == 2;
        if (mChatterStep < 3)
            ++mChatterStep;
        if (mChatterStep == 1) {
            PlayOneOf(kSelectClips);
        } else if (mChatterStep == 2) {
            // Clip 1 of this set, "030 GetGoing_b", commits the narrator to snoring from then on.
            if (PlayOneOf(kGetGoingClips) == 1)
                mPrefersSnoring = 1;
        } else {
            // Without that preference the first round at step 3 is a random choice and later ones
            // alternate through mSnoreToggle.
            bool snore;
            if (mPrefersSnoring)
                snore = true;
            else if (reachedThree)
                snore = GetFreeRandom(0, 1) == 0;
            else
                snore = !mSnoreToggle;
            mSnoreToggle = snore ? 1 : 0;
            if (snore) {
                PlayOneOf(kSnoreClips);
                // Step 3 keeps the snoring going and lets the next press startle him; step 1 after
                // a sneeze does neither.
                mReactionStep = 3;
            } else {
                PlayOneOf(kSneezeClips);
                mReactionStep = 1;
            }
        }
        mClipPlaying = 1;
        mLastActivityMs = now;
    }
    // Reached only when no branch above has consumed the event, so a waiting movie may start on a
    // later idle event.
    if (giPendingMovie != kNoMovie) {
        PlayMovie(giPendingMovie);
        giPendingMovie = kNoMovie;
    }
    return kEventPassOn;
}

// Goes through the four clips in order, 0, 1, 2, 3 and back to 0, unlike the random sets.
void CampaignWindow::PlayNextChatter()
{
    PlayCampaignClip(kNoTouchClips[mChatterClip]);
    mChatterClip = (mChatterClip + 1) % 4;
    mClipPlaying = 1;
}

void CampaignWindow::FanOn()
{
    if (gptSoundSystem && !mFanSample)
        mFanSample = gptSoundSystem->PlaySound2D(GetUiSoundFile(kFanSound), kFanVolume, kFanPan, 1, 0);
    mFanStartMs = GetTickMs();
    mFanCount = 0;
}

void CampaignWindow::FanOff()
{
    if (gptSoundSystem && mFanSample)
        gptSoundSystem->StopSample(mFanSample, 0);
    // A zero sample also switches off the fan's chatter in IdleNarrator.
    mFanSample = 0;
}

void CampaignWindow::OnMovieEnd()
{
    if (openWindow)
        openWindow->Refresh();
}

void CampaignWindow::OnScenarioHover(int32_t id, int32_t already, int32_t entering, float, float, int32_t, int32_t)
{
    CampaignWindow* window = openWindow;
    const int32_t slot = id - kFirstScenario;
    if (!window || slot < 0 || slot >= kCampaignScenarioCount || window->mRoom == kStartedRoom)
        return;
    const bool current = slot == CurrentSlot();
    if (entering) {
        if (already)
            return;
        // The marker image has the button's id + 32; entering and leaving switch between the
        // frames 0 and 1, or 2 and 3 for the current slot.
        window->SendControl(kImageSetFrame, id + 32, current ? 3 : 1, 0, 0);
        const std::string help = window->ScenarioText(slot, current ? kCurrentHelpText : kOtherHelpText);
        window->SendControl(kCommandSetHelpText, id, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
    } else {
        window->SendControl(kImageSetFrame, id + 32, current ? kCurrentMarker : 0, 0, 0);
    }
}

void CampaignWindow::OnRoomHover(int32_t id, int32_t, int32_t entering, float, float, int32_t, int32_t)
{
    if (openWindow)
        openWindow->SendControl(entering ? kCommandSetState : kCommandClearState, id + 10, kHighlightBits, 0, 0);
}

void CampaignWindow::OnExitHover(int32_t id, int32_t, int32_t entering, float, float, int32_t, int32_t)
{
    if (openWindow)
        openWindow->SendControl(entering ? kCommandSetState : kCommandClearState, id + 4, kHighlightBits, 0, 0);
}

void CampaignWindow::OnFanHover(int32_t, int32_t, int32_t entering, float, float, int32_t, int32_t)
{
    CampaignWindow* window = openWindow;
    if (!window)
        return;
    // mFanHovered keeps a repeated enter call from restarting the fan's waits.
    if (entering && !window->mFanHovered) {
        window->mFanHovered = 1;
        window->FanOn();
    } else if (!entering) {
        window->mFanHovered = 0;
        window->FanOff();
    }
}
