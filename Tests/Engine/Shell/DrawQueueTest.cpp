/*
 * Checks the draw queue alone first, then through a started World. Commands enter with Add and are
 * numbered in order; those with a texture are linked into that texture's list and the rest into
 * the main list, which the tests read back by following entries. Clear starts the numbering again
 * but keeps the texture lists registered, so one queue serves frame after frame. The World tests
 * compare the raw words stored in a command, because position alone gives those words their
 * meaning.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/World.h"
#include "Support/StartedWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Makes distinct, repeatable texture addresses without creating textures: 1 gives address 64 and 2
// gives 128. No object lies behind them, so they may be compared but not dereferenced.
const Texture* TextureAt(uintptr_t n)
{
    return reinterpret_cast<const Texture*>(n * 64);
}

// Follows one list from its start, which is asked for with -1, until a negative entry ends it. The
// result holds command numbers, not entry numbers, and layer breaks appear among them as
// kLayerBreak.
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
    // A full queue refuses by returning null, with or without a texture, and the count stays at
    // the capacity. Callers therefore have to test the pointer before filling in a command.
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
    // Both texture lists are in use by now, so both get a break here, while the main list gets
    // none. Texture 1 then reads 0, 3, break, 4, and texture 2 ends on its break because nothing
    // follows it.
    queue.MarkLayer();
    queue.Add(kDrawQuad, TextureAt(1), 0);    // 4
    queue.Add(kDrawPopClip, nullptr, 0);      // 5
    ASSERT_EQ(queue.TextureListCount(), 2);
    EXPECT_EQ(queue.TextureList(0).texture, TextureAt(1));
    EXPECT_EQ(Entries(queue, queue.TextureList(0)), (std::vector<int32_t>{0, 3, DrawQueue::kLayerBreak, 4}));
    EXPECT_EQ(Entries(queue, queue.TextureList(1)), (std::vector<int32_t>{2, DrawQueue::kLayerBreak}));
    EXPECT_EQ(Entries(queue, queue.MainList()), (std::vector<int32_t>{1, 5}));

    queue.Clear();
    // Texture 2 finds its old list at index 1 again, and its command is number 0 because Clear
    // restarted the count. List 0 stays empty this time.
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
        // The inner scope destroys the queue before the byte count is compared. One text copy is
        // present at Clear and another at destruction, so both ways of dropping a command are
        // covered.
        DrawQueue queue;
        DrawCommand* command = queue.Add(kDrawText, nullptr, 0x37);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->blend & 0x0F, 0x7);
        EXPECT_EQ(command->kind, kDrawText);
        // The queue takes over this block and releases it later, so it has to come from
        // AllocateMemory, whose live bytes are being counted.
        command->text = static_cast<char*>(AllocateMemory(16));
        queue.Clear();
        queue.Add(kDrawText, nullptr, 0)->text = static_cast<char*>(AllocateMemory(16));
    }
    EXPECT_EQ(GetLiveMemoryBytes(), before);
}

// Gives the bit pattern of a float, not its rounded value, since commands keep floats and integers
// in the same int32_t words. Copying the bytes avoids reading a float through an integer pointer.
int32_t FloatWord(float value)
{
    int32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// The words each kind of the World's commands carries, as the overlay pass reads them.
TEST(WorldDrawCommandsTest, EachKindFillsItsWordsAndTakesTheBlendMode)
{
    StartedWorld started(640, 480, false);
    World& world = started.Get();
    world.ClearDrawLists();
    world.SetBlendMode(0x25);
    const float corners[7] = {1, 2, 3, 4, 5, 6, 7};
    const int32_t colours[3] = {11, 12, 13};
    const float uv[6] = {0.5f, 0.25f, 0.125f, 1, 2, 3};
    const int32_t further[3] = {21, 22, 23};
    char text[] = "abc";
    // The braces are evaluated from top to bottom, so all six commands are added before the first
    // check, and their pointers must stay valid while later ones are added. In the text row the
    // size becomes a far corner: 10 + 30 = 40 and 20 + 40 = 60. Its colour 0xFFFFFFFF reads as -1
    // in a signed word.
    struct Case {
        const char* name;
        DrawCommand* command;
        uint8_t kind;
        std::vector<int32_t> values;   // values 1..13
        std::vector<int32_t> texCoords; // all six
    } cases[] = {
        {"quad", world.AddQuad(10, 20, 30, 40, 0xFF00FF00u, 7, TextureAt(1), 0.5f, 0.25f, 0.75f, 1.0f, 9), kDrawQuad,
         {FloatWord(10), FloatWord(20), FloatWord(30), FloatWord(40), int32_t(0xFF00FF00u), 0, 0, 7, 0, 9, 0, 0, 0},
         {FloatWord(0.5f), FloatWord(0.25f), FloatWord(0.75f), FloatWord(1.0f), 0, 0}},
        {"text", world.AddText(text, 10, 20, 30, 40, 0xFFFFFFFFu, 3, nullptr, 99), kDrawText,
         {FloatWord(10), FloatWord(20), FloatWord(40), FloatWord(60), -1, 0, 0, 3, 0, FloatWord(1.0f), 0, 0, 99},
         {0, 0, 0, 0, 0, 0}},
        {"free quad", world.AddFreeQuad(corners, colours, TextureAt(2), uv, further), kDrawFreeQuad,
         {FloatWord(1), FloatWord(2), FloatWord(3), FloatWord(4), FloatWord(5), FloatWord(6), FloatWord(7), 11, 12,
          13, 21, 22, 23},
         {FloatWord(0.5f), FloatWord(0.25f), FloatWord(0.125f), FloatWord(1), FloatWord(2), FloatWord(3)}},
        {"free quad without arrays", world.AddFreeQuad(nullptr, nullptr, nullptr, nullptr, nullptr), kDrawFreeQuad,
         std::vector<int32_t>(13, 0), {0, 0, 0, 0, 0, 0}},
        {"push clip", world.PushClipRect(1, 2, 3, 4), kDrawPushClip,
         {FloatWord(1), FloatWord(2), FloatWord(3), FloatWord(4), 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"pop clip", world.PopClipRect(), kDrawPopClip, std::vector<int32_t>(13, 0), {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.command, nullptr) << c.name;
        EXPECT_EQ(c.command->kind, c.kind) << c.name;
        // The mode was set to 0x25, of which the low four bits, 5, are compared.
        EXPECT_EQ(c.command->blend & 0x0F, 0x5) << c.name;
        EXPECT_EQ(std::vector<int32_t>(c.command->values, c.command->values + 13), c.values) << c.name;
        EXPECT_EQ(std::vector<int32_t>(c.command->texCoords, c.command->texCoords + 6), c.texCoords) << c.name;
    }
    EXPECT_NE(cases[1].command->text, text) << "the command holds a copy of the text";
    EXPECT_STREQ(cases[1].command->text, "abc");
    EXPECT_EQ(world.GetDrawCommandCount(), 6);
    world.ClearDrawLists();
    EXPECT_EQ(world.GetDrawCommandCount(), 0);
}

} // namespace
