// The texture object: its levels on the device, reloading after a new display, the conversions,
// the budget, memory bitmaps and render targets.
#include "TextureFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TextureTest : public ::testing::Test {
protected:
    // Tests start with compression on; the 16-bit test switches it off for itself.
    void SetUp() override { world.SetCompressed(true); }
    Renderer& renderer() { return world.recorded.renderer(); }
    // Binds the texture on stage 0, which uploads it when it has to be.
    void Bind(Texture* texture)
    {
        // The second call empties the stage again, so a texture local to a test is not left bound
        // when it is destroyed.
        renderer().SetTexture(0, texture);
        renderer().SetTexture(0, nullptr);
    }
    TextureWorld world;
};

// Fills slot 0.. of a texture with 32-bit pictures of the given sizes.
void AddPictures(Texture& texture, std::initializer_list<std::pair<int32_t, int32_t>> sizes)
{
    // Each picture has its own width as its colour, 0xFF000080 for 128 pixels, so a pixel read
    // back from the device tells which slot it came from.
    for (const auto& [w, h] : sizes) {
        const int32_t slot = texture.AddImage(w, h, kImageUncompressed);
        TextureImage* image = texture.images[slot];
        image->pixels32 = static_cast<uint32_t*>(AllocateMemory(w * h * 4));
        const std::vector<uint32_t> picture = Plain(w, h, 0xFF000000u | uint32_t(w));
        std::memcpy(image->pixels32, picture.data(), picture.size() * 4);
        // The upload pointer shares the 32-bit buffer instead of owning a second one, so the
        // buffer has to outlive the upload.
        image->upload = image->pixels32;
        image->size = w * h * 4;
        image->format = kGfxFormatA8R8G8B8;
        image->bitsPerPixel = 32;
    }
}

TEST_F(TextureTest, OnlyTheLevelsThatHalveEachOtherAreMadeOnTheDevice)
{
    // In the second case 100 is not half of 256, so the chain ends after one level. In the third,
    // 16 x 8 would have to be followed by 8 x 4, so the 4 x 4 picture is left out and three levels
    // remain.
    const struct {
        std::initializer_list<std::pair<int32_t, int32_t>> sizes;
        int32_t levels;
    } cases[] = {
        {{{256, 256}, {128, 128}, {64, 64}}, 3},
        {{{256, 256}, {100, 100}}, 1},
        {{{64, 32}, {32, 16}, {16, 8}, {4, 4}}, 3},
    };
    for (const auto& c : cases) {
        Texture texture;
        texture.memoryBitmap = true; // nothing to read from files
        AddPictures(texture, c.sizes);
        Bind(&texture);
        ASSERT_NE(texture.deviceTexture, nullptr);
        EXPECT_EQ(texture.deviceTexture->GetLevelCount(), c.levels) << "no level stays without pixels";
        for (int32_t level = 0; level < c.levels; ++level) {
            const std::vector<uint32_t> pixels = LevelPixels(texture.deviceTexture, level);
            ASSERT_FALSE(pixels.empty());
            // The last pixel is compared because it also shows that the level was filled to its
            // end.
            EXPECT_EQ(pixels.back(), 0xFF000000u | uint32_t(texture.images[level]->width)) << level;
        }
        EXPECT_EQ(texture.displayKey, world.recorded.world().GetDisplayStamp());
    }
}

