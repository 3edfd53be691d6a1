// The picture files: TGA read and write, JPEG with the alpha trailer, DDS with DXT3 blocks, each
// read as the texture's loaders read them from the packs, and the damaged forms refused.
#include "TextureFixtures.h"

#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Texture.h"
#include "Platform/Gfx/Gfx.h"
#include "Support/DdsWriter.h"
#include "Support/Pk4Writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

// A texture with one image of the file, as the resource cache makes it; the result of the load.
struct Loaded {
    Texture texture;
    // Stays -1 until Load has run.
    int32_t result = -1;
    const TextureImage* image() const { return texture.GetImage(0); }
    // Rows lie one after another with the top row first. Call this only once the result is known
    // to be kImageLoaded and the image has 32-bit pixels.
    uint32_t At(int32_t x, int32_t y) const { return image()->pixels32[size_t(y * image()->width + x)]; }
};

void Load(Loaded& loaded, int32_t id, int32_t kind, uint8_t detailClass = kDetailClassLoaded)
{
    // The class must be set before LoadImage, since the largest size accepted depends on it.
    loaded.texture.detailClass = detailClass;
    loaded.result = loaded.texture.LoadImage(id, kind);
}

// Takes the bytes by value, so the good file a test starts from stays whole and calls can be
// nested to change several bytes. The position must lie inside the string.
std::string WithByte(std::string bytes, size_t at, uint8_t value)
{
    bytes[at] = char(value);
    return bytes;
}

class ImageFilesTest : public ::testing::Test {
protected:
    // Each test starts with compressed textures on; those that need the 256-pixel limit or the
    // 16-bit conversion switch them off themselves.
    void SetUp() override { world.SetCompressed(true); }
    TextureWorld world;
};

TEST_F(ImageFilesTest, TgaRowsFollowTheDescriptorAndTwentyFourBitsAreOpaque)
{
    // Three columns, two rows: a 24-bit file stored bottom-up, with an identification field.
    const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9,         // file row 0: the image's last row
                              10, 11, 12, 13, 14, 15, 16, 17, 18}; // file row 1: its first
    // All 18 header bytes start at zero. Byte 17, the descriptor, stays so, which means the rows
    // are stored from the bottom up.
    std::string file(18, '\0');
    // The loader has to skip these four bytes, the "ABCD" below, before it reaches the pixels;
    // otherwise every colour would be shifted.
    file[0] = 4; // identification bytes
    // Type 2 is uncompressed true colour. Width, height and depth follow at 12, 14 and 16, low
    // byte first.
    file[2] = 2;
    file[12] = 3;
    file[14] = 2;
    file[16] = 24;
    file += "ABCD";
    file.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    Loaded loaded;
    Load(loaded, world.Put("BottomUp.tga", file), kSourceTga);
    ASSERT_EQ(loaded.result, kImageLoaded);
    EXPECT_EQ(loaded.image()->bitsPerPixel, 24);
    EXPECT_EQ(loaded.image()->format, kGfxFormatA8R8G8B8);
    // Pixels are stored blue, green, red: the bytes 1, 2, 3 become 0x030201, and the missing alpha
    // is filled with 0xFF.
    EXPECT_EQ(loaded.At(0, 1), 0xFF030201u) << "the first file row is the last image row";
    // The third pixel of file row 1 has the bytes 16, 17, 18, in hexadecimal 10, 11, 12.
    EXPECT_EQ(loaded.At(2, 0), 0xFF121110u);
}

TEST_F(ImageFilesTest, ATgaWrittenWithoutTheTopDownFlagComesBackUpsideDown)
{
    for (const bool topDown : {true, false}) {
        Texture* written = Texture::CreateMemoryBitmap(nullptr, 4, 3, true);
        int32_t w = 0, h = 0;
        // The bitmap was made without pixels of its own to take over, so the picture is copied
        // into the buffer it hands out.
        uint32_t* pixels = written->GetPixels32(w, h, 0);
        const std::vector<uint32_t> picture = Gradient(4, 3);
        std::memcpy(pixels, picture.data(), picture.size() * 4);
        const std::string name = topDown ? "Upright.tga" : "Flipped.tga";
        EXPECT_EQ(written->WriteTga(world.recorded.started->folder.File("data/2D/" + name).c_str(), topDown), 1);
        DestroyObject(written);
        Loaded loaded;
        // The file is read back as bytes and put into the world under the same name, so the loader
        // sees exactly what WriteTga produced.
        Load(loaded, world.Put(name, world.recorded.started->folder.Read("data/2D/" + name)), kSourceTga);
        ASSERT_EQ(loaded.result, kImageLoaded) << name;
        // Without the flag the three rows come back in reverse: loaded row 0 is picture row 2, row
        // 1 stays, and row 2 is picture row 0.
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(loaded.At(x, y), picture[size_t((topDown ? y : 2 - y) * 4 + x)]) << name << x << y;
    }
}

