// The ".cur" reader over a fuzzed "data\cursors\ms_co_01.cur", read by the program's name as the
// mouse cursor loads its pictures. A file that reads gives one whole picture with its hot spot on
// it; one that does not gives an error and no picture.
#include "Engine/Shell/CursorFile.h"

#include "Support/FuzzSupport.h"

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kMaxCursorFileBytes) + 16)
        return -1;
    WriteFuzzFile("data/cursors/ms_co_01.cur", data, size);
    CursorImage image;
    const CursorFileError error = LoadCursorFile("data\\cursors\\ms_co_01.cur", image);
    if (error != CursorFileError::None) {
        FUZZ_CHECK(size > size_t(kMaxCursorFileBytes) ? error == CursorFileError::Unreadable
                                                       : error != CursorFileError::Unreadable);
        return 0;
    }
    FUZZ_CHECK(image.width > 0 && image.height > 0);
    FUZZ_CHECK(image.argb.size() == size_t(image.width) * size_t(image.height));
    FUZZ_CHECK(image.hotX >= 0 && image.hotX < image.width && image.hotY >= 0 && image.hotY < image.height);
    return 0;
}
