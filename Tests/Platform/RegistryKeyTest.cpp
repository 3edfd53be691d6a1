// Registry reads answered by the desktop's opener on the PATH, and programs launched from such a
// command line without a shell.
#include "Platform/Os/Os.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Puts PATH to the given value for one test and back afterwards.
class PathOverride {
public:
    explicit PathOverride(const std::string& value)
    {
        // The value is copied because the string getenv points to may change or go away once
        // setenv runs.
        if (const char* old = std::getenv("PATH"))
            mOld = old, mHad = true;
        setenv("PATH", value.c_str(), 1);
    }
    ~PathOverride()
    {
        if (mHad)
            setenv("PATH", mOld.c_str(), 1);
        else
            unsetenv("PATH");
    }

private:
    std::string mOld;
    // Tells an unset PATH from an empty one, which mOld alone could not, so the destructor knows
    // whether to set or to remove the variable.
    bool mHad = false;
};

// An executable opener in the folder, returns its host path.
std::string MakeOpener(const TempFolder& folder, const std::string& relative)
{
    const std::string path = folder.Write(relative + "/xdg-open", "#!/bin/sh\nexit 0\n");
    chmod(path.c_str(), 0755);
    return path;
}

TEST(RegistryKeyTest, ShellOpenCommandsNameTheOpenerOnThePath)
{
    TempFolder folder(false);
    const std::string opener = MakeOpener(folder, "bin");
    // The search has to pass two entries without an opener, one of them relative, before it gets
    // to the folder that has it.
    PathOverride path(folder.File("empty") + ":relative/bin:" + folder.File("bin"));
    const std::string expected = "\"" + opener + "\" \"%1\"";
    EXPECT_EQ(ReadShellOpenCommand("http"), expected);
    EXPECT_EQ(ReadShellOpenCommand("rtffile"), expected);

    // Mixed case must match like the lower-case name. The command is the unnamed value of the
    // subkey, so a named value or an unknown subkey falls back to the caller's default.
    RegistryKey key(RegistryRoot::ClassesRoot, "HTTP\\Shell\\Open");
    EXPECT_EQ(key.HasError(), 0);
    EXPECT_STREQ(key.ReadString("command", "", "none"), expected.c_str());
    EXPECT_STREQ(key.ReadString("command", "other value", "none"), "none");
    EXPECT_STREQ(key.ReadString("missing", "", "none"), "none");
}

TEST(RegistryKeyTest, WithoutAnOpenerTheKeysAreMissing)
{
    TempFolder folder(false);
    // The right name in the right folder, but without MakeOpener's chmod, so the search must not
    // count it.
    const std::string opener = folder.Write("bin/xdg-open", "not executable");
    PathOverride path(folder.File("bin"));
    EXPECT_STREQ(ReadShellOpenCommand("http"), "");
    RegistryKey key(RegistryRoot::ClassesRoot, "http\\shell\\open");
    EXPECT_EQ(key.HasError(), 1);
    EXPECT_STREQ(key.ReadString("command", "", "default"), "default");
    struct stat st;
    EXPECT_EQ(stat(folder.File("bin/xdg-open").c_str(), &st), 0);
    // 14 is the length of "not executable".
    EXPECT_EQ(st.st_size, 14) << "nothing is written";
}

TEST(RegistryKeyTest, OtherRootsAndUnknownKeysAreMissing)
{
    TempFolder folder(false);
    MakeOpener(folder, "bin");
    PathOverride path(folder.File("bin"));
    EXPECT_EQ(RegistryKey(RegistryRoot::CurrentUser, "http\\shell\\open").HasError(), 1);
    EXPECT_EQ(RegistryKey(RegistryRoot::ClassesRoot, "mailto\\shell\\open").HasError(), 1);
    // This begins with the letters of a known key, so a plain prefix comparison would accept it.
    EXPECT_EQ(RegistryKey(RegistryRoot::ClassesRoot, "http\\shellx").HasError(), 1);
}

TEST(RegistryKeyTest, AValueLongerThanTheBufferGivesTheDefault)
{
    TempFolder folder(false);
    std::string deep = "bin";
    // The path grows by 201 characters a round, from 3 to 1209 after six. It takes several folders
    // because file systems commonly limit one name to 255 bytes.
    while (deep.size() < 1100)
        deep += "/" + std::string(200, 'd');
    MakeOpener(folder, deep);
    PathOverride path(folder.File(deep));
    EXPECT_STREQ(ReadShellOpenCommand("http"), "");
}

TEST(ProcessLauncherTest, CommandLinesSplitIntoWords)
{
    struct Case {
        const char* commandLine;
        const char* argument;
        std::vector<std::string> words;
    };
    // Without %1 the argument becomes a last word of its own. With it, spaces and quotes in the
    // argument stay inside one word, and a %1 that the argument itself contains is not replaced
    // again.
    const Case cases[] = {
        {"\"/usr/bin/xdg-open\" \"%1\"", "http://a.example/?q=1&r=2", {"/usr/bin/xdg-open", "http://a.example/?q=1&r=2"}},
        {"/usr/bin/viewer", "file name.rtf", {"/usr/bin/viewer", "file name.rtf"}},
        {"  \"/opt/my viewer/run\"   -x  %1 ", "a\"b", {"/opt/my viewer/run", "-x", "a\"b"}},
        {"open --url=%1", "x y", {"open", "--url=x y"}},
        {"open %1 %1", "%1", {"open", "%1", "%1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        ASSERT_TRUE(OsSplitLaunchCommand(c.commandLine, c.argument, words)) << c.commandLine;
        EXPECT_EQ(words, c.words) << c.commandLine;
    }
    std::vector<std::string> words;
    EXPECT_FALSE(OsSplitLaunchCommand("", "x", words));
    EXPECT_FALSE(OsSplitLaunchCommand("   ", "x", words));
    // A quote that is not closed makes the whole line fail instead of running to the end.
    EXPECT_FALSE(OsSplitLaunchCommand("\"/usr/bin/open %1", "x", words));
    EXPECT_FALSE(OsSplitLaunchCommand(nullptr, "x", words));
}

TEST(ProcessLauncherTest, TheArgumentReachesTheProgramWholeWithoutAShell)
{
    TempFolder folder(false);
    // Characters a shell would act on: the program must get them as one file name.
    const std::string name = folder.File("a; touch pwned $(id) `id` | x");
    ASSERT_GT(OsLaunchCommand("\"/usr/bin/touch\" \"%1\"", name.c_str()), 0);
    bool made = false;
    // The program runs on its own after the launch returns, so the file is awaited for up to 200
    // rounds of 10 ms, about 2 seconds.
    for (int i = 0; i < 200 && !made; ++i) {
        made = folder.Exists("a; touch pwned $(id) `id` | x");
        if (!made)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(made);
    EXPECT_FALSE(folder.Exists("pwned"));
    EXPECT_EQ(OsLaunchCommand("\"/no/such/program\" \"%1\"", "x"), -1);
    EXPECT_EQ(OsLaunchCommand("", "x"), -1);
}

} // namespace
