/*
 * Checks the table of tutorial arrows that float above the ground of the world map. An arrow is
 * placed by slot, style and cell position, then looked up by slot to read its model, flags and
 * place. The table is global and its arrows belong to the world around them, so it must be emptied
 * when the pointers are removed and also when the map frees its objects.
 */
#include "World/AnimatedObject3D.h"
#include "World/TutorialPointers.h"
#include "World/WorldMap.h"

#include "Support/GameWorldFixture.h"

#include <gtest/gtest.h>

namespace {

class TutorialPointersTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the arrows go while the map still
    // exists.
    void TearDown() override { RemoveTutorialPointers(); }
    GameWorldFixture world;
};

TEST_F(TutorialPointersTest, EachStyleFloatsItsArrowAboveTheGround)
{
    struct Case {
        int32_t style;
        const char* name;
        bool bob, fixedHeading;
    };
    // Styles 2 and 7 expect the same arrow: a style above 2 falls back to the third model, which
    // keeps its heading instead of bobbing.
    const Case cases[] = {{0, "pointer", true, false}, {1, "pointer2", true, false}, {2, "pointer3", false, true},
                          {7, "pointer3", false, true}};
    int32_t slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(PlaceTutorialPointer(slot, c.style, 5.0f, 7.0f, 40.0f));
        // Moves on to a fresh slot for the next case, so no arrow here replaces an earlier one.
        AnimatedObject3D* arrow = GetTutorialPointer(slot++);
        ASSERT_NE(arrow, nullptr);
        EXPECT_STREQ(arrow->GetTypeName(), c.name);
        EXPECT_EQ((arrow->GetAnimatedFlags() & AnimatedObject3D::kFlagBob) != 0, c.bob);
        EXPECT_EQ((arrow->GetAnimatedFlags() & AnimatedObject3D::kFlagFixedHeading) != 0, c.fixedHeading);
        EXPECT_EQ(arrow->GetBobHeight(), 40);
        EXPECT_FLOAT_EQ(arrow->GetScale(), 0.8f);
        EXPECT_EQ(arrow->GetFlags() & ModelInstance::kFlagSecondaryPass, 0);
        float x, y, z;
        arrow->GetPosition(x, y, z);
        EXPECT_FLOAT_EQ(x, 5.0f * 92.0f);
        EXPECT_FLOAT_EQ(z, 7.0f * 92.0f);
        // The height argument counts from the ground under the arrow, not from zero; a cell is 92
        // units wide.
        EXPECT_FLOAT_EQ(y, gptGameMap->GetHeightAtCell(5.0f, 7.0f) + 40.0f);
    }
}

TEST_F(TutorialPointersTest, PlacingASlotAgainReplacesItsArrow)
{
    ASSERT_TRUE(PlaceTutorialPointer(3, 1, 2.0f, 2.0f, 10.0f));
    ASSERT_TRUE(PlaceTutorialPointer(3, 1, 8.0f, 4.0f, 10.0f));
    AnimatedObject3D* arrow = GetTutorialPointer(3);
    ASSERT_NE(arrow, nullptr);
    // The second position, not the first, shows that the arrow was replaced rather than kept.
    EXPECT_NEAR(arrow->GetTileX(), 8.0f, 1e-3f);
    for (int32_t slot = 0; slot < kTutorialPointerSlots; ++slot)
        EXPECT_EQ(GetTutorialPointer(slot) != nullptr, slot == 3) << slot;
}

TEST_F(TutorialPointersTest, SlotsOutsideTheTableAreRefused)
{
    // Slot 9 is accepted in the test below, which makes 10 the first number past the table.
    for (int32_t slot : {-1, 10, 1000})
        EXPECT_FALSE(PlaceTutorialPointer(slot, 0, 2.0f, 2.0f, 10.0f)) << slot;
    EXPECT_EQ(GetTutorialPointer(-1), nullptr);
    EXPECT_EQ(GetTutorialPointer(10), nullptr);
    for (int32_t slot = 0; slot < kTutorialPointerSlots; ++slot)
        EXPECT_EQ(GetTutorialPointer(slot), nullptr);
}

TEST_F(TutorialPointersTest, RemovingAndFreeingTheMapEmptyEverySlot)
{
    // The slot doubles as the style, so styles 4 and 9 are accepted too.
    for (int32_t slot : {0, 4, 9})
        ASSERT_TRUE(PlaceTutorialPointer(slot, slot, 3.0f, 3.0f, 20.0f));
    RemoveTutorialPointers();
    for (int32_t slot = 0; slot < kTutorialPointerSlots; ++slot)
        EXPECT_EQ(GetTutorialPointer(slot), nullptr);
    // Removing from an empty table must do nothing, as TearDown does it again after each test.
    RemoveTutorialPointers();
    ASSERT_TRUE(PlaceTutorialPointer(2, 0, 3.0f, 3.0f, 20.0f));
    // The slot must be cleared along with the arrow, or the lookup would return a pointer to a
    // freed object.
    gptGameMap->FreeAll();
    EXPECT_EQ(GetTutorialPointer(2), nullptr) << "the world map frees them";
}

} // namespace
