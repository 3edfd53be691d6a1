// Throughput of the block codec's LZSS method against a plain memcpy and against zlib (deflate at
// level 1, inflate) on the same bytes: a saved game's body, bytes that do not shrink, bytes that
// barely shrink, a colour map's alpha plane and multiplayer messages of 48 bytes to 4 KB. The
// saved game's body is a real one: a session's save of a 769 x 769 map, unpacked. Every
// figure is the median of several repetitions; after the runs a table gives the speeds, the time
// ratios and the packed sizes of each body. (The packed sizes are counters of each benchmark too.)
#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

#include "Support/BigSavedGame.h"
#include "Support/PackBodies.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 5;
constexpr double kMinSeconds = 0.1; // per repetition

struct Body {
    std::string name;
    PackBody bytes;
    std::vector<uint8_t> lzss; // the packed block, empty when the body does not shrink
    std::vector<uint8_t> zlib;
};

std::vector<Body>& Bodies()
{
    static std::vector<Body> bodies;
    return bodies;
}

void AddBody(const std::string& name, PackBody bytes)
{
    Body body{name, std::move(bytes), {}, {}};
    void* block = nullptr;
    int32_t length = 0;
    if (BlockCodec().PackBlock(body.bytes.data(), int32_t(body.bytes.size()), &block, &length) == kPackOk) {
        body.lzss.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
        ReleaseMemory(block);
    }
    uLongf zlength = compressBound(uLong(body.bytes.size()));
    body.zlib.resize(zlength);
    if (compress2(body.zlib.data(), &zlength, body.bytes.data(), uLong(body.bytes.size()), 1) == Z_OK)
        body.zlib.resize(zlength);
    else
        body.zlib.clear();
    Bodies().push_back(std::move(body));
}

void MakeBodies()
{
    {
        BigSavedGame game;
        AddBody("saved-game", PackBody(game.body.begin(), game.body.end()));
    }
    AddBody("incompressible", RandomBody(2 * 1024 * 1024, 77));
    PackBody randomThenZeros = RandomBody(2 * 1024 * 1024 - 256 * 1024, 78);
    randomThenZeros.insert(randomThenZeros.end(), 256 * 1024, 0);
    AddBody("random-then-zeros", std::move(randomThenZeros));
    AddBody("alpha-plane", AlphaPlaneBody(1024, 1024));
    for (size_t size : {48u, 64u, 256u, 1024u, 4096u})
        AddBody("message-" + std::to_string(size), MessageBody(size, uint32_t(size)));
}

void SetSizes(benchmark::State& state, const Body& body, size_t packed)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.bytes.size()));
    state.counters["body"] = double(body.bytes.size());
    if (packed > 0) {
        state.counters["packed"] = double(packed);
        state.counters["packed/body"] = double(packed) / double(body.bytes.size());
    }
}

void Memcpy(benchmark::State& state, const Body& body)
{
    std::vector<uint8_t> copy(body.bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), body.bytes.data(), body.bytes.size());
        benchmark::ClobberMemory();
    }
    SetSizes(state, body, 0);
}

// A body that does not shrink ends with kPackTooLong, which is what the sender then sees.
void PackLzss(benchmark::State& state, const Body& body)
{
    const BlockCodec codec;
    const int32_t expected = body.lzss.empty() ? kPackTooLong : kPackOk;
    for (auto _ : state) {
        void* block = nullptr;
        int32_t length = 0;
        if (codec.PackBlock(body.bytes.data(), int32_t(body.bytes.size()), &block, &length) != expected) {
            state.SkipWithError("packing gave another result");
            break;
        }
        ReleaseMemory(block);
    }
    SetSizes(state, body, body.lzss.size());
}

// The run-length method, which no caller packs with, for comparison on the saved-game body.
void PackRunLength(benchmark::State& state, const Body& body)
{
    const BlockCodec codec(kPackMethodRunLength);
    for (auto _ : state) {
        void* block = nullptr;
        int32_t length = 0;
        if (codec.PackBlock(body.bytes.data(), int32_t(body.bytes.size()), &block, &length) != kPackOk) {
            state.SkipWithError("packing failed");
            break;
        }
        ReleaseMemory(block);
    }
    SetSizes(state, body, 0);
}

void UnpackLzss(benchmark::State& state, const Body& body)
{
    const BlockCodec codec;
    for (auto _ : state) {
        void* data = nullptr;
        int32_t length = 0;
        if (codec.UnpackBlock(body.lzss.data(), int32_t(body.lzss.size()), 0, &data, &length) != kPackOk ||
            length != int32_t(body.bytes.size())) {
            state.SkipWithError("unpacking failed");
            break;
        }
        ReleaseMemory(data);
    }
    SetSizes(state, body, body.lzss.size());
}

