#include "Engine/Core/Memory.h"
#include "Engine/Shell/DrawQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const Texture* TextureAt(uintptr_t n)
{
    return reinterpret_cast<const Texture*>(n * 64);
}

std::vector<int32_t> Entries(const DrawQueue& queue, const DrawList& list)
{
    std::vector<int32_t> commands;
    for (int32_t e = queue.NextEntry(list, -1); e >= 0; e = queue.NextEntry(list, e))
        commands.push_back(queue.EntryCommand(e));
    return commands;
}

TEST(DrawQueueTest, TheCommandBeyondTwelveThousandIsDroppedUntilTheNextFrame)
{
    DrawQueue queue;
    for (int32_t i = 0; i < DrawQueue::kCapacity; ++i)
        ASSERT_NE(queue.Add(kDrawQuad, nullptr, 0), nullptr) << i;
    EXPECT_EQ(queue.Add(kDrawQuad, nullptr, 0), nullptr);
    EXPECT_EQ(queue.Add(kDrawText, TextureAt(1), 0), nullptr);
    EXPECT_EQ(queue.Count(), DrawQueue::kCapacity);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_NE(queue.Add(kDrawQuad, nullptr, 0), nullptr);
}

TEST(DrawQueueTest, CommandsGoToTheirTexturesListsAndLayerBreaksOnlyIntoUsedOnes)
{
    DrawQueue queue;
    queue.Add(kDrawQuad, TextureAt(1), 0);    // 0
    queue.Add(kDrawPushClip, nullptr, 0);     // 1
    queue.Add(kDrawQuad, TextureAt(2), 0);    // 2
    queue.Add(kDrawQuad, TextureAt(1), 0);    // 3
    queue.MarkLayer();
    queue.Add(kDrawQuad, TextureAt(1), 0);    // 4
    queue.Add(kDrawPopClip, nullptr, 0);      // 5
    ASSERT_EQ(queue.TextureListCount(), 2);
    EXPECT_EQ(queue.TextureList(0).texture, TextureAt(1));
    EXPECT_EQ(Entries(queue, queue.TextureList(0)), (std::vector<int32_t>{0, 3, DrawQueue::kLayerBreak, 4}));
    EXPECT_EQ(Entries(queue, queue.TextureList(1)), (std::vector<int32_t>{2, DrawQueue::kLayerBreak}));
    EXPECT_EQ(Entries(queue, queue.MainList()), (std::vector<int32_t>{1, 5}));

    queue.Clear();
    queue.Add(kDrawQuad, TextureAt(2), 0);
    queue.MarkLayer();
    EXPECT_EQ(queue.TextureListCount(), 2) << "lists stay registered";
    EXPECT_TRUE(Entries(queue, queue.TextureList(0)).empty()) << "an empty list gets no break";
    EXPECT_EQ(Entries(queue, queue.TextureList(1)), (std::vector<int32_t>{0, DrawQueue::kLayerBreak}));
}

TEST(DrawQueueTest, BlendModeFillsTheLowBitsAndTextCopiesAreFreed)
{
    const int64_t before = GetLiveMemoryBytes();
    {
        DrawQueue queue;
        DrawCommand* command = queue.Add(kDrawText, nullptr, 0x37);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->blend & 0x0F, 0x7);
        EXPECT_EQ(command->kind, kDrawText);
        command->text = static_cast<char*>(AllocateMemory(16));
        queue.Clear();
        queue.Add(kDrawText, nullptr, 0)->text = static_cast<char*>(AllocateMemory(16));
    }
    EXPECT_EQ(GetLiveMemoryBytes(), before);
}

} // namespace
