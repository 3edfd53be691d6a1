// Bitmap fonts on the test font (8 x 16 pixel boxes on a 1024 x 768 screen): the bitmap set of the
// display, measuring, line breaking, the layout of a text in its box, and the services of edit
// fields, read back from the characters queued for the overlay pass.
#include "RenderFixtures.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/UI/ImageBag.h"
#include "Support/EngineContent.h"
#include "Support/ImageBagWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

constexpr float kCharWidth = kTestGlyphScreenWidth;
constexpr float kLine = kTestGlyphScreenHeight;

// Where a character's quad starts for a position: snapped to the pixel (the font's texels are the
// display's pixels) and drawn from 0.49 pixel before it.
float QuadX(float x)
{
    // The 0.01 keeps a position that rounding left just under a whole pixel from being cut to the
    // pixel before. For x = 0.1: 102.4 + 0.01 is cut to 102, and the quad starts at 101.51 pixels.
    return std::trunc(1024.0f * x + 0.01f) / 1024.0f - 0.49f / 1024.0f;
}

float QuadY(float y)
{
    // For y = 0.1: 76.8 + 0.01 is cut to 76, so the quad starts at 75.51 pixels. Both helpers use
    // the size the fixture gives its world and must change with it.
    return std::trunc(768.0f * y + 0.01f) / 768.0f - 0.49f / 768.0f;
}

