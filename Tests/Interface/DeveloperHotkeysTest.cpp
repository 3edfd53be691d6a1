// The developer's placing commands: they work only with the developer option, ask for a model file
// of "data\3d", and what they placed is gone once the game session is torn down.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/DeveloperHotkeys.h"
#include "Interface/Hotkeys.h"
#include "Interface/SettingsHost.h"
#include "Support/HotkeyTexts.h"
#include "Support/SessionFixture.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <strings.h>

namespace {

// The application's developer overrides, recorded.
class OverrideHost : public SettingsHost {
public:
    int32_t IsWeatherOverridden() override { return weatherOverridden; }
    // Both arguments go into one number, on * 1000 + level: switching on with level 2 would be
    // noted as 1002, and switching off with level 0 is noted as 0.
    void SetWeatherOverride(int32_t on, int32_t level) override { weatherCalls.push_back(on * 1000 + level); }
    void SetTimeOverride(int32_t on, int32_t hour) override { timeCalls.push_back(on * 1000 + hour); }
    int32_t weatherOverridden = 0;
    std::vector<int32_t> weatherCalls, timeCalls;
};

// Windows virtual key codes, which the key events carry as their value.
constexpr int32_t kPadMultiply = 0x6A, kPadAdd = 0x6B, kPadSubtract = 0x6D, kPadDivide = 0x6F, kSlash = 0xBF;

SessionOptions WithModels()
{
    SessionOptions options;
    options.texts = HotkeyBindingTexts();
    options.content = [](const TempFolder& folder) {
        // The files differ in the case of their extension, and one is no model at all. They hold a
        // single letter, because the tests go by their names.
        folder.Write("data/3d/Windmill_a.3dv", "x");
        folder.Write("data/3d/barn.3DV", "x");
        folder.Write("data/3d/readme.txt", "x");
    };
    return options;
}

// Hotkeys work through global objects, so each test builds the input manager, window manager and
// cursor beside the session and takes them down again. A test sends keys with Key or CtrlKey and
// reads the effect from the session's dialog, the session block or the world.
class DeveloperHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithModels());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        // The actions are registered before Hotkeys::Init, and TearDown clears them only after
        // Hotkeys::Shutdown.
        AddDeveloperHotkeyActions();
        Hotkeys::Init(0);
    }
    void TearDown() override
    {
        // Placed objects go first, while the session and the global managers still exist.
        ReleaseDeveloperObjects();
        Hotkeys::Shutdown();
        Hotkeys::ClearActions();
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
    }
    static int32_t CtrlKey(int32_t key) { return Key(key, kFlagCtrl); }
    static int32_t Key(int32_t key, uint32_t flags = 0)
    {
        // The event goes straight to the dispatcher and not through the input queue, so the result
        // is the hotkeys' own answer: kEventConsumed when an action took the key, kEventPassOn
        // when none did.
        UIEvent event = UIEvent::Make(kEventKeyDown, 0, key, 0, 0);
        event.flags = flags;
        return Hotkeys::Dispatch(event);
    }
    std::unique_ptr<SessionFixture> session;
};

TEST_F(DeveloperHotkeysTest, WithoutTheDeveloperOptionThePlacingKeysPassOn)
{
    // Passing on is not enough, as the key could still have opened the model list. The dialog must
    // not have been shown at all.
    for (int32_t key : {'1', '3'}) {
        EXPECT_EQ(CtrlKey(key), 1) << char(key);
        EXPECT_EQ(session->Dialog().shownCount, 0);
    }
    EXPECT_EQ(CountDeveloperObjects(), 0);
}

TEST_F(DeveloperHotkeysTest, TheModelListHoldsTheModelFilesSortedAndTheChoiceNamesThePath)
{
    session->SetOption(GameOption::kDeveloperHotkeys, 1);
    EXPECT_EQ(CtrlKey('3'), 0);
    const std::vector<std::string> items = session->Dialog().lastItems;
    // The order ignores letter case, so "barn.3DV" comes before "Windmill_a.3dv". A plain
    // comparison of bytes would put the capital W first.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    EXPECT_NE(std::find(items.begin(), items.end(), "barn.3DV"), items.end()) << "the extension's case is ignored";
    EXPECT_NE(std::find(items.begin(), items.end(), "Windmill_a.3dv"), items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), "readme.txt"), items.end());
    EXPECT_EQ(CountDeveloperObjects(), 1);

    // A second placement replaces the first.
    EXPECT_EQ(CtrlKey('3'), 0);
    EXPECT_EQ(CountDeveloperObjects(), 1);

    session->Dialog().answer = kDialogButtonClosed;
    // The object from before is released first. Otherwise a count of 1 could not tell a kept
    // object from a newly placed one.
    ReleaseDeveloperObjects();
    EXPECT_EQ(CtrlKey('3'), 0);
    EXPECT_EQ(CountDeveloperObjects(), 0) << "nothing is placed when the list is cancelled";
}

