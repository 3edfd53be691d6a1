// The whole program under random input: on a copy of the assembled game folder, headless in a
// child process, it walks to a started game as a player would (the intro skipped, the demo start
// window closed, Play, Scenario, Start) and is then fed random clicks, drags, wheel turns and key
// presses from a seed, a few at a frame, for a fixed number of events. Every way out of the program
// is left out: nothing sends the window system's quit, and whenever the program shows the setup
// screen again the driver walks back into a game instead of clicking at random there (its Quit
// button and its web links lead out). A seed passes when the program was still running at the
// end, then quit in order, and wrote no sanitizer report and no fatal error.
//
// Three seeds run in `make test`. For a soak outside CI, VELMORA_RANDOM_INPUT_SEEDS names the
// seeds ("1-20" or "4,9,12") and VELMORA_RANDOM_INPUT_EVENTS the events of each, for a run of the
// test program itself (build/test/Tests/test_app --gtest_filter='Seeds/RandomInputTest.*').
#include "App/Application.h"
#include "Interface/DemoWindows.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/TempFolder.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kScreenGame = 1, kScreenSetup = 2, kScreenIntro = 3;
constexpr int32_t kDefaultEvents = 2000;
constexpr int32_t kMostEventsAFrame = 4;

// The keys a player may press: letters, digits, the arrows and their modifiers, Esc, Enter, Space,
// Tab, Backspace, the function keys, the keypad's signs.
constexpr int32_t kKeys[] = {'A',  'B',  'C',  'D',  'E',  'G',  'L',  'M',  'P',  'Q',  'R',  'S',  'T',  'W',
                             'X',  'Z',  '0',  '1',  '2',  '3',  '4',  '5',  '9',  0x25, 0x26, 0x27, 0x28, 0x10,
                             0x11, 0x1B, 0x0D, 0x20, 0x09, 0x08, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77,
                             0x6B, 0x6D, 0x21, 0x22, 0x24, 0x23, 0x2E};

// The driver's state in the child.
struct Driver {
    std::mt19937 random;
    int32_t eventsLeft = 0;
    int32_t step = 0;   // the walk to a game: 0 intro, 1 setup, 2 play page, 3 scenario page, 4 random
    int32_t frames = 0; // frames spent in the step
    bool buttonHeld = false;
    int32_t heldButton = 0;
    std::string folder;
    FILE* log = nullptr;
};
Driver gDriver;

void Note(const char* text)
{
    if (gDriver.log) {
        std::fprintf(gDriver.log, "%s\n", text);
        std::fflush(gDriver.log);
    }
}

int32_t Pick(int32_t lowest, int32_t highest)
{
    return std::uniform_int_distribution<int32_t>(lowest, highest)(gDriver.random);
}

void Next(int32_t step)
{
    gDriver.step = step;
    gDriver.frames = 0;
}

void PressKey(int32_t key)
{
    PlatformQueueKey(true, key, 0);
    PlatformQueueKey(false, key, 0);
}

// One random event: a move, a click or a drag step of a button, a wheel turn or a key.
void RandomEvent(Driver& d)
{
    const int32_t width = GfxFrameWidth(), height = GfxFrameHeight();
    const int32_t x = Pick(0, width - 1), y = Pick(0, height - 1);
    const int32_t kind = Pick(0, 99);
    if (d.buttonHeld) {
        // A drag goes on for a while, then ends where the pointer is.
        PlatformQueuePointerMotion(x, y, Pick(-40, 40), Pick(-40, 40));
        if (kind < 30) {
            PlatformQueueButton(false, d.heldButton, x, y);
            d.buttonHeld = false;
        }
        return;
    }
    if (kind < 25) {
        PlatformQueuePointerMotion(x, y, 0, 0);
    } else if (kind < 55) {
        const int32_t button = kind < 50 ? kPlatformButtonLeft : kPlatformButtonRight;
        PlatformQueuePointerMotion(x, y, 0, 0);
        PlatformQueueButton(true, button, x, y);
        PlatformQueueButton(false, button, x, y);
    } else if (kind < 65) {
        d.heldButton = kind < 60 ? kPlatformButtonRight : kPlatformButtonLeft;
        PlatformQueuePointerMotion(x, y, 0, 0);
        PlatformQueueButton(true, d.heldButton, x, y);
        d.buttonHeld = true;
    } else if (kind < 75) {
        PlatformQueueWheel(Pick(-3, 3));
    } else {
        const int32_t key = kKeys[Pick(0, int32_t(sizeof kKeys / sizeof kKeys[0]) - 1)];
        if (kind < 80) {
            // Held with Shift, as the camera's turn keys are.
            PlatformQueueKey(true, 0x10, kPlatformModLeftShift);
            PlatformQueueKey(true, key, kPlatformModLeftShift);
            PlatformQueueKey(false, key, kPlatformModLeftShift);
            PlatformQueueKey(false, 0x10, 0);
        } else {
            PressKey(key);
        }
    }
    --d.eventsLeft;
}