TEST_F(ImageFilesTest, DamagedAndUnsuitableTgaFilesAreRefusedWithTheirReason)
{
    const std::string good = TgaFile(Gradient(8, 8), 8, 8);
    // Each case spoils one property of the good file: byte 1 announces a colour map, type 10 is
    // run-length coding, and bytes 12 and 13 together hold the width. The wide picture is well
    // formed and fails by its size alone, hence the different result.
    const struct {
        const char* name;
        std::string bytes;
        int32_t result;
    } cases[] = {
        {"Short.tga", good.substr(0, 10), kImageUnusable},
        {"Truncated.tga", good.substr(0, good.size() - 1), kImageUnusable},
        {"ColourMap.tga", WithByte(good, 1, 1), kImageUnusable},
        {"RunLength.tga", WithByte(good, 2, 10), kImageUnusable},
        {"NoWidth.tga", WithByte(WithByte(good, 12, 0), 13, 0), kImageUnusable},
        {"Wide.tga", TgaFile(Plain(300, 2, 0xFF000000u), 300, 2), kImageTooLarge},
    };
    world.SetCompressed(false); // 256 pixels a side for loaded pictures
    for (const auto& c : cases) {
        Loaded loaded;
        Load(loaded, world.Put(c.name, c.bytes), kSourceTga);
        EXPECT_EQ(loaded.result, c.result) << c.name;
        EXPECT_EQ(loaded.texture.GetImageCount(), 0) << "the slot is removed again: " << c.name;
    }
    // Only a true-colour file counts as one for the setup screen.
    EXPECT_TRUE(IsTrueColourTga(world.recorded.started->folder.File("data/2D/Wide.tga").c_str()));
    // The files the loop put in place are still in the folder, so the colour-map file is refused
    // for its content and the last one for not being there.
    EXPECT_FALSE(IsTrueColourTga(world.recorded.started->folder.File("data/2D/ColourMap.tga").c_str()));
    EXPECT_FALSE(IsTrueColourTga(world.recorded.started->folder.File("data/2D/Missing.tga").c_str()));
    // The same wide picture is taken by a texture of detail class 0.
    Loaded resident;
    // At 300 pixels the picture is over the 256 limit, which binds the loaded class but not this
    // one.
    Load(resident, PackSystem::HashName("Wide.tga"), kSourceTga, kDetailClassResident);
    EXPECT_EQ(resident.result, kImageLoaded);
}

TEST_F(ImageFilesTest, ATgaOfAnotherDepthEndsTheProgramWithItsMessage)
{
    // Must exist before the load, so that the fatal error is recorded and the test can go on to
    // look at it.
    FatalErrorRecorder fatal;
    Loaded loaded;
    // Byte 16 is the depth, set to 16 bits a pixel.
    Load(loaded, world.Put("Sixteen.tga", WithByte(TgaFile(Plain(2, 2, 0), 2, 2), 16, 16)), kSourceTga);
    ASSERT_EQ(FatalErrorRecorder::Messages().size(), 1u);
    EXPECT_EQ(FatalErrorRecorder::Messages()[0], "Illegal file - map importer only supports 24 and 32 bit .TGAs");
}

TEST_F(ImageFilesTest, AJpegKeepsItsAlphaExactlyWhetherThePlanePacksOrNot)
{
    // A smooth plane packs; a plane of noise does not and is stored raw.
    std::vector<uint32_t> noisy = Gradient(32, 32);
    // A fixed seed gives the same noise on each run, so the plane's failure to pack does not
    // depend on chance.
    uint32_t state = 1;
    for (uint32_t& pixel : noisy) {
        state = state * 1664525u + 1013904223u;
        // Only the alpha is replaced. It comes from the top byte of the state, because the low
        // bits of such a generator repeat after short cycles.
        pixel = (pixel & 0x00FFFFFFu) | (state >> 24) << 24;
    }
    for (const auto& [name, picture, kind] :
         {std::tuple{"Smooth.jpg", Gradient(32, 32), kAlphaPacked}, std::tuple{"Noisy.jpg", noisy, kAlphaRaw}}) {
        const std::string file = JpegFile(picture, 32, 32, true);
        size_t jpegLength = 0, alphaOffset = 0;
        SAlphaTrailer trailer{};
        // Confirms that the file writer chose the kind this case is meant to cover; otherwise both
        // pictures could pass through the same branch of the loader.
        ASSERT_TRUE(FindAlphaTrailer(reinterpret_cast<const uint8_t*>(file.data()), file.size(), jpegLength,
                                     alphaOffset, trailer));
        EXPECT_EQ(trailer.kind, kind) << name;
        Loaded loaded;
        Load(loaded, world.Put(name, file), kSourceJpeg);
        ASSERT_EQ(loaded.result, kImageLoaded) << name;
        for (int32_t i = 0; i < 32 * 32; ++i) {
            const uint32_t got = loaded.image()->pixels32[i];
            // Alpha travels in the trailer's plane and must match to the bit, while the colours go
            // through lossy JPEG and may differ by up to 24.
            ASSERT_EQ(got >> 24, picture[size_t(i)] >> 24) << name << " pixel " << i;
            ASSERT_TRUE(ColourNear(got, picture[size_t(i)], 24)) << name << " " << ColourText(got);
        }
    }
}