TEST_F(DeveloperHotkeysTest, TheSessionsTearDownReleasesWhatWasPlaced)
{
    // Nothing is placed in this test. It watches the host's counter, which has to rise by exactly
    // one when the session is destroyed.
    const int32_t before = session->Host().placedObjectReleases;
    session->Session().Destroy();
    EXPECT_EQ(session->Host().placedObjectReleases, before + 1);
}

TEST_F(DeveloperHotkeysTest, NamesOfAChosenPath)
{
    struct Case {
        const char* path;
        char end;
        const char* stem;
    };
    // The stem starts after the last backslash and stops at the given character. Without that
    // character the whole file name stays, as with "barn.3dv" and '_'. In "a\b.c\d" the dot
    // belongs to a folder and must not cut anything.
    for (const Case& c : {Case{"data\\3d\\Windmill_a.3dv", '.', "Windmill_a"}, Case{"data\\3d\\Windmill_a.3dv", '_', "Windmill"},
                          Case{"barn.3dv", '_', "barn.3dv"}, Case{"a\\b.c\\d", '.', "d"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathStem(c.path, c.end), c.stem);
    }
}

TEST_F(DeveloperHotkeysTest, PlacedModelsGoFortyApartAlongTheDiagonal)
{
    float x1, z1, x2, z2, x3, z3;
    PlacedModelPoint(1, 64, 48, x1, z1);
    PlacedModelPoint(2, 64, 48, x2, z2);
    PlacedModelPoint(3, 64, 48, x3, z3);
    // The base point is half the width and half the height plus five, in cells of 92: 64 / 2 = 32
    // and 48 / 2 + 5 = 29. Each model then adds 40 on both axes, so the first one stands at x =
    // 2984 and z = 2708.
    EXPECT_FLOAT_EQ(x1, 40.0f + 32.0f * 92.0f);
    EXPECT_FLOAT_EQ(z1, 40.0f + 29.0f * 92.0f) << "five cells beyond half the height";
    EXPECT_FLOAT_EQ(x2 - x1, 40.0f);
    EXPECT_FLOAT_EQ(z3 - z2, 40.0f);
}

} // namespace