// The walk into a game, by what the program shows; random input once a game runs.
void DriveFrame()
{
    Driver& d = gDriver;
    ++d.frames;
    if (!gptApplication)
        return;
    const int32_t screen = gptApplication->currentScreen;
    if (d.eventsLeft <= 0) {
        if (d.buttonHeld) {
            PlatformQueueButton(false, d.heldButton, 0, 0);
            d.buttonHeld = false;
        }
        if (d.step != 5) {
            Note("done");
            PlatformQueueWindowEvent(PlatformEventKind::Quit);
            Next(5);
        }
        return;
    }
    if (IsDemoStartScreenOpen()) {
        if (d.frames >= 3) {
            PressKey(0x1B);
            d.frames = 0;
        }
        return;
    }
    // Back on the setup screen (or anywhere but the game): walk into a game again.
    if (d.step == 4 && screen != kScreenGame) {
        if (d.buttonHeld) {
            PlatformQueueButton(false, d.heldButton, 0, 0);
            d.buttonHeld = false;
        }
        Note("left the game; walking back");
        Next(screen == kScreenSetup ? 1 : 0);
    }
    switch (d.step) {
    case 0: // the intro (or another front-end screen): a key moves on
        if (screen == kScreenSetup) {
            Next(1);
        } else if ((screen == kScreenIntro || screen != kScreenGame) && d.frames >= 5 && d.frames % 5 == 0) {
            PressKey(0x1B);
        } else if (screen == kScreenGame) {
            Next(4);
        }
        break;
    case 1:
        if (screen == kScreenGame) {
            Next(4);
        } else if (screen == kScreenSetup && d.frames >= 5) {
            // The play page from the first; Back from any other page leads towards it.
            if (SetupPage() == 1)
                ClickControl(3101);
            else if (SetupPage() == 2)
                ClickControl(3202);
            else if (SetupPage() == 3)
                ClickControl(3318);
            else
                PressKey(0x1B);
            d.frames = 0;
        } else if (screen != kScreenSetup && d.frames >= 200) {
            Next(0);
        }
        break;
    case 4:
        if (d.frames == 1)
            Note("in game");
        for (int32_t n = Pick(1, kMostEventsAFrame); n > 0 && d.eventsLeft > 0; --n)
            RandomEvent(d);
        break;
    default:
        break;
    }
}

[[noreturn]] void RunChild(const std::string& folder, uint32_t seed, int32_t events)
{
    // The sanitizers' reports and the fatal error's message go to a file the test reads.
    if (FILE* errors = std::freopen((folder + "/stderr.txt").c_str(), "w", stderr))
        (void)errors;
    gDriver.random.seed(seed);
    gDriver.eventsLeft = events;
    gDriver.folder = folder;
    gDriver.log = std::fopen((folder + "/random.txt").c_str(), "w");
    RunProgramInChild(folder, 1500, DriveFrame); // 1500 s: a program that hangs ends the child
}

// The seeds of the run: three in CI, or those VELMORA_RANDOM_INPUT_SEEDS names ("1-20", "4,9").
std::vector<uint32_t> Seeds()
{
    std::vector<uint32_t> seeds;
    const char* text = std::getenv("VELMORA_RANDOM_INPUT_SEEDS");
    std::string list = text && *text ? text : "1-3";
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string part = list.substr(start, end - start);
        const size_t dash = part.find('-');
        const unsigned long first = std::strtoul(part.c_str(), nullptr, 10);
        const unsigned long last = dash == std::string::npos ? first : std::strtoul(part.c_str() + dash + 1, nullptr, 10);
        for (unsigned long seed = first; seed <= last && seeds.size() < 10000; ++seed)
            seeds.push_back(uint32_t(seed));
        start = end + 1;
    }
    return seeds;
}

int32_t EventsPerSeed()
{
    const char* text = std::getenv("VELMORA_RANDOM_INPUT_EVENTS");
    const long events = text ? std::strtol(text, nullptr, 10) : 0;
    return events > 0 ? int32_t(events) : kDefaultEvents;
}

class RandomInputTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomInputTest, TheProgramKeepsRunningUnderRandomInputInAGame)
{
    const uint32_t seed = GetParam();
    const int32_t events = EventsPerSeed();

    TempFolder copy(false);
    CopyGameFolder(copy);
    const int32_t status = RunChildToItsEnd([&] { RunChild(copy.Path(), seed, events); });
    const std::string log = copy.Read("random.txt");
    const std::string errors = copy.Read("stderr.txt");
    const std::string replay = "replay with VELMORA_RANDOM_INPUT_SEEDS=" + std::to_string(seed) +
                               " VELMORA_RANDOM_INPUT_EVENTS=" + std::to_string(events);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "seed " << seed << " ended the program (status " << status << "); " << replay << "\n"
        << errors << "\n" << log;
    EXPECT_NE(log.find("in game"), std::string::npos) << "seed " << seed << " never reached a game\n" << log;
    EXPECT_NE(log.find("done"), std::string::npos) << "seed " << seed << " stopped early; " << replay << "\n" << log;
    for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer", "Fatal Error"})
        EXPECT_EQ(errors.find(report), std::string::npos)
            << "seed " << seed << " wrote a report; " << replay << "\n" << errors;
}

// One test a seed: the three of CI, or the soak's list (run the test program with the settings).
INSTANTIATE_TEST_SUITE_P(Seeds, RandomInputTest, ::testing::ValuesIn(Seeds()));

} // namespace
