// The JPEG reader with the alpha trailer over a fuzzed "Data\2D\Fuzz_A.jpg", loaded as the
// resource cache loads a texture's level, and the thumbnail reader over the same bytes as a saved
// game at an offset. A damaged stream is refused (libjpeg's errors come back as a result), the
// trailer is taken only when it fits the file, and nothing ends the program.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/Texture.h"

#include "Support/FuzzSupport.h"

#include <cstring>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    const std::string path = WriteFuzzFile("Data/2D/Fuzz_A.jpg", data, size);
    FatalErrorTrap trap;
    PackSystem* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    {
        Texture texture;
        const int32_t result = texture.LoadImage(PackSystem::HashName("Fuzz_A.jpg"), kSourceJpeg);
        FUZZ_CHECK(result == kImageLoaded || result == kImageTooLarge || result == kImageUnusable);
        FUZZ_CHECK((result == kImageLoaded) == (texture.GetImageCount() == 1));
        if (const TextureImage* image = texture.GetImage(0)) {
            FUZZ_CHECK(image->width > 0 && image->height > 0 && image->width <= 256 && image->height <= 256);
            FUZZ_CHECK(image->pixels32 && image->size == image->width * image->height * 4);
        }
    }
    gptPackSystem = nullptr;
    DestroyObject(packs);

    size_t jpegLength = 0, alphaOffset = 0;
    SAlphaTrailer trailer{};
    if (FindAlphaTrailer(data, size, jpegLength, alphaOffset, trailer))
        FUZZ_CHECK(alphaOffset + trailer.length + sizeof trailer == size && jpegLength == alphaOffset);
    int32_t width = 0, height = 0;
    uint8_t* rgb = LoadJpegRgb(path.c_str(), width, height, size > 7 ? int64_t(data[0] % 8) : 0);
    FUZZ_CHECK((rgb != nullptr) == (width > 0 && height > 0));
    FUZZ_CHECK(width <= 4096 && height <= 4096);
    ReleaseMemory(rgb);
    FUZZ_CHECK(trap.Count() == 0);
    return 0;
}
