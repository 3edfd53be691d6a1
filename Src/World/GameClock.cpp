// The game clock: the frame step turns real time into game minutes at the chosen speed, paces a
// multiplayer game in lock-step chunks, advances the clock quarter day by quarter day (stepping the
// clock-driven animations with it) and shows the hover of the world object under the pointer.
#include "World/GameSession.h"

#include "Engine/Core/TickClock.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/AnimationBlock.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MessageDialog.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrainDB.h"
#include "World/AirplaneDB.h"
#include "World/AmbientSound.h"
#include "World/ForEachRecord.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameObject3D.h"
#include "World/GameOptions.h"
#include "World/MessageHistory.h"
#include "World/WorldMap.h"

#include <cmath>

namespace {

// Drives game time from the frame loop. FrameStep turns the elapsed milliseconds into minutes and
// asks AdvanceAllowed whether they may pass; then AdvanceTime takes them at once, or
// RunLockStepChunks hands them on in equal chunks. AdvanceTime splits the span at quarter-day
// borders, so that EndQuarterDay runs at each border and AdvanceMinutes moves trains and airplanes
// in between. SetClock writes block.minutes and block.date together and derives sun and light from
// them. Notices, ledger and hover follow after the time has moved.
constexpr int32_t kEndOfGameFrames = 50;
constexpr uint32_t kClientWaitMs = 250;
constexpr uint32_t kCatchUpIntervalMs = 100;
constexpr int32_t kCatchUpBehind = 2880;
constexpr int32_t kCatchUpMinutes = 1440;

// The target lies in a later quarter day than the current date.
bool IsLaterQuarter(const GameDate& target, const GameDate& current)
{
    if (target.year != current.year)
        return target.year > current.year;
    if (target.month != current.month)
        return target.month > current.month;
    if (target.day != current.day)
        return target.day > current.day;
    return target.quarter > current.quarter;
}

bool SameQuarter(const GameDate& a, const GameDate& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.quarter == b.quarter;
}

} // namespace

// Cuts off rather than rounds: 6.75 becomes 6, 45, 0. The hour is expected not to be negative.
void SplitHour(float hour, int32_t& hours, int32_t& minutes, int32_t& seconds)
{
    hours = int32_t(hour);
    const float rest = (hour - float(hours)) * 60.0f;
    minutes = int32_t(rest);
    seconds = int32_t((rest - float(minutes)) * 60.0f);
}

// Maps the sun's hour to the hour used for lighting, keeping noon at 12 and running the night
// faster. With k = 2.2, hour 1 becomes 2.2 and hour 6 about 7.29, while 23 becomes 21.8. With k =
// 1 both halves return the hour unchanged. The input must not be negative, as fmod keeps its sign.
float DayLightCurve(float sunHour)
{
    const double e = std::fmod(double(sunHour), 24.0);
    const double k = gptGameSession && gptGameSession->GetScenarioFlag(kFlagQuietWorld) ? 1.0 : 2.2;
    if (e < 12.0) {
        if (e * k < 3.9999999999999996)
            return float(e * k);
        const double g = 4.0 / k;
        return float(8.0 / (12.0 - g) * (e - g) + 4.0);
    }
    const double d = 24.0 - e;
    double l;
    if (d * k < 3.5666666666666664) {
        l = d * k;
    } else {
        // g is the distance from midnight at which the fast part ends, so both pieces meet at
        // 3.5666666666666664 and the second reaches 12 at noon.
        const double g = 3.5666666666666664 / k;
        l = 8.433333333333334 / (12.0 - g) * (d - g) + 3.5666666666666664;
    }
    return float(24.0 - l);
}

