// The terrain's colour map: one picture of the whole map stretched over the ground, held as 4 × 4
// tiles of 32-bit memory textures. Colour-map row 0 is the bottom row of the source picture: the
// picture is turned upside down when read and again when written. The world map and the editor
// paint it through a lock that copies a rectangle out and writes it back.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/GroundPictureLoad.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Fills every tile pixel that has no picture behind it, and stands in for unreadable tiles when
// the map is copied or written out.
constexpr uint32_t kDefaultColor = 0x96586131u;
constexpr int32_t kTilesPerSide = 4;
constexpr int32_t kTileCount = kTilesPerSide * kTilesPerSide;
constexpr int32_t kDefaultSide = 128;
// Deliberately above the highest limit in LimitColorMapSize, so passing it in brings back the
// largest size allowed.
constexpr int32_t kLargestRequest = 16384;
constexpr int32_t kPictureCap = 2048;

// The largest power of two not above the side (at least 1).
int32_t FloorPowerOfTwo(int32_t side)
{
    // Comparing with half the side keeps the doubling from overflowing. For 300 the half is 150,
    // so power goes from 128 to 256 and stops there; a side of 0 or less gives 1.
    int32_t power = 1;
    while (power <= side / 2)
        power *= 2;
    return power;
}

// A fraction of the map held to 0..1; not a number counts as 0.
float ClampFraction(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// The file name a pack lookup knows: the last component of the name.
std::string LastComponent(const char* name)
{
    std::string text = name;
    const size_t folder = text.find_last_of("\\/");
    return folder == std::string::npos ? text : text.substr(folder + 1);
}

// Whether the name ends in ".tga" or ".jpg", in any case.
bool HasPictureExtension(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string extension = name.substr(name.size() - 4);
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII letter in the
    // name can be.
    for (char& c : extension)
        c = char(std::tolower(uint8_t(c)));
    return extension == ".tga" || extension == ".jpg";
}

} // namespace

// Both sides are read as a request and replaced by the granted size, a power of two in the usual
// case: 1000 becomes 512 where the limit is 1024. Callers must use the returned values.
void Ground::LimitColorMapSize(int32_t& width, int32_t& height) const
{
    // Without a world the texture memory counts as 0, which selects the 256 limit.
    const int64_t textureMemory = gptWorld ? gptWorld->GetTotalTextureMemory() : 0;
    const uint64_t physical = GetTotalPhysicalMemory();
    const int32_t limit = textureMemory >= 63963136 && physical > 188743680u ? 1024
                          : textureMemory >= 27262976                       ? 512
                                                                            : 256;
    const int32_t largestWidth = gptWorld ? gptWorld->deviceFacts.maxTextureWidth : 0;
    const int32_t largestHeight = gptWorld ? gptWorld->deviceFacts.maxTextureHeight : 0;
    auto limitSide = [limit](int32_t side, int32_t largest) {
        side = std::min(FloorPowerOfTwo(side), limit);
        // The device limit applies to one tile, not the whole map. With a largest texture of 64, a
        // side of 512 would need tiles of 128, so it drops to 4 × 64 = 256. A limit of 0 means
        // unknown and is ignored.
        if (largest > 0 && side / kTilesPerSide > largest)
            side = kTilesPerSide * largest;
        // A tile is at least one pixel a side.
        return std::max(side, kTilesPerSide);
    };
    width = limitSide(width, largestWidth);
    height = limitSide(height, largestHeight);
}

// Returns null unless the texture's real size equals the recorded tile size. Callers rely on this
// when they index the pixels with mColorMapTileWidth and mColorMapTileHeight.
uint32_t* Ground::ColorMapTilePixels(int32_t tile)
{
    if (mFirstColorMapSlot < 0 || tile < 0 || tile >= kTileCount)
        return nullptr;
    Texture* texture = GetTextureSlot(mFirstColorMapSlot + tile);
    int32_t width = 0, height = 0;
    uint32_t* pixels = texture ? texture->GetPixels32(width, height, 0) : nullptr;
    return width == mColorMapTileWidth && height == mColorMapTileHeight ? pixels : nullptr;
}

