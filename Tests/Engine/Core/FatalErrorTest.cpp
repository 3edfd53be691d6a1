/*
 * Checks what a fatal error logs, prints and returns, and how the mouse cursor counter moves.
 * FatalError normally ends the process, so most tests run it inside EXPECT_EXIT, in a child
 * process; the parent checks the exit code and error output, then reads the log the child left in
 * the temporary folder. With a hook installed FatalError returns instead, so that test runs in the
 * test process itself.
 */
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Misc.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps the carriage returns the checks look for. A file that cannot be opened gives
// an empty text, so a check that something is absent proves little without one that something is
// present.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

int gRestoreCalls = 0;

// Its line on the error stream is reached only if the inner FatalError returns, and the parent
// matches on that line.
void NestedFatalFromRestore()
{
    ++gRestoreCalls;
    FatalError("nested"); // ignored: a fatal error is already in progress
    std::fprintf(stderr, "nested returned\n");
}

// Called inside the EXPECT_EXIT blocks, so the log settings change in the child and not in the
// test process.
void StartLog()
{
    SetLoggingEnabled(1);
    SetLogFileName("kvx_debug.txt");
    StartLogFile();
}

TEST(FatalErrorTest, LogsShowsAndExitsWithAFailureCode)
{
    TempFolder folder;
    EXPECT_EXIT(
        {
            StartLog();
            FatalError("File error opening 'x.dat'");
        },
        ::testing::ExitedWithCode(1), "File error opening 'x.dat'");
    EXPECT_NE(ReadFile(folder.File("data/log/kvx_debug.txt")).find("\r\nFile error opening 'x.dat'"),
              std::string::npos);
}

TEST(FatalErrorTest, WithoutAMessageOnlyTheGenericTextIsLogged)
{
    TempFolder folder;
    EXPECT_EXIT(
        {
            StartLog();
            FatalError(nullptr);
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(folder.File("data/log/kvx_debug.txt"));
    EXPECT_NE(log.find("\r\nFatal error."), std::string::npos) << log;
}

TEST(FatalErrorTest, NestedFatalErrorReturnsToItsCaller)
{
    TempFolder folder;
    EXPECT_EXIT(
        {
            StartLog();
            gpfnRestoreScrollLockState = NestedFatalFromRestore;
            FatalError("first");
        },
        ::testing::ExitedWithCode(1), "nested returned");
    const std::string log = ReadFile(folder.File("data/log/kvx_debug.txt"));
    EXPECT_NE(log.find("first"), std::string::npos);
    EXPECT_EQ(log.find("nested"), std::string::npos);
}

TEST(FatalErrorTest, LongMessagesAreCutTo767Characters)
{
    TempFolder folder;
    EXPECT_EXIT(
        {
            StartLog();
            FatalError(std::string(2000, 'm').c_str());
        },
        ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile(folder.File("data/log/kvx_debug.txt"));
    // Finding a run of 767 but none of 768 fixes the cut at exactly 767.
    EXPECT_NE(log.find(std::string(767, 'm')), std::string::npos);
    EXPECT_EQ(log.find(std::string(768, 'm')), std::string::npos);
}

std::string gHookedMessages;

void RecordFatalError(const char* message)
{
    // The separator shows where each message ends, so a missing, doubled or merged call changes
    // the text.
    gHookedMessages += std::string(message) + "|";
}

TEST(FatalErrorTest, TheTestHookSeesEveryMessageAndTheCallerGoesOn)
{
    gHookedMessages.clear();
    gpfnFatalErrorHook = RecordFatalError;
    FatalError("first");
    FatalError(nullptr);
    FatalError("second");
    // Removed before the checks, so that the hook does not stay installed for later tests in this
    // process.
    gpfnFatalErrorHook = nullptr;
    EXPECT_EQ(gHookedMessages, "first|Fatal error.|second|");
    EXPECT_EQ(IsFatalErrorActive(), 0) << "a hooked fatal error leaves the program running normally";
}

TEST(CursorVisibilityTest, CounterStaysAtZeroOrOne)
{
    // Starts shown; show again stays at 1, hide goes to 0, a second hide is put back to 1.
    ASSERT_EQ(GetMouseCursorShowCounter(), 1);
    struct Step {
        int32_t show;
        int32_t counter;
    };
    // The fifth step hides at 0 and lands on 1, so the sixth, one more hide, reaches 0 again. Two
    // hides in a row therefore leave the cursor shown.
    const Step steps[] = {{1, 1}, {0, 0}, {1, 1}, {0, 0}, {0, 1}, {0, 0}, {1, 1}};
    for (const Step& step : steps) {
        ShowMouseCursor(step.show);
        EXPECT_EQ(GetMouseCursorShowCounter(), step.counter);
    }
}

} // namespace