TEST_F(ImageFilesTest, AJpegWithoutAUsableTrailerIsOpaqueWherePlaneDataIsMissing)
{
    // The picture's own alpha is 0x80, so a result of 255 can only come from the loader's opaque
    // fill.
    const std::vector<uint32_t> picture = Plain(8, 8, 0x80406080u);
    const std::string plain = JpegFile(picture, 8, 8, false);
    auto trailer = [](uint32_t length, uint16_t kind) {
        // The length counts the plane's bytes that stand just before the trailer, not the trailer
        // itself.
        SAlphaTrailer t{length, kind, kAlphaTrailerMark};
        return std::string(reinterpret_cast<const char*>(&t), sizeof t);
    };
    const struct {
        const char* name;
        std::string bytes;
        // Alpha expected at the first and last pixel. An 8 x 8 plane needs 64 bytes: with 32 bytes
        // of 7, pixel 0 gets 7 and pixel 63 falls back to 255. The case of another kind has all 64
        // bytes, so its kind alone makes it opaque.
        int32_t firstAlpha, lastAlpha;
    } cases[] = {
        {"NoTrailer.jpg", plain, 255, 255},
        {"LongerThanTheFile.jpg", plain + trailer(uint32_t(plain.size()) + 100u, kAlphaRaw), 255, 255},
        {"ShortRawPlane.jpg", plain + std::string(32, char(7)) + trailer(32, kAlphaRaw), 7, 255},
        {"DamagedBlock.jpg", plain + std::string(40, char(1)) + trailer(40, kAlphaPacked), 255, 255},
        {"OtherKind.jpg", plain + std::string(64, char(9)) + trailer(64, 0x1234), 255, 255},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        Load(loaded, world.Put(c.name, c.bytes), kSourceJpeg);
        // A bad trailer costs only the alpha; the picture itself still loads.
        ASSERT_EQ(loaded.result, kImageLoaded) << c.name;
        EXPECT_EQ(int32_t(loaded.At(0, 0) >> 24), c.firstAlpha) << c.name;
        EXPECT_EQ(int32_t(loaded.At(7, 7) >> 24), c.lastAlpha) << c.name;
    }
}

TEST_F(ImageFilesTest, ACorruptJpegIsRefusedAndTheProgramGoesOn)
{
    std::string damaged = JpegFile(Gradient(16, 16), 16, 16, true);
    // The first 20 bytes are kept, so the file still starts like a JPEG and the decoder fails
    // further in, unlike the second case, which is no JPEG from its first byte.
    for (size_t i = 20; i < damaged.size() / 2; ++i)
        damaged[i] = char(0xFF);
    for (const auto& [name, bytes] : {std::pair{"Corrupt.jpg", damaged}, std::pair{"NotAJpeg.jpg", std::string(64, 'x')}}) {
        Loaded loaded;
        Load(loaded, world.Put(name, bytes), kSourceJpeg);
        EXPECT_EQ(loaded.result, kImageUnusable) << name;
        EXPECT_EQ(loaded.texture.GetImageCount(), 0) << name;
    }
    Loaded large;
    // Switching compression off brings in the limit of 256 a side, which 260 exceeds.
    world.SetCompressed(false);
    Load(large, world.Put("Large.jpg", JpegFile(Plain(260, 8, 0xFF000000u), 260, 8, false)), kSourceJpeg);
    EXPECT_EQ(large.result, kImageTooLarge);
}