// Makes or remakes all tiles. The requested size passes through the limits first, and a null or
// unreadable source gives a map in the default colour. The source is only read here; releasing it
// is left to the caller.
void Ground::CreateColorMap(int32_t width, int32_t height, Texture* source)
{
    LimitColorMapSize(width, height);
    const int32_t tileWidth = width / kTilesPerSide, tileHeight = height / kTilesPerSide;
    if (mFirstColorMapSlot < 0) {
        // With too few free slots mFirstColorMapSlot stays negative, which the other methods take
        // as having no colour map.
        if (mTextureSlotCount + kTileCount > kTextureSlots)
            return;
        mFirstColorMapSlot = mTextureSlotCount;
        mTextureSlotCount += kTileCount;
    } else {
        // The slots are reused, so the 16 tiles stay consecutive and tile n is still found at
        // mFirstColorMapSlot + n.
        for (int32_t tile = 0; tile < kTileCount; ++tile)
            DestroyObject(mTextures[mFirstColorMapSlot + tile]);
    }
    mColorMapTileWidth = tileWidth;
    mColorMapTileHeight = tileHeight;

    int32_t sourceWidth = 0, sourceHeight = 0;
    const uint32_t* pixels = source ? source->GetPixels32(sourceWidth, sourceHeight, 0) : nullptr;
    if (sourceWidth <= 0 || sourceHeight <= 0)
        pixels = nullptr;
    const bool sameSize = sourceWidth == width && sourceHeight == height;
    // Whole-number steps pick single source pixels without blending: a source 1024 wide shrunk to
    // 256 has a step of 4. A source smaller than the map gets a step of 1, and the clamps below
    // repeat its last row or column.
    const int32_t stepX = std::max(1, sourceWidth / width), stepY = std::max(1, sourceHeight / height);
    int32_t tile = 0;
    // The bottom band of the picture makes the first row of tiles.
    for (int32_t band = kTilesPerSide - 1; band >= 0; --band) {
        for (int32_t column = 0; column < kTilesPerSide; ++column, ++tile) {
            ++giLoadProgressCounter;
            RunLoadingPump();
            auto* words = static_cast<uint32_t*>(AllocateMemory(int64_t(tileWidth) * tileHeight * 4));
            // The loop header still advances the tile number, so a failed allocation does not
            // shift the later tiles into wrong slots.
            if (!words)
                continue;
            for (int32_t k = 0; k < tileHeight; ++k) {
                uint32_t* row = words + int64_t(k) * tileWidth;
                if (!pixels) {
                    std::fill(row, row + tileWidth, kDefaultColor);
                } else if (sameSize) {
                    // Counts source rows from the bottom. With a height of 256 and tiles of 64,
                    // band 3 and k = 0 read row 3 × 64 + 63 = 255, the last one; k = 63 reads row
                    // 192.
                    const uint32_t* from = pixels + int64_t(band * tileHeight + tileHeight - 1 - k) * sourceWidth +
                                           column * tileWidth;
                    std::memcpy(row, from, size_t(tileWidth) * 4);
                } else {
                    // The same turn with a step: for a source 1024 high and a map of 256, band 3
                    // and k = 0 read row 3 × 256 + 63 × 4 = 1020, and k = 63 reads row 768.
                    const int32_t y = std::min(band * (sourceHeight / kTilesPerSide) + (tileHeight - 1 - k) * stepY,
                                               sourceHeight - 1);
                    const int32_t x0 = column * (sourceWidth / kTilesPerSide);
                    for (int32_t x = 0; x < tileWidth; ++x)
                        row[x] = pixels[int64_t(y) * sourceWidth + std::min(x0 + x * stepX, sourceWidth - 1)];
                }
            }
            mTextures[mFirstColorMapSlot + tile] = Texture::CreateMemoryBitmap(words, tileWidth, tileHeight, true);
        }
    }
}

