// Throughput of the block codec on a body like a saved game's (records of small numbers, zero runs,
// names), against a plain memcpy and against zlib (deflate at level 1, inflate) on the same bytes.
// After the runs the times are printed as ratios, with the packed sizes.
#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kBodySize = 2 * 1024 * 1024;

const std::vector<uint8_t>& Body()
{
    static const std::vector<uint8_t> body = [] {
        std::mt19937 random(1234);
        static const char* names[] = {"Ashford Junction", "Coal Mine", "Bellhaven Station",
                                      "Passenger Car", "Lumber Mill", "Grain Farm"};
        std::vector<uint8_t> bytes;
        bytes.reserve(kBodySize);
        while (bytes.size() < kBodySize) {
            const uint32_t pick = random() % 10;
            if (pick < 6) { // a record: ids, counters, coordinates
                for (int i = 0; i < 16; ++i) {
                    const uint32_t value = (i % 4 == 0) ? random() % 50000 : random() % 300;
                    bytes.insert(bytes.end(), {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), 0});
                }
            } else if (pick < 8) { // unused slots and reserved fields
                bytes.insert(bytes.end(), 32 + random() % 600, 0);
            } else {
                const std::string name = names[random() % 6];
                bytes.insert(bytes.end(), name.begin(), name.end());
                bytes.insert(bytes.end(), 32 - name.size() % 32, 0);
            }
        }
        bytes.resize(kBodySize);
        return bytes;
    }();
    return body;
}

struct Packed {
    std::vector<uint8_t> lzss;
    std::vector<uint8_t> zlib;
};

const Packed& PackedBody()
{
    static const Packed packed = [] {
        Packed result;
        const std::vector<uint8_t>& body = Body();
        BlockCodec codec;
        void* block = nullptr;
        int32_t length = 0;
        if (codec.PackBlock(body.data(), int32_t(body.size()), &block, &length) == kPackOk) {
            result.lzss.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
            ReleaseMemory(block);
        }
        uLongf zlength = compressBound(uLong(body.size()));
        result.zlib.resize(zlength);
        if (compress2(result.zlib.data(), &zlength, body.data(), uLong(body.size()), 1) == Z_OK)
            result.zlib.resize(zlength);
        else
            result.zlib.clear();
        return result;
    }();
    return packed;
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& body = Body();
    std::vector<uint8_t> copy(body.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), body.data(), body.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_Memcpy);

void Pack(benchmark::State& state, int32_t method)
{
    const std::vector<uint8_t>& body = Body();
    BlockCodec codec(method);
    for (auto _ : state) {
        void* block = nullptr;
        int32_t length = 0;
        if (codec.PackBlock(body.data(), int32_t(body.size()), &block, &length) != kPackOk) {
            state.SkipWithError("packing failed");
            break;
        }
        ReleaseMemory(block);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

void BM_PackLzss(benchmark::State& state)
{
    Pack(state, kPackMethodLzss);
}
BENCHMARK(BM_PackLzss);

void BM_PackRunLength(benchmark::State& state)
{
    Pack(state, kPackMethodRunLength);
}
BENCHMARK(BM_PackRunLength);

void BM_UnpackLzss(benchmark::State& state)
{
    const std::vector<uint8_t>& block = PackedBody().lzss;
    BlockCodec codec;
    for (auto _ : state) {
        void* data = nullptr;
        int32_t length = 0;
        if (block.empty() ||
            codec.UnpackBlock(block.data(), int32_t(block.size()), 0, &data, &length) != kPackOk) {
            state.SkipWithError("unpacking failed");
            break;
        }
        ReleaseMemory(data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Body().size()));
}
BENCHMARK(BM_UnpackLzss);

void BM_ZlibDeflateLevel1(benchmark::State& state)
{
    const std::vector<uint8_t>& body = Body();
    std::vector<uint8_t> out(compressBound(uLong(body.size())));
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        if (compress2(out.data(), &length, body.data(), uLong(body.size()), 1) != Z_OK) {
            state.SkipWithError("deflate failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_ZlibDeflateLevel1);

void BM_ZlibInflate(benchmark::State& state)
{
    const std::vector<uint8_t>& packed = PackedBody().zlib;
    std::vector<uint8_t> out(Body().size());
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        if (packed.empty() || uncompress(out.data(), &length, packed.data(), uLong(packed.size())) != Z_OK) {
            state.SkipWithError("inflate failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Body().size()));
}
BENCHMARK(BM_ZlibInflate);

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Ratio(const char* a, const char* b) const
    {
        auto ia = times.find(a);
        auto ib = times.find(b);
        return ia == times.end() || ib == times.end() || ib->second <= 0 ? 0.0 : ia->second / ib->second;
    }

    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double body = double(Body().size());
    std::printf("\nBlock codec on a %.1f MB saved-game body (time ratios, higher is slower):\n",
                body / (1024 * 1024));
    std::printf("  LZSS pack    / memcpy        %8.1f\n", reporter.Ratio("BM_PackLzss", "BM_Memcpy"));
    std::printf("  LZSS pack    / zlib level 1  %8.2f\n", reporter.Ratio("BM_PackLzss", "BM_ZlibDeflateLevel1"));
    std::printf("  LZSS unpack  / memcpy        %8.1f\n", reporter.Ratio("BM_UnpackLzss", "BM_Memcpy"));
    std::printf("  LZSS unpack  / zlib inflate  %8.2f\n", reporter.Ratio("BM_UnpackLzss", "BM_ZlibInflate"));
    std::printf("  run-length pack / LZSS pack  %8.2f\n", reporter.Ratio("BM_PackRunLength", "BM_PackLzss"));
    std::printf("Packed size / body size: LZSS %.3f, zlib level 1 %.3f\n",
                double(PackedBody().lzss.size()) / body, double(PackedBody().zlib.size()) / body);
    return 0;
}
