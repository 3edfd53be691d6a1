// Blocks written by the codec's first packer (a binary-tree match finder), kept in PackedBlocks/:
// each is the block of the body its row names. Whatever the packer of the day does, these must
// unpack byte for byte, and it must not make blocks longer than they are.
#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

#include "Support/FileBytes.h"
#include "Support/PackBodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct KeptBlock {
    std::string file;
    PackBody body;
};

std::vector<KeptBlock> KeptBlocks()
{
    PackBody randomThenZeros = RandomBody(16384, 11);
    randomThenZeros.insert(randomThenZeros.end(), 4096, 0);
    std::vector<KeptBlock> blocks = {
        {"saved-game-256k.blk", SavedGameBody(256 * 1024)},
        {"alpha-plane-256.blk", AlphaPlaneBody(256, 256)},
        {"random-then-zeros.blk", randomThenZeros},
        {"zeros-100000.blk", PackBody(100000, 0)},
    };
    for (size_t size : {48u, 64u, 100u, 256u, 1024u, 4096u})
        blocks.push_back({"message-" + std::to_string(size) + ".blk", MessageBody(size, uint32_t(size))});
    return blocks;
}

std::string ReadKeptBlock(const std::string& file)
{
    return ReadFileBytes(VELMORA_SOURCE_DIR "/Tests/Engine/Core/PackedBlocks/" + file);
}

TEST(BlockCodecKeptBlocksTest, BlocksOfTheFirstPackerUnpackByteForByte)
{
    const BlockCodec codec;
    for (const KeptBlock& kept : KeptBlocks()) {
        const std::string block = ReadKeptBlock(kept.file);
        ASSERT_GT(block.size(), sizeof(SPackedBlockHeader)) << kept.file;
        void* data = nullptr;
        int32_t length = 0;
        ASSERT_EQ(codec.UnpackBlock(block.data(), int32_t(block.size()), 0, &data, &length), kPackOk)
            << kept.file;
        EXPECT_EQ(length, int32_t(kept.body.size())) << kept.file;
        EXPECT_TRUE(length == int32_t(kept.body.size()) && std::memcmp(data, kept.body.data(), kept.body.size()) == 0)
            << kept.file;
        ReleaseMemory(data);
    }
}

TEST(BlockCodecKeptBlocksTest, PackingTheSameBodiesGivesNoLongerBlocks)
{
    const BlockCodec codec;
    for (const KeptBlock& kept : KeptBlocks()) {
        const size_t before = ReadKeptBlock(kept.file).size();
        void* block = nullptr;
        int32_t length = 0;
        ASSERT_EQ(codec.PackBlock(kept.body.data(), int32_t(kept.body.size()), &block, &length), kPackOk)
            << kept.file;
        EXPECT_LE(size_t(length), before) << kept.file;
        ReleaseMemory(block);
    }
}

} // namespace
