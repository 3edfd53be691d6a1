// The World's screenshots: the front buffer (the last presented frame) copied into memory, one
// picture of the screen, and a 3 x 3 tiled one at three times the screen's size.
#include "Engine/Shell/World.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/ScreenshotName.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Os/Os.h"

#include <cstring>

namespace {

constexpr int32_t kTiles = 3;
constexpr float kTileScale = 0.3f;
constexpr float kTileOffset = 18.0f;

void HideInterface()
{
    if (gptMouseCursor)
        gptMouseCursor->SetKind(0, 0, 0);
    if (gptWindowManager)
        gptWindowManager->hideWindows = 1;
}

void ShowInterface()
{
    if (gptMouseCursor)
        gptMouseCursor->SetKind(1, 0, 0);
    if (gptWindowManager)
        gptWindowManager->hideWindows = 0;
}

// Writes the picture under the name of this second, by the settings' format, through a memory
// bitmap that takes the pixels over.
int32_t WritePicture(uint32_t* pixels, int32_t width, int32_t height, bool tiled, const EngineSettings& settings)
{
    Texture* picture = Texture::CreateMemoryBitmap(pixels, width, height, true);
    if (!picture)
        return 0;
    OsDateTime now{};
    OsGetLocalTime(now);
    const bool jpeg = settings.screenshotFormat == 1;
    char name[256];
    int32_t result = 0;
    if (ChooseScreenshotName(name, sizeof name, now, tiled, jpeg)) {
        OsCreateFolders("ScreenShots");
        // Rows from the top, so that other programs show the picture upright.
        result = jpeg ? (picture->AppendJpeg(name, false, settings.jpegQuality) >= 0 ? 1 : 0)
                      : picture->WriteTga(name, true);
    }
    DestroyObject(picture);
    return result;
}

} // namespace

bool World::CopyFrontBuffer(uint32_t* destination, int32_t x, int32_t y, int32_t rowStep)
{
    if (!mFullscreen)
        return false;
    return GfxReadPresentedFrame(destination, x, y, rowStep);
}

int32_t World::TakeScreenshot(int32_t hideInterface)
{
    if (!mFullscreen || !GfxHasFrame())
        return 0;
    if (hideInterface) {
        HideInterface();
        RequestSceneDraw();
        PresentFrame();
    }
    // The picture has the size of the frame that was presented, whatever the settings ask for.
    const int32_t width = GfxFrameWidth();
    const int32_t height = GfxFrameHeight();
    uint32_t* pixels = static_cast<uint32_t*>(AllocateMemory(width * height * 4));
    int32_t result = 0;
    if (pixels && CopyFrontBuffer(pixels, 0, 0, width))
        result = WritePicture(pixels, width, height, false, mSettings);
    else
        ReleaseMemory(pixels);
    if (hideInterface) {
        ShowInterface();
        PresentFrame();
    }
    return result;
}

int32_t World::TakeTiledScreenshot()
{
    if (!mFullscreen || !GfxHasFrame())
        return 0;
    if (OrbitCamera* camera = OrbitCamera::GetCurrent())
        camera->SetScreenRect(0, 0, 1, 1);
    const int32_t width = GfxFrameWidth();
    const int32_t height = GfxFrameHeight();
    const int32_t bigWidth = width * kTiles;
    const int32_t bigHeight = height * kTiles;
    const int64_t bytes = int64_t(bigWidth) * bigHeight * 4;
    if (bytes > INT32_MAX)
        return 0;
    uint32_t* pixels = static_cast<uint32_t*>(AllocateMemory(int32_t(bytes)));
    if (!pixels)
        return 0;
    std::memset(pixels, 0, size_t(bytes));

    HideInterface();
    const int32_t drawInterfaceBefore = drawInterface;
    drawInterface = 1;
    if (mScene)
        mScene->tileScale = kTileScale;
    bool copied = true;
    for (int32_t row = 0; row < kTiles; ++row) {
        for (int32_t column = 0; column < kTiles; ++column) {
            if (mScene)
                mScene->SetScreenshotTile(kTileOffset * float(column - 1), kTileOffset * float(1 - row));
            RequestSceneDraw();
            PresentFrame();
            copied = CopyFrontBuffer(pixels, column * width, row * height, bigWidth) && copied;
        }
    }
    int32_t result = 0;
    if (copied)
        result = WritePicture(pixels, bigWidth, bigHeight, true, mSettings);
    else
        ReleaseMemory(pixels);

    ShowInterface();
    drawInterface = drawInterfaceBefore;
    if (mScene) {
        mScene->tileScale = 1.0f;
        mScene->SetScreenshotTile(0, 0);
    }
    RequestSceneDraw();
    return result;
}