int32_t GameSession::FrameStep()
{
    if (!ready)
        return 1;

    AmbientSound::FrameStep();
    if (gptGameCamera)
        gptGameCamera->UpdateShake();
    // The scene picks under the pointer of this frame.
    if (Scene* scene = GetWorldScene()) {
        scene->ResetFramePick(0);
        float x = 0.0f, y = 0.0f;
        if (gptWorld && gptWorld->GetMouseDevice())
            gptWorld->GetMouseDevice()->GetPosition(x, y);
        scene->SetMousePosition(x, y);
    }
    if (GetGameHost().HasGameWindow()) {
        GetGameHost().RefreshStatusField();
        GetGameHost().RefreshDateField();
    }

    const uint32_t now = uint32_t(GetTickMs());
    // The first frame has no earlier tick to measure from and counts as zero. The unsigned
    // difference stays right when the tick counter wraps.
    uint32_t elapsed = mClockStarted ? now - mLastTick : 0;
    mClockStarted = 1;
    mLastTick = now;
    // A long stall must not turn into a jump of game time.
    if (elapsed >= uint32_t(kMaxFrameMs))
        elapsed = kMaxFrameMs;

    const int32_t current = block.speed;
    // The speed indexes the factor table, so a value outside it is held to the ends.
    const int32_t speed = current < 0 ? 0 : (current > kMaxGameSpeed ? kMaxGameSpeed : current);
    float factor = kGameSpeedFactors[speed];
    // Speeds above 3 are drawn toward speed 3: a factor twice as large as that one comes out 1.6
    // times as large.
    if (block.flags[kFlagDampedSpeeds] && speed > 3)
        factor = 0.4f * kGameSpeedFactors[3] + 0.6f * factor;
    float minutes = factor * float(elapsed) * 2.0f;
    if (ReadGameOption(GameOption::kSuperSlowMotion))
        minutes *= 0.1f;

    int32_t releaseLimit = 0;
    const bool allowed = AdvanceAllowed(minutes, now, releaseLimit);

    if (block.speed > 0)
        minutes += mMinuteFraction;
    // The part below a minute is carried over, so slow speeds still advance: at 0.4 minutes a
    // frame the third frame reaches 1.2, passes 1 and keeps 0.2. Whole minutes of a frame that is
    // not allowed are dropped.
    const int32_t whole = int32_t(minutes);
    mMinuteFraction = minutes - float(whole);

    if (allowed) {
        if (!IsLockStep()) {
            if (minutes != 0.0f)
                AdvanceTime(whole, 0);
        } else {
            RunLockStepChunks(whole, releaseLimit, now);
        }
    }

    ForEachRecord<Train>(gpdTrainDB, [](Train& train) { train.PlaceCarsForDrawing(); });
    GetGameHost().RefreshList(InGameList::kGameMessages, -1);

    if (block.outcome != 0 && !block.outcomeHandled)
        CloseOneModalOrEnd();
    ShowPendingNotices();
    ShowUnreadNews();
    ShowDueLedger();
    if (gptGameCamera)
        gptGameCamera->Update(0);
    UpdateHover();
    return 1;
}

// Ends the old hover before it starts a new one. hoverObject stays null if the new object is not
// interactive or the game view is not shown.
void GameSession::UpdateHover()
{
    float x = 0.0f, y = 0.0f;
    if (gptWorld && gptWorld->GetMouseDevice())
        gptWorld->GetMouseDevice()->GetPosition(x, y);
    const bool moved = x != mLastPointer[0] || y != mLastPointer[1];
    mLastPointer[0] = x;
    mLastPointer[1] = y;
    const Scene* scene = GetWorldScene();
    ModelInstance* under = scene ? scene->objectUnderPointer : nullptr;
    // With nothing hovered, an object that moves under a resting pointer starts no hover; but an
    // existing hover ends or changes even if the pointer rests.
    if (under == hoverObject || (!moved && !hoverObject))
        return;
    if (auto* previous = dynamic_cast<GameObject3D*>(hoverObject))
        previous->OnHoverEnd();
    hoverObject = nullptr;
    block.hoverActive = 0;
    auto* next = dynamic_cast<GameObject3D*>(under);
    if (next && next->IsInteractive() && GetGameHost().IsGameViewShown()) {
        hoverObject = next;
        next->OnHover();
        block.hoverActive = 1;
    }
}

