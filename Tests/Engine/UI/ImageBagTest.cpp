// Image bags: the frames of their text in its six forms, the frame lookup, the texture level a bag
// chooses for the display and the budget, and the level files it falls back on.
#include "Engine/Core/Language.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/WindowManager.h"
#include "Support/DdsWriter.h"
#include "Support/DebugLogCapture.h"
#include "Support/ImageBagWriter.h"
#include "Support/LanguageFixture.h"
#include "Support/RecordingDevice.h"
#include "Support/StartedWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Parses the text as a bag file would be and hands the bag to the caller. The text goes in with
// its length, and the name "Test.imb" is the one the logging tests below look for in their
// messages.
std::unique_ptr<ImageBag> Read(const std::string& text)
{
    auto bag = std::make_unique<ImageBag>();
    bag->ReadText(text.data(), int32_t(text.size()), "Test.imb");
    return bag;
}

// The expected values of one frame, listed in the order ExpectFrame checks them. The u and v
// values and the origin are fractions of the texture, so the tests write them as pixels over
// texture size.
struct FrameValues {
    float uA, vA, uB, vB, originX, originY, scaleX, scaleY;
};

void ExpectFrame(const ImageFrame* frame, const FrameValues& v, const char* what)
{
    // A null frame ends this helper before the reads below, but the calling test goes on to its
    // next frame.
    ASSERT_NE(frame, nullptr) << what;
    EXPECT_FLOAT_EQ(frame->uA, v.uA) << what;
    EXPECT_FLOAT_EQ(frame->vA, v.vA) << what;
    EXPECT_FLOAT_EQ(frame->uB, v.uB) << what;
    EXPECT_FLOAT_EQ(frame->vB, v.vB) << what;
    EXPECT_FLOAT_EQ(frame->originX, v.originX) << what;
    EXPECT_FLOAT_EQ(frame->originY, v.originY) << what;
    EXPECT_FLOAT_EQ(frame->scaleX, v.scaleX) << what;
    EXPECT_FLOAT_EQ(frame->scaleY, v.scaleY) << what;
}

