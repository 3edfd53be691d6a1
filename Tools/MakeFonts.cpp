// Draws the bitmap fonts of the sample game folder from the DejaVu faces through FreeType: for every
// bitmap font name of the font table and every screen-width class (640, 800, 1024, 1280, 1600) the
// image bag "Data\2D\<name>_<width>.imb" and its texture levels "Font_<name>_<width>_A.dds" and
// "_B.dds". A character's frame is its byte value in the game's code page (Windows-1252): a cell
// as wide as the character's advance and as high as the face's line, white with the glyph's
// coverage as alpha. The number in a font's name is its line height in pixels on a 1200-line
// display; the other classes scale it by their display height.
//
//     make_fonts <game folder> <DejaVu font folder>

#include "Engine/Render/Font.h"
#include "Support/DdsWriter.h"
#include "Support/ImageBagWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kPadding = 2;

// The characters of Windows-1252 from 0x80 to 0x9F (0: none).
constexpr uint32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t CodePointOf(int32_t byte)
{
    if (byte < 32)
        return 0;
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return uint32_t(byte);
}

// The DejaVu face of a bitmap font: sans for the plain faces, bold for the display faces, serif
// for the book faces.
const char* FaceFileOf(const std::string& name)
{
    auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (starts("Arial3D") || starts("Engravers"))
        return "DejaVuSans-Bold.ttf";
    if (starts("Arial"))
        return "DejaVuSans.ttf";
    if (starts("Copp") || starts("Haet") || starts("Algerian"))
        return "DejaVuSerif-Bold.ttf";
    return "DejaVuSerif.ttf";
}

// The line height of a font name ("Arial_30": 30) on a 1200-line display.
int32_t NominalHeight(const std::string& name)
{
    const size_t underscore = name.rfind('_');
    return underscore == std::string::npos ? 24 : std::atoi(name.c_str() + underscore + 1);
}

struct Glyph {
    int32_t advance = 0;
    int32_t left = 0, top = 0;       // the bitmap's offset from the pen at the baseline
    int32_t width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

bool WriteWhole(const fs::path& path, const std::string& bytes)
{
    const fs::path temporary = path.string() + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !ok) {
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

// One bag of one font name and width class.
bool MakeFont(FT_Library library, const fs::path& faces, const fs::path& out, const std::string& name,
              int32_t widthClass, int32_t classHeight)
{
    FT_Face face = nullptr;
    const fs::path faceFile = faces / FaceFileOf(name);
    if (FT_New_Face(library, faceFile.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "make_fonts: cannot open %s\n", faceFile.c_str());
        return false;
    }
    // The line (ascender to descender) is the nominal height scaled to the class's display.
    const int32_t line = std::max(6, int32_t(std::lround(double(NominalHeight(name)) * classHeight / 1200.0)));
    const double emLines = double(face->ascender - face->descender) / double(face->units_per_EM);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(4L, std::lround(line / emLines))));
    const int32_t ascender = int32_t(face->size->metrics.ascender >> 6);

    std::vector<Glyph> glyphs(256);
    for (int32_t byte = 0; byte < 256; ++byte) {
        const uint32_t code = CodePointOf(byte);
        if (code == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph& glyph = glyphs[size_t(byte)];
        glyph.advance = int32_t((slot->advance.x + 32) >> 6);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = int32_t(slot->bitmap.width);
        glyph.rows = int32_t(slot->bitmap.rows);
        glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.rows));
        for (int32_t y = 0; y < glyph.rows; ++y)
            for (int32_t x = 0; x < glyph.width; ++x)
                glyph.coverage[size_t(y * glyph.width + x)] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    }
    FT_Done_Face(face);

    // Rows of cells in the narrowest texture width (a power of two) whose height is not larger.
    int32_t textureWidth = 64;
    int32_t textureHeight = 0;
    std::vector<std::pair<int32_t, int32_t>> cells(256);
    for (;; textureWidth *= 2) {
        int32_t x = kPadding, y = kPadding;
        for (int32_t byte = 0; byte < 256; ++byte) {
            const int32_t w = glyphs[size_t(byte)].advance;
            if (x + w + kPadding > textureWidth) {
                x = kPadding;
                y += line + kPadding;
            }
            cells[size_t(byte)] = {x, y};
            x += w + kPadding;
        }
        textureHeight = (y + line + kPadding + 7) / 8 * 8;
        if (textureHeight <= textureWidth || textureWidth >= 4096)
            break;
    }

    std::vector<uint32_t> atlas(size_t(textureWidth) * size_t(textureHeight), 0x00FFFFFFu);
    ImageBagText bag;
    bag.textureName = "Font_" + name + "_" + std::to_string(widthClass);
    bag.textureWidth = textureWidth;
    bag.textureHeight = textureHeight;
    bag.targetWidth = widthClass;
    bag.targetHeight = classHeight;
    for (int32_t byte = 0; byte < 256; ++byte) {
        const Glyph& glyph = glyphs[size_t(byte)];
        const auto [cellX, cellY] = cells[size_t(byte)];
        // Coverage may reach a little beyond the cell into the padding, never into another cell.
        for (int32_t y = 0; y < glyph.rows; ++y) {
            const int32_t ty = cellY + ascender - glyph.top + y;
            if (ty < cellY - 1 || ty > cellY + line)
                continue;
            for (int32_t x = 0; x < glyph.width; ++x) {
                const int32_t tx = cellX + glyph.left + x;
                if (tx < cellX - 1 || tx > cellX + glyph.advance || tx < 0 || ty < 0 || tx >= textureWidth ||
                    ty >= textureHeight)
                    continue;
                const uint32_t alpha = glyph.coverage[size_t(y * glyph.width + x)];
                uint32_t& pixel = atlas[size_t(ty) * size_t(textureWidth) + size_t(tx)];
                pixel = std::max(pixel >> 24, alpha) << 24 | 0x00FFFFFFu;
            }
        }
        (void)FontFrameOf(uint8_t(byte)); // frames are written in byte order: frame n is byte n
        bag.Frame(cellX, cellY, glyph.advance, line);
    }

    const std::vector<uint32_t> half = HalvePicture(atlas, textureWidth, textureHeight);
    const fs::path folder = out / "Data" / "2D";
    const std::string stem = bag.textureName;
    return WriteWhole(folder / (name + "_" + std::to_string(widthClass) + ".imb"), bag.Text()) &&
           WriteWhole(folder / (stem + "_A.dds"), MakeDdsFile(atlas, textureWidth, textureHeight)) &&
           WriteWhole(folder / (stem + "_B.dds"), MakeDdsFile(half, textureWidth / 2, textureHeight / 2));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fonts <game folder> <DejaVu font folder>\n");
        return 2;
    }
    const fs::path game = argv[1];
    std::error_code error;
    fs::create_directories(game / "Data" / "2D", error);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "make_fonts: FreeType does not start\n");
        return 1;
    }
    bool ok = true;
    for (int32_t n = 0; ok && n < kBitmapFontNameCount; ++n) {
        for (int32_t c = 0; ok && c < kFontWidthClassCount; ++c)
            ok = MakeFont(library, argv[2], game, GetBitmapFontName(n), kFontWidthClasses[c], kFontClassHeights[c]);
    }
    FT_Done_FreeType(library);
    if (!ok) {
        std::fprintf(stderr, "make_fonts: the fonts could not be written into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