namespace {

TEST_F(DeveloperHotkeysTest, WithoutTheDeveloperOptionOnlyTheFrameRateKeyActs)
{
    struct Case {
        int32_t key;
        uint32_t flags;
    };
    // Taken before any key is sent, so that a key which passes on but still has an effect is
    // caught by the comparison below.
    const float offset = session->Session().block.sunOffset;
    const int32_t detail = gptWorld->Settings().lodInformation;
    for (const Case& c : {Case{kPadDivide, 0}, Case{'W', kFlagLeftShift}, Case{'L', kFlagLeftShift}, Case{'G', kFlagCtrl},
                          Case{'P', kFlagCtrl}, Case{kPadAdd, 0}, Case{kPadSubtract, 0}, Case{kPadMultiply, 0}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Key(c.key, c.flags), kEventPassOn);
    }
    const float after = session->Session().block.sunOffset;
    EXPECT_EQ(after, offset);
    EXPECT_EQ(gptWorld->Settings().lodInformation, detail);
    EXPECT_EQ(gptWorld->frameRateMonitor, 0);
    EXPECT_EQ(Key(kSlash), kEventConsumed);
    EXPECT_EQ(gptWorld->frameRateMonitor, 1);
    EXPECT_EQ(gptWorld->Settings().simpleFrameRateMonitor, 1) << "the simple display";
}

TEST_F(DeveloperHotkeysTest, TheFrameRateAndDetailInfoKeysToggleTheWorldsDisplays)
{
    session->SetOption(GameOption::kDeveloperHotkeys, 1);
    // Writing a file creates the configuration folder, so that engine.cfg has a place to go when
    // the key saves the settings.
    session->Folder().Write("data/configuration/keep", "");
    EXPECT_EQ(Key(kPadDivide), kEventConsumed);
    EXPECT_EQ(gptWorld->frameRateMonitor, 1);
    EXPECT_EQ(gptWorld->Settings().simpleFrameRateMonitor, 0) << "the full display";
    EXPECT_TRUE(session->Folder().Exists("data/configuration/engine.cfg"));
    // Both keys switch the same monitor, so the slash turns off what the pad key turned on. They
    // differ only in the display they choose.
    Key(kSlash);
    EXPECT_EQ(gptWorld->frameRateMonitor, 0);
    // The level goes down by one until it is 0, and from 0 it goes to 1. Pressed repeatedly from
    // 2, the key gives 1, 0, 1, 0 and does not return to 2.
    for (const auto& [from, to] : {std::pair{2, 1}, std::pair{1, 0}, std::pair{0, 1}}) {
        gptWorld->Settings().lodInformation = from;
        Key(kPadMultiply);
        EXPECT_EQ(gptWorld->Settings().lodInformation, to) << from;
    }
}

TEST_F(DeveloperHotkeysTest, TheTimeAndWeatherKeysActInASinglePlayerGameOnly)
{
    OverrideHost host;
    // The host is a local of this test, so the global pointer has to be reset before the function
    // ends, or it would point at a dead object.
    SetSettingsHost(&host);
    session->SetOption(GameOption::kDeveloperHotkeys, 1);
    GameSession& game = session->Session();
    auto sun = [&] {
        const float offset = game.block.sunOffset; // copied out of the packed block
        return offset;
    };
    game.block.sunOffset = 1.0f;
    // Each press moves the offset by half: 1.0 up to 1.5, then twice down to 0.5. All three
    // presses also reach the host, each noted as 0, which is an override switched off with hour 0.
    Key(kPadAdd);
    EXPECT_FLOAT_EQ(sun(), 1.5f);
    Key(kPadSubtract);
    Key(kPadSubtract);
    EXPECT_FLOAT_EQ(sun(), 0.5f);
    EXPECT_EQ(host.timeCalls, (std::vector<int32_t>{0, 0, 0})) << "the override is cleared each time";

    struct Case {
        const char* what;
        int32_t level;
        int32_t overridden;
        bool forced;
    };
    // The key reaches the host when the level is 0 or an override is in force. Rain at level 2
    // without an override is left alone, so no call is expected then. The 0 expected otherwise
    // means on = 0 and level = 0.
    for (const Case& c : {Case{"clear weather", 0, 0, true}, Case{"rain, no override", 2, 0, false},
                          Case{"rain under the override", 2, 1, true}}) {
        SCOPED_TRACE(c.what);
        host.weatherCalls.clear();
        host.weatherOverridden = c.overridden;
        game.block.weatherLevel = c.level;
        Key('W', kFlagLeftShift);
        EXPECT_EQ(host.weatherCalls, c.forced ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    }

    for (const auto& [key, what] : {std::pair{'P', "the flyable airplane"}, std::pair{'G', "the goose flock"}}) {
        SCOPED_TRACE(what);
        // Cleared before each key, so that the kind found afterwards was set by this key and not
        // by the one before.
        game.block.selectedKind = 0;
        EXPECT_EQ(CtrlKey(key), kEventConsumed);
        const int32_t kind = game.block.selectedKind;
        EXPECT_EQ(kind, 3) << "selected as a flying object";
    }

    session->AddPlayer(0, 1);
    session->AddPlayer(0, 1);
    // The checks below rest on more than one human player being in the game, so the test stops
    // here if the players added do not count as human.
    ASSERT_GT(CountHumanPlayers(), 1);
    game.block.selectedKind = 0;
    CtrlKey('P');
    const int32_t kind = game.block.selectedKind;
    EXPECT_EQ(kind, 0) << "no airplane in a game of several players";
    host.weatherCalls.clear();
    // Level 0 is the case in which the key called the host above, so the missing call can only
    // come from the number of players.
    game.block.weatherLevel = 0;
    Key(kPadAdd);
    Key('W', kFlagLeftShift);
    EXPECT_FLOAT_EQ(sun(), 0.5f);
    EXPECT_TRUE(host.weatherCalls.empty());
    SetSettingsHost(nullptr);
}

} // namespace
