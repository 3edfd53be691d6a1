// The terrain's water texture and water render target on the OpenGL device.
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include "Engine/Render/RenderFixtures.h"

#include <gtest/gtest.h>

namespace {

// The slots run in a fixed order, so 1 + 16 + 5 + 32 + 2 gives 56 slots, 0 to 55, and the river
// target takes the next one.
TEST(GroundWaterTargetTest, WithRenderTargetsTheWaterIsATargetAndTheWaterTargetFollowsTheRiver)
{
    GlWorld gl;
    Ground ground;
    ground.Create(33, 33, nullptr);
    Texture* water = ground.GetTextureSlot(0);
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->renderTarget);
    EXPECT_EQ(water->targetWidth, 256);
    // Slot 0, 16 tiles, five ground textures, 32 ocean frames, shoreline and river: slot 56.
    EXPECT_EQ(ground.GetWaterTargetSlot(), 56);
    Texture* target = ground.GetTextureSlot(56);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->renderTarget);
    EXPECT_EQ(target->targetWidth, 512);
    EXPECT_EQ(ground.GetFirstRaindropSlot(), 57);
    // Slots 57 to 88 make 32 from the first raindrop slot to the end.
    EXPECT_EQ(ground.GetTextureSlotCount(), 89);

    ground.SetWaterTargetSize(128);
    EXPECT_EQ(ground.GetWaterTargetSlot(), 56) << "made again in its slot";
    // The slot is read afresh after the resize, because the pointer taken before it may belong to
    // a texture that is gone.
    ASSERT_NE(ground.GetTextureSlot(56), nullptr);
    EXPECT_EQ(ground.GetTextureSlot(56)->targetWidth, 128);
    EXPECT_EQ(ground.GetTextureSlotCount(), 89);
    ground.DestroyWaterTarget();
    EXPECT_EQ(ground.GetTextureSlot(56), nullptr);
    ground.Clear();
    EXPECT_EQ(ground.GetTextureSlotCount(), 0);
}

TEST(GroundWaterTargetTest, WithoutRenderTargetsTheWaterIsTheLoadedTextureAndNoTargetIsMade)
{
    GlWorld gl;
    // Cleared before Create, which fills the slots according to this flag.
    gl.world().renderTargetSupport = 0;
    Ground ground;
    ground.Create(33, 33, nullptr);
    EXPECT_TRUE(ground.GetTextureSlot(0) == nullptr || !ground.GetTextureSlot(0)->renderTarget);
    // 0 means no target here, since slot 0 belongs to the water itself.
    EXPECT_EQ(ground.GetWaterTargetSlot(), 0);
    EXPECT_EQ(ground.GetFirstRaindropSlot(), 56);
    EXPECT_EQ(ground.GetTextureSlotCount(), 88);
}

} // namespace
