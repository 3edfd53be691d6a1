// The layout of a text in a box: lines broken to the box's width, lines that do not fit dropped by
// the vertical alignment, the ellipsis on the last line that fits, each line aligned and drawn
// character by character (with its shadow, underline, frame and green bracketed runs); and the
// hit test and caret of edit fields, which run the same layout without drawing.
#include "Engine/Render/Font.h"

#include "Engine/Render/Draw2D.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ImageBag.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// A line holds at most this many characters; a longer one is broken there.
constexpr int32_t kMaxLineChars = 1024;
// Height for boxes that are only measured. LayoutText tests nothing against the height while
// measuring, so no line is dropped.
constexpr float kMeasureHeight = 9999.0f;
constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kOutlineColour = 0xFF00FF80u;
// The flags handed to DrawTextLine for the text itself; its shadow is drawn with none of them.
constexpr int32_t kLineFlags = kTextUnderline | kTextUnderlineWhite | kTextUnderlineBlack | kTextGreenBrackets |
                               kTextLineFrames; // 0xcd

bool BreaksAfter(char c)
{
    return c == ' ' || c == '-' || c == '/' || c == '\\';
}

// With these two alignments the last line that fits is not wrapped, and loses characters at its
// start instead of its end.
bool Fitting(int32_t alignment)
{
    return alignment == kAlignFitRight || alignment == kAlignFitCentre;
}

} // namespace

// Measures one line from start and says where the next begins. With room for four equal
// characters, "ab cd" overflows at 'd', goes back to the space at 2 and gives length 2, next 3.
// Without a place to break, the word is cut where it overflows.
Font::Line Font::BreakLine(const char* text, int32_t start, float boxWidth, bool ellipsis, bool noWrap) const
{
    Line line{start, 0, 0, start, 0.0f, false};
    int32_t i = start;
    float width = 0.0f;
    int32_t lastBreak = -1;
    bool overflow = false;
    while (text[i] && text[i] != '\n' && i - start < kMaxLineChars) {
        const float w = GetCharWidth(uint8_t(text[i]));
        // The first character is taken even when it is wider than the box. Otherwise next would
        // equal start and LayoutText's loop would not advance.
        if (!noWrap && i > start && width + w > boxWidth) {
            overflow = true;
            break;
        }
        width += w;
        if (BreaksAfter(text[i]))
            lastBreak = i;
        ++i;
    }
    int32_t end = i;
    int32_t next = i;
    if (overflow && lastBreak >= start) {
        // Back to the last space, '-', '/' or '\' and broken after it; a space there takes no
        // room, and on a line of more than two characters it is dropped.
        next = lastBreak + 1;
        end = next;
        if (text[lastBreak] == ' ' && next - start > 2)
            end = lastBreak;
    } else if (!overflow && text[i] == '\n') {
        // The newline is consumed but is not part of the line's length, so an empty line has
        // length 0 and still moves on by one.
        next = i + 1;
    }
    line.length = end - start;
    line.next = next;
    line.width = 0.0f;
    for (int32_t k = start; k < end; ++k) {
        // Matters for a two-character line such as "a ", where the space stays in the length but
        // must not count when the line is centred or right-aligned.
        if (!(overflow && k == lastBreak && text[k] == ' '))
            line.width += GetCharWidth(uint8_t(text[k]));
    }
    if (noWrap) {
        // Edit fields: the start of the line gives way, so that its end stays visible.
        while (line.width > boxWidth && line.length > 0) {
            // start stays where it was and skip counts the hidden characters, so start + skip is
            // the first one shown.
            line.width -= GetCharWidth(uint8_t(text[line.start + line.skip]));
            ++line.skip;
            --line.length;
        }
    }
    // Only text after the line calls for the dots. If they do not fit, the line is broken again in
    // a narrower box: width 95 in a box of 100 with dots of 12 gives a new limit of 88. Passing
    // false for the ellipsis keeps this to one repetition.
    if (ellipsis && text[line.next]) {
        const float ellipsisWidth = mEllipsisWidth * mScale;
        if (line.width + ellipsisWidth > boxWidth)
            line = BreakLine(text, start, boxWidth - ellipsisWidth, false, noWrap);
        line.ellipsis = true;
        line.width += 3.0f * GetCharWidth('.');
    }
    return line;
}