// Image takes two corners and includes both: on a texture 64 wide, "Image 10 0 5 9" covers pixels
// 5 to 10, so uA is 11/64 and uB 5/64. The added pixel goes to the larger edge, whichever comes
// first. The WH forms take a corner and a size instead, 8 + 16 giving 24/64. Without a reference
// of its own a frame takes its first corner.
TEST(ImageBagFileTest, EachFormOfFrameGivesItsRectangleReferenceAndScale)
{
    const std::unique_ptr<ImageBag> owned = Read("tganame Panel\n"
                              "TGAWidth 64\nTGAHeight 32\n"
                              "TGATargetScreenWidth 800\nTGATargetScreenHeight 600\n"
                              "Image 10 0 5 9\n"            // mirrored across
                              "Image 0 4 7 2\n"             // mirrored down
                              "ImageWH 8 4 16 8\n"
                              "ImageWHForceScale 8 4 16 8 2 3\n"
                              "ImageWHWithRef 8 4 16 8 12 6\n"
                              "HorizontalScaleModifier 2\nVerticalScaleModifier 0.5\n"
                              "ImageScaled 16 4 47 7\n"
                              "ImageWHScaled 16 4 200 200\n"
                              "Scaleable 1\n");
    const ImageBag& bag = *owned;
    EXPECT_STREQ(bag.GetTextureName(), "Panel") << "keys regardless of case";
    ASSERT_EQ(bag.GetFrameCount(), 7);
    ExpectFrame(bag.GetFrame(0), {11 / 64.0f, 0.0f, 5 / 64.0f, 10 / 32.0f, 11 / 64.0f, 0.0f, 1, 1}, "Image across");
    ExpectFrame(bag.GetFrame(1), {0.0f, 5 / 32.0f, 8 / 64.0f, 2 / 32.0f, 0.0f, 5 / 32.0f, 1, 1}, "Image down");
    ExpectFrame(bag.GetFrame(2), {8 / 64.0f, 4 / 32.0f, 24 / 64.0f, 12 / 32.0f, 8 / 64.0f, 4 / 32.0f, 1, 1}, "WH");
    ExpectFrame(bag.GetFrame(3), {8 / 64.0f, 4 / 32.0f, 24 / 64.0f, 12 / 32.0f, 8 / 64.0f, 4 / 32.0f, 2, 3}, "ForceScale");
    ExpectFrame(bag.GetFrame(4), {8 / 64.0f, 4 / 32.0f, 24 / 64.0f, 12 / 32.0f, 12 / 64.0f, 6 / 32.0f, 1, 1}, "WithRef");
    // The modifiers divide the pixel values. Across, 16 / 2 = 8 and the inclusive width 47 - 16 +
    // 1 = 32 becomes 16. Down, 4 / 0.5 = 8 and the height 7 - 4 + 1 = 4 becomes 8. The frame keeps
    // 2 and 0.5 as its scale.
    ExpectFrame(bag.GetFrame(5),
                {8 / 64.0f, 8 / 32.0f, 8 / 64.0f + 16 / 64.0f, 8 / 32.0f + 8 / 32.0f, 8 / 64.0f, 8 / 32.0f, 2, 0.5f},
                "Scaled");
    // Unheld, the right edge would be (8 + 100) / 64 and the bottom (8 + 400) / 32, both beyond
    // the texture.
    ExpectFrame(bag.GetFrame(6), {8 / 64.0f, 8 / 32.0f, 1.0f, 1.0f, 8 / 64.0f, 8 / 32.0f, 2, 0.5f}, "WHScaled, held to 1");
    // A mirrored rectangle runs u and v opposite ways, as a frame stored turned does.
    EXPECT_TRUE(bag.GetFrame(0)->turned && bag.GetFrame(1)->turned && !bag.GetFrame(2)->turned);
    // A width of the whole texture becomes its share of the target screen, 64 / 800 = 0.08. The
    // modifiers of 2 and 0.5 read by then do not enter into it.
    EXPECT_FLOAT_EQ(bag.ScaleWidth(1.0f), 64.0f / 800.0f);
    EXPECT_FLOAT_EQ(bag.ScaleHeight(1.0f), 32.0f / 600.0f);
}

TEST(ImageBagFileTest, AFrameNumberOutOfRangeGivesFrameZeroAndABagWithoutFramesNone)
{
    std::string text = "TGAWidth 10\nTGAHeight 10\n";
    for (int32_t i = 0; i < 10; ++i)
        text += "ImageWH " + std::to_string(i) + " 0 1 1\n";
    const std::unique_ptr<ImageBag> owned = Read(text);
    const ImageBag& bag = *owned;
    // The pointers are compared, so a number too high or negative must give the very frame 0 and
    // not a copy of it.
    EXPECT_EQ(bag.GetFrame(12), bag.GetFrame(0));
    EXPECT_EQ(bag.GetFrame(-1), bag.GetFrame(0));
    EXPECT_FLOAT_EQ(bag.GetFrame(9)->uA, 0.9f);
    // With no frame 0 to fall back on, the lookup gives null, which callers have to expect.
    EXPECT_EQ(Read("TGAWidth 10\n")->GetFrame(0), nullptr);
    // At most 1000 frames.
    std::string many = "TGAWidth 10\nTGAHeight 10\n";
    for (int32_t i = 0; i < 1005; ++i)
        many += "ImageWH 0 0 1 1\n";
    EXPECT_EQ(Read(many)->GetFrameCount(), ImageBag::kMaxFrames);
}

TEST(ImageBagFileTest, UnknownKeysAreLoggedWithTheFileAndLineAndSkipped)
{
    TempFolder folder;
    WriteLanguageFile(folder, {{102, "unknown %1 in %2 at %3"}});
    // Unloading first makes the load take the texts just written. The log capture starts before
    // the bag is read, since the message comes out during the read.
    UnloadLanguage();
    LoadLanguage();
    DebugLogCapture log;
    const std::unique_ptr<ImageBag> owned = Read("TGAWidth 8\nTGAHeight 8\nFrame 1 2 3 4\nImageWH 0 0 4 4\n");
    const ImageBag& bag = *owned;
    EXPECT_EQ(bag.GetFrameCount(), 1);
    // The three places are filled with the key, the file name and the line number. Lines count
    // from 1, so the third line of the text is reported as 3.
    EXPECT_NE(log.Text().find("unknown Frame in Test.imb at 3"), std::string::npos) << log.Text();
    UnloadLanguage();
}