// A colour map is requested whether or not the picture is found; the result only tells whether a
// picture was used. useFullSize matters only without a picture, where it chooses the largest
// allowed size over the default 128.
int32_t Ground::LoadColorMap(const char* name, int32_t useFullSize)
{
    ++giLoadProgressCounter;
    RunLoadingPump();
    int32_t width = kDefaultSide, height = kDefaultSide;
    int32_t maxWidth = kLargestRequest, maxHeight = kLargestRequest;
    LimitColorMapSize(maxWidth, maxHeight);

    Texture* picture = nullptr;
    if (name && *name && gptPackSystem) {
        const std::string file = LastComponent(name);
        std::string load;
        // The first match wins: the bare name as .tga, then as .jpg, then a file with the "_A"
        // suffix, which is requested under the bare name without it. A name that already carries
        // its extension is tried last.
        if (gptPackSystem->HasFile(file.c_str(), 0, ".tga"))
            load = file + ".tga";
        else if (gptPackSystem->HasFile(file.c_str(), 0, ".jpg"))
            load = file + ".jpg";
        else if (gptPackSystem->HasFile((file + "_A").c_str(), 0, ".tga") ||
                 gptPackSystem->HasFile((file + "_A").c_str(), 0, ".jpg"))
            load = file;
        else if (HasPictureExtension(file) && gptPackSystem->HasFile(file.c_str(), 0, nullptr))
            load = file; // the picture's own file name
        if (!load.empty()) {
            // The cap is tied to this scope object, so the texture must be fetched inside the same
            // block.
            GroundPictureLoad scope(kPictureCap);
            picture = gptPackSystem->GetTexture(load.c_str(), 0, 1, kDetailClassResident);
        }
    }
    int32_t pictureWidth = 0, pictureHeight = 0;
    // GetPixels32 fills in the two sizes, so it has to stand before the tests on them. A texture
    // without readable pixels counts as not found.
    const bool found = picture && picture->GetPixels32(pictureWidth, pictureHeight, 0) && pictureWidth > 0 &&
                       pictureHeight > 0;
    if (found) {
        // Each side is capped on its own: with a limit of 1024, a 2048 × 512 picture is asked down
        // to 1024 × 512. The size is read back afterwards instead of being assumed.
        if (pictureWidth > maxWidth || pictureHeight > maxHeight) {
            picture->DownsampleImage(0, std::min(pictureWidth, maxWidth), std::min(pictureHeight, maxHeight));
            picture->GetImageSize(pictureWidth, pictureHeight, 0);
        }
        width = pictureWidth;
        height = pictureHeight;
    } else if (useFullSize) {
        width = maxWidth;
        height = maxHeight;
    }
    // The picture's pixels are copied into the tiles here, so its release has to wait until after
    // this call.
    CreateColorMap(width, height, found ? picture : nullptr);
    if (picture && gptPackSystem)
        gptPackSystem->ReleaseResource(picture);
    return found ? 1 : 0;
}

void Ground::GetColorMapSize(int32_t& width, int32_t& height) const
{
    width = mColorMapTileWidth * kTilesPerSide;
    height = mColorMapTileHeight * kTilesPerSide;
}

