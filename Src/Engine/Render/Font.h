#pragma once
// Bitmap fonts: an image bag per font and screen-width class whose frames are the characters
// (frame = the character's unsigned byte value), drawn one image frame per character into the 2D
// queue. A Font is a resource of the pack system's cache (PackSystem::GetFont(n), key
// kFontResourceBase + n), shared by every window and control that uses font n, and loads its bag
// again for the new screen width after a change of display.
//
// Measuring, line breaking at spaces, '-', '/' and '\', the layout of a text in a box (wrapping,
// vertical and horizontal alignment, dropping the lines that do not fit, the ellipsis on the last
// line that fits, shadow, underline, frames around lines, bracketed runs in green), and the hit
// test and caret moves of edit fields (FontLayout.cpp).

#include <cstdint>

class ImageBag;
class ImageFrame;

struct FontRow {
    const char* face;       // the system font of the variant drawn through the system (not built)
    const char* bitmapName; // the image bags "<bitmapName>_<width class>.imb"
    float size;
    int32_t weight;
    int32_t vertical;       // the characters stand on their side, reading upwards
    int32_t fixedDigits;    // every digit takes the widest digit's width plus the digit width
    float digitWidth;
    float spacing;          // added to every character, screen units
    int32_t maxShadow;      // pixels
};

constexpr int32_t kFontCount = 22;
// The row of font n (row 0 for a number outside the table).
const FontRow& GetFontRow(int32_t n);
// The distinct bitmap font names of the table, and the screen widths of their bitmap sets.
constexpr int32_t kBitmapFontNameCount = 17;
const char* GetBitmapFontName(int32_t index);
constexpr int32_t kFontWidthClassCount = 5;
constexpr int32_t kFontWidthClasses[kFontWidthClassCount] = {640, 800, 1024, 1280, 1600};
// The display height of each width class's mode.
constexpr int32_t kFontClassHeights[kFontWidthClassCount] = {480, 600, 768, 1024, 1200};
// The frame of a character in a font's bag: its unsigned byte value (the generator of the bags
// lays them out the same way).
constexpr int32_t FontFrameOf(uint8_t c)
{
    return c;
}
// The width class of a display: its width when it is one of the five standard modes (1600 x
// 1200, 1280 x 1024, 1024 x 768, 800 x 600, 640 x 480), else 1600.
int32_t FontWidthClass(int32_t width, int32_t height);

// Horizontal alignments (other values act as left), vertical alignments (others act as top).
enum : int32_t {
    kAlignCentre = 0,
    kAlignLeft = 2,
    kAlignRight = 3,
    kAlignFitRight = 5,  // the last line that fits is not wrapped; when too wide it is right-aligned
    kAlignFitCentre = 6, // the same, with the other wide lines centred
    kAlignTop = 1,
    kAlignBottom = 4,
};
// DrawText flags.
enum : int32_t {
    kTextUnderline = 0x1,
    kTextNoShadow = 0x2,
    kTextUnderlineWhite = 0x4,
    kTextUnderlineBlack = 0x8,
    kTextGreenBrackets = 0x40,
    kTextLineFrames = 0x80,
    kTextNeverLastLine = 0x100,
};

// While set, every text box is outlined (a developer option).
extern bool gbTextBoxOutline;

class Font {
public:
    explicit Font(int32_t key);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the bag of the current display's width class (a missing bag ends the program) and
    // derives the line height, shadow offsets, ellipsis width and widest digit from its frames.
    void Create();
    // Gives the bag back to the cache (around a change of display).
    void ReleaseResources();

    int32_t GetNumber() const { return mNumber; }
    ImageBag* GetImageBag() const { return mBag; }
    float GetLineHeight() const { return mScale * (mLineGap + mLineHeight); }
    float GetGlyphHeight() const { return mScale * mLineHeight; }
    float GetCharWidth(uint8_t c) const;
    float GetTextWidth(const char* text) const;

    void DrawText(const char* text, float x, float y, float width, float height, uint32_t colour, int32_t horizontal,
                  int32_t vertical, int32_t flags, float scale);
    // The lines the text takes in a box of that width (and the widest line's width).
    int32_t CountLines(const char* text, float boxWidth, float* widest = nullptr);
    float MeasureTextHeight(const char* text, float boxWidth, int32_t* lines);
    // The character position (0..length) nearest to the point for the text laid out as DrawText
    // would lay it out.
    int32_t HitTest(float pointX, float pointY, const char* text, float x, float y, float width, float height,
                    uint32_t colour, int32_t horizontal, int32_t vertical, int32_t flags, float scale);
    // The position of a character (its left edge and its line's top) in a box at (0, 0).
    void GetCharPosition(const char* text, float boxWidth, int32_t index, float& x, float& y);
    // The character position at which line n (from 0) of the text starts in a box of that width;
    // -1 when the text has fewer lines.
    int32_t GetLineStart(const char* text, float boxWidth, int32_t line);
    // The position on the line that many lines above (negative) or below the caret nearest the
    // caret's x; the caret itself when there is no line in that direction.
    int32_t MoveCaretVertically(int32_t caret, int32_t lineOffset, const char* text, float x, float y, float width,
                                float height, uint32_t colour, int32_t horizontal, int32_t vertical, int32_t flags,
                                float scale);

    float GetShadowOffsetX() const { return mShadowX; }
    float GetShadowOffsetY() const { return mShadowY; }
    float GetEllipsisWidth() const { return mEllipsisWidth; }
    float GetWidestDigit() const { return mWidestDigit; }

private:
    struct Box {
        const char* text;
        float x, y, width, height;
        uint32_t colour;
        int32_t horizontal, vertical, flags;
    };
    struct Line {
        int32_t start;   // index in the text of the first character taken
        int32_t skip;    // characters dropped at its start (an unwrapped line too long for the box)
        int32_t length;  // characters taken after the skipped ones
        int32_t next;    // where the next line starts
        float width;
        bool ellipsis;   // "..." follows the taken characters
    };
    struct LayoutOutput {
        int32_t lines = 0;
        float widest = 0.0f;
        int32_t requestedLine = -1;  // in: the line whose start is wanted
        int32_t requestedStart = -1; // out
    };

    const ImageFrame* FrameOf(uint8_t c) const;
    Line BreakLine(const char* text, int32_t start, float boxWidth, bool ellipsis, bool noWrap) const;
    void LayoutText(const Box& box, bool measuring, LayoutOutput& out);
    // One line at (x, y), its top: drawn when `draw` is set; the caret and the hit test look at
    // its characters either way.
    void DrawTextLine(const Box& box, const Line& line, float x, float y, float boxWidth, uint32_t colour,
                      int32_t alignment, bool shadow, int32_t flags, bool draw);

    int32_t mNumber = 0;
    float mScale = 1.0f;
    ImageBag* mBag = nullptr;
    float mLineHeight = 0.0f;
    float mLineGap = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mEllipsisWidth = 0.0f;
    float mWidestDigit = 0.001f;
    float mOriginX = 0.0f;
    float mOriginY = 0.0f;

    // Hit test.
    bool mHitActive = false;
    float mHitX = 0.0f, mHitY = 0.0f;
    double mHitBest = 9999999.0;
    int32_t mHitResult = 0;
    bool mHitSameLine = false;
    // Caret.
    bool mCaretActive = false;
    bool mCaretFound = false;
    int32_t mCaret = 0;
    float mCaretX = 0.0f, mCaretY = 0.0f;
    float mPreviousCaretY = -1.0f;
};

// The font kind of the resource cache: registered by the engine at start-up.
void RegisterFontResource();
void UnregisterFontResource();
