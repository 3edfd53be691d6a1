// GameCamera::LoadBlock over a fuzzed camera block, read through a memory stream as the saved game
// reads it, in the layout of older saved games (8 bookmarks) and of the current ones (10). The
// block reads at most its stored size; a whole block gives the stored bookmarks byte for byte and
// the others empty, a short one leaves every bookmark empty; the camera then saves a whole block
// with the same bookmarks and survives every view operation on what it read.
#include "Engine/Core/FileStream.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"
#include "World/GameCamera.h"

#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

namespace {

// One small sloped terrain for every input, held by the engine as the saved game's terrain.
Ground& Terrain()
{
    static World world;
    static Ground* ground = [] {
        auto* g = new Ground();
        g->Create(33, 33, nullptr);
        for (int32_t v = 0; v < 34 * 34; ++v)
            g->GetHeightField()[0][v] = float(v % 34) * 5.0f;
        world.SetGround(g);
        return g;
    }();
    return *ground;
}

std::string SaveToMemory(GameCamera& camera)
{
    const int32_t slot = OpenStream("data\\saved.bin", kStreamWriteMemory, 4096, 0);
    FUZZ_CHECK(slot >= 0);
    FUZZ_CHECK(camera.Save(slot) == int32_t(sizeof(SGameCameraBlock)));
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return form;
}

void LoadAs(int32_t version, int32_t bookmarks, const uint8_t* data, size_t size)
{
    GameCamera camera(&Terrain(), 1000.0f, 0.0f, 1000.0f, 768.0f);
    const int32_t slot = OpenStream("data\\camera.bin", kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t read = camera.LoadBlock(slot, version);
    CloseStream(slot);

    const size_t stored = sizeof(SOrbitCameraBlock) + size_t(bookmarks) * sizeof(SCameraBookmark) + 20;
    FUZZ_CHECK(read >= 0 && size_t(read) <= size && size_t(read) <= stored);
    const bool whole = size_t(read) == stored;
    for (int32_t n = 0; n < GameCamera::kBookmarkCount; ++n) {
        const SCameraBookmark* b = camera.GetBookmark(n);
        if (whole && n < bookmarks) {
            const uint8_t* from = data + sizeof(SOrbitCameraBlock) + size_t(n) * sizeof(SCameraBookmark);
            FUZZ_CHECK(std::memcmp(b, from, sizeof *b) == 0);
        } else {
            SCameraBookmark empty{};
            FUZZ_CHECK(std::memcmp(b, &empty, sizeof empty) == 0);
        }
    }

    const std::string form = SaveToMemory(camera);
    FUZZ_CHECK(form.size() == sizeof(SGameCameraBlock));
    for (int32_t n = 0; n < GameCamera::kBookmarkCount; ++n)
        FUZZ_CHECK(std::memcmp(form.data() + sizeof(SOrbitCameraBlock) + size_t(n) * sizeof(SCameraBookmark),
                               camera.GetBookmark(n), sizeof(SCameraBookmark)) == 0);
    FUZZ_CHECK(form.substr(536) == std::string(20, '\0'));

    // Whatever was read, the view operations keep to the map and the ground without faults.
    for (int32_t n = 0; n < GameCamera::kBookmarkCount; ++n)
        camera.GoToBookmark(n);
    camera.ZoomStep(1);
    camera.RotateQuarter(-1);
    camera.PanBy(0.01f, -0.01f);
    camera.UpdateRefreshInterval();
    camera.UpdateRenderDetail();
    camera.GetHeightFade();
    for (int32_t cell : {0, 16, 32})
        camera.GetLabelAlpha(cell, cell);
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return -1;
    Terrain();
    WriteFuzzFile("data/camera.bin", data, size);
    LoadAs(GameCamera::kTenBookmarksVersion - 1, 8, data, size);
    LoadAs(31000, 10, data, size);
    return 0;
}