// Copies the rectangle into a buffer the Ground keeps; the caller paints in it and ends with
// UnlockColorMap, which frees it. One lock can be held at a time. On failure the result is null,
// the sizes are 0 and no lock is left behind.
uint32_t* Ground::LockColorMap(float fx0, float fy0, float fx1, float fy1, int32_t& width, int32_t& height)
{
    width = height = 0;
    if (mColorMapLocked || mFirstColorMapSlot < 0)
        return nullptr;
    int32_t mapWidth = 0, mapHeight = 0;
    GetColorMapSize(mapWidth, mapHeight);
    // Corners may come in either order and may lie outside the map; they are clamped and then
    // sorted.
    fx0 = ClampFraction(fx0), fy0 = ClampFraction(fy0), fx1 = ClampFraction(fx1), fy1 = ClampFraction(fy1);
    if (fx1 < fx0)
        std::swap(fx0, fx1);
    if (fy1 < fy0)
        std::swap(fy0, fy1);
    // The end is exclusive: on a map 512 wide, 0.25 to 0.5 gives columns 128 to 255. A rectangle
    // that truncates to no pixels is refused.
    const int32_t x0 = int32_t(float(mapWidth) * fx0), y0 = int32_t(float(mapHeight) * fy0);
    const int32_t x1 = int32_t(float(mapWidth) * fx1), y1 = int32_t(float(mapHeight) * fy1);
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    uint32_t* tiles[kTileCount];
    // All 16 tiles must be readable, including those outside the rectangle. Checking before the
    // allocation means there is nothing to free on this exit.
    for (int32_t tile = 0; tile < kTileCount; ++tile) {
        tiles[tile] = ColorMapTilePixels(tile);
        if (!tiles[tile])
            return nullptr;
    }
    auto* buffer = static_cast<uint32_t*>(AllocateMemory(int64_t(x1 - x0) * (y1 - y0) * 4));
    if (!buffer)
        return nullptr;
    uint32_t* out = buffer;
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t tileRow = y / mColorMapTileHeight, inY = y % mColorMapTileHeight;
        // Row by row, each tile's part of the row in one copy.
        for (int32_t x = x0; x < x1;) {
            const int32_t inX = x % mColorMapTileWidth;
            // A run ends at the tile border or the rectangle's edge. With tiles 128 wide, columns
            // 100 to 299 are copied as runs of 28, 128 and 44.
            const int32_t run = std::min(mColorMapTileWidth - inX, x1 - x);
            std::memcpy(out, tiles[tileRow * kTilesPerSide + x / mColorMapTileWidth] + inX + inY * mColorMapTileWidth,
                        size_t(run) * 4);
            out += run;
            x += run;
        }
    }
    // The lock is recorded only once the copy is complete. The rectangle is kept in map pixels
    // because commits need it to translate buffer positions back to tiles.
    mColorMapLocked = 1;
    mColorMapLockBuffer = buffer;
    mColorMapLockRect[0] = x0;
    mColorMapLockRect[1] = y0;
    mColorMapLockRect[2] = x1;
    mColorMapLockRect[3] = y1;
    width = x1 - x0;
    height = y1 - y0;
    return buffer;
}

// Gives the whole map, bottom row first, even while someone else holds the lock. On failure the
// vector is empty and both sizes are 0.
bool Ground::CopyColorMap(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    width = height = 0;
    pixels.clear();
    int32_t mapWidth = 0, mapHeight = 0;
    GetColorMapSize(mapWidth, mapHeight);
    if (mFirstColorMapSlot < 0 || mapWidth <= 0 || mapHeight <= 0)
        return false;
    if (!mColorMapLocked) {
        int32_t w = 0, h = 0;
        const uint32_t* held = LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, w, h);
        if (!held)
            return false;
        pixels.assign(held, held + size_t(w) * size_t(h));
        // Nothing was painted, so the buffer is discarded and no tile is rewritten.
        UnlockColorMap(1);
        width = w;
        height = h;
        return true;
    }
    // Taking the lock is impossible here, so the picture is put together from the tiles. An
    // unreadable tile keeps the default colour, whereas the path above fails as a whole.
    pixels.assign(size_t(mapWidth) * size_t(mapHeight), kDefaultColor);
    for (int32_t tile = 0; tile < kTileCount; ++tile) {
        const uint32_t* source = ColorMapTilePixels(tile);
        if (!source)
            continue;
        const int32_t left = (tile % kTilesPerSide) * mColorMapTileWidth;
        const int32_t bottom = (tile / kTilesPerSide) * mColorMapTileHeight;
        for (int32_t k = 0; k < mColorMapTileHeight; ++k)
            std::memcpy(pixels.data() + size_t(bottom + k) * size_t(mapWidth) + size_t(left),
                        source + size_t(k) * size_t(mColorMapTileWidth), size_t(mColorMapTileWidth) * 4);
    }
    // The held pixels are newer than the tiles wherever the holder has not committed them yet.
    const int32_t x0 = mColorMapLockRect[0], y0 = mColorMapLockRect[1];
    // Recreating the map does not end a lock, so the held rectangle can reach beyond a map that
    // has since become smaller.
    const int32_t x1 = std::min(mColorMapLockRect[2], mapWidth), y1 = std::min(mColorMapLockRect[3], mapHeight);
    if (mColorMapLockBuffer && x0 >= 0 && y0 >= 0 && x1 > x0 && y1 > y0) {
        // The buffer's row length comes from the unclamped rectangle, since that is how the buffer
        // was laid out.
        const int32_t rowWidth = mColorMapLockRect[2] - x0;
        for (int32_t y = y0; y < y1; ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(mapWidth) + size_t(x0),
                        mColorMapLockBuffer + size_t(y - y0) * size_t(rowWidth), size_t(x1 - x0) * 4);
    }
    width = mapWidth;
    height = mapHeight;
    return true;
}

