// Three machines in lock-step on the four-seat sample map, each a child process with its own world
// and game folder, on 127.0.0.1 to .3: every one sends commands of a fixed seed of its own (shares,
// finance, track near its own town, and on the host the speed) for two game months, while the
// host grows the towns, and writes a line at every day tick, with the sync checksums and CRC-32s
// of its saved companies, players, map, track and buildings. No line may differ; with the
// host killed mid-game the earliest joiner takes over, the survivors agree with each other and
// with the dead host up to its last line, and the dead host's player goes to the computer at one
// tick everywhere.
#include "App/AppSessionHost.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "Network/SessionRecords.h"
#include "Economy/BuildingDB.h"
#include "Platform/Os/Os.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Support/FreePort.h"
#include "Support/GameStateLine.h"
#include "Support/LoopbackTransport.h"
#include "Support/SessionFixture.h"
#include "Support/TempFolder.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kPeers = 3;
constexpr int32_t kDay = 1440;
constexpr int32_t kRunDays = 61;
const char* const kNames[kPeers] = {"Hana", "Rex", "Cleo"};
const char* const kCompanyNames[kPeers] = {"Hana Rail", "Rex Lines", "Cleo Express"};

struct Plan {
    int32_t n = 1; // 127.0.0.n; 1 hosts
    int32_t port = 0;
    std::string folder; // where the peer writes its lines and its marks
};

std::string PathOf(const Plan& plan, const char* what)
{
    return plan.folder + "/" + kNames[plan.n - 1] + "." + what;
}

void Mark(const Plan& plan, const char* what)
{
    std::ofstream(PathOf(plan, what)) << "1\n";
}

struct Peer {
    const Plan* plan = nullptr;
    MultiplayerSession* session = nullptr;
    FILE* lines = nullptr;
};

// At the start of every day tick: what every machine must agree on.
void WriteDayLine(void* context, GameTick tick, const GameDate&)
{
    if (tick != GameTick::Day)
        return;
    const Peer& peer = *static_cast<Peer*>(context);
    std::fputs((GameStateLine(*peer.session) + "\n").c_str(), peer.lines);
    std::fflush(peer.lines);
}

