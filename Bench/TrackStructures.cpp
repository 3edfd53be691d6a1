// Structures on the drag's hot paths. One preview step (the run laid again toward the pointer and
// the status line worked out) of an eighteen-cell drag that bridges a valley, against the same
// step on plain ground: it should take no more than twice as long. And the height smoothing of a
// whole chain of 43 pieces over a hump, against refitting those pieces to the ground as a change of
// the terrain refits them: no more than twice as long either. The pointer moves a little between
// steps, as it does in a drag.
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrackDB.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "Stopwatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr float kRowY = 11.0f;
constexpr float kDragFrom = 6.0f, kDragTo = 24.0f;

// The plain preview's time per step, for the valley's ratio (the plain one runs first).
double gPlainStepSeconds = 0.0;

// A session with the window manager and cursor the status line writes to.
struct DragGame {
    SessionFixture fixture;

    explicit DragGame(bool valley)
    {
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        fixture.Session().block.date = GameDate::Make(1930, 6, 1, 0, 0);
        if (valley) // 300 high, down to 0 over cells 10..13 and up again over 17..20
            for (int32_t x = 0; x <= gptGameMap->GetCellsX(); ++x)
                for (int32_t y = 0; y <= gptGameMap->GetCellsY(); ++y) {
                    const float h = x <= 10 ? 300.0f : x < 13 ? 300.0f - 100.0f * float(x - 10) : x <= 17 ? 0.0f
                                  : x < 20 ? 100.0f * float(x - 17) : 300.0f;
                    gptGameMap->SetVertexHeight(x, y, h, 0);
                }
        // The drag begins on a provisional piece at the start point, as the laying panel begins it.
        TrackDB& db = *gpdTrackDB;
        int32_t created = 0;
        const int32_t start = db.FindOrAddPieceAt(kDragFrom, kRowY, 0.905f, kTrackStyleSingle, created, true, 0);
        db.ResetLayingState();
        db.laying.startPiece = start;
        db.GetPiece(start)->GetCenter(db.laying.startX, db.laying.startY);
        db.SavePreviewCorners(start);
        db.laying.active = 1;
    }
    ~DragGame()
    {
        gpdTrackDB->CancelLaying();
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
    }

    // One step of the drag: the preview toward the pointer and the status line; the pieces of
    // the run.
    int32_t Step(float pointerY)
    {
        TrackDB& db = *gpdTrackDB;
        int32_t reached = 0;
        db.UpdateLayingPreview(kDragTo, pointerY, kRunPreview, 0, kTrackStyleSingle, 1.0f, reached);
        db.UpdateLayingStatus(-1);
        return db.Count();
    }
};

int32_t CountKind(int32_t kind)
{
    int32_t n = 0;
    for (int32_t i = 0; i < gpdTrackDB->Count(); ++i)
        if (const TrackPiece* piece = gpdTrackDB->GetPiece(gpdTrackDB->IdAt(i, 0)))
            n += piece->structureKind == kind;
    return n;
}

void RunDrag(benchmark::State& state, bool valley)
{
    DragGame game(valley);
    int64_t steps = 0;
    double seconds = 0.0;
    int32_t pieces = game.Step(kRowY);
    for (auto _ : state) {
        const auto since = std::chrono::steady_clock::now();
        pieces = game.Step(kRowY + 0.01f * float(steps % 8));
        seconds += Seconds(since);
        ++steps;
    }
    const double perStep = seconds / double(steps);
    state.counters["pieces"] = double(pieces);
    state.counters["bridge_pieces"] = double(CountKind(kTrackBridge));
    state.counters["ms_per_step"] = perStep * 1000.0;
    if (!valley)
        gPlainStepSeconds = perStep;
    else if (gPlainStepSeconds > 0.0)
        state.counters["ratio_to_plain"] = perStep / gPlainStepSeconds;
}

void TrackPreviewStepOnPlainGround(benchmark::State& state)
{
    RunDrag(state, false);
}

void TrackPreviewStepBridgingAValley(benchmark::State& state)
{
    RunDrag(state, true);
}

// A run of 43 pieces over a hump of 20 (cells 8..10), smoothed as a whole chain.
void TrackSmoothingOfAWholeChain(benchmark::State& state)
{
    SessionFixture fixture;
    for (int32_t x = 0; x <= gptGameMap->GetCellsX(); ++x)
        for (int32_t y = 0; y <= gptGameMap->GetCellsY(); ++y)
            gptGameMap->SetVertexHeight(x, y, x >= 8 && x <= 10 ? 20.0f : 0.0f, 0);
    // Laid as a run lays it: each piece starts on the corners the one before ended on.
    TrackDB& db = *gpdTrackDB;
    TrackRunRequest run = {2.0f, kRowY, 2.0f + 0.362f * 43.0f, kRowY, 0, uint8_t(kRunCommitted), 0, -1, -1, 0};
    db.LayRun(run);
    std::vector<int32_t> ids;
    for (int32_t n = 0; n < db.Count(); ++n)
        if (db.GetPiece(db.IdAt(n, 0)))
            ids.push_back(db.IdAt(n, 0));
    if (ids.empty()) {
        state.SkipWithError("the run laid nothing");
        return;
    }
    const int32_t middle = ids[ids.size() / 2];
    double smoothSeconds = 0.0, refitSeconds = 0.0;
    int64_t rounds = 0;
    for (auto _ : state) {
        auto since = std::chrono::steady_clock::now();
        db.SmoothChainHeights(middle, 0, true, true);
        smoothSeconds += Seconds(since);
        state.PauseTiming();
        since = std::chrono::steady_clock::now();
        // As the area rebuild refits them: each piece draped and its heights passed on.
        for (int32_t id : ids)
            db.GetPiece(id)->RefitToGround(true);
        refitSeconds += Seconds(since);
        state.ResumeTiming();
        ++rounds;
    }
    state.counters["pieces"] = double(ids.size());
    state.counters["us_per_smoothing"] = smoothSeconds * 1e6 / double(rounds);
    state.counters["ratio_to_refit"] = smoothSeconds / refitSeconds;
}

} // namespace

BENCHMARK(TrackPreviewStepOnPlainGround)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrackPreviewStepBridgingAValley)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrackSmoothingOfAWholeChain)->Unit(benchmark::kMicrosecond);
