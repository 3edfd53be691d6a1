// The image bag's text: its keys, the texture's size and the frames in their six forms.
#include "Engine/UI/ImageBag.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/Tokenizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The key takes the first of these tokens, which leaves fifteen for values; the longest frame
// forms read six.
constexpr int32_t kMaxTokens = 16;
// Numbers of a damaged file stay within this, so that every size computed from them is finite.
constexpr double kLargestNumber = 1.0e6;

// Null and text that does not start with a number both give 0. Larger amounts are cut to the
// limit, so "2e9" gives 1000000.
double Number(const char* token)
{
    const double value = token ? std::strtod(token, nullptr) : 0.0;
    // Tested before the clamp, which would let a NaN through and turn an infinity into the limit.
    if (!std::isfinite(value))
        return 0.0;
    return std::clamp(value, -kLargestNumber, kLargestNumber);
}

// The fraction is cut off towards zero: "12.9" gives 12. The cast cannot overflow, because Number
// keeps the value within a million.
int32_t WholeNumber(const char* token)
{
    return int32_t(Number(token));
}

bool Is(const char* token, const char* key)
{
    return CompareTextIgnoringCase(token, key) == 0;
}


// These keys must match the frame branches of ReadText. A form missing here would slip past the
// check for a frame given before the texture's size.
bool IsFrameKey(const char* key)
{
    static const char* const kFrameKeys[] = {"Image", "ImageWH", "ImageWHForceScale", "ImageWHWithRef", "ImageScaled",
                                             "ImageWHScaled"};
    for (const char* frameKey : kFrameKeys) {
        if (Is(key, frameKey))
            return true;
    }
    return false;
}

} // namespace

// Builds the frame in place in the raw block that ReadText allocated, so mFrames must be set.
// Frames beyond kMaxFrames are dropped without a message.
void ImageBag::AddFrame(float left, float top, float right, float bottom, float refX, float refY, float scaleX,
                        float scaleY)
{
    if (mFrameCount >= kMaxFrames)
        return;
    new (&mFrames[mFrameCount++]) ImageFrame(left, top, right, bottom, refX, refY, scaleX, scaleY, this);
}

// Array and count are reset together, because AddFrame writes at mFrameCount and a stale count
// would start the next read in the middle of the new array.
void ImageBag::FreeFrames()
{
    FreeAndNull(mFrames);
    mFrameCount = 0;
}