TEST_F(TextureTest, AfterANewDisplayTheNextBindReadsTheDroppedPixelsFromTheFileAgain)
{
    // 64 is the smaller side here, which is just enough for the pixels to be dropped after the
    // upload. That forces the second bind to go back to the file.
    world.Put("Again_A.tga", TgaFile(Plain(128, 64, 0xFF123456u), 128, 64));
    Texture* texture = gptPackSystem->GetTexture("Again", 0, 1, kDetailClassLoaded);
    ASSERT_EQ(texture->GetImageCount(), 1);
    Bind(texture);
    ASSERT_NE(texture->deviceTexture, nullptr);
    EXPECT_EQ(texture->images[0]->pixels32, nullptr) << "pictures of 64 pixels and more are dropped once uploaded";
    // Noted after the upload, so that the loss of this one texture shows as a difference of one,
    // whatever else is uploaded.
    const int32_t uploaded = Texture::GetUploadedCount();

    world.recorded.world().ReopenDisplay(1, -1);
    EXPECT_EQ(texture->deviceTexture, nullptr) << "the old device's texture went with it";
    EXPECT_EQ(texture->displayKey, 0);
    EXPECT_EQ(Texture::GetUploadedCount(), uploaded - 1);
    // Opening a display decides the compression setting anew, so the test puts its own choice back
    // before the next bind.
    world.SetCompressed(true);
    Bind(texture);
    ASSERT_NE(texture->deviceTexture, nullptr);
    EXPECT_EQ(texture->displayKey, world.recorded.world().GetDisplayStamp());
    EXPECT_EQ(LevelPixels(texture->deviceTexture, 0)[100], 0xFF123456u) << "read from the file again";
    gptPackSystem->ReleaseResource(texture);
}

TEST_F(TextureTest, TheBudgetDropsLoadedTexturesLongUnusedButNeverAMemoryBitmap)
{
    world.Put("Unused_A.tga", TgaFile(Plain(32, 32, 0xFF00FF00u), 32, 32));
    Texture* loaded = gptPackSystem->GetTexture("Unused", 0, 1, kDetailClassLoaded);
    // At 512 x 512 x 4 = 1,048,576 bytes the bitmap is by far the larger of the two, so its
    // survival cannot come from its size.
    Texture* bitmap = Texture::CreateMemoryBitmap(nullptr, 512, 512, false);
    EXPECT_EQ(bitmap->detailClass, kDetailClassResident);
    Bind(loaded);
    Bind(bitmap);
    ASSERT_NE(loaded->deviceTexture, nullptr);
    ASSERT_NE(bitmap->deviceTexture, nullptr);
    // Ages both textures alike by moving the scene's stamp on; what separates them below is their
    // detail class.
    world.recorded.scene().frameStamp += 1001;
    Texture::ManageMemory(1, 0);
    EXPECT_EQ(loaded->deviceTexture, nullptr);
    EXPECT_EQ(loaded->images[0]->pixels32, nullptr);
    EXPECT_EQ(loaded->GetImageCount(), 1) << "the slot stays, to be read again";
    EXPECT_NE(bitmap->deviceTexture, nullptr);
    EXPECT_NE(bitmap->images[0]->pixels32, nullptr);
    EXPECT_GT(Texture::ManageMemory(1, 1), 0) << "the budget per texture";
    // The bitmap was made directly and is destroyed directly, while the loaded texture came from
    // the packs and goes back through them.
    DestroyObject(bitmap);
    gptPackSystem->ReleaseResource(loaded);
}

TEST_F(TextureTest, ABudgetDisablesTheLargeLevelsAndTheUploadStartsBelowThem)
{
    for (const char* level : {"A", "B", "C"}) {
        // Sides of 128, 64 and 32 form a full chain. As in AddPictures, the colour carries the
        // size.
        const int32_t size = level[0] == 'A' ? 128 : level[0] == 'B' ? 64 : 32;
        world.Put(std::string("Levels_") + level + ".tga", TgaFile(Plain(size, size, 0xFF000000u | uint32_t(size)), size, size));
    }
    Texture* texture = gptPackSystem->GetTexture("Levels", 0, 3, kDetailClassLoaded);
    ASSERT_EQ(texture->GetImageCount(), 3);
    // Both the device texture and the image data go first, so that Reload decides about each level
    // with nothing held.
    texture->Unload();
    texture->FreeImageData();
    EXPECT_EQ(texture->Reload(40000, 0), 0);
    EXPECT_FALSE(texture->enabled[0]) << "65,536 bytes: above the budget and 34,000";
    EXPECT_TRUE(texture->enabled[1]) << "16,384 bytes: below 34,000";
    EXPECT_FALSE(texture->fullyEnabled);
    Bind(texture);
    ASSERT_NE(texture->deviceTexture, nullptr);
    int32_t w = 0, h = 0;
    texture->deviceTexture->GetLevelSize(0, w, h);
    // With slot 0 disabled, device level 0 is taken from slot 1: 64 pixels wide, followed by the
    // 32 pixel level. Slot numbers and device levels therefore differ by one here.
    EXPECT_EQ(w, 64);
    EXPECT_EQ(texture->deviceTexture->GetLevelCount(), 2);
    gptPackSystem->ReleaseResource(texture);
}

