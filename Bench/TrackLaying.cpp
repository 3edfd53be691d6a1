// The laying preview, run again every time the pointer moves: a provisional run of a ten-cell drag
// from the free end of a laid piece past a building (one detour), laid and cleared again, against
// adding, joining and removing as many pieces straight (it should take no more than 3 times as
// long, and under 1.5 ms). The pointer moves a little between previews, as it does while a drag
// goes on, so the plan of the previous preview is reused.
#include "Rail/TrackDB.h"
#include "Support/SessionFixture.h"
#include "World/WorldMap.h"

#include "Stopwatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr float kRowY = 11.0f;
constexpr float kDragEnd = 20.0f;

struct PreviewGame {
    SessionFixture fixture;
    int32_t start = -1;
    float startCorners[4][3] = {};

    PreviewGame()
    {
        // A building's footprint across the drag's line.
        for (int32_t qx = 14 * 4; qx < 16 * 4; ++qx)
            for (int32_t qy = 10 * 4; qy < 12 * 4; ++qy)
                gptGameMap->SetSubCellBlocked(qx, qy, 1, WorldMap::kLayerA, 0);
        // The laid piece the drag starts from, joined at its west end.
        const int32_t west = gpdTrackDB->AddPiece(9.638f, kRowY, 0.0f, kTrackCommitted, 0, kTrackStyleSingle, 1);
        start = gpdTrackDB->AddPiece(10.0f, kRowY, 0.0f, kTrackCommitted, 0, kTrackStyleSingle, 1);
        gpdTrackDB->ConnectPieces(west, start, true, true);
        std::memcpy(startCorners, gpdTrackDB->GetPiece(start)->section.corners, sizeof startCorners);
    }

    // One preview: the run laid provisional toward the pointer, then cleared and the start piece
    // given its corners back. The pieces it laid.
    int32_t Preview(float endY)
    {
        TrackDB& db = *gpdTrackDB;
        const int32_t before = db.Count();
        int32_t reached = 0;
        db.BuildRun(10.0f, kRowY, start, kDragEnd, endY, kRunPreview, 0, kTrackStyleSingle, 0, -1.0f, -1, reached);
        const int32_t laid = db.Count() - before;
        db.DeletePiece(start, 0, -1);
        db.GetPiece(start)->SetCorners(startCorners, true, false, false);
        return laid;
    }

    // As many pieces added along a free row, joined, and removed again.
    static void AddJoinRemove(int32_t count, std::vector<int32_t>& ids)
    {
        TrackDB& db = *gpdTrackDB;
        ids.clear();
        for (int32_t n = 0; n < count; ++n) {
            const float x = 3.0f + 0.362f * float(n);
            const float corners[4][2] = {{x, 25.0f}, {x, 25.362f}, {x + 0.362f, 25.362f}, {x + 0.362f, 25.0f}};
            ids.push_back(db.AddPieceCorners(corners, kTrackProvisional, 0, kTrackStyleSingle));
            if (n > 0)
                db.ConnectPieces(ids[size_t(n) - 1], ids[size_t(n)], true, true);
        }
        for (size_t n = ids.size(); n-- > 0;)
            db.RemovePiece(ids[n], 1);
    }
};

void TrackLayingPreviewOfATenCellDragWithADetour(benchmark::State& state)
{
    PreviewGame game;
    std::vector<int32_t> ids;
    ids.reserve(256);
    int32_t pieces = game.Preview(kRowY);
    double previewSeconds = 0.0, plainSeconds = 0.0;
    int64_t previews = 0;
    for (auto _ : state) {
        const float endY = kRowY + 0.01f * float(previews % 8);
        auto since = std::chrono::steady_clock::now();
        pieces = game.Preview(endY);
        previewSeconds += Seconds(since);
        state.PauseTiming();
        since = std::chrono::steady_clock::now();
        PreviewGame::AddJoinRemove(pieces, ids);
        plainSeconds += Seconds(since);
        state.ResumeTiming();
        ++previews;
    }
    state.counters["pieces"] = double(pieces);
    state.counters["ms_per_preview"] = previewSeconds * 1000.0 / double(previews);
    state.counters["ratio_to_add_join_remove"] = previewSeconds / plainSeconds;
}

} // namespace

BENCHMARK(TrackLayingPreviewOfATenCellDragWithADetour)->Unit(benchmark::kMicrosecond);
