// Draws the mouse cursors of the sample game folder: "data\cursors\ms_co_NN.cur" in colour with
// alpha for the captured cursor, and "ms_bw_NN.cur" in black and white for the plain system
// cursor, for every cursor file number the cursor kinds use (0..21); and the engine-drawn cursor's
// image bag "Data\2D\MouseCursor.imb" with its texture levels "MouseCursor_A.dds" and "_B.dds":
// the frames of the cursor table, each kind's colour picture with its hot spot as the frame's
// reference point, the busy kind's five frames turning its hourglass.
//
//     make_cursors <game folder>

#include "Engine/Shell/MouseCursor.h"
#include "Support/CurFileWriter.h"
#include "Support/DdsWriter.h"
#include "Support/ImageBagWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Computes each picture from a pixel test, with no image read in. A file number picks a shape, the
// shape gives the hot spot and the covered pixels, and Draw turns these into a square picture of
// kSize pixels a side. The program first wraps such pictures as separate cursor files, then draws
// the colour ones again side by side in one texture, turning the later frames of a kind. The atlas
// has to be drawn before it is halved, and the first file that cannot be written ends the run with
// exit code 1.
constexpr int32_t kSize = 32;
constexpr int32_t kFileCount = 22;

enum class Shape { Arrow, Hourglass, Crosshair, Move, Hand, Magnifier, Forbidden, Plus };

// Inside the shape at pixel (x, y); the hot spot is given beside it.
bool Inside(Shape shape, int32_t x, int32_t y)
{
    // The centre lies between pixels 15 and 16, so cx and cy are always odd halves and never 0. A
    // limit of 1 therefore covers two pixels (15 and 16) and a limit of 1.5 covers four (14 to
    // 17).
    const float cx = float(x) - 15.5f, cy = float(y) - 15.5f;
    switch (shape) {
    case Shape::Arrow: // a classic pointer with its tail
        if (y >= 1 && y <= 17 && x >= 1 && x <= y)
            return true;
        // The tail shifts right one pixel every three rows while x >= y - 12 cuts its left side:
        // row 20 spans 8 to 11, row 23 only 11 and 12, row 24 just 12, and row 25 is empty.
        return y > 17 && y <= 25 && x >= 7 + (y - 17) / 3 && x <= 10 + (y - 17) / 3 && x >= (y - 12);
    case Shape::Hourglass: {
        // The waist is four pixels wide (half is 1.8 at |cy| = 0.5). The two outermost rows at
        // each end get 4 more for the caps, so |cy| = 12.5 gives 13 and a width of 26.
        const float half = std::fabs(cy) * 0.6f + 1.5f;
        return std::fabs(cy) <= 13 && std::fabs(cx) <= half + (std::fabs(cy) > 11 ? 4 : 0);
    }
    case Shape::Crosshair:
        return (std::fabs(cx) <= 1 && std::fabs(cy) <= 13 && std::fabs(cy) >= 3) ||
               (std::fabs(cy) <= 1 && std::fabs(cx) <= 13 && std::fabs(cx) >= 3);
    case Shape::Move:
        // A cross with an arrow head at each end.
        return (std::fabs(cx) <= 1.5f && std::fabs(cy) <= 13) || (std::fabs(cy) <= 1.5f && std::fabs(cx) <= 13) ||
               (std::fabs(cy) >= 8 && std::fabs(cy) <= 13 && std::fabs(cx) <= 13 - std::fabs(cy)) ||
               (std::fabs(cx) >= 8 && std::fabs(cx) <= 13 && std::fabs(cy) <= 13 - std::fabs(cx));
    case Shape::Hand: // a pointing finger over a palm
        return (x >= 10 && x <= 13 && y >= 2 && y <= 16) || (x >= 8 && x <= 23 && y >= 14 && y <= 26 &&
                                                           !(x > 20 && y < 16));
    case Shape::Magnifier: {
        const float r = std::sqrt((float(x) - 12) * (float(x) - 12) + (float(y) - 12) * (float(y) - 12));
        // The handle is a diagonal band five pixels wide; it starts at (18, 18), about 8.5 from
        // the lens centre, so it overlaps the ring and leaves no gap.
        const bool handle = x >= 18 && y >= 18 && x <= 28 && y <= 28 && std::abs(x - y) <= 2;
        return (r >= 6 && r <= 9) || handle;
    }
    case Shape::Forbidden: {
        const float r = std::sqrt(cx * cx + cy * cy);
        return (r >= 10 && r <= 13) || (r < 10 && std::fabs(cx - cy) <= 2.5f);
    }
    case Shape::Plus:
        return (std::fabs(cx) <= 2 && std::fabs(cy) <= 10) || (std::fabs(cy) <= 2 && std::fabs(cx) <= 10);
    }
    return false;
}