TEST_F(TextureTest, SixteenBitsCarryTheLostBitsOfEachColourToTheNextPixel)
{
    world.SetCompressed(false);
    // Red 0x18 four times: without dithering 1 each; with it the lost 8 lifts every second pixel.
    const std::vector<uint32_t> picture = Plain(4, 1, 0x88180000u);
    for (const bool dither : {false, true}) {
        // The constructor's true asks for the 32-bit copies to be kept, which the check after the
        // conversion relies on.
        Texture texture(true);
        texture.dither = dither;
        AddPictures(texture, {{4, 1}});
        // 16 bytes are the four pixels; they replace the colour that AddPictures put there.
        std::memcpy(texture.images[0]->pixels32, picture.data(), 16);
        texture.Make16Bit(0);
        const uint16_t* out = texture.images[0]->pixels16;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(texture.images[0]->format, kGfxFormatA4R4G4B4);
        // Red 0x18 gives 1 and loses 8; the next pixel has 0x18 + 8 = 0x20, gives 2 and loses
        // nothing, so the pattern repeats. Alpha 0x88 loses 8 as well but stays 8 in both rows:
        // its remainder is not carried on.
        const uint16_t expected[2][4] = {{0x8100, 0x8100, 0x8100, 0x8100}, {0x8100, 0x8200, 0x8100, 0x8200}};
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], expected[dither][i]) << dither << " " << i;
        EXPECT_NE(texture.images[0]->pixels32, nullptr) << "kept: the texture keeps 32-bit copies";
        int32_t w = 0, h = 0;
        // With the 32-bit copy gone, GetPixels32 has to rebuild it from the 16-bit pixels. The
        // first of them is 0x8100 with and without dithering, so one expected value serves both
        // passes.
        FreeAndNull(texture.images[0]->pixels32);
        const uint32_t* back = texture.GetPixels32(w, h, 0);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back[0], 0x88110000u) << "each four bits n come back as n x 17";
    }
}

TEST_F(TextureTest, DownsamplingTakesEveryNthPixelAndRefusesToEnlarge)
{
    Texture texture;
    AddPictures(texture, {{8, 4}});
    // Each pixel holds its own index, so the result names the source pixels that were taken.
    for (int32_t i = 0; i < 32; ++i)
        texture.images[0]->pixels32[i] = uint32_t(i);
    EXPECT_FALSE(texture.DownsampleImage(0, 16, 4)) << "a larger size has no step";
    EXPECT_FALSE(texture.DownsampleImage(0, 0, 4));
    // A refused call has to leave the image as it was.
    EXPECT_EQ(texture.images[0]->width, 8);
    EXPECT_TRUE(texture.DownsampleImage(0, 4, 2));
    EXPECT_EQ(texture.images[0]->width, 4);
    EXPECT_EQ(texture.images[0]->height, 2);
    EXPECT_EQ(texture.images[0]->size, 32);
    // From 8 x 4 to 4 x 2 the step is 2 both ways: columns 0, 2, 4, 6 of row 0, then the same
    // columns of row 2, which starts at index 16. Nothing is averaged.
    const uint32_t expected[8] = {0, 2, 4, 6, 16, 18, 20, 22};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(texture.images[0]->pixels32[i], expected[i]) << i;
}