TEST_F(ImageFilesTest, InsideAPackTheTrailerIsLookedForAtTheEndOfThePicturesOwnEntry)
{
    const std::vector<uint32_t> picture = Gradient(16, 16);
    // The entry after the picture ends in what looks like a trailer of another picture.
    SAlphaTrailer foreign{8, kAlphaRaw, kAlphaTrailerMark};
    // Eight zero bytes match the length the foreign trailer states, so it would be accepted if the
    // search began at the end of the pack, and the alpha would come out wrong.
    std::string tail(8, '\0');
    tail += std::string(reinterpret_cast<const char*>(&foreign), sizeof foreign);
    world.recorded.started->folder.Write(
        "data/2D/Pictures.pk4",
        BuildPk4({{"Packed.jpg", JpegFile(picture, 16, 16, true)}, {"Other.bin", tail}}));
    // A pack system that opens the new pack, in place of the World's while the picture loads.
    PackSystem* worlds = gptPackSystem;
    // Created after the pack is written, so that it finds the pack when it opens the folder.
    PackSystem* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    {
        // The inner block ends the texture's life while the pack system it loaded from still
        // exists.
        Loaded loaded;
        Load(loaded, PackSystem::HashName("Packed.jpg"), kSourceJpeg);
        ASSERT_EQ(loaded.result, kImageLoaded);
        for (int32_t i = 0; i < 16 * 16; ++i)
            ASSERT_EQ(loaded.image()->pixels32[i] >> 24, picture[size_t(i)] >> 24) << i;
    }
    // The global is put back before the temporary system is destroyed, so it never points at a
    // dead object.
    gptPackSystem = worlds;
    DestroyObject(packs);
}

TEST_F(ImageFilesTest, AppendedPicturesAreFoundAtTheirOffsetsAndTheWritersTellFailures)
{
    const std::string path = world.recorded.started->folder.File("Saved Games/Game.gms");
    world.recorded.started->folder.Write("Saved Games/Game.gms", std::string(100, 'g'));
    Texture* first = Texture::CreateMemoryBitmap(nullptr, 16, 8, true);
    int32_t w = 0, h = 0;
    std::memcpy(first->GetPixels32(w, h, 0), Plain(16, 8, 0xFFFF0000u).data(), 16 * 8 * 4);
    // The return value is the offset where the picture begins: the file held 100 bytes, so it is
    // 100.
    EXPECT_EQ(first->AppendJpeg(path.c_str(), false, 90), 100) << "the picture starts after the saved game";
    const int64_t second = first->AppendJpeg(path.c_str(), true, 90);
    EXPECT_GT(second, 100);
    // Failure is -1 here because 0 would be a valid offset, that of a picture starting an empty
    // file. WriteTga has no offset to return and reports failure with 0.
    EXPECT_EQ(first->AppendJpeg("/proc/no/such/folder/x.jpg", false, 90), -1);
    EXPECT_EQ(first->WriteTga("/proc/no/such/folder/x.tga", true), 0);
    Texture empty;
    EXPECT_EQ(empty.WriteTga(world.recorded.started->folder.File("none.tga").c_str(), true), 0) << "no picture";
    EXPECT_EQ(empty.AppendJpeg(path.c_str(), false, 90), -1);
    DestroyObject(first);

    for (const int64_t offset : {int64_t(100), second}) {
        int32_t width = 0, height = 0;
        uint8_t* rgb = LoadJpegRgb(path.c_str(), width, height, offset);
        ASSERT_NE(rgb, nullptr) << offset;
        EXPECT_EQ(width, 16);
        EXPECT_EQ(height, 8);
        // The picture is pure red, so the first byte is near 255 and the second near 0; the
        // margins allow for JPEG loss.
        EXPECT_GT(rgb[0], 200);
        EXPECT_LT(rgb[1], 40);
        // The caller owns the pixels LoadJpegRgb returns and must release them.
        ReleaseMemory(rgb);
    }
    // Starting from 7 shows that a failed read sets the width to 0 and does not just leave it
    // alone.
    int32_t width = 7, height = 7;
    EXPECT_EQ(LoadJpegRgb(path.c_str(), width, height, 0), nullptr) << "the saved game is no JPEG";
    EXPECT_EQ(width, 0);
    EXPECT_EQ(LoadJpegRgb(world.recorded.started->folder.File("missing.jpg").c_str(), width, height, 0), nullptr);
    world.recorded.started->folder.Write("Huge.jpg", JpegFile(Plain(4100, 1, 0xFF000000u), 4100, 1, false, 10));
    EXPECT_EQ(LoadJpegRgb(world.recorded.started->folder.File("Huge.jpg").c_str(), width, height, 0), nullptr)
        << "larger than 4096 a side";
}