// One walk over the line serves drawing, the hit test and the caret search, so all three use the
// same character positions. While a hit or caret is sought nothing is drawn, even when draw is
// true.
void Font::DrawTextLine(const Box& box, const Line& line, float x, float y, float boxWidth, uint32_t colour,
                        int32_t alignment, bool shadow, int32_t flags, bool draw)
{
    if (alignment == kAlignCentre)
        x += (boxWidth - line.width) / 2.0f;
    else if (alignment == kAlignRight)
        x += boxWidth - line.width;
    const float step = (mLineHeight + mLineGap) * mScale;
    const float glyph = mLineHeight * mScale;
    const bool vertical = GetFontRow(mNumber).vertical != 0;
    const float H = DisplayPixelsHigh();
    // Offers a place between characters as a candidate for the hit; the lowest score over the
    // whole layout wins, and a tie keeps the earlier place.
    auto hit = [&](float charX, int32_t index) {
        if (!mHitActive)
            return;
        // Distance outside the line's band weighs 200 times the horizontal distance, so the
        // nearest line is chosen before the nearest character: 0.01 below the band costs 2, more
        // than a full screen width of 1.
        const float d = mHitY < y ? y - mHitY : mHitY > y + step ? mHitY - (y + step) : 0.0f;
        const double score = 200.0 * d + std::fabs(mHitX - charX);
        if (score < mHitBest) {
            mHitBest = score;
            mHitResult = index;
            // Tells MoveCaretVertically whether the winning place is on the caret's old line and
            // close to the aimed x. It is set anew with each better candidate.
            mHitSameLine = mPreviousCaretY >= y && mPreviousCaretY <= y + step && std::fabs(mHitX - charX) <= 0.0075f;
        }
    };
    // Takes the first place at or after mCaret, so an index among hidden characters at the start
    // of a line lands on the first visible one. mCaretY is the middle of the glyph height, not its
    // top.
    auto caret = [&](float charX, int32_t index) {
        if (mCaretActive && !mCaretFound && index >= mCaret) {
            mCaretFound = true;
            mCaretX = charX;
            mCaretY = y + glyph / 2.0f;
        }
    };

    const int32_t first = line.start + line.skip;
    const int32_t count = line.length + (line.ellipsis ? 3 : 0);
    bool bracketed = false;
    float firstX = x, lastX = x;
    for (int32_t k = 0; k < count; ++k) {
        // The three dots have no characters in the text; all of them stand for the place after the
        // line's last character.
        const int32_t index = first + std::min(k, line.length);
        const uint8_t c = k < line.length ? uint8_t(box.text[first + k]) : uint8_t('.');
        // Set before '[' is drawn and cleared only after ']' is drawn, so both brackets are green
        // too.
        if (c == '[')
            bracketed = true;
        caret(x, index);
        hit(x, index);
        if (draw && !mHitActive && !mCaretActive) {
            if (const ImageFrame* frame = FrameOf(c)) {
                const uint32_t drawn = (flags & kTextGreenBrackets) && bracketed && !shadow ? kGreen : colour;
                const float cx = c == '|' ? x - 0.001875f : x;
                // Draw adds this same offset again, which puts the top of the glyph at y whatever
                // the frame's origin is.
                const float cy = y - frame->GetTopOffset();
                // A vertical font is laid out as if horizontal and turned about the text's origin
                // here: 0.3 along the line becomes 0.4 up the screen, and following lines go to
                // the right. The factors 3/4 and 4/3 keep distances true on a 4:3 screen.
                if (vertical) {
                    FrameTurnRequest turn;
                    turn.x = mOriginX + (cy - mOriginY) * 0.75f;
                    turn.y = mOriginY - (cx - mOriginX) * (4.0f / 3.0f);
                    turn.widthFactor = turn.heightFactor = mScale;
                    turn.colour = drawn;
                    turn.angle = 3.0f * kPi / 2.0f;
                    frame->DrawRotated(turn);
                } else {
                    FrameDrawRequest request;
                    request.x = cx;
                    request.y = cy;
                    request.widthFactor = request.heightFactor = mScale;
                    request.colour = drawn;
                    // The shadow is displaced by whole pixels plus a half. Snapping to centres
                    // keeps that half, which kSnapPixels would cut off.
                    request.snap = shadow ? kSnapPixelCentres : kSnapPixels;
                    frame->Draw(request);
                }
            }
        }
        if (c == ']')
            bracketed = false;
        // Characters without a frame still advance x.
        x += GetCharWidth(c);
        lastX = x;
    }
    // The place after the line's last character, where it is not also the next line's first.
    const int32_t end = first + line.length;
    if (end != line.next || !box.text[line.next]) {
        caret(x, end);
        hit(x, end);
    }
    if (!draw || mHitActive || mCaretActive || count == 0)
        return;
    // The frame reaches 0.00375 beyond the text on both sides, hence twice that in the width.
    if (flags & kTextLineFrames)
        DrawFrame(colour, 1, firstX - 0.00375f, y, lastX - firstX + 0.0075f, glyph, 1.0f,
                  kSoftBottomEdge | kSoftRightEdge);
    if (flags & (kTextUnderline | kTextUnderlineWhite | kTextUnderlineBlack)) {
        // White goes before black when both flags are set; the plain underline takes the text's
        // colour.
        const uint32_t lineColour = (flags & kTextUnderlineWhite)   ? 0xFFFFFFFFu
                                    : (flags & kTextUnderlineBlack) ? 0xFF000000u
                                                                     : colour;
        // At least three pixels under the glyphs; one per cent of the glyph height takes over only
        // above 300 pixels.
        const float below = y + glyph + std::max(3.0f / H, glyph * 0.01f);
        DrawLine(lineColour, 0, firstX, below, lastX, below, 1.0f);
    }
}

