// "engine.cfg" on disk: written at its byte offsets, read back, replaced when it is of another
// version or truncated, and never read while a command-line preset applies.
#include "Engine/Shell/World.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kFile = "data/configuration/engine.cfg";

std::string Bytes(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

// Copies four bytes because the offset need not be aligned. The caller must make sure that offset
// + 4 lies inside the string, which is why the file size is asserted before the first use.
int32_t IntAt(const std::string& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// A complete file holding the block.
std::string FileOf(const EngineSettings& block, int32_t version = kEngineSettingsVersion)
{
    return Bytes(&version, 4) + Bytes(&block, sizeof block) + std::string(kEngineSettingsTrailer, '\0');
}

EngineSettings Defaults(int32_t preset = 0)
{
    EngineSettings s{};
    ResetEngineSettings(s, preset, 0);
    return s;
}

// The preset is a global that outlives a test, so it is zeroed on both sides of each one. The
// folder is declared before the world, so it exists first and is removed last.
class EngineSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { giEngineSettingsPreset = 0; }
    void TearDown() override { giEngineSettingsPreset = 0; }
    // Compares the whole block byte by byte, so a difference in a field that no test names is
    // noticed too.
    bool HoldsDefaults(int32_t preset = 0)
    {
        const EngineSettings expected = Defaults(preset);
        return std::memcmp(&world.Settings(), &expected, sizeof expected) == 0;
    }
    TempFolder folder;
    World world;
};

TEST_F(EngineSettingsFileTest, AFirstStartWritesTheDefaults)
{
    world.LoadSettings();
    EXPECT_TRUE(HoldsDefaults());
    const std::string file = folder.Read(kFile);
    ASSERT_EQ(file.size(), 980u);
    EXPECT_EQ(IntAt(file, 0), 1051);
    // The version takes the first four bytes, so a field at block offset n is found at 4 + n in
    // the file.
    EXPECT_EQ(IntAt(file, 4 + 0), 1024);
    EXPECT_EQ(IntAt(file, 4 + 56), -1);
    EXPECT_EQ(IntAt(file, 4 + 156), 150);
    EXPECT_EQ(file, FileOf(Defaults()));
}

TEST_F(EngineSettingsFileTest, AStoredBlockIsReadBack)
{
    EngineSettings stored = Defaults();
    stored.screenWidth = 800;
    stored.screenHeight = 600;
    stored.gamma = 1.4f;
    stored.unused188[10] = 7; // bytes read by nothing still survive
    folder.Write(kFile, FileOf(stored));
    world.LoadSettings();
    EXPECT_EQ(std::memcmp(&world.Settings(), &stored, sizeof stored), 0);
    EXPECT_EQ(folder.Read(kFile), FileOf(stored)) << "a good file is not rewritten";
}

TEST_F(EngineSettingsFileTest, AnotherVersionOrATruncatedFileIsReplaced)
{
    EngineSettings stored = Defaults();
    stored.screenWidth = 800;
    const std::string good = FileOf(stored);
    // In order: a version one too low, half of the version word, a block cut after 300 bytes, a
    // file short by its last byte alone, and an empty file.
    const std::string cases[] = {
        FileOf(stored, 1050),
        good.substr(0, 2),
        good.substr(0, 4 + 300),
        good.substr(0, good.size() - 1),
        std::string(),
    };
    for (const std::string& bytes : cases) {
        folder.Write(kFile, bytes);
        // Spoils the block in memory, because the defaults left by the previous round would
        // otherwise satisfy the check even if the load did nothing.
        world.Settings().screenWidth = 1;
        world.LoadSettings();
        EXPECT_TRUE(HoldsDefaults()) << "file of " << bytes.size() << " bytes";
        EXPECT_EQ(folder.Read(kFile), FileOf(Defaults())) << "file of " << bytes.size() << " bytes";
    }
}

TEST_F(EngineSettingsFileTest, APresetWritesItsDefaultsWithoutReadingTheFile)
{
    // The stored width of 800 belongs to none of these presets, so it would show if the file were
    // read. The preset is set again in every round because loading puts it back to 0.
    for (int32_t preset : {1, 2, 3, 4, 9}) {
        EngineSettings stored = Defaults();
        stored.screenWidth = 800;
        folder.Write(kFile, FileOf(stored));
        giEngineSettingsPreset = preset;
        world.LoadSettings();
        EXPECT_TRUE(HoldsDefaults(preset)) << preset;
        EXPECT_EQ(folder.Read(kFile), FileOf(Defaults(preset))) << preset;
        EXPECT_EQ(giEngineSettingsPreset, 0) << "the preset applies once";
    }
}

TEST_F(EngineSettingsFileTest, IndexedFieldsOfADamagedFileAreClamped)
{
    EngineSettings stored = Defaults();
    // Values above the range end at the field's own maximum, 1000 at 4 and 99 at 5, while the
    // negative one ends at 0.
    stored.objectLodOverride = 1000;
    stored.videoMemoryOverride = -7;
    stored.highestMipLevel = 99;
    folder.Write(kFile, FileOf(stored));
    world.LoadSettings();
    EXPECT_EQ(+world.Settings().objectLodOverride, 4);
    EXPECT_EQ(+world.Settings().videoMemoryOverride, 0);
    EXPECT_EQ(+world.Settings().highestMipLevel, 5);
    EXPECT_EQ(world.GetTotalTextureMemory(), 0);
}

TEST_F(EngineSettingsFileTest, SaveReportsAFolderThatCannotBeWritten)
{
    // A plain file occupying the folder's path keeps engine.cfg from being created beneath it, so
    // the failure does not depend on access rights.
    folder.Write("data/configuration", "a file where the folder should be");
    EXPECT_FALSE(world.SaveSettings());
}

} // namespace
