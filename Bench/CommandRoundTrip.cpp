// A tick's command round trip: four multiplayer sessions on 127.0.0.1 to 127.0.0.4, a request sent
// with SendToHost on a client until the host's perform message has reached the lock-step queue on
// all four (its sequence asked for and given, the request sent in the host's order, accepted and
// broadcast). Reported: the median and 99th percentile in microseconds, and their ratio to one
// guaranteed ping-pong between two bare transports on the same loopback (its median, and its 99th
// percentile for the 99th).
#include "Support/HeadlessDrivers.h"
#include "Support/LoopbackTransport.h"
#include "Support/SessionMesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kRequest = 200;
constexpr int32_t kPerform = 201;
constexpr int32_t kRounds = 400;

struct Round {
    int32_t number = 0;
    int32_t performed = 0;
};

int32_t AcceptRequest(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    GameMessage perform;
    perform.id = kPerform;
    perform.length = message.length;
    perform.data = message.payload;
    perform.flags = kMessageFlagGuaranteed | kMessageFlagStamp;
    session.Send(perform);
    return 1;
}

int32_t CountPerform(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void* context)
{
    auto* round = static_cast<Round*>(context);
    int32_t number = -1;
    if (message.length == 4)
        std::memcpy(&number, message.payload, 4);
    if (number == round->number)
        ++round->performed;
    return 1;
}

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[at];
}

// Takes the bare transport's records; true when one of the id came.
bool Took(NetTransport& transport, int32_t id)
{
    bool seen = false;
    DrainRecords(transport, [&](const NetReceiveRecord& record) { seen = seen || (record.kind == 0 && record.header[9] == id); });
    return seen;
}

std::vector<double> PingPongs(int32_t count)
{
    SessionMesh mesh;
    RawPeer& host = mesh.HostRaw(1, "Pia");
    RawPeer& client = mesh.AddRaw(2, "Pol");
    std::vector<double> times;
    if (!mesh.JoinRaw(client))
        return times;
    for (int32_t i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        client.Send(7, "ping", "Pia");
        while (!Took(*host.transport, 7)) {
        }
        host.Send(8, "pong", "Pol");
        while (!Took(*client.transport, 8)) {
        }
        times.push_back(Microseconds(std::chrono::steady_clock::now() - start));
    }
    return times;
}

void BM_CommandRoundTrip(benchmark::State& state)
{
    UseHeadlessDrivers();
    Round round;
    std::vector<double> times;
    std::vector<double> pings;
    for (auto _ : state) {
        SessionMesh mesh;
        const bool started = mesh.Start({"Anna", "Bert", "Cleo", "Dora"}, [&round](SessionPeer& peer) {
            peer.host.registerHandlers = [&round, &peer](MultiplayerSession& session) {
                if (peer.n == 1)
                    session.RegisterHandler(kRequest, AcceptRequest);
                session.RegisterHandler(kPerform, CountPerform, &round);
            };
        });
        if (!started) {
            state.SkipWithError("the four sessions did not meet");
            return;
        }
        for (int32_t i = 0; i < kRounds; ++i) {
            round.number = i;
            round.performed = 0;
            const auto start = std::chrono::steady_clock::now();
            mesh[1].session->SendToHost(kRequest, 4, &i);
            while (round.performed < 4)
                for (size_t p = 0; p < mesh.Size(); ++p)
                    mesh[p].session->Tick();
            times.push_back(Microseconds(std::chrono::steady_clock::now() - start));
        }
        pings = PingPongs(kRounds);
    }
    if (times.empty() || pings.empty()) {
        state.SkipWithError("no round trips measured");
        return;
    }
    const double median = Percentile(times, 0.5);
    const double p99 = Percentile(times, 0.99);
    const double pingMedian = Percentile(pings, 0.5);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["pingpong_median_us"] = pingMedian;
    state.counters["pingpong_p99_us"] = Percentile(pings, 0.99);
    state.counters["median_per_pingpong"] = median / pingMedian;
    state.counters["p99_per_pingpong"] = p99 / pingMedian;
    state.counters["p99_per_pingpong_p99"] = p99 / Percentile(pings, 0.99);
}
BENCHMARK(BM_CommandRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