// The values are negative, zero, not a number, not numeric at all or too large for a float, whose
// limit is about 3.4e38. Both frames are still kept: a damaged texture size counts as given,
// unlike a missing one.
TEST(ImageBagFileTest, DamagedNumbersGiveFiniteFrames)
{
    const std::unique_ptr<ImageBag> owned = Read("TGAWidth -5\nTGAHeight 1e999\nHorizontalScaleModifier 0\n"
                              "TGATargetScreenWidth 0\nImageWH nan 1e40 x -1e40\nImageScaled 1 2 3 4\n");
    const ImageBag& bag = *owned;
    ASSERT_EQ(bag.GetFrameCount(), 2);
    for (int32_t n = 0; n < 2; ++n) {
        const ImageFrame* frame = bag.GetFrame(n);
        for (const float value : {frame->uA, frame->vA, frame->uB, frame->vB, frame->GetWidth(), frame->GetHeight()})
            EXPECT_TRUE(std::isfinite(value)) << n;
    }
    EXPECT_FLOAT_EQ(bag.GetScaleX(), 1.0f) << "a modifier of 0 is not taken";
    // A negative scale still measures a size (found by the bag reader's fuzz target).
    const std::unique_ptr<ImageBag> mirrored = Read("TGAWidth 8\nTGAHeight 8\nTGATargetScreenWidth 8\nTGATargetScreenHeight 8\n"
                                                             "ImageWHForceScale 0 0 8 8 -2 -3\n");
    // The frame spans the whole 8 pixel texture on a target screen 8 wide, so its plain width is
    // 1. The scale of -2 makes that 2 and not -2.
    EXPECT_FLOAT_EQ(mirrored->GetFrame(0)->GetWidth(), 2.0f);
    EXPECT_FLOAT_EQ(mirrored->GetFrame(0)->GetHeight(), 3.0f);
}

TEST(ImageBagFileTest, FramesBeforeTheTextureSizeAreLoggedAndLeftOut)
{
    TempFolder folder;
    WriteLanguageFile(folder, {{86, "frame on line %1 of %2 before the size"}});
    UnloadLanguage();
    LoadLanguage();
    DebugLogCapture log;
    const std::unique_ptr<ImageBag> owned =
        Read("ImageWH 1 2 3 4\nTGAWidth 8\nImage 0 0 3 3\nTGAHeight 8\nImageWH 0 0 4 4\n");
    ASSERT_EQ(owned->GetFrameCount(), 1) << "only the frame after both sizes";
    EXPECT_FLOAT_EQ(owned->GetFrame(0)->uB, 0.5f);
    EXPECT_NE(log.Text().find("frame on line 1 of Test.imb before the size"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("frame on line 3 of Test.imb before the size"), std::string::npos) << log.Text();
    UnloadLanguage();
}

// A World of the display size, with a bag file of a texture of 256 x 256 made for 1600 x 1200 and
// the level files named.
class BagLevelTest : public ::testing::Test {
protected:
    // The graphics system has to exist before the world, and the pack system is told to rescan
    // after the files are written so that it finds them. The level files have the same size and
    // white pixels, so their names alone tell them apart.
    void Start(int32_t width, int32_t height, const std::vector<std::string>& levelFiles)
    {
        RecordingConfig config;
        config.caps = CapableCaps();
        system = std::make_unique<ScopedGraphicsSystem>(config);
        world = std::make_unique<StartedWorld>(width, height, true);
        ImageBagText text;
        text.textureName = "Levels";
        text.textureWidth = text.textureHeight = 256;
        text.targetWidth = 1600;
        text.targetHeight = 1200;
        text.Frame(0, 0, 16, 16);
        world->folder.Write("data/2D/Levels.imb", text.Text());
        for (const std::string& file : levelFiles)
            world->folder.Write("data/2D/" + file, MakeDdsFile(std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu), 64, 64));
        gptPackSystem->RescanLooseFiles();
    }
    // The level whose file the bag took.
    int32_t LoadedLevel()
    {
        ImageBag* bag = gptPackSystem->GetImageBag("Levels.imb");
        const Texture* texture = bag->GetTexture();
        int32_t level = -1;
        for (int32_t l = 0; texture && l < 8; ++l) {
            const std::string name = std::string("Levels_") + char('A' + l) + ".dds";
            if (std::string(texture->name) == "Levels" && texture->GetImage(0) &&
                texture->GetImage(0)->source == PackSystem::HashName(name.c_str()))
                level = l;
        }
        gptPackSystem->ReleaseResource(bag);
        return level;
    }
    // Members are destroyed in reverse order, so the world goes while the graphics system still
    // stands.
    std::unique_ptr<ScopedGraphicsSystem> system;
    std::unique_ptr<StartedWorld> world;
};