// Decides whether time may pass in this frame. The host may move freely within a day but needs a
// complete tick to enter another; a client may not run past the highest announced tick, which goes
// back through releaseLimit. For a single player and for the host, releaseLimit is left untouched.
bool GameSession::AdvanceAllowed(float minutes, uint32_t now, int32_t& releaseLimit)
{
    if (!IsLockStep())
        return true;
    MultiplayerSession& multiplayer = *gptMultiplayerSession;
    if (multiplayer.IsHost()) {
        if (multiplayer.IsHostHeld(int32_t(now)))
            return false;
        const GameDate target =
            GameDate::AddMinutes(block.date, int32_t(minutes) + block.pendingLockStepMinutes);
        if (target.day == block.date.day)
            return true;
        return multiplayer.IsTickComplete();
    }

    releaseLimit = multiplayer.GetHighestAnnouncedTick();
    if (mWaiting) {
        // The frame that ends the wait still returns false, so time resumes on the next one at the
        // earliest.
        if (now - mWaitStart > kClientWaitMs)
            mWaiting = 0;
        return false;
    }
    if (block.minutes > releaseLimit) {
        mWaiting = 1;
        mWaitStart = now;
        return false;
    }
    // A client more than two days (2880 minutes) behind gets one extra day of pending minutes, at
    // most once per 100 ms. The 64-bit difference cannot overflow.
    if (int64_t(releaseLimit) - block.minutes > kCatchUpBehind && now - mLastCatchUp > kCatchUpIntervalMs) {
        block.pendingLockStepMinutes += kCatchUpMinutes;
        mLastCatchUp = now;
    }
    return true;
}

// Collects minutes until they fill a chunk, then advances by whole chunks and keeps the rest
// pending: with a chunk of 60, 50 pending and 100 new minutes make two chunks and leave 30.
// mChunkSize must be above zero, or the total never shrinks.
void GameSession::RunLockStepChunks(int32_t whole, int32_t releaseLimit, uint32_t now)
{
    const bool host = gptMultiplayerSession->IsHost();
    mChunksThisFrame = 0;
    int32_t total = block.pendingLockStepMinutes + whole;
    if (total < mChunkSize) {
        block.pendingLockStepMinutes = total;
        return;
    }
    MultiplayerSession& multiplayer = *gptMultiplayerSession;
    for (;;) {
        const int32_t chunk = mChunkSize;
        // A chunk that would pass the announced tick is not begun; the client waits and gives up
        // its pending minutes.
        if (!host && int64_t(block.minutes) + chunk > releaseLimit) {
            mWaiting = 1;
            mWaitStart = now;
            block.pendingLockStepMinutes = 0;
            return;
        }
        // A second day in one frame passes the host's gate again: the first day's stamped
        // broadcasts must be back before the next day begins.
        if (host && mChunksThisFrame > 0 && GameDate::AddMinutes(block.date, chunk).day != block.date.day &&
            (multiplayer.IsHostHeld(int32_t(now)) || !multiplayer.IsTickComplete())) {
            block.pendingLockStepMinutes = 0;
            return;
        }
        AdvanceTime(chunk, 0);
        ++mChunksThisFrame;
        ++mChunksTotal;
        multiplayer.CountTimeStep();
        // The chunk size can change during AdvanceTime. The remainder then waits for the next
        // frame, which cuts it by the new size.
        if (mChunkSize != chunk) {
            block.pendingLockStepMinutes = total - chunk;
            return;
        }
        total -= chunk;
        if (total < chunk) {
            block.pendingLockStepMinutes = total;
            return;
        }
    }
}