// The corners are relative to the locked rectangle, not the map: with a lock starting at column
// 128, x0 = 10 writes from map column 138. The lock stays held, so a painter can commit as often
// as it likes.
void Ground::CommitColorMapRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!mColorMapLocked || !mColorMapLockBuffer)
        return;
    int32_t mapWidth = 0, mapHeight = 0;
    GetColorMapSize(mapWidth, mapHeight);
    // Limiting the corners to the map size first also keeps the additions of the lock's origin
    // below from overflowing on huge values.
    x1 = std::min(x1, mapWidth);
    y1 = std::min(y1, mapHeight);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    if (x0 >= x1 || y0 >= y1)
        return;
    const int32_t lockX0 = mColorMapLockRect[0], lockY0 = mColorMapLockRect[1];
    const int32_t lockX1 = mColorMapLockRect[2], lockY1 = mColorMapLockRect[3];
    const int32_t lockWidth = lockX1 - lockX0;
    uint32_t* tiles[kTileCount];
    for (int32_t tile = 0; tile < kTileCount; ++tile)
        tiles[tile] = ColorMapTilePixels(tile);
    // Remembers the touched tiles so that each is updated once at the end, not once per copied
    // row.
    bool written[kTileCount] = {};
    const int32_t rowEnd = std::min(lockY1, y1 + lockY0), columnEnd = std::min(lockX1, x1 + lockX0);
    for (int32_t row = y0 + lockY0; row < rowEnd; ++row) {
        const int32_t tileRow = row / mColorMapTileHeight, inY = row % mColorMapTileHeight;
        const uint32_t* from = mColorMapLockBuffer + int64_t(row - lockY0) * lockWidth;
        for (int32_t column = x0 + lockX0; column < columnEnd;) {
            const int32_t inX = column % mColorMapTileWidth;
            const int32_t run = std::min(mColorMapTileWidth - inX, columnEnd - column);
            const int32_t tile = tileRow * kTilesPerSide + column / mColorMapTileWidth;
            if (tiles[tile]) {
                std::memcpy(tiles[tile] + inX + inY * mColorMapTileWidth, from + (column - lockX0), size_t(run) * 4);
                written[tile] = true;
            }
            column += run;
        }
    }
    // The new pixels were already copied straight into the texture's own memory, which is why null
    // is passed instead of a pixel block.
    for (int32_t tile = 0; tile < kTileCount; ++tile)
        if (written[tile])
            mTextures[mFirstColorMapSlot + tile]->SetPixels32(nullptr);
}

// Any nonzero discard drops what has not been committed; rectangles committed earlier stay in the
// tiles. Without a lock the call does nothing.
void Ground::UnlockColorMap(int32_t discard)
{
    if (!mColorMapLocked)
        return;
    // Has to run before the buffer is freed and the flag cleared, as the commit refuses to work
    // without either.
    if (discard == 0)
        CommitColorMapRect(0, 0, mColorMapLockRect[2] - mColorMapLockRect[0],
                           mColorMapLockRect[3] - mColorMapLockRect[1]);
    FreeAndNull(mColorMapLockBuffer);
    mColorMapLocked = 0;
}

