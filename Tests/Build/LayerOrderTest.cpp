// The layer check: the tree keeps the order of the layers, and each kind of breach is caught when it
// is planted in a small tree of its own.
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the layer checker as a shell command and judges it by its exit code and by the text it
// prints. RunCheck hands both back in a CheckResult. One test points it at the real source tree
// and expects 0. The parameterised test builds a small temporary tree for its row, plants one
// include line in it, and expects 1 or 0 by the row's breach flag.
struct CheckResult {
    int exitCode;
    std::string output;
};

CheckResult RunCheck(const std::string& root)
{
    // The -1 stays when the command can't be started, so it matches neither the 0 nor the 1 the
    // tests expect.
    CheckResult result{-1, ""};
    // The error stream is folded into the output, so a failed expectation prints what the checker
    // wrote to either one.
    const std::string command = std::string("'") + VELMORA_CHECK_LAYERS + "' includes '" + root + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    // A line longer than the buffer arrives in pieces, which the appending joins again. Reading to
    // the end comes before pclose, so the checker can finish writing.
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    const int status = pclose(pipe);
    // The exit code has a meaning only after a normal exit. A checker ended by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(LayerOrderTest, TheSourceTreeKeepsTheOrder)
{
    const CheckResult result = RunCheck(VELMORA_SOURCE_DIR);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

struct PlantedCase {
    const char* name;
    const char* file;
    const char* line;
    bool breach;
};

class PlantedIncludeTest : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedIncludeTest, IsJudgedByTheTable)
{
    const PlantedCase c = GetParam();
    TempFolder tree(false);
    // Targets for the planted includes. World/GameSession.h, which two rows include, is not
    // written here.
    tree.Write("Src/App/Application.h", "#pragma once\n");
    tree.Write("Src/Interface/GameWindow.h", "#pragma once\n");
    tree.Write("Src/Engine/Core/Memory.h", "#pragma once\n");
    tree.Write("Src/Platform/Window/Window.h", "#pragma once\n");
    tree.Write("Src/Platform/Window/MainWindow.h", "#pragma once\n");
    tree.Write(c.file, std::string("// planted\n") + c.line + "\n");
    const CheckResult result = RunCheck(tree.Path());
    if (c.breach) {
        EXPECT_EQ(result.exitCode, 1) << result.output;
        // The report must name file and line, as in "Src/World/Planted.cpp:2:", so an exit code of
        // 1 for another reason does not pass.
        EXPECT_NE(result.output.find(std::string(c.file) + ":2:"), std::string::npos) << result.output;
    } else {
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
}

// Each row's name becomes part of its test's name, so it must be unique and hold only letters,
// digits and underscores. Several rows pair up: the same include is a breach from one folder and
// allowed from another.
INSTANTIATE_TEST_SUITE_P(
    Table, PlantedIncludeTest,
    ::testing::Values(
        PlantedCase{"core_into_app", "Src/Engine/Core/Planted.cpp", "#include \"App/Application.h\"", true},
        PlantedCase{"game_into_interface", "Src/World/Planted.cpp", "#include \"Interface/GameWindow.h\"", true},
        PlantedCase{"engine_into_game", "Src/Engine/Scene/Planted.h", "#include \"World/GameSession.h\"", true},
        PlantedCase{"test_mirrors_its_folder", "Tests/World/PlantedTest.cpp", "#include \"App/Application.h\"", true},
        PlantedCase{"platform_internal_header", "Src/Engine/Shell/Planted.cpp",
                    "#include \"Platform/Window/MainWindow.h\"", true},
        PlantedCase{"library_header_above_platform", "Src/Engine/Shell/Planted.cpp", "#include <SDL.h>", true},
        PlantedCase{"test_of_engine_with_library_header", "Tests/Engine/Shell/PlantedTest.cpp", "#include <SDL.h>",
                    true},
        PlantedCase{"jpeg_outside_the_renderer", "Src/App/Planted.cpp", "#include <jpeglib.h>", true},
        PlantedCase{"downward", "Src/App/Planted.cpp", "#include \"Engine/Core/Memory.h\"", false},
        PlantedCase{"same_layer", "Src/Economy/Planted.cpp", "#include \"World/GameSession.h\"", false},
        PlantedCase{"contract_header", "Src/Engine/Shell/Planted.cpp", "#include \"Platform/Window/Window.h\"",
                    false},
        PlantedCase{"layer_internal", "Src/Platform/Window/Planted.cpp", "#include \"Platform/Window/MainWindow.h\"",
                    false},
        PlantedCase{"own_tests_of_a_layer", "Tests/Platform/PlantedTest.cpp", "#include <SDL.h>", false},
        PlantedCase{"jpeg_in_the_renderer", "Src/Engine/Render/Planted.cpp", "#include <jpeglib.h>", false},
        PlantedCase{"support_sees_everything", "Tests/Support/Planted.cpp", "#include \"App/Application.h\"", false}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

} // namespace