Shape ShapeOf(int32_t file)
{
    if (file == 0)
        return Shape::Arrow;
    // Tested before the cycle, because 21 % 7 is 0 and would give the crosshair.
    if (file == 21)
        return Shape::Hourglass;
    static constexpr Shape kCycle[] = {Shape::Crosshair, Shape::Move, Shape::Hand, Shape::Magnifier,
                                       Shape::Forbidden, Shape::Plus, Shape::Arrow};
    return kCycle[file % 7];
}

// The hot spot must lie where Inside puts the shape's point: the arrow's tip, the fingertip, the
// middle of the lens. Moving a shape there means moving it here too. The centred shapes use 15,
// the upper left of the four middle pixels.
void HotSpot(Shape shape, int32_t& x, int32_t& y)
{
    switch (shape) {
    case Shape::Arrow:
        x = y = 1;
        break;
    case Shape::Hand:
        x = 11;
        y = 2;
        break;
    case Shape::Magnifier:
        x = y = 12;
        break;
    default:
        x = y = 15;
        break;
    }
}

// A colour of its own for each file, so that the kinds can be told apart.
uint32_t AccentOf(int32_t file)
{
    static constexpr uint32_t kAccents[] = {0xFFFFFFFF, 0xFFFFD040, 0xFF60D0FF, 0xFF80FF80,
                                            0xFFFF8060, 0xFFE0A0FF, 0xFFFFFFA0};
    return file == 0 ? 0xFFFFFFFFu : kAccents[file % 7];
}

CurPicture Draw(int32_t file, bool colour)
{
    const Shape shape = ShapeOf(file);
    CurPicture picture;
    picture.width = picture.height = kSize;
    picture.bits = colour ? 32 : 1;
    HotSpot(shape, picture.hotX, picture.hotY);
    // The whole shape is tested before any pixel is painted, since the outline needs to know about
    // neighbours to the right and below that the painting loop has not reached yet.
    std::vector<bool> inside(kSize * kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            inside[size_t(y * kSize + x)] = Inside(shape, x, y);
    // Zero is fully transparent. The outline is black with full alpha, so alpha alone separates it
    // from the background, in the black and white picture as well.
    picture.argb.assign(kSize * kSize, 0);
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            if (inside[size_t(y * kSize + x)]) {
                picture.argb[size_t(y * kSize + x)] = colour ? AccentOf(file) : 0xFFFFFFFFu;
                continue;
            }
            // A black outline one pixel wide keeps the cursor visible on light ground.
            bool edge = false;
            for (int32_t dy = -1; dy <= 1 && !edge; ++dy)
                for (int32_t dx = -1; dx <= 1 && !edge; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    // Diagonal neighbours count too, so the outline closes around corners. The
                    // bounds are checked before the index is formed, as a pixel on the picture's
                    // border has neighbours outside it.
                    edge = nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && inside[size_t(ny * kSize + nx)];
                }
            if (edge)
                picture.argb[size_t(y * kSize + x)] = 0xFF000000u;
        }
    }
    return picture;
}

constexpr int32_t kAtlasColumns = 8;
constexpr int32_t kAtlasRows = 4;
constexpr int32_t kAtlasWidth = kAtlasColumns * kSize;
constexpr int32_t kAtlasHeight = kAtlasRows * kSize;

// The picture turned by the angle about its centre (nearest pixel).
CurPicture Turned(const CurPicture& picture, float angle)
{
    CurPicture turned = picture;
    const float c = std::cos(angle), s = std::sin(angle);
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            // Works backwards from each target pixel to its source, so the turned picture has no
            // holes. At a quarter turn, target (31, 0) reads source (0, 0), which makes positive
            // angles clockwise on screen. Sources outside the picture become transparent, and the
            // hot spot stays unturned.
            const int32_t sx = int32_t(std::lround(15.5f + c * dx + s * dy));
            const int32_t sy = int32_t(std::lround(15.5f - s * dx + c * dy));
            const bool inside = sx >= 0 && sy >= 0 && sx < kSize && sy < kSize;
            turned.argb[size_t(y * kSize + x)] = inside ? picture.argb[size_t(sy * kSize + sx)] : 0u;
        }
    }
    return turned;
}

