/*
 * Checks how screenshots are named, and that the files written hold the pixels that were drawn.
 * The full-screen tests fix the clock so file names are predictable, draw a pattern, take a
 * picture and decode the file into a Picture for comparison. Order matters: a plain screenshot
 * shows the frame last presented, while the tiled one starts with what is drawn but not yet
 * presented. In a window both kinds refuse and write nothing.
 */
#include "Engine/Render/JpegCodec.h"
#include "Engine/Shell/ScreenshotName.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Os/Os.h"
#include "Support/StartedWorld.h"
#include "Support/TgaPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>


namespace {

// Stands in for the system clock, so every picture of a test falls into the same second, 14:05:09
// on 3 March 2024.
void FixedTime(OsDateTime& time)
{
    time = {2024, 3, 3, 14, 5, 9};
}

// The date is written month, day, two-digit year, as 12_31_99 shows. Single pictures pad each
// number to two digits; tiled ones do not, so the same moment gives 03_03_24 and 3_3_24.
TEST(ScreenshotNameTest, SingleAndTiledNames)
{
    char name[128];
    const OsDateTime time = {2024, 3, 3, 14, 5, 9};
    ComposeScreenshotName(name, sizeof name, time, false, false);
    EXPECT_STREQ(name, "ScreenShots\\KVX_03_03_24__14_05_09.tga");
    ComposeScreenshotName(name, sizeof name, time, true, false);
    EXPECT_STREQ(name, "ScreenShots\\KVX_3_3_24__14_5_9.tga");
    ComposeScreenshotName(name, sizeof name, {1999, 12, 31, 23, 59, 58}, false, true);
    EXPECT_STREQ(name, "ScreenShots\\KVX_12_31_99__23_59_58.jpg");
}

// The first picture has no number and the next ones count from 2. The extension is part of the
// comparison, so an existing .jpg does not stop a .tga from taking the plain name.
TEST(ScreenshotNameTest, PicturesOfOneSecondTakeTheFirstFreeNumber)
{
    const OsDateTime time = {2024, 3, 3, 14, 5, 9};
    struct Case {
        std::vector<const char*> existing;
        bool tiled, jpeg;
        const char* chosen;
    } cases[] = {
        {{}, false, true, "ScreenShots\\KVX_03_03_24__14_05_09.jpg"},
        {{"KVX_03_03_24__14_05_09.jpg"}, false, true, "ScreenShots\\KVX_03_03_24__14_05_09_2.jpg"},
        {{"KVX_03_03_24__14_05_09.jpg", "KVX_03_03_24__14_05_09_2.jpg"}, false, true,
         "ScreenShots\\KVX_03_03_24__14_05_09_3.jpg"},
        {{"KVX_03_03_24__14_05_09.jpg"}, false, false, "ScreenShots\\KVX_03_03_24__14_05_09.tga"},
        {{"KVX_3_3_24__14_5_9.tga"}, true, false, "ScreenShots\\KVX_3_3_24__14_5_9_2.tga"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the files of one row from taking names in the next.
        TempFolder folder;
        for (const char* name : c.existing)
            folder.Write(std::string("ScreenShots/") + name, "x");
        char name[128];
        ASSERT_TRUE(ChooseScreenshotName(name, sizeof name, time, c.tiled, c.jpeg)) << c.chosen;
        EXPECT_STREQ(name, c.chosen);
    }
}

std::vector<std::string> Screenshots(const TempFolder& folder)
{
    std::vector<std::string> names;
    // A folder that was never created cannot be opened, and the result is then an empty list.
    if (DIR* dir = opendir(folder.File("ScreenShots").c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        closedir(dir);
    }
    // readdir promises no order. After sorting, the plain name comes before the one with _2,
    // because a dot sorts before an underscore.
    std::sort(names.begin(), names.end());
    return names;
}

// A pattern the read-back must keep: four coloured quarters and a marked top-left corner.
void DrawPattern(int32_t w, int32_t h)
{
    // The right and lower quarters take w - w / 2 and h - h / 2, so an odd size leaves no gap at
    // the edge.
    GfxFillFrameRect(0, 0, w / 2, h / 2, 0xFFFF0000u);
    GfxFillFrameRect(w / 2, 0, w - w / 2, h / 2, 0xFF00FF00u);
    GfxFillFrameRect(0, h / 2, w / 2, h - h / 2, 0xFF0000FFu);
    GfxFillFrameRect(w / 2, h / 2, w - w / 2, h - h / 2, 0xFFFFFFFFu);
    // Drawn last, since the red quarter would otherwise cover it.
    GfxFillFrameRect(0, 0, 4, 4, 0xFF102030u);
}

// Alpha is left out, so TGA and JPEG pictures can be compared in the same way. At does not check
// its coordinates; tests assert the size first.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, rows from the top
    uint32_t At(int32_t x, int32_t y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture ReadTga(const std::string& bytes)
{
    const TgaPicture tga = ReadTgaPicture(bytes);
    Picture p;
    p.width = tga.width;
    p.height = tga.height;
    for (uint32_t pixel : tga.argb)
        p.rgb.push_back(pixel & 0x00FFFFFFu);
    return p;
}

Picture DecodeJpegPicture(const std::string& bytes, size_t offset = 0)
{
    Picture p;
    std::vector<uint32_t> argb;
    // The offset is tested first because the unsigned subtraction below would wrap around. Any
    // failure gives a picture of width 0, which stops the caller's size check before a pixel is
    // read.
    if (offset > bytes.size() ||
        !DecodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()) + offset, bytes.size() - offset, argb, p.width,
                    p.height))
        return Picture{};
    p.rgb.resize(argb.size());
    for (size_t i = 0; i < argb.size(); ++i)
        p.rgb[i] = argb[i] & 0x00FFFFFFu;
    return p;
}

// Compares blue, green and red in turn at shifts 0, 8 and 16. The bytes are made signed before
// subtracting, so a difference below zero does not wrap. A difference equal to the tolerance still
// passes.
bool Near(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// Samples the middle of each quarter, for 640 by 480 at (160, 120), (480, 120), (160, 360) and
// (480, 360), far from the edges that JPEG smears. The small corner mark is checked only when an
// exact match is asked for.
void ExpectPattern(const Picture& p, int32_t left, int32_t top, int32_t w, int32_t h, int32_t tolerance)
{
    EXPECT_TRUE(Near(p.At(left + w / 4, top + h / 4), 0xFF0000u, tolerance));
    EXPECT_TRUE(Near(p.At(left + 3 * w / 4, top + h / 4), 0x00FF00u, tolerance));
    EXPECT_TRUE(Near(p.At(left + w / 4, top + 3 * h / 4), 0x0000FFu, tolerance));
    EXPECT_TRUE(Near(p.At(left + 3 * w / 4, top + 3 * h / 4), 0xFFFFFFu, tolerance));
    if (tolerance == 0) {
        EXPECT_EQ(p.At(left, top), 0x102030u);
    }
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { OsSetLocalTimeSource(FixedTime); }
    // The time source is set outside the fixture, so it has to be taken out again after each test.
    void TearDown() override { OsSetLocalTimeSource(nullptr); }
    World& world() { return started.Get(); }
    StartedWorld started{640, 480, true};
};

TEST_F(ScreenshotTest, TheTgaHoldsThePixelsOfThePresentedFrame)
{
    ASSERT_EQ(world().GetDisplayWidth(), 640);
    DrawPattern(640, 480);
    // TakeScreenshot(0) reads the presented frame, so the pattern must be presented before the
    // picture is taken.
    world().PresentFrame();
    ASSERT_EQ(world().TakeScreenshot(0), 1);
    ASSERT_EQ(Screenshots(started.folder), (std::vector<std::string>{"KVX_03_03_24__14_05_09.tga"}));
    const Picture picture = ReadTga(started.folder.Read("ScreenShots/KVX_03_03_24__14_05_09.tga"));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    ExpectPattern(picture, 0, 0, 640, 480, 0);
}

TEST_F(ScreenshotTest, TwoJpegsInOneSecondGoToTwoFiles)
{
    // Format 1 selects JPEG. The clock stands still, so the second picture can only be kept under
    // the name with _2.
    world().Settings().screenshotFormat = 1;
    for (int32_t i = 0; i < 2; ++i) {
        DrawPattern(640, 480);
        world().PresentFrame();
        ASSERT_EQ(world().TakeScreenshot(0), 1);
    }
    const std::vector<std::string> names = Screenshots(started.folder);
    ASSERT_EQ(names, (std::vector<std::string>{"KVX_03_03_24__14_05_09.jpg", "KVX_03_03_24__14_05_09_2.jpg"}));
    for (const std::string& name : names) {
        const Picture picture = DecodeJpegPicture(started.folder.Read("ScreenShots/" + name));
        ASSERT_EQ(picture.width, 640) << name;
        // JPEG is lossy, so each channel may differ by up to 24.
        ExpectPattern(picture, 0, 0, 640, 480, 24);
    }
}

TEST_F(ScreenshotTest, HidingTheInterfacePresentsAFreshFrame)
{
    DrawPattern(640, 480);
    world().PresentFrame();
    ASSERT_EQ(world().TakeScreenshot(1), 1);
    const Picture picture = ReadTga(started.folder.Read("ScreenShots/KVX_03_03_24__14_05_09.tga"));
    ASSERT_EQ(picture.width, 640);
    // The pattern is white at this pixel, so black proves that the picture does not come from the
    // frame presented earlier.
    EXPECT_EQ(picture.At(320, 240), 0x000000u) << "the frame presented for the picture is empty";
}

TEST_F(ScreenshotTest, TheTiledScreenshotIsThreeTimesTheScreenTileByTile)
{
    // What is drawn before goes into the first tile; every later tile is a new, empty frame.
    DrawPattern(640, 480);
    // Three tiles each way give 1920 by 1440. The pattern is not presented first, as it has to be
    // in the frame that becomes the top-left tile.
    ASSERT_EQ(world().TakeTiledScreenshot(), 1);
    const Picture picture = ReadTga(started.folder.Read("ScreenShots/KVX_3_3_24__14_5_9.tga"));
    ASSERT_EQ(picture.width, 1920);
    ASSERT_EQ(picture.height, 1440);
    ExpectPattern(picture, 0, 0, 640, 480, 0);
    // These two points are the middle of the red quarter in the tile to the right and in the tile
    // below. Black there shows the pattern was not repeated.
    EXPECT_EQ(picture.At(640 + 160, 120), 0x000000u);
    EXPECT_EQ(picture.At(160, 480 + 120), 0x000000u);
}

// Without full screen the front buffer cannot be copied either, and both calls return 0 and leave
// the folder empty.
TEST(WindowedScreenshotTest, NeitherScreenshotWritesAFile)
{
    StartedWorld started(640, 480, false);
    started.Get().PresentFrame();
    EXPECT_EQ(started.Get().TakeScreenshot(0), 0);
    EXPECT_EQ(started.Get().TakeTiledScreenshot(), 0);
    uint32_t pixel = 0;
    EXPECT_FALSE(started.Get().CopyFrontBuffer(&pixel, 0, 0, 1));
    EXPECT_TRUE(Screenshots(started.folder).empty());
}

} // namespace
