// A frame of 2D drawing: interface quads over 40 textures with layer marks between windows, then
// the queue emptied. The queue is a fixed block, so a frame's cost is the list links alone; the
// allocations counted per frame must stay zero.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/DrawQueue.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

const Texture* TextureAt(uintptr_t n)
{
    return reinterpret_cast<const Texture*>((n + 1) * 64);
}

void FillFrame(DrawQueue& queue, int32_t commands)
{
    for (int32_t i = 0; i < commands; ++i) {
        queue.Add(kDrawQuad, i % 5 == 0 ? nullptr : TextureAt(uintptr_t(i % 40)), 0);
        if (i % 200 == 199)
            queue.MarkLayer();
    }
}

void BM_DrawQueueFrame(benchmark::State& state)
{
    DrawQueue queue;
    const int32_t commands = int32_t(state.range(0));
    FillFrame(queue, commands); // the texture lists are registered once
    queue.Clear();
    const int64_t before = GetLiveMemoryBytes();
    for (auto _ : state) {
        FillFrame(queue, commands);
        benchmark::DoNotOptimize(queue.Count());
        queue.Clear();
    }
    state.counters["bytes_left_per_frame"] = double(GetLiveMemoryBytes() - before);
    state.SetItemsProcessed(state.iterations() * commands);
}
BENCHMARK(BM_DrawQueueFrame)->Arg(2000)->Arg(12000);

} // namespace

BENCHMARK_MAIN();
