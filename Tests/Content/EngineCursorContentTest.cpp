// The engine-drawn cursor of the assembled game folder: with the engine settings' engine-drawn
// cursor on, a frame without the 3D view shows the arrow of "MouseCursor.imb" at the pointer, its
// tip on the pointer, over the cleared frame (llvmpipe headless).
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/EngineSettings.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(EngineCursorContentTest, TheEngineDrawsItsArrowAtThePointer)
{
    TempFolder folder;
    for (const char* part : {"data/language", "Data/2D", "Data/3D"}) {
        fs::create_directories(folder.File(part));
        fs::copy(fs::path(VELMORA_GAME_DIR) / part, folder.File(part), fs::copy_options::recursive);
    }
    giEngineSettingsPreset = 0;
    InitFileSlots();
    {
        World settings;
        settings.ResetSettings(0);
        settings.Settings().screenWidth = 1024;
        settings.Settings().screenHeight = 768;
        settings.Settings().fullscreen = 1;
        settings.Settings().engineCursor = 1;
        settings.Settings().fillRateRequest = 0;
        settings.SaveSettings();
    }
    World* world = CreateObject<World>();
    world->Startup(-1, -1);
    ASSERT_TRUE(gptMouseCursor->IsSoftware()) << "engine setting 180 asks for the engine's cursor";
    gptMouseCursor->SetKind(1, 1, 1);
    float x = 0, y = 0;
    world->GetMouseDevice()->GetPosition(x, y);
    world->PresentFrame();
    const int32_t width = GfxFrameWidth(), height = GfxFrameHeight();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    ASSERT_TRUE(GfxReadPresentedFrame(pixels.data(), 0, 0, width));
    const int32_t px = int32_t(std::lround(x * float(width))), py = int32_t(std::lround(y * float(height)));
    auto at = [&](int32_t dx, int32_t dy) { return pixels[size_t(py + dy) * size_t(width) + size_t(px + dx)] & 0xFFFFFFu; };
    // The arrow runs down and to the right from its tip; the cleared frame around it is black.
    EXPECT_GT(at(2, 10) & 0xFFu, 0xC0u) << std::hex << at(2, 10);
    EXPECT_GT(at(1, 4) & 0xFFu, 0xC0u) << std::hex << at(1, 4);
    EXPECT_EQ(at(24, 3), 0u);
    EXPECT_EQ(at(-6, -6), 0u);
    world->Shutdown();
    DestroyObject(world);
}

} // namespace