// The atlas of the cursor table's frames and the bag that names them.
void DrawAtlas(std::vector<uint32_t>& atlas, ImageBagText& bag)
{
    atlas.assign(size_t(kAtlasWidth) * kAtlasHeight, 0u);
    bag.textureName = "MouseCursor";
    bag.textureWidth = kAtlasWidth;
    bag.textureHeight = kAtlasHeight;
    constexpr int32_t kFrames = kAtlasColumns * kAtlasRows;
    // Frames that no kind claims keep file 0 and step 0, and so show the plain arrow. Kind 0 is
    // skipped, frames past the atlas are dropped, and a later kind overwrites an earlier one on
    // the same frame.
    int32_t fileOfFrame[kFrames] = {};
    int32_t stepOfFrame[kFrames] = {};
    for (int32_t kind = 1; kind < MouseCursor::kKindCount; ++kind) {
        const CursorKindRow& row = MouseCursor::Kind(kind);
        for (int32_t step = 0; step < row.frameCount; ++step) {
            if (row.firstFrame + step < kFrames) {
                fileOfFrame[row.firstFrame + step] = row.cursorFile;
                stepOfFrame[row.firstFrame + step] = step;
            }
        }
    }
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        CurPicture picture = Draw(fileOfFrame[frame], true);
        // Each step turns 36 degrees, so step 4 stands at 144. A fifth step would reach 180, where
        // the hourglass looks as it did at the start, so five frames loop without a jump.
        if (stepOfFrame[frame] > 0)
            picture = Turned(picture, float(stepOfFrame[frame]) * 3.14159265f / 5.0f);
        const int32_t left = (frame % kAtlasColumns) * kSize, top = (frame / kAtlasColumns) * kSize;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                atlas[size_t(top + y) * kAtlasWidth + size_t(left + x)] = picture.argb[size_t(y * kSize + x)];
        // The reference point is in atlas pixels, not frame pixels: frame 10 starts at (64, 32),
        // so an arrow there has it at (65, 33). Calls run in ascending frame order, unused frames
        // included.
        bag.FrameWithReference(left, top, kSize, kSize, left + picture.hotX, top + picture.hotY);
    }
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    // The bytes go to a temporary file beside the target, so a failed write leaves an earlier file
    // at the path as it was.
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only then. The rename runs only once both have
    // succeeded.
    if (std::fclose(file) != 0 || !ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cursors <game folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/data/cursors";
    std::error_code error;
    // The error is not examined here; a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(folder, error);
    for (int32_t file = 0; file < kFileCount; ++file) {
        char name[64];
        for (int32_t colour = 0; colour <= 1; ++colour) {
            std::snprintf(name, sizeof name, "/ms_%s_%02d.cur", colour ? "co" : "bw", int(file));
            if (!WriteFile(folder + name, MakeCurFile({Draw(file, colour != 0)}))) {
                std::fprintf(stderr, "make_cursors: cannot write %s%s\n", folder.c_str(), name);
                return 1;
            }
        }
    }
    std::vector<uint32_t> atlas;
    ImageBagText bag;
    DrawAtlas(atlas, bag);
    const std::string pictures = std::string(argv[1]) + "/Data/2D";
    std::filesystem::create_directories(pictures, error);
    const std::vector<uint32_t> half = HalvePicture(atlas, kAtlasWidth, kAtlasHeight);
    // The second level has half the sides, 128 x 64 against 256 x 128. The chain stops at the
    // first failure, leaving the files already written in place.
    if (!WriteFile(pictures + "/MouseCursor.imb", bag.Text()) ||
        !WriteFile(pictures + "/MouseCursor_A.dds", MakeDdsFile(atlas, kAtlasWidth, kAtlasHeight)) ||
        !WriteFile(pictures + "/MouseCursor_B.dds", MakeDdsFile(half, kAtlasWidth / 2, kAtlasHeight / 2))) {
        std::fprintf(stderr, "make_cursors: cannot write the cursor's image bag into %s\n", pictures.c_str());
        return 1;
    }
    return 0;
}