TEST_F(BagLevelTest, ABagMadeForALargerScreenLoadsASmallerLevel)
{
    Start(800, 600, {"Levels_A.dds", "Levels_B.dds", "Levels_C.dds"});
    ImageBag* bag = gptPackSystem->GetImageBag("Levels.imb");
    EXPECT_EQ(bag->ChooseLevel(), 1) << "twice the display: level 1";
    gptPackSystem->ReleaseResource(bag);
    EXPECT_EQ(LoadedLevel(), 1);
}

TEST_F(BagLevelTest, AtItsOwnSizeWithEnoughMemoryTheFullTexture)
{
    Start(1600, 1200, {"Levels_A.dds", "Levels_B.dds"});
    EXPECT_EQ(LoadedLevel(), 0);
}

TEST_F(BagLevelTest, TheTextureDetailSettingChoosesTheLevelWhateverTheBudget)
{
    Start(1600, 1200, {"Levels_A.dds", "Levels_B.dds", "Levels_C.dds"});
    // The setting counts from 1, so 3 asks for level 2, file C. It is set before LoadedLevel
    // fetches the bag, and the display alone would have given level 0.
    gptWorld->Settings().highestMipLevel = 3;
    EXPECT_EQ(LoadedLevel(), 2);
}

TEST_F(BagLevelTest, AMissingLevelFallsToTheNextSmallerOne)
{
    Start(1600, 1200, {"Levels_C.dds", "Levels_E.dds"});
    EXPECT_EQ(LoadedLevel(), 2) << "level 0 wanted: A and B are missing, C exists";
}

TEST_F(BagLevelTest, WithoutASmallerLevelTheNearestLargerOneIsTaken)
{
    Start(1600, 1200, {"Levels_A.dds", "Levels_B.dds"});
    gptWorld->Settings().highestMipLevel = 5; // level 4 wanted: nothing smaller, B is the nearest
    EXPECT_EQ(LoadedLevel(), 1);
}

TEST_F(BagLevelTest, ABagStaysInTheRegistryWhileItLivesAndReloadsItsTexture)
{
    Start(1600, 1200, {"Levels_A.dds"});
    // The count is compared with the one before the fetch, so bags registered earlier do not
    // matter.
    const int32_t before = gptWindowManager->ImageBagCount();
    ImageBag* bag = gptPackSystem->GetImageBag("Levels.imb");
    EXPECT_EQ(gptWindowManager->ImageBagCount(), before + 1);
    const Texture* texture = bag->GetTexture();
    ASSERT_NE(texture, nullptr);
    gptWindowManager->ReloadImageBags();
    // The texture is asked for again because the reload may have replaced it; the earlier pointer
    // is not used after the reload.
    EXPECT_NE(bag->GetTexture(), nullptr);
    gptPackSystem->ReleaseResource(bag);
    // This release gives back the one reference the test took, and the bag leaves the registry
    // with it.
    EXPECT_EQ(gptWindowManager->ImageBagCount(), before);
}

} // namespace
