/*
 * Pins down the settings block as bytes and as behaviour: where each default lies, what the
 * presets and kinds of reset change, how memory overrides are turned into sizes, and how
 * out-of-range indexes are clamped. The block is written to disk as it lies in memory, so a moved
 * field would change the file format; the offset test guards against that. The other tests work on
 * fields by name, mostly through tables of inputs and expected results.
 */
#include "Engine/Shell/EngineSettings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads by byte offset instead of by field, so the test notices when a field moves. Some integers
// start at offsets such as 13 and 41, which are not multiples of four, hence the copy.
int32_t IntAt(const EngineSettings& s, int32_t offset)
{
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&s) + offset, 4);
    return value;
}

float FloatAt(const EngineSettings& s, int32_t offset)
{
    float value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&s) + offset, 4);
    return value;
}

uint8_t ByteAt(const EngineSettings& s, int32_t offset)
{
    return reinterpret_cast<const uint8_t*>(&s)[offset];
}

TEST(EngineSettingsTest, NormalDefaultsSitAtTheirByteOffsets)
{
    EngineSettings s;
    // Fills the block with a value that none of the expected defaults contains, so a byte that the
    // reset leaves untouched fails its check.
    std::memset(&s, 0xAB, sizeof s);
    ResetEngineSettings(s, 0, 0);

    const std::pair<int32_t, int32_t> ints[] = {
        {0, 1024}, {4, 768}, {8, 32},  {13, 1},  {18, 0},   {41, 2},   {52, 0},   {56, -1},  {60, 0},
        {79, 0},   {83, 0},  {108, 0}, {124, 3}, {128, 99}, {132, 0},  {136, 1},  {140, 1},  {144, 0},
        {148, 1},  {152, 0}, {156, 150}, {160, 1}, {164, 0}, {168, 0}, {172, 1}, {176, 1}, {180, 0}, {184, 0},
    };
    for (auto [offset, value] : ints)
        EXPECT_EQ(IntAt(s, offset), value) << "offset " << offset;

    const int32_t ones[] = {12, 17, 27, 28, 29, 31, 32, 33, 34, 35, 45, 46, 87, 88, 89, 90, 91, 92, 93,
                            94, 95, 96, 97, 98, 99, 100, 101, 102, 103};
    for (int32_t offset : ones)
        EXPECT_EQ(ByteAt(s, offset), 1) << "offset " << offset;
    const int32_t zeros[] = {22, 23, 24, 25, 26, 30, 36, 51, 72, 77, 78};
    for (int32_t offset : zeros)
        EXPECT_EQ(ByteAt(s, offset), 0) << "offset " << offset;

    EXPECT_EQ(FloatAt(s, 37), 0.0f);
    EXPECT_EQ(FloatAt(s, 47), 1.0f);
    // The one default here compared with a tolerance of a few units in the last place; the other
    // floats, 0 and 1, are exact and compared as such.
    EXPECT_FLOAT_EQ(FloatAt(s, 73), 1.0471975f);
    EXPECT_EQ(FloatAt(s, 104), 0.0f);
    EXPECT_EQ(FloatAt(s, 112), 1.0f);
    EXPECT_EQ(FloatAt(s, 116), 1.0f);
    EXPECT_EQ(FloatAt(s, 120), 1.0f);
    // Covers the 296 bytes from 188 to 483, and stops at the first one that is not zero instead of
    // reporting them all.
    for (int32_t offset = 188; offset < 484; ++offset)
        ASSERT_EQ(ByteAt(s, offset), 0) << "offset " << offset;
}

TEST(EngineSettingsTest, PresetsOfTheCommandLine)
{
    struct Case {
        int32_t preset;
        int32_t width, height;
        uint8_t fullscreen;
        float volume;
        int32_t refresh, provider, captured;
    };
    // Preset 9 is not one of the special ones and gives the same as 0. Presets 1 to 4 share the
    // 640 by 480 mode; 2 and 4 turn fullscreen off, and 3 and 4 set the three volumes to 0.
    const Case cases[] = {
        {0, 1024, 768, 1, 1.0f, 0, 3, 1},  {9, 1024, 768, 1, 1.0f, 0, 3, 1}, {1, 640, 480, 1, 1.0f, 1, 12, 0},
        {2, 640, 480, 0, 1.0f, 1, 12, 0}, {3, 640, 480, 1, 0.0f, 1, 12, 0}, {4, 640, 480, 0, 0.0f, 1, 12, 0},
    };
    for (const Case& c : cases) {
        EngineSettings s{};
        ResetEngineSettings(s, c.preset, 0);
        // The unary plus passes a copy of the value, because the macro takes references and a
        // field at an unaligned offset cannot safely be bound to one. It also widens uint8_t to
        // int, so a failure prints a number and not a character.
        EXPECT_EQ(+s.screenWidth, c.width) << c.preset;
        EXPECT_EQ(+s.screenHeight, c.height) << c.preset;
        EXPECT_EQ(+s.fullscreen, c.fullscreen) << c.preset;
        EXPECT_EQ(+s.soundVolume, c.volume) << c.preset;
        EXPECT_EQ(+s.musicVolume, c.volume) << c.preset;
        EXPECT_EQ(+s.voiceVolume, c.volume) << c.preset;
        EXPECT_EQ(+s.defaultRefresh, c.refresh) << c.preset;
        EXPECT_EQ(+s.soundProvider, c.provider) << c.preset;
        EXPECT_EQ(+s.speakerType, 99) << c.preset;
        EXPECT_EQ(+s.capturedCursor, c.captured) << c.preset;
        EXPECT_EQ(+s.engineCursor, 0) << c.preset;
        EXPECT_EQ(+s.colourBits, 32) << c.preset;
        EXPECT_EQ(+s.jpegQuality, 150) << c.preset;
    }
}

