// The DDS reader over a fuzzed "Data\2D\Fuzz_A.dds", loaded as the resource cache loads a
// texture's level, with compressed textures (the blocks kept) and without (decoded to 16-bit
// pixels). The size and the sides are checked before anything is copied; nothing ends the
// program.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"

#include "Support/FuzzSupport.h"

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    WriteFuzzFile("Data/2D/Fuzz_A.dds", data, size);
    FatalErrorTrap trap;
    static World* world = CreateObject<World>();
    PackSystem* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    for (const int32_t compressed : {1, 0}) {
        world->hasTextureCompression = compressed;
        Texture texture;
        texture.detailClass = kDetailClassResident;
        const int32_t result = texture.LoadImage(PackSystem::HashName("Fuzz_A.dds"), kSourceDds);
        FUZZ_CHECK(result == kImageLoaded || result == kImageTooLarge || result == kImageUnusable);
        const TextureImage* image = texture.GetImage(0);
        FUZZ_CHECK((result == kImageLoaded) == (image != nullptr));
        if (!image)
            continue;
        FUZZ_CHECK(image->width > 0 && image->height > 0 && image->width <= 2048 && image->height <= 2048);
        FUZZ_CHECK(size >= size_t(kDdsHeaderBytes) + size_t(Dxt3Bytes(image->width, image->height)));
        if (compressed)
            FUZZ_CHECK(image->dxt3 && image->size == Dxt3Bytes(image->width, image->height));
        else
            FUZZ_CHECK(image->pixels16 && image->size == image->width * image->height * 2);
    }
    FUZZ_CHECK(trap.Count() == 0);
    gptPackSystem = nullptr;
    DestroyObject(packs);
    return 0;
}