TEST_F(TextureTest, ASteepSlopeOfTheBumpMapIsHeldToTheSignedByte)
{
    world.recorded.world().hasShaders = 1;
    Texture texture;
    AddPictures(texture, {{2, 2}});
    // Blue is the height: 0 and 255 in alternate columns, equal rows.
    const uint32_t heights[4] = {0xFF000000u, 0xFF0000FFu, 0xFF000000u, 0xFF0000FFu};
    std::memcpy(texture.images[0]->pixels32, heights, sizeof heights);
    texture.MakeBumpMap();
    const TextureImage& image = *texture.images[0];
    EXPECT_EQ(image.format, kGfxFormatV8U8);
    EXPECT_TRUE(image.bumpConverted);
    EXPECT_EQ(image.pixels32, nullptr);
    ASSERT_NE(image.pixels16, nullptr);
    // The slope along the row is in the high byte. The low byte is 0 because both rows are equal.
    // The limit is the same on both sides: 0x7F is 127 and 0x81 is -127, so 0x80 does not occur
    // here.
    EXPECT_EQ(image.pixels16[0], 0x7F00) << "+255 rises beyond 127: held there";
    EXPECT_EQ(image.pixels16[1], 0x8100) << "-255: held at -127";
    // A second conversion would have no 32-bit heights left to read, so it has to leave the
    // finished map alone.
    texture.MakeBumpMap();
    EXPECT_EQ(image.pixels16[0], 0x7F00) << "once per texture";
}

TEST_F(TextureTest, ARenderTargetHasItsOwnDepthAndIsMadeAgainEmptyAfterARelease)
{
    Texture target;
    GfxDevice* device = renderer().GetDevice();
    ASSERT_TRUE(target.CreateRenderTarget(64, 32, device));
    EXPECT_EQ(target.detailClass, kDetailClassResident);
    ASSERT_NE(target.targetDepth, nullptr);
    EXPECT_EQ(target.targetDepth->GetWidth(), 64);
    target.ReleaseDeviceTexture();
    EXPECT_EQ(target.deviceTexture, nullptr);
    // Forgets the calls made while the target was first created, so that the count below covers
    // this bind alone.
    world.recorded.device().ClearCalls();
    target.BindAsRenderTarget(device);
    EXPECT_NE(target.deviceTexture, nullptr);
    EXPECT_EQ(world.recorded.device().Count("SetRenderTarget texture"), 1);
    // The bind above was given the device directly, so the renderer is told here that its target
    // changed. Without that, the last check would say little about Destroy.
    renderer().MarkRenderTargetChanged();
    target.Destroy();
    EXPECT_TRUE(renderer().IsBackBufferTarget()) << "a render target that goes puts the back buffer back";
}

TEST_F(TextureTest, EveryTextureIsInTheChainAndItsStatistics)
{
    int32_t count = 0, held = 0, uploaded = 0;
    world.recorded.world().GetTextureStatistics(&held, &uploaded, &count);
    // The world may hold textures of its own, so everything below is compared with this starting
    // point.
    const int32_t before = count;
    Texture* bitmap = Texture::CreateMemoryBitmap(nullptr, 16, 16, false);
    Bind(bitmap);
    int32_t heldNow = 0, uploadedNow = 0;
    world.recorded.world().GetTextureStatistics(&heldNow, &uploadedNow, &count);
    EXPECT_EQ(count, before + 1);
    // 16 x 16 x 4 = 1,024 bytes count twice, once as pixels held in memory and once as uploaded,
    // because the bitmap keeps its pixels after the bind.
    EXPECT_EQ(heldNow - held, 16 * 16 * 4);
    EXPECT_EQ(uploadedNow - uploaded, 16 * 16 * 4);
    EXPECT_EQ(Texture::GetFirst(), bitmap) << "the newest at the head";
    DestroyObject(bitmap);
    // Totals that are not wanted may be passed as null.
    world.recorded.world().GetTextureStatistics(nullptr, nullptr, &count);
    EXPECT_EQ(count, before);
}

} // namespace
