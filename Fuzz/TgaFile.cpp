// The TGA reader over a fuzzed "Data\2D\Fuzz_A.tga", loaded as the resource cache loads a texture's
// level from the packs, for a loaded picture and for an interface picture (detail class 0). A
// picture that loads has its pixels; one that does not is refused with a reason and leaves no
// slot behind; only a true-colour TGA of another depth than 24 or 32 bits ends the program.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Texture.h"

#include "Support/FuzzSupport.h"

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    WriteFuzzFile("Data/2D/Fuzz_A.tga", data, size);
    FatalErrorTrap trap;
    PackSystem* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    for (const uint8_t detailClass : {kDetailClassLoaded, kDetailClassResident}) {
        Texture texture;
        texture.detailClass = detailClass;
        const int32_t result = texture.LoadImage(PackSystem::HashName("Fuzz_A.tga"), kSourceTga);
        FUZZ_CHECK(result == kImageLoaded || result == kImageTooLarge || result == kImageUnusable);
        if (result != kImageLoaded) {
            FUZZ_CHECK(texture.GetImageCount() == 0);
            continue;
        }
        const TextureImage* image = texture.GetImage(0);
        FUZZ_CHECK(image && image->width > 0 && image->height > 0 && image->pixels32);
        FUZZ_CHECK(image->size == image->width * image->height * 4);
        FUZZ_CHECK(detailClass == kDetailClassResident || (image->width <= 256 && image->height <= 256));
        // Every pixel is there to read.
        uint32_t sum = 0;
        for (int32_t i = 0; i < image->width * image->height; ++i)
            sum += image->pixels32[i];
        (void)sum;
    }
    // Only the depth ends the program, and only a true-colour file of another depth.
    FUZZ_CHECK(trap.Count() == 0 || (size >= 18 && data[1] == 0 && data[2] == 2 && data[16] != 24 && data[16] != 32));
    gptPackSystem = nullptr;
    DestroyObject(packs);
    return 0;
}