TEST_F(ImageFilesTest, ADdsOf64PixelsCarriesExactly4096BytesOfBlocks)
{
    const std::vector<uint32_t> picture = Gradient(64, 64);
    const std::string file = MakeDdsFile(picture, 64, 64);
    // DXT3 stores each 4 x 4 block in 16 bytes: 16 x 16 blocks make 256, times 16 is 4096. The 128
    // bytes in front are the magic number and the header.
    ASSERT_EQ(file.size(), 128u + 4096u);
    Loaded loaded;
    Load(loaded, world.Put("Blocks.dds", file), kSourceDds);
    ASSERT_EQ(loaded.result, kImageLoaded);
    EXPECT_EQ(loaded.image()->size, 4096);
    EXPECT_EQ(loaded.image()->format, kGfxFormatDxt3);
    EXPECT_EQ(loaded.image()->kind, kImageCompressed);
    EXPECT_EQ(std::memcmp(loaded.image()->dxt3, file.data() + 128, 4096), 0);
    EXPECT_FALSE(loaded.image()->discardAfterUpload) << "kept below 128 pixels";

    // Decoded, the blocks give the picture with four bits of alpha and the colours near.
    std::vector<uint32_t> decoded(64 * 64);
    DecodeDxt3ToArgb(loaded.image()->dxt3, 64, 64, decoded.data());
    // A step of 37 shares no factor with the width of 64, so the samples wander over all columns
    // and positions within a block.
    for (size_t i = 0; i < decoded.size(); i += 37) {
        // Four bits give alpha steps of 255 / 15 = 17, so rounding to the nearest is off by at
        // most 8.5.
        EXPECT_NEAR(int32_t(decoded[i] >> 24), int32_t(picture[i] >> 24), 9) << i;
        EXPECT_TRUE(ColourNear(decoded[i], picture[i], 12)) << i << " " << ColourText(decoded[i]);
    }
}

TEST_F(ImageFilesTest, WithoutCompressedTexturesADdsBecomesSixteenBitPixels)
{
    world.SetCompressed(false);
    const std::vector<uint32_t> picture = Plain(8, 8, 0xFF2080F0u);
    Loaded loaded;
    Load(loaded, world.Put("Converted.dds", MakeDdsFile(picture, 8, 8)), kSourceDds);
    ASSERT_EQ(loaded.result, kImageLoaded);
    EXPECT_EQ(loaded.image()->format, kGfxFormatA4R4G4B4);
    EXPECT_EQ(loaded.image()->bitsPerPixel, 16);
    EXPECT_EQ(loaded.image()->dxt3, nullptr);
    // Each channel keeps its upper four bits: FF, 20, 80, F0 become F, 2, 8, F.
    EXPECT_EQ(loaded.image()->pixels16[0], 0xF28Fu);
}

TEST_F(ImageFilesTest, DamagedAndOversizedDdsFilesAreRefusedBeforeAnythingIsCopied)
{
    const std::string good = MakeDdsFile(Gradient(16, 16), 16, 16);
    std::string huge = good;
    // Height is at byte 12 and width at byte 16, low byte first, so 0x40 in the second byte gives
    // 0x4000.
    huge[12] = huge[16] = 0;
    huge[13] = huge[17] = 0x40; // 16384 x 16384
    // The shortened file lacks just its last block of 16 bytes, and the empty one has both low
    // bytes of its width cleared. The huge one is refused for its size although its blocks are
    // missing too, so the size is judged first.
    const struct {
        const char* name;
        std::string bytes;
        int32_t result;
    } cases[] = {
        {"Magic.dds", WithByte(good, 0, 'X'), kImageUnusable},
        {"Header.dds", good.substr(0, 100), kImageUnusable},
        {"Blocks.dds", good.substr(0, good.size() - 16), kImageUnusable},
        {"Empty.dds", WithByte(WithByte(good, 16, 0), 17, 0), kImageUnusable},
        {"Huge.dds", huge, kImageTooLarge},
    };
    for (const auto& c : cases) {
        Loaded loaded;
        Load(loaded, world.Put(c.name, c.bytes), kSourceDds);
        EXPECT_EQ(loaded.result, c.result) << c.name;
    }
    // Loaded pictures are further held to the size class's edge.
    gptWorld->Settings().textureClass = 0;
    Loaded wide;
    // Only the width breaks the limit; a height of 4 is well inside it.
    Load(wide, world.Put("Edge.dds", MakeDdsFile(Plain(512, 4, 0), 512, 4)), kSourceDds);
    EXPECT_EQ(wide.texture.GetMaxEdge(), 256);
    EXPECT_EQ(wide.result, kImageTooLarge);
}

} // namespace