namespace {

// The in-game windows that the end of a game closes, one a frame, after any message dialog.
const InGameWindow kEndOfGameWindows[] = {
    InGameWindow::kLedger,      InGameWindow::kNewspaper, InGameWindow::kSettings,
    InGameWindow::kFileOptions, InGameWindow::kCargo,     InGameWindow::kTrainBuy,
};

} // namespace

// Called each frame while an outcome is unhandled, it closes one thing and returns, so several
// windows take several frames. With nothing left open the game ends at once; on the fiftieth frame
// it ends whatever is still open.
void GameSession::CloseOneModalOrEnd()
{
    ++mEndOfGameFrames;
    if (mEndOfGameFrames < kEndOfGameFrames) {
        if (IsMessageDialogOpen()) {
            RequestDialogClose();
            return;
        }
        for (InGameWindow window : kEndOfGameWindows) {
            if (GetGameHost().IsWindowOpen(window)) {
                GetGameHost().CloseWindow(window);
                return;
            }
        }
    }
    mEndOfGameFrames = 0;
    EndGame();
}

void GameSession::ShowUnreadNews()
{
    if (GetGameHost().IsWindowOpen(InGameWindow::kNewspaper) || !gptMessageHistory)
        return;
    // A busy interface holds back old news, but not unread news.
    if (IsInterfaceBusy() && !gptMessageHistory->HasUnread())
        return;
    if (NewsItem* item = gptMessageHistory->GetOldest(0))
        GetGameHost().ShowNewspaper(item);
}

void GameSession::ShowDueLedger()
{
    // ShowUnreadNews runs first in the frame, so a newspaper takes precedence. ledgerDue stays set
    // and a later frame tries again.
    if (GetGameHost().IsWindowOpen(InGameWindow::kNewspaper) || GetGameHost().IsWindowOpen(InGameWindow::kLedger) ||
        endOfCampaignPending || !block.ledgerDue)
        return;
    if (IsInterfaceBusy() && !(gptMessageHistory && gptMessageHistory->HasUnread()))
        return;
    block.ledgerDue = 0;
    // Only a pause made here is undone afterwards: a game the player had paused stays paused.
    const bool pausedHere = !IsMultiplayer() && block.speed > 0;
    if (pausedHere)
        TogglePause(0);
    GetGameHost().OpenLedger(0);
    // If the game has already been resumed, another toggle would pause it again, hence the test of
    // the speed.
    if (pausedHere && block.speed == 0)
        TogglePause(0);
}

void GameSession::AdvanceTime(int32_t n, int32_t nested)
{
    // A fresh call made while time is already advancing is ignored; the calls from within this
    // method pass nested = 1 to get through.
    if (!nested && mAdvanceDepth != 0)
        return;
    ++mAdvanceDepth;
    const GameDate target = GameDate::AddMinutes(block.date, n);
    if (IsLaterQuarter(target, block.date)) {
        const GameDate endOfDay = GameDate::Make(block.date.year, block.date.month, block.date.day, 23, 59);
        // r is the number of minutes to the last minute of the quarter. From 10:15 with n = 200,
        // 824 minutes remain until 23:59, and 824 % 360 = 104 leads to 11:59. EndQuarterDay adds
        // the minute to 12:00, which leaves n = 95 for the final step to 13:35.
        const int32_t r = GameDate::MinutesBetween(endOfDay, block.date) % 360;
        AdvanceTime(r, 1);
        EndQuarterDay();
        n -= r + 1;
        while (n > 0 && !SameQuarter(block.date, target)) {
            // From the first minute of a quarter, 359 minutes lead to its last one and
            // EndQuarterDay accounts for the 360th.
            AdvanceTime(359, 1);
            EndQuarterDay();
            n -= 360;
        }
    }
    if (n > 0)
        AdvanceMinutes(n);
    --mAdvanceDepth;
}