// Unless measuring, it first calls itself to count the lines, then chooses the range firstKept to
// lastKept and lays out again. The inner call measures, so it goes no deeper.
void Font::LayoutText(const Box& box, bool measuring, LayoutOutput& out)
{
    const FontRow& row = GetFontRow(mNumber);
    const float step = (mLineHeight + mLineGap) * mScale;
    const float glyph = mLineHeight * mScale;
    // There is no gap after the last line: three lines are three line heights and two gaps.
    auto totalHeight = [&](int32_t lines) { return (float(lines) * (mLineHeight + mLineGap) - mLineGap) * mScale; };

    int32_t firstKept = 0;
    int32_t lastKept = INT_MAX;
    float offset = 0.0f;
    if (!measuring) {
        Box all = box;
        all.height = kMeasureHeight;
        LayoutOutput counted;
        LayoutText(all, true, counted);
        // Lines that do not fit go: the first ones of a text at the bottom, the last ones of a
        // text at the top, alternately the last and the first of a centred one.
        int32_t remaining = counted.lines;
        while (remaining >= 2 && totalHeight(remaining) > box.height) {
            const bool dropFirst = box.vertical == kAlignBottom || (box.vertical == kAlignCentre && remaining % 2 == 0);
            if (dropFirst)
                ++firstKept;
            --remaining;
        }
        lastKept = firstKept + remaining - 1;
        const float total = totalHeight(remaining);
        offset = box.vertical == kAlignCentre ? (box.height - total) / 2.0f
                 : box.vertical == kAlignBottom ? box.height - total
                                                : 0.0f;
    }

    // The shadow's displacement in whole pixels.
    const bool shadowOn = !(box.flags & kTextNoShadow);
    float shadowX = 0.0f, shadowY = 0.0f;
    const float W = DisplayPixelsWide();
    const float H = DisplayPixelsHigh();
    if (shadowOn) {
        // Rounds to the nearest pixel, then limits it; the row's maximum is applied last and so
        // wins over the minimum of 1. A shift of 0.002 at a width of 1024 gives 2.553, cut to 2.
        // The same count serves both axes.
        int32_t pixels = int32_t(std::trunc((mShadowX * mScale + 0.505f / W) * W));
        int32_t most = row.maxShadow;
        if (most >= 2 && W <= 1024.0f)
            --most;
        pixels = std::min(std::max(pixels, 1), most);
        shadowX = (float(pixels) + 0.5f) / W;
        shadowY = (float(pixels) + 0.5f) / H;
    }
    const bool drawShadow = shadowOn && !measuring && gptWorld && gptWorld->Settings().textShadows != 0;
    // A measuring layout must still walk its characters when a place is sought; GetCharPosition
    // depends on this.
    const bool look = !measuring || mCaretActive || mHitActive;

    float y = box.y + offset;
    int32_t position = 0;
    int32_t index = 0;
    int32_t kept = 0;
    float widest = 0.0f;
    // A text ending in a newline has no further empty line: the loop stops at the terminator, so
    // "ab\n" counts as one.
    while (box.text[position] && index <= lastKept) {
        const bool drawn = index >= firstKept;
        // True when another line below this one would pass the bottom of the box; 0.001 absorbs
        // rounding. It must be known before the line is broken, because it decides on the ellipsis
        // and on wrapping.
        const bool lastFits = drawn && !measuring && !(box.flags & kTextNeverLastLine) &&
                              (y - box.y) + step + glyph > box.height + 0.001f;
        const bool noWrap = lastFits && Fitting(box.horizontal);
        const Line line = BreakLine(box.text, position, box.width, lastFits, noWrap);
        // index also counts dropped lines, so it is the line's number in the whole text.
        if (index == out.requestedLine)
            out.requestedStart = line.start;
        // Dropped lines are still broken, to find where the next one starts, but take no height.
        if (drawn) {
            widest = std::max(widest, line.width);
            ++kept;
            if (look) {
                int32_t alignment = box.horizontal;
                if (Fitting(box.horizontal) && line.width >= box.width)
                    alignment = lastFits ? kAlignRight : box.horizontal == kAlignFitRight ? kAlignLeft : kAlignCentre;
                // The shadow goes first so that the text covers it, black with the text's alpha.
                // It is left out of searches, where its displaced characters would offer wrong
                // places.
                if (drawShadow && !mHitActive && !mCaretActive)
                    DrawTextLine(box, line, box.x + shadowX, y + shadowY, box.width, box.colour & 0xFF000000u,
                                 alignment, true, 0, true);
                DrawTextLine(box, line, box.x, y, box.width, box.colour, alignment, false, box.flags & kLineFlags,
                             !measuring);
            }
            y += step;
        }
        position = line.next;
        ++index;
        if (lastFits)
            break; // nothing follows the last line that fits
    }
    out.lines = kept;
    out.widest = widest;
}