TEST(EngineSettingsTest, KindsOfReset)
{
    struct Case {
        int32_t kind;
        uint8_t fullscreen;
        int32_t monitor, compressMaps;
        float keptScore;
    };
    const Case cases[] = {{0, 1, 1, 1, 0.0f}, {1, 0, 0, 0, 2.5f}, {2, 0, 0, 0, 2.5f}, {5, 1, 0, 0, 0.0f}};
    for (const Case& c : cases) {
        EngineSettings s{};
        // Starts from a score that is not the default, to tell a kept value from a reset one:
        // kinds 1 and 2 keep 2.5, while 0 and 5 clear it.
        s.hardwareSpeedScore = 2.5f;
        ResetEngineSettings(s, 0, c.kind);
        EXPECT_EQ(+s.fullscreen, c.fullscreen) << c.kind;
        EXPECT_EQ(+s.simpleFrameRateMonitor, c.monitor) << c.kind;
        EXPECT_EQ(+s.compressMaps, c.compressMaps) << c.kind;
        EXPECT_EQ(+s.compressSavedGames, 0) << c.kind;
        EXPECT_EQ(+s.hardwareSpeedScore, c.keptScore) << c.kind;
        EXPECT_EQ(+s.singleSavedGameFile, 1) << c.kind;
        EXPECT_EQ(+s.jpegQuality, 150) << c.kind;
    }
}

TEST(EngineSettingsTest, TextureMemoryWithOverrides)
{
    constexpr int32_t MB = 1048576;
    struct Case {
        int32_t video, available, texture;
        int32_t atStart, now;
        int32_t total, free, interface;
    };
    // An override of 0 means none; other values pick a size from a table, here 1 for 1 MB, 3 for 4
    // MB, 5 for 8 MB, 8 for 32 MB and 9 for 64 MB. A video override shifts the free amount by the
    // same difference as the total, so the fifth row gives 10 + 64 - 16 = 58 MB. An available
    // override replaces the free amount outright, and negative readings count as 0.
    const Case cases[] = {
        {0, 0, 0, 64 * MB, 40 * MB, 64 * MB, 40 * MB, 64 * MB},
        {8, 0, 0, 64 * MB, 40 * MB, 32 * MB, 8 * MB, 32 * MB},  // 40 + 32 - 64
        {1, 0, 0, 64 * MB, 40 * MB, 1 * MB, 0, 1 * MB},          // 40 + 1 - 64 is below 0
        {0, 5, 0, 64 * MB, 40 * MB, 64 * MB, 8 * MB, 64 * MB},
        {9, 0, 3, 16 * MB, 10 * MB, 64 * MB, 58 * MB, 4 * MB},
        {0, 0, 0, -5, -5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EngineSettings s{};
        s.videoMemoryOverride = c.video;
        s.availableMemoryOverride = c.available;
        s.textureMemoryOverride = c.texture;
        EXPECT_EQ(TotalTextureMemory(s, c.atStart), c.total) << c.video << c.available << c.texture;
        EXPECT_EQ(FreeTextureMemory(s, c.atStart, c.now), c.free) << c.video << c.available << c.texture;
        EXPECT_EQ(InterfaceTextureMemory(s, c.atStart), c.interface) << c.video << c.available << c.texture;
    }
    // Indexes just outside the table, on either side, yield 0 bytes.
    EXPECT_EQ(MemoryTableBytes(10), 0);
    EXPECT_EQ(MemoryTableBytes(-1), 0);
}

TEST(EngineSettingsTest, ClampingKeepsIndexedFieldsInTheirTables)
{
    EngineSettings s{};
    ResetEngineSettings(s, 0, 0);
    // Each value lies outside its field's range, some by a single step: 10 becomes 9, 6 becomes 5
    // and -1 becomes 0.
    s.objectLodOverride = 77;
    s.videoMemoryOverride = -3;
    s.availableMemoryOverride = 1000;
    s.textureMemoryOverride = 10;
    s.highestMipLevel = 6;
    s.textureClass = -1;
    s.rendererQuality = 9;
    ClampEngineSettings(s);
    EXPECT_EQ(+s.objectLodOverride, 4);
    EXPECT_EQ(+s.videoMemoryOverride, 0);
    EXPECT_EQ(+s.availableMemoryOverride, 9);
    EXPECT_EQ(+s.textureMemoryOverride, 9);
    EXPECT_EQ(+s.highestMipLevel, 5);
    EXPECT_EQ(+s.textureClass, 0);
    EXPECT_EQ(+s.rendererQuality, 2);

    // Clamping must leave valid settings alone, or loading a good file would alter it.
    EngineSettings defaults{};
    ResetEngineSettings(defaults, 0, 0);
    EngineSettings copy = defaults;
    ClampEngineSettings(copy);
    EXPECT_EQ(std::memcmp(&copy, &defaults, sizeof copy), 0) << "defaults are in range";
}

} // namespace
