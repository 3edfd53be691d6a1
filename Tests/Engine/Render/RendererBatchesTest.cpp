// The terrain batches on the recording device: the 64 slots, a pair continued in a second slot,
// and the chains the draw follows, each texture bound once per chain.
#include "RenderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each test gets a world of its own, so slots and recorded calls start fresh. The tests fill slots
// by hand through AddTriangle, link them, and then read the draw back from the device's list of
// calls.
class BatchesTest : public ::testing::Test {
protected:
    Renderer& r() { return w.renderer(); }
    RecordingDevice& device() { return w.device(); }
    // Puts a triangle of vertices (a, a + 1, a + 2) into the slot.
    static void AddTriangle(BatchSlot& slot, uint16_t a)
    {
        for (uint16_t k = 0; k < 3; ++k) {
            *slot.write++ = uint16_t(a + k);
            // GetBatchSlot hands out a slot with lowestVertex at 65535, so the first index always
            // replaces it. The two bounds become the vertex range of the draw: a triangle from a =
            // 3 gives 3 to 5, drawn as lowest vertex 3 and 3 vertices.
            slot.lowestVertex = std::min<uint16_t>(slot.lowestVertex, uint16_t(a + k));
            slot.highestVertex = std::max<uint16_t>(slot.highestVertex, uint16_t(a + k));
        }
        // The capacity counts indices left, not triangles, and must go down with each write
        // because GetBatchSlot judges by it whether the slot is full.
        slot.capacity -= 3;
        ++slot.triangleCount;
    }
    int32_t Count(const std::string& prefix) const
    {
        const auto& calls = const_cast<BatchesTest*>(this)->device().calls;
        // rfind from position 0 matches at the start of the call text alone, so a shorter prefix
        // counts calls whatever arguments follow.
        return int32_t(std::count_if(calls.begin(), calls.end(),
                                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    RecordedWorld w;
};

TEST_F(BatchesTest, SixtyFourSlotsAndNoMore)
{
    r().ResetBatchSlots();
    for (int32_t kind = 0; kind < Renderer::kBatchIndexBuffers; ++kind) {
        // Both textures are null, so the kind alone tells the pairs apart and each round takes a
        // new slot.
        BatchSlot* slot = r().GetBatchSlot(nullptr, nullptr, kind);
        ASSERT_NE(slot, nullptr) << kind;
        EXPECT_EQ(slot->capacity, Renderer::kBatchIndexCapacity);
        EXPECT_EQ(slot->lowestVertex, 65535);
        EXPECT_EQ(r().GetBatchSlot(nullptr, nullptr, kind), slot) << "the pair's slot again";
    }
    EXPECT_EQ(r().GetBatchSlot(nullptr, nullptr, 64), nullptr) << "a 65th pair finds no slot";
    EXPECT_EQ(r().GetBatchSlotCount(), 64);
    // Indices are written into locked buffers through slot->write; after linking that pointer must
    // not be used any more.
    r().LinkBatchSlots();
    EXPECT_EQ(GetLockedBufferCount(), 0) << "every index buffer unlocked";
    r().ResetBatchSlots();
    EXPECT_EQ(r().GetBatchSlotCount(), 0);
}

TEST_F(BatchesTest, AFullSlotContinuesInASecondOneDrawnInTheSameChain)
{
    // The textures are locals, so they are released before the fixture's world and its device go.
    TestTexture a(r().GetDevice(), 1, 1, {0xFFFFFFFFu});
    TestTexture b(r().GetDevice(), 1, 1, {0xFF808080u});
    r().ResetBatchSlots();
    BatchSlot* first = r().GetBatchSlot(a.get(), b.get(), 2);
    ASSERT_NE(first, nullptr);
    AddTriangle(*first, 0);
    first->capacity = 3; // as good as full: three indices left
    BatchSlot* second = r().GetBatchSlot(a.get(), b.get(), 2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    AddTriangle(*second, 3);
    EXPECT_EQ(r().GetBatchSlot(a.get(), b.get(), 2), second) << "the pair goes on in the second slot";
    // The same two textures the other way round, with kind 0, are another pair and start a chain
    // of their own.
    BatchSlot* other = r().GetBatchSlot(b.get(), a.get(), 0);
    ASSERT_NE(other, nullptr);
    AddTriangle(*other, 6);
    r().LinkBatchSlots();
    // Slots are numbered in the order they were taken, so slot 0 points to slot 1, the
    // continuation.
    EXPECT_EQ(r().GetBatchSlotAt(0)->nextSamePair, 1);

    r().BeginFrame(1);
    device().ClearCalls();
    // The last argument, -1, draws the slots of both kinds used here; the call further down passes
    // 0 and gets kind 0 alone.
    r().DrawTerrainTwoStage(nullptr, 0, nullptr, 0, 0, -1);
    EXPECT_EQ(Count("DrawIndexedPrimitive 4 0 3 0 1"), 1);
    EXPECT_EQ(Count("DrawIndexedPrimitive 4 3 3 0 1"), 1);
    EXPECT_EQ(Count("DrawIndexedPrimitive 4 6 3 0 1"), 1);
    EXPECT_EQ(Count("SetTexture 0 texture"), 2) << "once per chain: the pair's two slots share one bind";
    EXPECT_EQ(r().GetTerrainDrawCalls(), 3);
    // Only the water (ground type 0) slots.
    device().ClearCalls();
    r().DrawTerrainTwoStage(a.get(), 1, nullptr, 0, 0, 0);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1);
    EXPECT_EQ(Count("DrawIndexedPrimitive 4 6 3 0 1"), 1);
    r().EndFrame(1);
    r().ResetBatchSlots();
}

} // namespace