void Font::DrawText(const char* text, float x, float y, float width, float height, uint32_t colour,
                    int32_t horizontal, int32_t vertical, int32_t flags, float scale)
{
    if (!text || !*text)
        return;
    mScale = scale;
    mOriginX = x;
    mOriginY = y;
    if (gbTextBoxOutline && !mHitActive && !mCaretActive)
        DrawFrame(kOutlineColour, 0, x, y, width, height, 1.0f, kSoftBottomEdge | kSoftRightEdge);
    // Turning stretches lengths along the line by 4/3 and shrinks those across it to 3/4, so the
    // box is scaled the opposite way first: a width of 0.4 gives 0.3 to fill, which appears as 0.4
    // on the screen.
    if (GetFontRow(mNumber).vertical) {
        width *= 0.75f;
        height *= 4.0f / 3.0f;
    }
    const Box box{text, x, y, width, height, colour, horizontal, vertical, flags};
    LayoutOutput out;
    LayoutText(box, false, out);
    // The measuring methods use mScale without setting it, so it has to return to 1 here.
    mScale = 1.0f;
}

int32_t Font::CountLines(const char* text, float boxWidth, float* widest)
{
    if (widest)
        *widest = 0.0f;
    if (!text || !*text)
        return 0;
    const Box box{text, 0.0f, 0.0f, boxWidth, kMeasureHeight, 0, kAlignLeft, kAlignTop, 0};
    LayoutOutput out;
    LayoutText(box, true, out);
    if (widest)
        *widest = out.widest;
    return out.lines;
}