void ZlibDeflate(benchmark::State& state, const Body& body)
{
    std::vector<uint8_t> out(compressBound(uLong(body.bytes.size())));
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        if (compress2(out.data(), &length, body.bytes.data(), uLong(body.bytes.size()), 1) != Z_OK) {
            state.SkipWithError("deflate failed");
            break;
        }
    }
    SetSizes(state, body, body.zlib.size());
}

void ZlibInflate(benchmark::State& state, const Body& body)
{
    std::vector<uint8_t> out(body.bytes.size());
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        if (uncompress(out.data(), &length, body.zlib.data(), uLong(body.zlib.size())) != Z_OK) {
            state.SkipWithError("inflate failed");
            break;
        }
    }
    SetSizes(state, body, body.zlib.size());
}

using BodyBenchmark = void (*)(benchmark::State&, const Body&);

void Register(const char* what, BodyBenchmark run, const Body& body)
{
    benchmark::RegisterBenchmark((std::string(what) + "/" + body.name).c_str(), run, body)
        ->Repetitions(kRepetitions)
        ->MinTime(kMinSeconds)
        ->ReportAggregatesOnly(true);
}

void RegisterAll()
{
    for (const Body& body : Bodies()) {
        Register("Memcpy", Memcpy, body);
        Register("PackLzss", PackLzss, body);
        if (!body.lzss.empty())
            Register("UnpackLzss", UnpackLzss, body);
        Register("ZlibDeflate1", ZlibDeflate, body);
        Register("ZlibInflate", ZlibInflate, body);
    }
    Register("PackRunLength", PackRunLength, Bodies().front());
}

// Keeps the median time per iteration of each benchmark for the table printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration, 0 when the benchmark did not run.
    double Seconds(const char* what, const Body& body) const
    {
        auto found = seconds.find(std::string(what) + "/" + body.name);
        return found == seconds.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> seconds;
};

std::string Speed(double seconds, const Body& body)
{
    char text[32];
    if (seconds <= 0)
        return "-";
    std::snprintf(text, sizeof text, "%.0f", double(body.bytes.size()) / seconds / 1e6);
    return text;
}

std::string Ratio(double a, double b)
{
    char text[32];
    if (a <= 0 || b <= 0)
        return "-";
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

void PrintTable(const MedianReporter& reporter)
{
    std::printf("\nBlock codec, LZSS against zlib and memcpy (medians of %d; MB/s of the body; pack time /\n"
                "zlib level 1 time, below 1 is faster; unpack speed / inflate speed, above 1 is faster):\n",
                kRepetitions);
    std::printf("%-18s %8s %8s %8s %8s %7s %8s %8s %7s %8s %8s\n", "body", "bytes", "LZSS", "zlib 1",
                "pack", "/zlib1", "zlib 1", "unpack", "/infl", "inflate", "memcpy");
    std::printf("%-18s %8s %8s %8s %8s %7s %8s %8s %7s %8s %8s\n", "", "", "/body", "/body", "MB/s", "time",
                "MB/s", "MB/s", "speed", "MB/s", "MB/s");
    for (const Body& body : Bodies()) {
        const double pack = reporter.Seconds("PackLzss", body);
        const double unpack = reporter.Seconds("UnpackLzss", body);
        const double deflate = reporter.Seconds("ZlibDeflate1", body);
        const double inflate = reporter.Seconds("ZlibInflate", body);
        const double size = double(body.bytes.size());
        char lzss[16] = "no gain";
        if (!body.lzss.empty())
            std::snprintf(lzss, sizeof lzss, "%.3f", double(body.lzss.size()) / size);
        std::printf("%-18s %8zu %8s %8.3f %8s %7s %8s %8s %7s %8s %8s\n", body.name.c_str(), body.bytes.size(),
                    lzss, double(body.zlib.size()) / size, Speed(pack, body).c_str(), Ratio(pack, deflate).c_str(),
                    Speed(deflate, body).c_str(), Speed(unpack, body).c_str(), Ratio(inflate, unpack).c_str(),
                    Speed(inflate, body).c_str(), Speed(reporter.Seconds("Memcpy", body), body).c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The repetitions of all benchmarks run in random order, so that a machine busy for a while
    // slows the codec and zlib alike and the ratios hold (a flag on the command line still wins).
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    MakeBodies();
    RegisterAll();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintTable(reporter);
    const Body& savedGame = Bodies().front();
    std::printf("Run-length pack time / LZSS pack time on the %s body: %s\n", savedGame.name.c_str(),
                Ratio(reporter.Seconds("PackRunLength", savedGame), reporter.Seconds("PackLzss", savedGame)).c_str());
    return 0;
}