// Format 0 writes a TGA and 1 a JPEG; quality is used for the JPEG only. Pixels are taken from the
// tiles, so painting still held in a lock and not committed is absent from the file. Returns 0 on
// failure.
int32_t Ground::WriteColorMapImage(const char* fileName, int32_t format, int32_t quality)
{
    int32_t width = 0, height = 0;
    GetColorMapSize(width, height);
    if (!fileName || width <= 0 || height <= 0 || (format != 0 && format != 1))
        return 0;
    auto* image = static_cast<uint32_t*>(AllocateMemory(int64_t(width) * height * 4));
    if (!image)
        return 0;
    for (int32_t tile = 0; tile < kTileCount; ++tile) {
        const uint32_t* pixels = ColorMapTilePixels(tile);
        const int32_t left = (tile % kTilesPerSide) * mColorMapTileWidth;
        const int32_t bottom = (tile / kTilesPerSide) * mColorMapTileHeight;
        for (int32_t k = 0; k < mColorMapTileHeight; ++k) {
            // Turns the map back to top row first. At a height of 256, map row 0 goes to image row
            // 255, and the last row of tile 12, map row 192 + 63, goes to image row 0.
            uint32_t* row = image + int64_t(height - 1 - (bottom + k)) * width + left;
            if (pixels)
                std::memcpy(row, pixels + int64_t(k) * mColorMapTileWidth, size_t(mColorMapTileWidth) * 4);
            else
                std::fill(row, row + mColorMapTileWidth, kDefaultColor);
        }
    }
    Texture* texture = Texture::CreateMemoryBitmap(image, width, height, true);
    if (!texture)
        return 0;
    const int32_t done = format == 0 ? texture->WriteTga(fileName, true)
                                     : (texture->AppendJpeg(fileName, true, quality) >= 0 ? 1 : 0);
    DestroyObject(texture);
    if (!done)
        LogLine("The colour map image could not be written");
    return done;
}

// Overwrites a tile's last row and column with the first ones of its neighbours, so that both
// sides of a seam hold the same colours. The overwritten edge pixels are lost from the map.
void Ground::StitchColorMapTiles()
{
    if (mFirstColorMapSlot < 0)
        return;
    const int32_t width = mColorMapTileWidth, height = mColorMapTileHeight;
    // Stops before the last four tiles, which have no tile row above them.
    for (int32_t tile = 0; tile < kTileCount - kTilesPerSide; ++tile) {
        uint32_t* pixels = ColorMapTilePixels(tile);
        const uint32_t* above = ColorMapTilePixels(tile + kTilesPerSide);
        if (!pixels)
            continue;
        if (above)
            std::memcpy(pixels + int64_t(height - 1) * width, above, size_t(width) * 4);
        // Tiles 3, 7 and 11 end a row; the next tile number would be the start of the row above,
        // not a neighbour on the right.
        const uint32_t* next = tile % kTilesPerSide != kTilesPerSide - 1 ? ColorMapTilePixels(tile + 1) : nullptr;
        for (int32_t k = 0; next && k < height; ++k)
            pixels[int64_t(k) * width + width - 1] = next[int64_t(k) * width];
        mTextures[mFirstColorMapSlot + tile]->ReleaseDeviceTexture();
    }
}

// Multiplying before dividing keeps the fraction: on a 256-cell side there are 16 chunks, so chunk
// 5 gives 5 × 4 / 16 = column 1. With chunk row 9 the tile row is 2, and the slot is 1 + 2 × 4 = 9
// past the first. Chunks outside the map use the nearest edge tile.
int32_t Ground::GetTileSlotForChunk(int32_t chunkX, int32_t chunkY) const
{
    // A map narrower than 16 cells counts as one chunk a side (no division by zero).
    const int32_t chunksX = std::max(1, mSizeX / 16), chunksY = std::max(1, mSizeY / 16);
    const int32_t column = std::clamp(chunkX * kTilesPerSide / chunksX, 0, kTilesPerSide - 1);
    const int32_t row = std::clamp(chunkY * kTilesPerSide / chunksY, 0, kTilesPerSide - 1);
    return column + row * kTilesPerSide + (mFirstColorMapSlot >= 0 ? mFirstColorMapSlot : 1);
}

// Takes chunk coordinates and replaces them with the first cell of the tile that covers them: on a
// 256-cell side, chunk 5 lies in tile column 1, which starts at cell 64.
void Ground::GetTileCellOrigin(int32_t& x, int32_t& y) const
{
    const int32_t chunksX = std::max(1, mSizeX / 16), chunksY = std::max(1, mSizeY / 16);
    x = std::clamp(x * kTilesPerSide / chunksX, 0, kTilesPerSide - 1) * (mSizeX / kTilesPerSide);
    y = std::clamp(y * kTilesPerSide / chunksY, 0, kTilesPerSide - 1) * (mSizeY / kTilesPerSide);
}