float Font::MeasureTextHeight(const char* text, float boxWidth, int32_t* lines)
{
    const int32_t count = CountLines(text, boxWidth, nullptr);
    if (lines)
        *lines = count;
    return ((mLineHeight + mLineGap) * float(count) - mLineGap) * mScale;
}

// The index in the text at which the line begins; -1 for a null or empty text or a negative line.
int32_t Font::GetLineStart(const char* text, float boxWidth, int32_t line)
{
    if (!text || !*text || line < 0)
        return -1;
    const Box box{text, 0.0f, 0.0f, boxWidth, kMeasureHeight, 0, kAlignLeft, kAlignTop, 0};
    LayoutOutput out;
    out.requestedLine = line;
    LayoutText(box, true, out);
    return out.requestedStart;
}

// The position is relative to a box at 0, 0, and both stay 0 when the layout offers no place at or
// after index.
void Font::GetCharPosition(const char* text, float boxWidth, int32_t index, float& x, float& y)
{
    x = y = 0.0f;
    if (!text || !*text)
        return;
    mCaretActive = true;
    mCaretFound = false;
    mCaret = index;
    const Box box{text, 0.0f, 0.0f, boxWidth, kMeasureHeight, 0, kAlignLeft, kAlignTop, 0};
    LayoutOutput out;
    LayoutText(box, true, out);
    // Left set, it would keep later DrawText calls from drawing.
    mCaretActive = false;
    if (mCaretFound) {
        x = mCaretX;
        // From the middle of the line back to its top.
        y = mCaretY - mLineHeight * mScale / 2.0f;
    }
}

// Runs DrawText with the search switched on and returns the nearest place as an index in the text;
// an empty text gives 0.
int32_t Font::HitTest(float pointX, float pointY, const char* text, float x, float y, float width, float height,
                      uint32_t colour, int32_t horizontal, int32_t vertical, int32_t flags, float scale)
{
    mHitActive = true;
    mHitX = pointX;
    mHitY = pointY;
    mHitBest = 9999999.0;
    mHitResult = 0;
    mHitSameLine = false;
    DrawText(text, x, y, width, height, colour, horizontal, vertical, flags, scale);
    mHitActive = false;
    return mHitResult;
}

// Finds the caret's position in a first layout, then hit-tests the same x some lines higher or
// lower in a second. The caret is returned unchanged when the first finds nothing.
int32_t Font::MoveCaretVertically(int32_t caret, int32_t lineOffset, const char* text, float x, float y, float width,
                                  float height, uint32_t colour, int32_t horizontal, int32_t vertical, int32_t flags,
                                  float scale)
{
    mCaretActive = true;
    mCaretFound = false;
    mCaret = caret;
    DrawText(text, x, y, width, height, colour, horizontal, vertical, flags, scale);
    mCaretActive = false;
    if (!mCaretFound)
        return caret;
    mPreviousCaretY = mCaretY;
    // Starting from the middle of the line, whole steps land inside the neighbouring line's band.
    // The parameter scale is used because DrawText has already reset mScale.
    const float targetY = mCaretY + float(lineOffset) * (mLineHeight + mLineGap) * scale;
    const int32_t hit = HitTest(mCaretX, targetY, text, x, y, width, height, colour, horizontal, vertical, flags, scale);
    // Above the first or below the last line the nearest line is the caret's own, and the caret
    // then stays.
    const bool stays = mHitSameLine;
    // Cleared so that a later plain HitTest does not compare with this caret.
    mPreviousCaretY = -1.0f;
    return stays ? caret : hit;
}