// A fixed-seed stream of the player's commands.
struct Commands {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// The sample map's towns: each machine lays its track near its own.
const float kTowns[kPeers][2] = {{100.0f, 100.0f}, {150.0f, 140.0f}, {60.0f, 170.0f}};

// A drag of a few cells from a point near the machine's town, single track with the default
// options, the eye 600 above the pointer; the area reserves the cells it spans.
STrackRequest TrackDrag(MultiplayerSession& session, Commands& commands, int32_t town, int32_t ownCompany)
{
    STrackRequest r = {};
    r.requester = session.GetTransport()->GetLocalPlayerId();
    r.companyId = uint8_t(ownCompany);
    r.layingMode = kTrackStyleSingle;
    r.startGiven = 1;
    r.startX = kTowns[town][0] + float(int32_t(commands.Next() % 41) - 20) * 0.5f;
    r.startY = kTowns[town][1] + float(int32_t(commands.Next() % 41) - 20) * 0.5f;
    r.startPieceId = -1;
    r.startPickScale = 1.0f;
    r.endX = r.startX + float(3 + commands.Next() % 7);
    r.endY = r.startY + float(int32_t(commands.Next() % 7) - 3);
    r.eyeX = r.endX * TrackGeometry::kCellSize;
    r.eyeHeight = 600.0f;
    r.eyeZ = r.endY * TrackGeometry::kCellSize;
    const float startY = r.startY, endY = r.endY;
    r.area = SCellArea{int32_t(r.startX) - 1, int32_t(r.endX) + 1, int32_t(std::min(startY, endY)) - 1,
                       int32_t(std::max(startY, endY)) + 1};
    const uint8_t options[4] = {0, 2, 2, 1}; // bridge kind, the two readiness levels, overpasses
    std::memcpy(r.layingOptions, options, sizeof options);
    return r;
}

void SendCommand(MultiplayerSession& session, Commands& commands, int32_t ownPlayer, int32_t ownCompany,
                 const std::vector<int32_t>& companies, int32_t town)
{
    const int32_t company = companies[commands.Next() % companies.size()];
    switch (commands.Next() % 6) {
    case 0: {
        const SPlayerCompany buy{ownPlayer, company};
        session.SendToHost(kMessageBuyShares, int32_t(sizeof buy), &buy);
        break;
    }
    case 1: {
        const SPlayerCompany sell{ownPlayer, company};
        session.SendToHost(kMessageSellShares, int32_t(sizeof sell), &sell);
        break;
    }
    case 2: {
        const SIssueBondRequest bond{ownPlayer, ownCompany, 100000, 10, 0.05f};
        session.SendToHost(kMessageIssueBond, int32_t(sizeof bond), &bond);
        break;
    }
    case 3: {
        const SDividendRequest dividend{ownPlayer, ownCompany, float(commands.Next() % 50) / 100.0f};
        session.SendToHost(kMessageSetDividend, int32_t(sizeof dividend), &dividend);
        break;
    }
    case 4: {
        const STrackRequest track = TrackDrag(session, commands, town, ownCompany);
        session.SendToHost(kMessageLayTrack, int32_t(sizeof track), &track);
        break;
    }
    default:
        if (session.IsHost())
            gptGameSession->SetGameSpeed(1 + int32_t(commands.Next() % 5), 1, 0);
        break;
    }
}

bool TickUntil(MultiplayerSession& session, const std::function<bool()>& test, int32_t ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        session.Tick();
        if (test())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The child: one machine of the game, to the end of its two months.
int RunPeer(const Plan& plan)
{
    // Every machine plays the sample map whose four seats are open to humans.
    SessionOptions setup;
    setup.packs = true;
    setup.content = [](const TempFolder& folder) {
        for (const char* sub : {"Data/CargoTypes", "Data/BuildingTypes", "Data/EngineTypes", "Data/3D", "Data/2D", "maps"}) {
            std::filesystem::create_directories(folder.File(sub));
            std::filesystem::copy(std::string(VELMORA_GAME_DIR) + "/" + sub, folder.File(sub),
                                  std::filesystem::copy_options::recursive);
        }
    };
    SessionFixture game(setup);
    // The towns grow to their demand within the month, so that the run sees growth batches.
    game.SetOption(GameOption::kInstantEquilibrium, 1);
    game.Host().fileKind = 1;
    if (game.Session().LoadGameFile("Grey Ridges.gmp", 0, nullptr) != 1)
        return 10;
    game.Host().fileKind = 0;
    // The first three seats are the three machines' players, as the host's start assigns them.
    if (gpdPlayerDB->Count() < kPeers)
        return 11;
    std::vector<int32_t> players, companies;
    for (int32_t i = 0; i < kPeers; ++i) {
        players.push_back(gpdPlayerDB->IdAt(i, 0));
        Player* player = gpdPlayerDB->GetPlayer(players[i]);
        player->human = 1;
        player->cash = 2000000.0;
        CopyTextBounded(player->name, kNames[i], kPlayerNameLength);
        companies.push_back(game.FoundCompany(players[i], 500000, kCompanyNames[i]));
    }
    const int32_t own = plan.n - 1;
    game.Session().SetCurrentPlayer(players[own]);

    AppSessionHost host;
    auto* session = CreateObject<MultiplayerSession>();
    session->SetSessionHost(&host);
    gptMultiplayerSession = session;
    if (session->Start(0, kNames[own]) != 1)
        return 2;
    UseLoopbackSettings(*session->GetTransport(), plan.n, 1000);
    session->GetTransport()->Settings().gamePort = plan.port;
    char hostAddress[] = "127.0.0.1";
    if (plan.n == 1 ? session->Host("Determinism", kNames[own], "") != 1
                    : session->Join(hostAddress, kNames[own], "") != 1)
        return 3;
    if (!TickUntil(*session, [&] { return session->GetTransport()->GetPlayerCount() >= plan.n; }, 20000))
        return 4;
    Mark(plan, "joined");
    if (!TickUntil(*session, [&] { return session->GetTransport()->GetPlayerCount() == kPeers; }, 30000))
        return 5;

    // Every machine has built its world: the host starts the game once all have said so.
    GameMessage loaded;
    loaded.id = kMessageLoaded;
    loaded.flags = kMessageFlagGuaranteed;
    session->Send(loaded);
    if (!TickUntil(*session, [&] { return game.Session().multiplayerStarted != 0; }, 30000))
        return 6;

    Peer peer{&plan, session, std::fopen(PathOf(plan, "lines").c_str(), "w")};
    if (!peer.lines)
        return 7;
    game.Session().SetTickTrace(WriteDayLine, &peer);
    Commands commands{0x9E3779B9u * uint32_t(plan.n)};
    const int32_t end = game.Session().block.minutes + kRunDays * kDay;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    for (int32_t frame = 0; game.Session().block.minutes < end; ++frame) {
        if (std::chrono::steady_clock::now() > deadline)
            return 8;
        game.RunFrames(100, 100);
        if (session->Tick() == 0)
            return 9;
        if (frame % 5 == 0)
            SendCommand(*session, commands, players[own], companies[own], companies, own);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Mark(plan, "done");
    // The others may still need this machine's messages of the last days.
    TickUntil(*session, [] { return false; }, 1500);
    game.Session().SetTickTrace(nullptr, nullptr);
    std::fclose(peer.lines);
    gptMultiplayerSession = nullptr;
    session->Stop();
    DestroyObject(session);
    return 0;
}

pid_t StartPeer(const Plan& plan)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int code = RunPeer(plan);
        std::fflush(nullptr);
        _exit(code);
    }
    return pid;
}

bool WaitForFile(const std::string& path, int32_t ms)
{
    for (int32_t waited = 0; waited < ms; waited += 20) {
        if (std::ifstream(path).good())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int ExitCode(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The three machines, started in join order; the host killed once it wrote `killAfter` lines.
struct GameRun {
    TempFolder folder;
    Plan plans[kPeers];
    pid_t pids[kPeers] = {};
    int codes[kPeers] = {};

    explicit GameRun(int32_t killAfter)
    {
        const int32_t port = FreeUdpPort("127.0.0.1");
        for (int32_t i = 0; i < kPeers; ++i) {
            plans[i] = Plan{i + 1, port, folder.Path()};
            pids[i] = StartPeer(plans[i]);
            EXPECT_TRUE(WaitForFile(PathOf(plans[i], "joined"), 30000)) << kNames[i];
        }
        if (killAfter > 0) {
            const std::string hostLines = PathOf(plans[0], "lines");
            for (int32_t waited = 0; waited < 240000 && int32_t(Lines(hostLines).size()) < killAfter; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            kill(pids[0], SIGKILL);
        }
        for (int32_t i = 0; i < kPeers; ++i)
            codes[i] = ExitCode(pids[i]);
    }
    std::vector<std::string> LinesOf(int32_t i) { return Lines(PathOf(plans[i], "lines")); }
};

} // namespace

TEST(LockStepDeterminismTest, ThreeMachinesAgreeOnEveryDayOfTwoMonths)
{
    GameRun run(0);
    for (int32_t i = 0; i < kPeers; ++i)
        ASSERT_EQ(run.codes[i], 0) << kNames[i];
    const std::vector<std::string> host = run.LinesOf(0);
    ASSERT_GE(host.size(), size_t(kRunDays - 1));
    EXPECT_NE(HoldingsOfLine(host.front()), HoldingsOfLine(host.back())) << "the players traded shares";
    EXPECT_GT(CountOfLine(host.back(), "track"), CountOfLine(host.front(), "track")) << "the players laid track";
    EXPECT_GT(CountOfLine(host.back(), "buildings"), CountOfLine(host.front(), "buildings")) << "the towns grew";
    for (int32_t i = 1; i < kPeers; ++i) {
        const std::vector<std::string> lines = run.LinesOf(i);
        const size_t common = std::min(lines.size(), host.size());
        EXPECT_GE(common, size_t(kRunDays - 1)) << kNames[i];
        for (size_t day = 0; day < common; ++day)
            ASSERT_EQ(lines[day], host[day]) << kNames[i] << " on day " << day;
    }
}

TEST(LockStepDeterminismTest, WithTheHostKilledTheEarliestJoinerTakesOverAndTheSurvivorsAgree)
{
    constexpr int32_t kKillAfter = 25;
    GameRun run(kKillAfter);
    EXPECT_EQ(run.codes[0], 128 + SIGKILL);
    ASSERT_EQ(run.codes[1], 0) << "Rex";
    ASSERT_EQ(run.codes[2], 0) << "Cleo";
    const std::vector<std::string> dead = run.LinesOf(0);
    const std::vector<std::string> rex = run.LinesOf(1);
    const std::vector<std::string> cleo = run.LinesOf(2);
    ASSERT_GE(dead.size(), size_t(kKillAfter));
    const size_t common = std::min(rex.size(), cleo.size());
    EXPECT_GE(common, size_t(kRunDays - 1));
    for (size_t day = 0; day < common; ++day)
        ASSERT_EQ(rex[day], cleo[day]) << "day " << day;
    for (size_t day = 0; day < dead.size() && day < common; ++day)
        ASSERT_EQ(rex[day], dead[day]) << "the dead host's day " << day;
    // Hana's player (seat 0) is a computer player by the end, the same day on both survivors; the
    // other two stay human.
    ASSERT_FALSE(rex.empty());
    const int32_t before = HumansOfLine(rex.front());
    ASSERT_EQ(__builtin_popcount(unsigned(before)), kPeers) << rex.front();
    EXPECT_EQ(HumansOfLine(rex.back()), before & (before - 1)) << rex.back();
}