// Reads one key and its values per line, in order, so a frame uses the size and modifiers in force
// at its line. Only the frames are cleared first: sizes, scales and the name keep their earlier
// values where the text does not give them.
void ImageBag::ReadText(const char* text, int32_t length, const char* fileName)
{
    FreeFrames();
    // The number of frames is known only at the end of the text, so room for the maximum is taken
    // now and cut down below.
    mFrames = static_cast<ImageFrame*>(AllocateMemory(int32_t(sizeof(ImageFrame)) * kMaxFrames));
    if (!mFrames)
        return;
    // One byte more than the text, left zero, so the copy is always terminated. A length below 0
    // counts as 0.
    std::vector<char> buffer(size_t(length > 0 ? length : 0) + 1u, 0);
    if (text && length > 0)
        std::memcpy(buffer.data(), text, size_t(length));
    int32_t position = 0;
    int32_t lineNumber = 0;
    char* tokens[kMaxTokens] = {};
    int32_t count = 0;
    // Both sizes must come from this text; those left from an earlier read do not let a frame
    // through.
    bool widthGiven = false, heightGiven = false;
    while (position < length && NextToken(buffer.data(), &position, &count, tokens, kMaxTokens)) {
        ++lineNumber;
        if (count == 0)
            continue;
        const char* key = tokens[0];
        // A value missing from the line reads as 0, so a short line is still taken: "ImageWH 10
        // 20" makes a frame of no size.
        auto value = [&](int32_t i) { return i < count ? float(Number(tokens[i])) : 0.0f; };
        // Sizes used as divisors count at least one pixel.
        const float W = float(std::max(mTextureWidth, 1));
        const float H = float(std::max(mTextureHeight, 1));
        const float hs = mHorizontalScale, vs = mVerticalScale;
        if (Is(key, "TGAName")) {
            AssignText(&mTextureName, count > 1 ? tokens[1] : "");
        } else if (Is(key, "TGAWidth")) {
            widthGiven = true;
            mTextureWidth = std::clamp(WholeNumber(count > 1 ? tokens[1] : nullptr), 0, 65535);
        } else if (Is(key, "TGAHeight")) {
            heightGiven = true;
            mTextureHeight = std::clamp(WholeNumber(count > 1 ? tokens[1] : nullptr), 0, 65535);
        } else if (Is(key, "TGATargetScreenWidth")) {
            // At least 1, unlike the texture's own size, because the ratios at the end divide by
            // the target size.
            mTargetWidth = std::clamp(WholeNumber(count > 1 ? tokens[1] : nullptr), 1, 65535);
        } else if (Is(key, "TGATargetScreenHeight")) {
            mTargetHeight = std::clamp(WholeNumber(count > 1 ? tokens[1] : nullptr), 1, 65535);
        } else if (Is(key, "HorizontalScaleModifier") || Is(key, "VerticalScaleModifier")) {
            // A modifier divides the scaled forms' coordinates: one that is not above 0 is not taken.
            const float modifier = value(1);
            if (modifier > 0.0f)
                (Is(key, "HorizontalScaleModifier") ? mHorizontalScale : mVerticalScale) = modifier;
        } else if (Is(key, "MaxPercentOfInterfaceVRAMToUse") || Is(key, "MaxPercentOfInterfaceVRAM")) {
            mMemoryFraction = std::max(value(1), 0.0001f);
        } else if (Is(key, "Scaleable")) {
            mScaleable = WholeNumber(count > 1 ? tokens[1] : nullptr);
        } else if (IsFrameKey(key) && !(widthGiven && heightGiven)) {
            // A frame is measured in the texture's size: one given before the size is left out.
            char line[32];
            FormatNumber(line, int32_t(sizeof line), 8, double(lineNumber), 10, 0, 0);
            char message[512];
            FormatText(message, int32_t(sizeof message), GetText(86), line, fileName ? fileName : "");
            LogLine(message);
        } else if (Is(key, "Image")) {
            // Both corners are inside the frame, hence the added pixel: with W = 100, x1 = 10 and
            // x2 = 19 give 0.10 to 0.20. Corners in reverse order mirror the frame: 19 and 10 give
            // left 0.20 and right 0.10. Equal corners count as reversed.
            const float x1 = value(1), y1 = value(2), x2 = value(3), y2 = value(4);
            const float left = x2 <= x1 ? (x1 + 1.0f) / W : x1 / W;
            const float right = x2 <= x1 ? x2 / W : (x2 + 1.0f) / W;
            const float top = y2 > y1 ? y1 / H : (y1 + 1.0f) / H;
            const float bottom = y2 > y1 ? (y2 + 1.0f) / H : y2 / H;
            AddFrame(left, top, right, bottom, left, top, hs, vs);
        } else if (Is(key, "ImageWH") || Is(key, "ImageWHForceScale") || Is(key, "ImageWHWithRef")) {
            // Here the size is given, so no pixel is added: with W = 100, x = 10 and w = 10 give
            // 0.10 to 0.20.
            const float x = value(1), y = value(2), w = value(3), h = value(4);
            const float left = x / W, top = y / H, right = (x + w) / W, bottom = (y + h) / H;
            // The reference point is the top left corner unless ImageWHWithRef gives one in
            // texture pixels. ImageWHForceScale multiplies its own two factors onto the modifiers,
            // so leaving them out gives a scale of 0.
            if (Is(key, "ImageWHForceScale"))
                AddFrame(left, top, right, bottom, left, top, value(5) * hs, value(6) * vs);
            else if (Is(key, "ImageWHWithRef"))
                AddFrame(left, top, right, bottom, value(5) / W, value(6) / H, hs, vs);
            else
                AddFrame(left, top, right, bottom, left, top, hs, vs);
        } else if (Is(key, "ImageScaled")) {
            const float x1 = value(1), y1 = value(2), x2 = value(3), y2 = value(4);
            // The coordinates are divided by the modifiers first: with hs = 2 and W = 256, x1 = 0
            // and x2 = 255 give 0 to 0.5.
            const float left = x1 / hs / W, top = y1 / vs / H;
            // The far edges stop at the texture's edge; left and top are not limited.
            const float right = std::min(left + (x2 - x1 + 1.0f) / hs / W, 1.0f);
            const float bottom = std::min(top + (y2 - y1 + 1.0f) / vs / H, 1.0f);
            AddFrame(left, top, right, bottom, left, top, hs, vs);
        } else if (Is(key, "ImageWHScaled")) {
            const float x = value(1), y = value(2), w = value(3), h = value(4);
            const float left = x / hs / W, top = y / vs / H;
            const float right = std::min(left + w / hs / W, 1.0f);
            const float bottom = std::min(top + h / vs / H, 1.0f);
            AddFrame(left, top, right, bottom, left, top, hs, vs);
        } else {
            // An unknown key is only logged, and reading goes on with the next line.
            char line[32];
            FormatNumber(line, int32_t(sizeof line), 8, double(lineNumber), 10, 0, 0);
            char message[512];
            FormatText(message, int32_t(sizeof message), GetText(102), key, fileName ? fileName : "", line);
            LogLine(message);
        }
    }
    mRatioX = float(mTextureWidth) / float(mTargetWidth);
    mRatioY = float(mTextureHeight) / float(mTargetHeight);
    // The frame array shrinks to the frames there are.
    if (mFrameCount == 0) {
        FreeFrames();
    } else if (mFrameCount < kMaxFrames) {
        // If the smaller block cannot be had, the full one stays in use, as mFrameCount is right
        // for both. The frames can be moved as bytes, since the bag they were given stays where it
        // is.
        auto* frames = static_cast<ImageFrame*>(AllocateMemory(int32_t(sizeof(ImageFrame)) * mFrameCount));
        if (frames) {
            std::memcpy(static_cast<void*>(frames), mFrames, sizeof(ImageFrame) * size_t(mFrameCount));
            ReleaseMemory(mFrames);
            mFrames = frames;
        }
    }
}