// Reinterprets the stored bits as a float without converting the number.
float F(int32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct Glyph {
    char c;
    float x, y;
    uint32_t colour;
};

class FontTest : public ::testing::Test {
protected:
    FontTest() : w(RecordedWorld::DefaultConfig(), true, 1024, 768) {}
    void SetUp() override
    {
        // The font stays held for the length of a test. TearDown gives it back while w still
        // exists, since members are destroyed after TearDown has run.
        font = gptPackSystem->GetFont(3);
        ASSERT_NE(font, nullptr);
        w.world().ClearDrawLists();
    }
    void TearDown() override { gptPackSystem->ReleaseResource(font); }
    // The characters queued on the font's texture, with their place and colour.
    std::vector<Glyph> Glyphs()
    {
        const DrawQueue& queue = *w.world().GetDrawQueue();
        std::vector<Glyph> glyphs;
        for (int32_t i = 0; i < queue.Count(); ++i) {
            const DrawCommand& c = queue.Command(i);
            // Underlines are quads too, but without a texture, so comparing with the font's own
            // texture leaves just the characters.
            if (c.kind != kDrawQuad || c.texture != font->GetImageBag()->GetTexture())
                continue;
            // The font texture is a grid of 16 x 16 characters, so the corner of the texture
            // coordinates gives the code back: 'A' is 65, column 1 of row 4, and 4 x 16 + 1 = 65.
            // Rounding absorbs a small shift of the coordinates within a cell.
            const int32_t column = int32_t(std::lround(F(c.texCoords[0]) * 16.0f));
            const int32_t row = int32_t(std::lround(F(c.texCoords[1]) * 16.0f));
            glyphs.push_back({char(row * 16 + column), F(c.values[0]), F(c.values[1]), uint32_t(c.values[4])});
        }
        return glyphs;
    }
    // The lines of the text drawn (in its colour, without the shadow), from the top.
    std::vector<std::string> Lines()
    {
        // Keyed by the pixel row, so characters of one line meet under one key and the map's order
        // runs from top to bottom.
        std::map<int32_t, std::vector<Glyph>> rows;
        for (const Glyph& g : Glyphs()) {
            // The shadow is black at some alpha, so the lower 24 bits tell it from the text. Text
            // drawn in black would be dropped as well.
            if ((g.colour & 0xFFFFFFu) != 0)
                rows[int32_t(std::lround(g.y * 768.0f))].push_back(g);
        }
        std::vector<std::string> lines;
        for (auto& [y, glyphs] : rows) {
            // Sorting by x makes the line independent of the order of queuing. Spaces inside a
            // line are queued as characters and appear in the result.
            std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
            std::string line;
            for (const Glyph& g : glyphs)
                line += g.c;
            lines.push_back(line);
        }
        return lines;
    }
    // Box sizes are given in characters and lines, with the corner fixed at (0.1, 0.1). The lists
    // are cleared first, so Lines and a later Glyphs see the latest call alone.
    std::vector<std::string> Draw(const char* text, float chars, float lines, int32_t horizontal, int32_t vertical,
                                  int32_t flags = kTextNoShadow)
    {
        w.world().ClearDrawLists();
        font->DrawText(text, 0.1f, 0.1f, chars * kCharWidth, lines * kLine, 0xFFFFFFFFu, horizontal, vertical, flags,
                       1.0f);
        return Lines();
    }
    using Lines_ = std::vector<std::string>;
    RecordedWorld w;
    Font* font = nullptr;
};

TEST(FontWidthClassTest, OnlyTheFiveStandardModesHaveASetOfTheirOwn)
{
    // Width and height must both match: 1280 x 960 and 1024 x 600 have a standard width and still
    // go to 1600, as does the small 512 x 384.
    const struct {
        int32_t width, height, widthClass;
    } cases[] = {{640, 480, 640}, {800, 600, 800}, {1024, 768, 1024}, {1280, 1024, 1280}, {1600, 1200, 1600},
                 {1152, 864, 1600}, {1280, 960, 1600}, {1024, 600, 1600}, {512, 384, 1600}};
    for (const auto& c : cases)
        EXPECT_EQ(FontWidthClass(c.width, c.height), c.widthClass) << c.width << " x " << c.height;
}

TEST(FontSetTest, AFontTakesTheBitmapSetOfTheDisplaysWidthClass)
{
    // 512 x 384 is not a standard mode, so its width class is 1600, the one set that differs
    // below.
    RecordedWorld w(RecordedWorld::DefaultConfig(), true, 512, 384);
    // Century_50 (font 13): a glyph of 16 pixels in every set but the 1600 one, which has 32.
    WriteTestFontBags(w.started->folder, "Century_50");
    ImageBagText tall;
    tall.textureName = "TestFont";
    tall.textureWidth = tall.textureHeight = 256;
    for (int32_t c = 0; c < 256; ++c)
        tall.Frame((c % 16) * 16, (c / 16) * 16, 8, 32);
    // Written after WriteTestFontBags, so that the taller set replaces the ordinary 1600 one.
    w.started->folder.Write("data/2D/Century_50_1600.imb", tall.Text());
    for (const int32_t width : kFontWidthClasses)
        gptPackSystem->RegisterNewFile(("data\\2D\\Century_50_" + std::to_string(width) + ".imb").c_str());
    Font* font = gptPackSystem->GetFont(13);
    // The height is a fraction of 768 lines even though this display has 384. A 16-pixel set would
    // give half the value, so the result shows which set was loaded.
    EXPECT_FLOAT_EQ(font->GetGlyphHeight(), 32.0f / 768.0f);
    EXPECT_EQ(gptPackSystem->GetFont(13), font) << "one font object for every user";
    // Two calls to GetFont returned the same object, and each is matched by one release.
    gptPackSystem->ReleaseResource(font);
    gptPackSystem->ReleaseResource(font);
}

TEST_F(FontTest, CharactersMeasureTheirFramePlusTheSpacingAndTheCaretTakesNoRoom)
{
    EXPECT_FLOAT_EQ(font->GetCharWidth('A'), kCharWidth);
    // Caret mark, line feed, carriage return and code 15 have no width, which is why "AB|C"
    // measures three characters.
    for (const uint8_t none : {uint8_t('|'), uint8_t('\n'), uint8_t('\r'), uint8_t(15)})
        EXPECT_EQ(font->GetCharWidth(none), 0.0f) << int(none);
    EXPECT_FLOAT_EQ(font->GetTextWidth("AB|C"), 3 * kCharWidth);
    EXPECT_FLOAT_EQ(font->GetLineHeight(), kLine);
    EXPECT_FLOAT_EQ(font->GetEllipsisWidth(), 3 * kCharWidth);
    Font* spaced = gptPackSystem->GetFont(1); // 0.0003125 between characters
    EXPECT_FLOAT_EQ(spaced->GetCharWidth('A'), kCharWidth + 0.0003125f);
    gptPackSystem->ReleaseResource(spaced);
}

TEST_F(FontTest, LinesBreakAfterSpacesAndDashesAndInsideAWordTooLongForTheBox)
{
    // "AAAA BBBB" takes nine of the ten places and the space the tenth. The space belongs to the
    // first line but does not show at its end.
    EXPECT_EQ(Draw("AAAA BBBB CCCC", 10, 9, kAlignLeft, kAlignTop), (Lines_{"AAAA BBBB", "CCCC"}));
    // Five and seven characters do not fit in ten, so the line ends after the dash, which stays on
    // it. The second line is then free to hold its seven letters.
    EXPECT_EQ(Draw("AAAA-BBBBBBB", 10, 9, kAlignLeft, kAlignTop), (Lines_{"AAAA-", "BBBBBBB"}));
    EXPECT_EQ(Draw("AAAA-BBBB-CCCC", 10, 9, kAlignLeft, kAlignTop), (Lines_{"AAAA-BBBB-", "CCCC"}))
        << "a dash that ends the full line breaks there";
    // Without a space or dash to break at, the word is cut once ten characters fill the line.
    EXPECT_EQ(Draw("ABCDEFGHIJKLMNO", 10, 9, kAlignLeft, kAlignTop), (Lines_{"ABCDEFGHIJ", "KLMNO"}));
    EXPECT_EQ(Draw("AB\nCD", 10, 9, kAlignLeft, kAlignTop), (Lines_{"AB", "CD"}));
    EXPECT_EQ(font->CountLines("AAAA BBBB CCCC", 10 * kCharWidth), 2);
    float widest = 0.0f;
    // The optional third argument receives the width of the widest line, here "BBB".
    EXPECT_EQ(font->CountLines("A\nBBB\nCC", 10 * kCharWidth, &widest), 3);
    EXPECT_FLOAT_EQ(widest, 3 * kCharWidth);
    int32_t lines = 0;
    EXPECT_FLOAT_EQ(font->MeasureTextHeight("A\nB\nC", 10 * kCharWidth, &lines), 3 * kLine);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(font->GetLineStart("AAAA BBBB CCCC", 10 * kCharWidth, 1), 10);
    EXPECT_EQ(font->GetLineStart("AAAA BBBB CCCC", 10 * kCharWidth, 2), -1);
}

TEST_F(FontTest, LinesThatDoNotFitGoByTheVerticalAlignment)
{
    const char* text = "A\nB\nC\nD\nE";
    // Top alignment gives up lines from the end, bottom alignment from the start.
    EXPECT_EQ(Draw(text, 5, 2, kAlignLeft, kAlignTop, kTextNoShadow | kTextNeverLastLine), (Lines_{"A", "B"}));
    EXPECT_EQ(Draw(text, 5, 2, kAlignLeft, kAlignBottom), (Lines_{"D", "E"}));
    // Centred: the last, then the first, then the last again.
    EXPECT_EQ(Draw(text, 5, 2, kAlignLeft, kAlignCentre, kTextNoShadow | kTextNeverLastLine), (Lines_{"B", "C"}));
    // The kept lines sit in the box by the alignment.
    Draw("A", 5, 3, kAlignLeft, kAlignBottom);
    ASSERT_EQ(Glyphs().size(), 1u);
    // One line in a box of three leaves two free: all of that room lies above it at the bottom,
    // half of it when centred.
    EXPECT_NEAR(Glyphs()[0].y, QuadY(0.1f + 2 * kLine), 1e-5) << "at the bottom";
    Draw("A", 5, 3, kAlignLeft, kAlignCentre);
    EXPECT_NEAR(Glyphs()[0].y, QuadY(0.1f + kLine), 1e-5) << "in the middle";
}

TEST_F(FontTest, TheLastLineThatFitsEndsInAnEllipsisWhenTheRestDoesNotFit)
{
    // "CCCC DDDD..." would need twelve places, so the line falls back to "CCCC...", which needs
    // seven.
    EXPECT_EQ(Draw("AAAA BBBB CCCC DDDD EEEE", 10, 2, kAlignLeft, kAlignTop), (Lines_{"AAAA BBBB", "CCCC..."}));
    EXPECT_EQ(Draw("AAAA BBBB CCCC", 10, 2, kAlignLeft, kAlignTop), (Lines_{"AAAA BBBB", "CCCC"}))
        << "no ellipsis when the text ends on the line";
    // The whole text has eleven characters, one too many. "AA BB CC..." would also take eleven, so
    // CC gives way and eight remain.
    EXPECT_EQ(Draw("AA BB CC DD", 10, 1, kAlignLeft, kAlignTop), (Lines_{"AA BB..."}))
        << "a short line keeps its words and takes the ellipsis";
}

TEST_F(FontTest, AnUnwrappedLastLineShowsTheEndOfATextTooLongForTheBox)
{
    // Sixteen characters meet room for ten, so the first six are left out and the last one stands
    // in column 9.
    EXPECT_EQ(Draw("0123456789ABCDEF", 10, 1, kAlignFitRight, kAlignTop), (Lines_{"6789ABCDEF"}));
    ASSERT_FALSE(Glyphs().empty());
    EXPECT_NEAR(Glyphs().back().x, QuadX(0.1f + 9 * kCharWidth), 1e-5) << "right-aligned";
    EXPECT_EQ(Draw("0123", 10, 1, kAlignFitRight, kAlignTop), (Lines_{"0123"}));
    EXPECT_NEAR(Glyphs().front().x, QuadX(0.1f), 1e-5) << "a line that fits stays on the left";
}

TEST_F(FontTest, HorizontalAlignmentsPlaceEachLineInTheBox)
{
    // Four characters in a box of ten leave six places: right alignment puts all six before the
    // text, centring three. Alignment 1 places this line as kAlignLeft does.
    const struct {
        int32_t alignment;
        float firstX;
    } cases[] = {{kAlignLeft, 0.1f}, {1, 0.1f}, {kAlignRight, 0.1f + 6 * kCharWidth},
                 {kAlignCentre, 0.1f + 3 * kCharWidth}};
    for (const auto& c : cases) {
        Draw("ABCD", 10, 1, c.alignment, kAlignTop);
        ASSERT_FALSE(Glyphs().empty());
        EXPECT_NEAR(Glyphs().front().x, QuadX(c.firstX), 1e-5) << "alignment " << c.alignment;
    }
}

TEST_F(FontTest, TheShadowGoesUnderTheTextAndBracketedRunsTurnGreen)
{
    w.world().Settings().textShadows = 1;
    // The 0 replaces Draw's default of kTextNoShadow. Four quads follow for two letters, both
    // shadows first, so glyphs 0 and 2 are the same letter.
    Draw("AB", 10, 1, kAlignLeft, kAlignTop, 0);
    const std::vector<Glyph> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].colour, 0xFF000000u) << "the shadow first, black in the text's alpha";
    EXPECT_GT(glyphs[0].x, glyphs[2].x) << "displaced to the right";
    EXPECT_GT(glyphs[0].y, glyphs[2].y) << "and down";
    w.world().Settings().textShadows = 0;
    Draw("A[BC]D", 10, 1, kAlignLeft, kAlignTop, kTextNoShadow | kTextGreenBrackets);
    std::string colours;
    for (const Glyph& g : Glyphs())
        colours += g.colour == 0xFF00FF00u ? 'g' : 'w';
    // The brackets are drawn and coloured with the run they enclose, hence four green characters
    // for "[BC]".
    EXPECT_EQ(colours, "wggggw");
}