// Expects the clock at the last minute of a quarter. The map steps while the date still names the
// old quarter; in the fourth, DayTick takes the place of the one-minute step.
void GameSession::EndQuarterDay()
{
    Trace(GameTick::QuarterDay);
    if (gptGameMap)
        gptGameMap->QuarterDayStep();
    if (block.date.quarter == 4)
        DayTick();
    else
        SetClock(block.minutes + 1);
}

// Expects a span that stays within one quarter day, which AdvanceTime ensures. Trains and
// airplanes move before the clock is set and so still see the old time; the animations get the new
// one.
void GameSession::AdvanceMinutes(int32_t n)
{
    const float x = float(n);
    if (gpdTrainDB)
        gpdTrainDB->UpdateAll(x);
    if (gpdAirplaneDB) {
        gpdAirplaneDB->SpawnAirplanes(x);
        gpdAirplaneDB->SpawnGooseFlock(x, 0);
        gpdAirplaneDB->Update(x);
    }
    SetClock(block.minutes + n);
    AnimatedObjects::StepGameTime(block.minutes);
    UpdateWeatherLight();
}

void GameSession::SetClock(int32_t m)
{
    // Kept before the date is overwritten, so that the change of year can be noticed at the end.
    const int32_t oldYear = block.date.year;
    block.minutes = m;
    block.date = GameDate::FromMinutes(m);

    // One hour of sun time per game month: a full sun cycle takes two game years.
    double t = double(m) / 40320.0 - 6.0;
    while (t < 0.0)
        t += 24000.0;
    // 24000 is a multiple of 24, so adding it shifts no hour, and 1/180 hour is 20 seconds. Minute
    // 0 with no offset gives 18:00:20, or 06:00:20 if the start year is even.
    double h = std::fmod(t + 24000.0 + double(block.sunOffset), 24.0) + 1.0 / 180.0;
    if (block.startDate.year % 2 == 0)
        h += 12.0;
    h = std::fmod(h, 24.0);
    if (h < 0.0)
        h += 24.0;
    mSunHour = float(h);

    // A light hour fixed by the settings is that hour and one minute, set as such rather than split
    // from its float value, which lies a little below the minute.
    const bool frozen = ReadGameOption(GameOption::kFrozenTimeOfDay) != 0;
    float light;
    // The frozen hour wins over the fixed one, which counts in a sandbox game alone.
    if (frozen || (ReadGameOption(GameOption::kFixedLightingHour) && IsSandbox())) {
        const int32_t hour =
            ReadGameOption(frozen ? GameOption::kFrozenHour : GameOption::kFixedLightingHourValue);
        light = float(hour) + 1.0f / 60.0f;
        mLightTime[0] = hour;
        mLightTime[1] = 1;
        mLightTime[2] = 0;
    } else {
        light = DayLightCurve(mSunHour);
        SplitHour(light, mLightTime[0], mLightTime[1], mLightTime[2]);
    }
    mLightHour = light;

    if (Scene* scene = GetWorldScene()) {
        scene->SetTimeOfDay(mLightTime[0], mLightTime[1], mLightTime[2]);
        int32_t hours, minutes, seconds;
        SplitHour(mSunHour, hours, minutes, seconds);
        // The sky follows the sun's own hour, so it keeps moving even while the light hour is
        // fixed.
        scene->SetSkyTime(hours, minutes, seconds);
    }

    // The night light is renewed after at least nine minutes of light time; the -1 makes the
    // camera use its own height.
    if (std::fabs(light - mLastLightHour) >= 0.15f) {
        mLastLightHour = light;
        if (gptGameCamera)
            gptGameCamera->UpdateNightLight(-1.0f);
    }
    if (block.date.year != oldYear)
        UpdateEraSpeeds();
    // Doubling as unsigned lets a large minute count wrap instead of overflowing a signed value.
    if (gptWorld)
        gptWorld->gameTimeCounter = int32_t(uint32_t(m) * 2u);
}
