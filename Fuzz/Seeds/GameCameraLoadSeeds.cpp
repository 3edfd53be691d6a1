/*
 * Saves a game camera before and after bookmarks are set and derives an older and several damaged
 * forms from the result. A small sloping ground stands under the camera, Form captures each save,
 * and WithFloat patches single fields at offsets taken from the block structures.
 */
#include "Seeds/Seeds.h"

#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"
#include "World/GameCamera.h"

#include <cstddef>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

std::string Form(GameCamera& camera)
{
    return WrittenThroughStream([&](int32_t slot) { camera.Save(slot); });
}

// Copies the float's bit pattern into an integer for WithInt. A numeric conversion would change
// the value and has no defined result for NaN or infinity.
std::string WithFloat(std::string bytes, size_t offset, float value)
{
    int32_t word;
    std::memcpy(&word, &value, sizeof word);
    return WithInt(std::move(bytes), offset, word);
}

} // namespace

SeedSet GameCameraLoadSeeds()
{
    World world;
    // Declared before the camera, which is given its address, so it is also destroyed after it.
    Ground ground;
    ground.Create(33, 33, nullptr);
    // A 33 by 33 ground has 34 by 34 vertices. The height grows by 4 per row: vertex 340 is in row
    // 10 and gets 40.
    for (int32_t v = 0; v < 34 * 34; ++v)
        ground.GetHeightField()[0][v] = float(v / 34) * 4.0f;
    GameCamera camera(&ground, 1200.0f, 0.0f, 900.0f, 768.0f);
    camera.SetView(2.0f, 0.5f, 1800.0f);
    camera.MoveTargetTo(1500.0f, 0.0f, 1400.0f);
    const std::string empty = Form(camera);
    // Sets every third bookmark, which leaves unset ones between them. Bookmark 3, for example,
    // looks at cell (11, 24).
    for (int32_t n = 0; n < GameCamera::kBookmarkCount; n += 3) {
        camera.MoveToCell(float(3 * n + 2), float(30 - 2 * n));
        camera.SetBookmark(n);
    }
    const std::string marked = Form(camera);
    // The older form: the same without bookmarks 8 and 9.
    const size_t eight = sizeof(SOrbitCameraBlock) + 8 * sizeof(SCameraBookmark);
    const std::string older = marked.substr(0, eight) + marked.substr(offsetof(SGameCameraBlock, reserved));

    // Bookmark 3 is one the loop has set, so the wild values replace those of a bookmark in use.
    const size_t bookmark3 = offsetof(SGameCameraBlock, bookmarks) + 3 * sizeof(SCameraBookmark);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::infinity();
    // Each step patches the result of the one before, so all five values end up in one block.
    std::string wild = WithFloat(marked, offsetof(SOrbitCameraBlock, heading), -1e30f);
    wild = WithFloat(wild, offsetof(SOrbitCameraBlock, distance), huge);
    wild = WithFloat(wild, bookmark3 + offsetof(SCameraBookmark, targetX), nan);
    wild = WithFloat(wild, bookmark3 + offsetof(SCameraBookmark, eyeY), -huge);
    wild = WithInt(wild, bookmark3 + offsetof(SCameraBookmark, objectKind), -7);
    return {
        {"no-bookmarks", empty},
        {"bookmarks", marked},
        {"older-eight-bookmarks", older},
        {"damaged-wild-values", wild},
        {"damaged-nan-pitch", WithFloat(marked, offsetof(SOrbitCameraBlock, pitch), nan)},
        {"damaged-truncated", Truncated(marked, marked.size() - 30)},
        {"damaged-truncated-orbit", Truncated(marked, 40)},
    };
}
