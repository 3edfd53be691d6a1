// The image bag reader over fuzzed text, as the bitmap fonts' bags, the cursor's and the
// interface's are read. Whatever the text, the bag holds at most 1000 frames of finite sizes, any
// frame number gives a frame when there are any, and the texture ratios are finite.
#include "Engine/UI/ImageBag.h"

#include "Support/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    ImageBag bag;
    bag.ReadText(reinterpret_cast<const char*>(data), int32_t(size), "Fuzz.imb");
    const int32_t count = bag.GetFrameCount();
    FUZZ_CHECK(count >= 0 && count <= ImageBag::kMaxFrames);
    FUZZ_CHECK(std::isfinite(bag.GetRatioX()) && std::isfinite(bag.GetRatioY()));
    FUZZ_CHECK(bag.GetScaleX() > 0.0f && bag.GetScaleY() > 0.0f);
    for (const int32_t n : {-1, 0, 65, count - 1, count, 1 << 30}) {
        const ImageFrame* frame = bag.GetFrame(n);
        FUZZ_CHECK((frame != nullptr) == (count > 0));
        if (!frame)
            continue;
        FUZZ_CHECK(frame->bag == &bag);
        for (const float value : {frame->uA, frame->vA, frame->uB, frame->vB, frame->originX, frame->originY})
            FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(std::isfinite(frame->GetWidth()) && frame->GetWidth() >= 0.0f);
        FUZZ_CHECK(std::isfinite(frame->GetHeight()) && frame->GetHeight() >= 0.0f);
        FUZZ_CHECK(std::isfinite(frame->GetTopOffset()));
    }
    return 0;
}