TEST_F(FontTest, AnUnderlineRunsUnderTheLine)
{
    w.world().ClearDrawLists();
    font->DrawText("ABCD", 0.1f, 0.1f, 0.5f, 0.1f, 0xFF102030u, kAlignLeft, kAlignTop,
                   kTextNoShadow | kTextUnderline, 1.0f);
    const DrawQueue& queue = *w.world().GetDrawQueue();
    int32_t lines = 0;
    for (int32_t i = 0; i < queue.Count(); ++i) {
        const DrawCommand& c = queue.Command(i);
        // An untextured quad is taken for the underline. The count is checked as at least one, so
        // the line may consist of several quads; each must span the four characters to within two
        // pixels.
        if (c.kind == kDrawQuad && !c.texture) {
            ++lines;
            EXPECT_EQ(uint32_t(c.values[4]), 0xFF102030u) << "in the text's colour";
            EXPECT_GT(F(c.values[1]), 0.1f + kLine) << "below the baseline";
            EXPECT_NEAR(F(c.values[2]), 4 * kCharWidth, 2.0f / 1024.0f);
        }
    }
    EXPECT_GE(lines, 1);
}

TEST_F(FontTest, TheHitTestFindsTheNearestCharacterAndTheCaretMovesByLines)
{
    // Wrapped at ten characters, this gives "AAAA BBBB" from index 0 and "CCCC DDDD" from index
    // 10; the text ends at 19.
    const char* text = "AAAA BBBB CCCC DDDD";
    const float x = 0.1f, y = 0.1f, width = 10 * kCharWidth, height = 9 * kLine;
    // Takes a column and a line relative to the box. The added half line aims at the middle of the
    // line, away from its borders.
    auto hit = [&](float column, float line) {
        return font->HitTest(x + column * kCharWidth, y + (line + 0.5f) * kLine, text, x, y, width, height,
                             0xFFFFFFFFu, kAlignLeft, kAlignTop, kTextNoShadow, 1.0f);
    };
    EXPECT_EQ(hit(2.1f, 0), 2);
    // Column 6 of the second line is 10 + 6 = 16.
    EXPECT_EQ(hit(6.0f, 1), 16) << "line two starts at 10";
    EXPECT_EQ(hit(9.2f, 1), 19) << "past the last character: the end of the text";
    // A point far below uses the last line with the column kept: 10 + 1 = 11.
    EXPECT_EQ(hit(1.0f, 5), 11) << "below the text: its last line";
    auto move = [&](int32_t caret, int32_t lines) {
        return font->MoveCaretVertically(caret, lines, text, x, y, width, height, 0xFFFFFFFFu, kAlignLeft, kAlignTop,
                                         kTextNoShadow, 1.0f);
    };
    // The column is kept across lines: 2 becomes 10 + 2 = 12, and 13 is column 3, so it goes up to
    // 3. With no line to go to, the caret index comes back unchanged.
    EXPECT_EQ(move(2, 1), 12);
    EXPECT_EQ(move(13, -1), 3);
    EXPECT_EQ(move(2, -1), 2) << "no line above";
    EXPECT_EQ(move(13, 1), 13) << "no line below";
    float cx = 0, cy = 0;
    font->GetCharPosition(text, width, 12, cx, cy);
    EXPECT_NEAR(cx, 2 * kCharWidth, 1e-6);
    EXPECT_NEAR(cy, kLine, 1e-6);
}

} // namespace
