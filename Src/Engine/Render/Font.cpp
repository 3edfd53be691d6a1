// The font table, the Font object with its bitmap set, and character measurement.
#include "Engine/Render/Font.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ImageBag.h"

#include <algorithm>
#include <cstdio>

bool gbTextBoxOutline = false;

namespace {

// The row's position is the font number, so rows must not be reordered; Create also singles out 17
// and 21 by number. Several fonts share one bitmap set and differ only in spacing or shadow, as
// rows 0 and 3 do with Arial_30.
constexpr FontRow kFontTable[kFontCount] = {
    {"Arial", "Arial_30", 22.5f, 500, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Arial_22", 22.5f, 500, 0, 0, 0.0009375f, 0.0003125f, 1},
    {"Arial", "Arial_26", 26.25f, 500, 0, 0, 0.00078125f, 0.00015625f, 1},
    {"Arial", "Arial_30", 30.0f, 500, 0, 0, 0.00046875f, 0.0f, 2},
    {"Arial", "Arial_60", 60.0f, 500, 0, 0, 0.00046875f, 0.0f, 3},
    {"Arial", "Copp_25", 30.0f, 700, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Copp_30", 37.5f, 500, 0, 0, 0.00046875f, 0.0f, 99},
    {"Times New Roman", "Haet_120", 112.5f, 700, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Script_38", 30.0f, 300, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Arial3D_60", 60.0f, 300, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Arial3D_44", 44.0f, 300, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Arial3D_30", 30.0f, 300, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Arial_26", 26.25f, 300, 1, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Century_50", 48.75f, 500, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Engravers_36", 33.75f, 300, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Baskerville_80", 78.75f, 700, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Algerian_88", 90.0f, 500, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Arial_26", 26.25f, 500, 0, 0, 0.00078125f, 0.00015625f, 1},
    {"Arial", "Copp_20", 22.5f, 700, 0, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Arial_56", 56.25f, 500, 0, 0, 0.00046875f, 0.0f, 3},
    {"Arial", "Arial_22", 22.5f, 500, 1, 0, 0.00046875f, 0.0f, 99},
    {"Arial", "Arial_22", 22.5f, 500, 0, 0, 0.00046875f, 0.0003125f, 1},
};

// Each bitmap name of the table above stands here once, so a row with a new name needs an entry
// here and a higher count.
constexpr const char* kBitmapFontNames[kBitmapFontNameCount] = {
    "Arial_22",     "Arial_26",   "Arial_30",     "Arial_56",       "Arial_60",     "Arial3D_30",
    "Arial3D_44",   "Arial3D_60", "Algerian_88",  "Baskerville_80", "Century_50",   "Copp_20",
    "Copp_25",      "Copp_30",    "Engravers_36", "Haet_120",       "Script_38",
};

} // namespace

const FontRow& GetFontRow(int32_t n)
{
    return kFontTable[n >= 0 && n < kFontCount ? n : 0];
}

const char* GetBitmapFontName(int32_t index)
{
    return index >= 0 && index < kBitmapFontNameCount ? kBitmapFontNames[index] : nullptr;
}

int32_t FontWidthClass(int32_t width, int32_t height)
{
    static const int32_t kModes[kFontWidthClassCount][2] = {
        {1600, 1200}, {1280, 1024}, {1024, 768}, {800, 600}, {640, 480}};
    for (const auto& mode : kModes) {
        if (width == mode[0] && height == mode[1])
            return width;
    }
    // Width and height must both match, so 1280 x 720 lands here and gets the 1600 set, not the
    // 1280 one.
    return 1600;
}

// A key outside the table falls back to font 0: kFontResourceBase + 5 gives font 5,
// kFontResourceBase + 22 gives font 0.
Font::Font(int32_t key)
    : mNumber(key - kFontResourceBase >= 0 && key - kFontResourceBase < kFontCount ? key - kFontResourceBase : 0)
{
    Create();
}

Font::~Font()
{
    ReleaseResources();
}

const ImageFrame* Font::FrameOf(uint8_t c) const
{
    return mBag ? mBag->GetFrame(FontFrameOf(c)) : nullptr;
}

void Font::Create()
{
    // Create runs again on a living Font after a change of display, so the old bag must go back
    // before mBag is overwritten.
    ReleaseResources();
    if (!gptPackSystem)
        return;
    int32_t width = 0, height = 0;
    if (gptWorld)
        gptWorld->GetDisplayMode(width, height);
    const FontRow& row = GetFontRow(mNumber);
    char name[96];
    // Font 1 on a 1024 x 768 display asks for "Arial_22_1024.imb".
    std::snprintf(name, sizeof name, "%s_%d.imb", row.bitmapName, int(FontWidthClass(width, height)));
    gptPackSystem->PushPosition();
    mBag = gptPackSystem->GetImageBag(name);
    gptPackSystem->PopPosition();

    auto frameWidth = [this](uint8_t c) {
        const ImageFrame* frame = FrameOf(c);
        return frame ? frame->GetWidth() : 0.0f;
    };
    const ImageFrame* capital = FrameOf('A');
    mLineHeight = capital ? capital->GetHeight() : 0.0f;
    // These two fonts get tighter lines, by 2 pixels for font 17 and 2.4 for font 21 on a screen
    // 480 high. The cut comes before the shadow offset is derived, so it shrinks that as well.
    if (mNumber == 17)
        mLineHeight -= 1.0f / 240.0f;
    else if (mNumber == 21)
        mLineHeight -= 0.005f;
    mLineGap = 0.0f;
    // The shadow offsets scale with the glyphs, at just under a tenth of the line height and of
    // the advance of 'M'.
    mShadowY = mLineHeight * 0.098f;
    mShadowX = (frameWidth('M') + row.spacing) * mScale * 0.098f;
    mEllipsisWidth = (frameWidth('.') + row.spacing) * mScale * 3.0f;
    // Starting above zero keeps the digit width positive even when the bag has no digit frames.
    mWidestDigit = 0.001f;
    for (uint8_t digit = '0'; digit <= '9'; ++digit)
        mWidestDigit = std::max(mWidestDigit, frameWidth(digit));
}

void Font::ReleaseResources()
{
    // The pointer is cleared whether or not the pack system still exists, so a second call, or the
    // destructor after a release, gives nothing back twice.
    if (mBag && gptPackSystem)
        gptPackSystem->ReleaseResource(mBag);
    mBag = nullptr;
}

float Font::GetCharWidth(uint8_t c) const
{
    // Line breaks, code 15 and '|' act as control characters in a text and take no room.
    if (c == '\n' || c == '\r' || c == 15 || c == '|')
        return 0.0f;
    const FontRow& row = GetFontRow(mNumber);
    if (row.fixedDigits && c >= '0' && c <= '9')
        return (row.digitWidth + mWidestDigit) * mScale;
    // A character without a frame still advances by the row's spacing, as do all characters while
    // no bag is loaded.
    const ImageFrame* frame = FrameOf(c);
    return ((frame ? frame->GetWidth() : 0.0f) + row.spacing) * mScale;
}

// Adds up the whole string without regard to line breaks, so a text of two lines yields the sum of
// both; null yields 0. The cast to uint8_t keeps characters above 127 on frames 128 to 255 where
// char is signed.
float Font::GetTextWidth(const char* text) const
{
    float width = 0.0f;
    for (const char* p = text; p && *p; ++p)
        width += GetCharWidth(uint8_t(*p));
    return width;
}

namespace {

void* CreateFontResource(const ResourceRequest& request)
{
    // The request's id is the full cache key, from which the constructor subtracts
    // kFontResourceBase.
    return CreateObject<Font>(request.id);
}

void DestroyFontResource(void* object)
{
    // Runs the destructor in place, which returns the bag; the object's memory is not freed here.
    static_cast<Font*>(object)->~Font();
}

void CreateFontObjects(void* object)
{
    static_cast<Font*>(object)->Create();
}

void ReleaseFontObjects(void* object)
{
    static_cast<Font*>(object)->ReleaseResources();
}

} // namespace

// The two device callbacks drop and reload only the bag inside an existing Font. The object keeps
// its address through a change of display, so pointers to it held by windows and controls stay
// valid, while widths and heights measured earlier may no longer match.
void RegisterFontResource()
{
    ResourceKind kind;
    kind.create = CreateFontResource;
    kind.destroy = DestroyFontResource;
    kind.createDeviceObjects = CreateFontObjects;
    kind.releaseDeviceObjects = ReleaseFontObjects;
    RegisterResourceKind(kResourceFont, kind);
}

void UnregisterFontResource()
{
    RegisterResourceKind(kResourceFont, ResourceKind{});
}
