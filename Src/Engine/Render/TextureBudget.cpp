// The texture budget, run once per frame: how often it acts follows how fast the camera moves;
// textures unused for long lose their device texture and pixels, and the others are unloaded and
// reloaded with a budget per texture so that the whole set fits the free texture memory.
#include "Engine/Render/Texture.h"

#include "Engine/Core/TickClock.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <cmath>

namespace {

// Calls within this time of the last check return before the camera is read, but they still count
// towards the next pass.
constexpr uint32_t kCheckIntervalMs = 300;
constexpr int32_t kUnusedFrames = 1000;
// When memory is tight, a texture whose weighted size is at or below this is left alone, however
// small the budget per texture gets.
constexpr int32_t kBudgetFloorBytes = 34000;

// Kept between frames: the calls since the last pass, the calls now required, the tick of the last
// check, and the camera values seen then (eye x, y, z, two angles, distance).
struct BudgetState {
    int32_t calls = 0;
    int32_t callsBetweenPasses = 255;
    uint32_t lastCheck = 0;
    float camera[6] = {};
};
BudgetState gBudget;

// Calls between two budget passes for the camera's movement since the last check.
int32_t CallsForMovement(float moved)
{
    // Must stay sorted from the largest movement down, because the first step exceeded wins. A
    // movement of 40 passes over 60 and stops at 30, giving 655 calls; exactly 60 gives 655 too,
    // as the comparison is strict.
    static const struct {
        float above;
        int32_t calls;
    } kSteps[] = {{1000.0f, 2555}, {500.0f, 1555}, {250.0f, 1055}, {125.0f, 805}, {60.0f, 705},
                  {30.0f, 655},    {10.0f, 605},   {0.5f, 370}};
    for (const auto& step : kSteps) {
        if (moved > step.above)
            return step.calls;
    }
    return 255;
}

void CameraValues(float values[6])
{
    // Without a camera the values stay zero, so the caller compares defined numbers.
    for (int32_t i = 0; i < 6; ++i)
        values[i] = 0.0f;
    const OrbitCamera* camera = gptWorld ? gptWorld->GetCurrentCamera() : nullptr;
    if (!camera)
        return;
    camera->GetEye(values[0], values[1], values[2]);
    camera->GetAngles(values[3], values[4]);
    values[5] = camera->GetDistance();
}

} // namespace

int32_t Texture::ManageMemory(int32_t forced, int32_t query)
{
    ++gBudget.calls;
    if (!forced) {
        const uint32_t now = uint32_t(GetTickMs());
        // The unsigned difference stays right when the 32-bit tick wraps: 0x10 - 0xFFFFFFF0 is 32.
        if (now - gBudget.lastCheck < kCheckIntervalMs)
            return 0;
        gBudget.lastCheck = now;
        float camera[6];
        CameraValues(camera);
        float moved = 0.0f;
        for (int32_t i = 0; i < 6; ++i) {
            moved += std::fabs(camera[i] - gBudget.camera[i]);
            gBudget.camera[i] = camera[i];
        }
        gBudget.callsBetweenPasses = CallsForMovement(moved);
        // A fast camera postpones the pass: a movement of 300 between two checks asks for 1055
        // calls, a still camera for 255. The count is not reset here, so a pass can follow soon
        // after the camera stops.
        if (gBudget.calls < gBudget.callsBetweenPasses)
            return 0;
    }
    gBudget.calls = 0;

    const int32_t total = gptWorld ? gptWorld->GetTotalTextureMemory() : 0;
    const int32_t uploaded = GetUploadedCount();
    // Two and a half times the average share: 100,000,000 bytes over 250 uploaded textures give
    // 400,000 each and a budget of 1,000,000. With nothing uploaded it is 30% of the total, which
    // also avoids dividing by zero.
    const int32_t budget =
        uploaded > 0 ? int32_t(double(total) / double(uploaded) * 2.5) : int32_t(double(total) * 0.3);
    if (query)
        return budget;

    const Scene* scene = GetWorldScene();
    const int32_t frame = scene ? scene->frameStamp : 0;
    for (Texture* texture = GetFirst(); texture; texture = texture->GetNext()) {
        if (texture->detailClass != kDetailClassResident && frame - texture->lastUse > kUnusedFrames &&
            texture->deviceTexture) {
            // The slots and their sources survive both calls, so the next upload can read the
            // files again. Neither call unlinks the texture, which keeps the walk valid.
            texture->ReleaseDeviceTexture();
            texture->FreeImageData();
        }
    }

    if (GetUploadedCount() > 0) {
        int32_t held = 0;
        if (gptWorld)
            gptWorld->GetTextureStatistics(nullptr, &held, nullptr);
        const Renderer* renderer = gptWorld ? gptWorld->GetRenderer() : nullptr;
        const int64_t free = int64_t(total) - (renderer ? renderer->GetBufferMemory() : 0) - held;
        // Roomy means that more than about 33% of the total (0.3 * 1.1) is left after buffers and
        // held textures.
        const bool roomy = double(free) > double(int32_t(double(total) * 0.3)) * 1.1;
        for (Texture* texture = GetFirst(); texture; texture = texture->GetNext()) {
            if (!texture->deviceTexture || texture->renderTarget || texture->memoryBitmap)
                continue;
            // The detail class scales the size: class 127 gives a factor of about 0.66, so
            // 1,000,000 bytes count as some 658,000.
            const double weighted = (double(texture->detailClass) / 255.0 + 0.16) * double(texture->uploadedBytes);
            // With room, only textures with a disabled slot that fit the budget are reloaded, to
            // win slots back. Without it, those above both budget and floor are reloaded to lose
            // their large slots.
            const bool reload = roomy ? !texture->fullyEnabled && weighted < double(budget)
                                      : weighted > double(budget) && weighted > double(kBudgetFloorBytes);
            if (reload) {
                // Unload has to come first: it clears the display key, and Reload returns at once
                // while that key is current. The device texture itself is made by a later Upload.
                texture->Unload();
                texture->Reload(budget, 0);
            }
        }
    }
    if (gptWorld)
        gptWorld->UpdateTextureMemory();
    return 0;
}
