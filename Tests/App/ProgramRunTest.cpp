// The program started as a process: it runs its main loop headless and shuts down in order when it
// is asked to quit.
#include "App/DetailLevels.h"
#include "Support/EngineContent.h"
#include "Support/LanguageFixture.h"
#include "Support/ProgramProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(ProgramRunTest, RunsHeadlessAndQuitsCleanly)
{
    TempFolder folder(false);
    WriteLanguageFile(folder, {{1470, "Issue Bonds"}, {3867, "File error opening '%1'"}});
    WriteEngineContent(folder);
    // The settings files are written at start, once the engine is up.
    const ProgramRun run = RunProgramUntil(folder.Path(), "-L", [&] {
        return folder.Read("data/configuration/engine.cfg").size() == 980u;
    });
    EXPECT_TRUE(run.ready);
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    for (const char* made : {"data/configuration", "data/log", "hotkeys", "ScreenShots", "Saved Games"})
        EXPECT_TRUE(folder.Exists(made)) << made;
}

int32_t IntAt(const std::string& bytes, size_t offset)
{
    int32_t value = 0;
    if (bytes.size() >= offset + 4)
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TEST(ProgramRunTest, AFirstStartWritesBothSettingsFiles)
{
    TempFolder folder(false);
    WriteLanguageFile(folder, {{3867, "File error opening '%1'"}});
    WriteEngineContent(folder);
    const ProgramRun run = RunProgramUntil(folder.Path(), "-L", [&] {
        return folder.Read("data/configuration/game.cfg").size() == 1169u &&
               folder.Read("data/configuration/engine.cfg").size() == 980u;
    });
    EXPECT_TRUE(run.ready);
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
    const std::string game = folder.Read("data/configuration/game.cfg");
    const std::string engine = folder.Read("data/configuration/engine.cfg");
    ASSERT_EQ(game.size(), 1169u);
    ASSERT_EQ(engine.size(), 980u);
    EXPECT_EQ(IntAt(game, 0), 1065);
    EXPECT_EQ(IntAt(engine, 0), 1051);
    // New settings ask for the fill-rate measurement: the request is spent, the rate kept as the
    // speed score, and the graphics configured by it (the adapter matches no card of the table).
    EXPECT_EQ(engine[4 + 103], 0) << "the measurement's request is spent";
    float score = 0.0f;
    std::memcpy(&score, engine.data() + 4 + 104, 4);
    EXPECT_GT(score, 0.0f);
    const int32_t hardwareClass = score >= 0.001f ? HardwareClassOfScore(score) : 2;
    EXPECT_EQ(IntAt(game, 4 + 60), PresetOfHardwareClass(hardwareClass)) << "the detail preset of the score " << score;
    EXPECT_EQ(IntAt(engine, 4 + 0), hardwareClass >= 6 ? 1024 : 800);
    EXPECT_EQ(IntAt(engine, 4 + 4), hardwareClass >= 6 ? 768 : 600);
}

TEST(ProgramRunTest, APresetReplacesBothFilesWithItsDefaults)
{
    TempFolder folder(false);
    WriteLanguageFile(folder, {{3867, "File error opening '%1'"}});
    WriteEngineContent(folder);
    std::string game(1169, '\0'), engine(980, '\0');
    const int32_t gameVersion = 1065, engineVersion = 1051, width = 800, skipIntro = 1;
    std::memcpy(game.data(), &gameVersion, 4);
    std::memcpy(game.data() + 4 + 56, &skipIntro, 4);
    std::memcpy(engine.data(), &engineVersion, 4);
    std::memcpy(engine.data() + 4, &width, 4);
    folder.Write("data/configuration/game.cfg", game);
    folder.Write("data/configuration/engine.cfg", engine);

    // The preset's engine defaults replace the file's width of 800 with 640.
    const ProgramRun run = RunProgramUntil(folder.Path(), "-S4", [&] {
        const std::string now = folder.Read("data/configuration/engine.cfg");
        return now.size() == 980u && IntAt(now, 4 + 0) == 640;
    });
    EXPECT_TRUE(run.ready);
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    const std::string newGame = folder.Read("data/configuration/game.cfg");
    const std::string newEngine = folder.Read("data/configuration/engine.cfg");
    EXPECT_EQ(IntAt(newGame, 4 + 56), 0) << "game.cfg holds the defaults";
    EXPECT_EQ(IntAt(newGame, 4 + 132), 3);
    EXPECT_EQ(IntAt(newEngine, 4 + 0), 640) << "the windowed silent preset";
    EXPECT_EQ(newEngine[4 + 12], 0);
}

// The language file is the one file the program cannot start without; its message must not be an
// empty text of that same missing file.
// The program run in the folder to its own end, with what it wrote on standard error.
struct EndedRun {
    int status = 0;
    std::string output;
};

EndedRun RunToItsEnd(const TempFolder& folder)
{
    EndedRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 2);
        alarm(60); // a program that does not end fails the test instead of hanging it
        if (chdir(folder.Path().c_str()) != 0)
            _exit(120);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
        execl(program.c_str(), "velmora", static_cast<char*>(nullptr));
        _exit(121);
    }
    close(pipeFds[1]);
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, size_t(n));
    close(pipeFds[0]);
    waitpid(pid, &run.status, 0);
    return run;
}

TEST(ProgramRunTest, MissingLanguageFileEndsTheProgramWithABuiltInMessage)
{
    TempFolder folder(false);
    const EndedRun run = RunToItsEnd(folder);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(run.output.find("Fatal Error: File error opening 'data\\language\\KVX.lng'"), std::string::npos)
        << run.output;
}

// Without its setup screen the program cannot go on: it ends through the fatal error naming the
// layout, instead of showing a black screen.
TEST(ProgramRunTest, AMissingSetupLayoutEndsTheProgramNamingIt)
{
    TempFolder folder(false);
    WriteLanguageFile(folder, {{98, "The data file '%1' was not found."}, {3867, "File error opening '%1'"}});
    WriteEngineContent(folder);
    std::remove(folder.File("data/2D/Setup.win").c_str());
    const EndedRun run = RunToItsEnd(folder);
    ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(run.output.find("The data file 'Setup.win' was not found."), std::string::npos) << run.output;
}

} // namespace
