// The terrain's block of a saved game: the grid size, the heights and every per-vertex layer that
// cannot be derived again, then the trees chunk by chunk. Normals, levels of detail, chunk flags,
// flow and shoreline strips are rebuilt after reading. The colour map travels beside the block, as
// an image file named after the save.
//
// A saved game is outside input: every tag is compared, the size must be one the grid can hold,
// the stream must still hold the arrays that size asks for, every read must come whole, and a tree
// chunk must lie in the chunk table. A damaged block is refused with a line in the debug log and
// leaves the terrain cleared.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/StreamReadCounter.h"
#include "Engine/Scene/TreeChunk.h"
#include "Engine/Shell/World.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int32_t {
    kTagTerrain = 11001,
    kTerrainBlockVersion = 3002,
    kTagHeights = 11002,
    kHeightsPerVertex = 11004,
    kHeightsPerCell = 11003, // older blocks: sizeX × sizeY entries per array
    kTagGroundTypes = 11501,
    kTagVertexFlags = 11502,
    kRecordsThreeBytes = 11601,
    kRecordsOneByte = 11593,  // older blocks: one byte per vertex
    kRecordsTwoBytes = 11600, // older blocks: two bytes per vertex, the first used
    kTagRecordsEnd = 11594,
    kTagFlowX = 11506,
    kTagFlowZ = 11507,
    kTagLodBias = 11004,
    kTagTrees = 11005,
    kTagTreesEnd = 11006,
    kTagEnd = 11010,
};

// The smallest grid the height query can take (it evaluates cell size − 2).
constexpr int32_t kMinCells = 2;
// Tags after the two format tags that follow the head.
constexpr int32_t kTagsAfterFormats = 10;
// Bytes per array entry of the smallest block a size allows: a float height, ground type, vertex
// flag, a one-byte record, two flow bytes and the LOD bias.
constexpr int32_t kSmallestBytesPerEntry = 4 + 1 + 1 + 1 + 1 + 1 + 1;

int32_t WriteZeros(int32_t slot, int64_t count)
{
    static const uint8_t zeros[4096] = {};
    int32_t written = 0;
    while (count > 0) {
        const int32_t part = int32_t(count < int64_t(sizeof zeros) ? count : int64_t(sizeof zeros));
        const int32_t got = WriteStream(slot, zeros, part);
        if (got != part)
            return -1;
        written += got;
        count -= part;
    }
    return written;
}

// An array straight from memory, or zeros where the terrain has none.
int32_t WriteArray(int32_t slot, const void* array, int64_t bytes)
{
    if (!array)
        return WriteZeros(slot, bytes);
    return WriteStream(slot, array, int32_t(bytes)) == int32_t(bytes) ? int32_t(bytes) : -1;
}

// A tag that must have its value; it counts as one step of the loading bar.
bool ReadTag(StreamReadCounter& in, int32_t expected)
{
    int32_t tag = 0;
    if (!in.ReadValue(tag))
        return false;
    ++giLoadProgressCounter;
    return tag == expected;
}

} // namespace

std::string Ground::ColorMapImageName(const char* saveName, bool jpeg)
{
    std::string name = saveName ? saveName : "";
    // Only an extension of the last path component is cut: a dot in a folder name stays.
    const size_t folder = name.find_last_of("\\/");
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && (folder == std::string::npos || dot > folder))
        name.erase(dot);
    name += jpeg ? ".jpg" : ".tga";
    return name;
}

int32_t Ground::SaveBlock(int32_t slot, const char* colorMapName, int32_t quality)
{
    if (colorMapName) {
        const bool jpeg = gptWorld && gptWorld->Settings().jpegMapFormat;
        WriteColorMapImage(ColorMapImageName(colorMapName, jpeg).c_str(), jpeg ? 1 : 0, quality);
    }
    const int64_t vertices = int64_t(mSizeX + 1) * (mSizeY + 1);
    const int32_t head[3] = {kTerrainBlockVersion, mSizeX, mSizeY};
    int32_t parts[] = {
        WriteStreamTag(slot, kTagTerrain),
        WriteStream(slot, head, int32_t(sizeof head)),
        WriteStreamTag(slot, kTagHeights),
        WriteStreamTag(slot, kHeightsPerVertex),
        WriteArray(slot, mHeights[0], vertices * 4),
        WriteStreamTag(slot, kTagGroundTypes),
        WriteArray(slot, mGroundType, vertices),
        WriteStreamTag(slot, kTagVertexFlags),
        WriteArray(slot, mVertexFlags, vertices),
        WriteStreamTag(slot, kRecordsThreeBytes),
        WriteArray(slot, mVertexRecords, vertices * int64_t(sizeof(GroundVertexInfo))),
        WriteStreamTag(slot, kTagRecordsEnd),
        WriteStreamTag(slot, kTagFlowX),
        WriteArray(slot, mFlowX, vertices),
        WriteStreamTag(slot, kTagFlowZ),
        WriteArray(slot, mFlowZ, vertices),
        WriteStreamTag(slot, kTagLodBias),
        WriteArray(slot, mLodBias, vertices),
        WriteStreamTag(slot, kTagTrees),
    };
    int32_t written = 0;
    bool failed = false;
    for (int32_t part : parts) {
        failed = failed || part < 0;
        written += part < 0 ? 0 : part;
    }
    // Chunk columns outer, rows inner. A chunk outside the chunk table (sizes other than 16k + 1)
    // holds no trees and is written as absent.
    const int32_t columns = mSizeX >> MapUnits::kChunkShift, rows = mSizeY >> MapUnits::kChunkShift;
    for (int32_t cx = 0; cx < columns; ++cx) {
        for (int32_t cy = 0; cy < rows; ++cy) {
            const TreeChunk* chunk = GetChunkTrees(cx, cy);
            const uint8_t present = chunk ? 1 : 0;
            const int32_t got = WriteStream(slot, &present, 1);
            const int32_t trees = chunk ? chunk->Save(slot) : 0;
            failed = failed || got != 1 || trees < 0;
            written += (got > 0 ? got : 0) + (trees > 0 ? trees : 0);
        }
    }
    for (int32_t tag : {kTagTreesEnd, kTagEnd}) {
        const int32_t got = WriteStreamTag(slot, tag);
        failed = failed || got < 0;
        written += got < 0 ? 0 : got;
    }
    return failed ? -1 : written;
}

int32_t Ground::RefuseBlock(const char* why)
{
    LogLine("Terrain block refused:");
    LogLine(why);
    Clear();
    return -1;
}

int32_t Ground::LoadBlock(int32_t slot, const char* colorMapName)
{
    StreamReadCounter in(slot);
    int32_t tag = 0;
    const bool haveTag = in.ReadValue(tag);
    ++giLoadProgressCounter;
    RunLoadingPump();
    Clear();
    RunLoadingPump();
    if (!haveTag || tag != kTagTerrain)
        return RefuseBlock("the block does not start with its tag");
    int32_t head[3] = {};
    if (!in.Read(head, int32_t(sizeof head)))
        return RefuseBlock("the stream ends in the head");
    RunLoadingPump();
    const int32_t sizeX = head[1], sizeY = head[2];
    if (sizeX < kMinCells || sizeY < kMinCells || sizeX > kMaxCells || sizeY > kMaxCells)
        return RefuseBlock("the grid size is outside 2 .. 1,024 cells");
    int32_t heightFormat = 0;
    if (!ReadTag(in, kTagHeights) || !in.ReadValue(heightFormat))
        return RefuseBlock("the heights' tags are missing");
    if (heightFormat != kHeightsPerVertex && heightFormat != kHeightsPerCell)
        return RefuseBlock("the heights' format is unknown");
    const bool perCell = heightFormat == kHeightsPerCell;
    const int64_t count = perCell ? int64_t(sizeX) * sizeY : int64_t(sizeX + 1) * (sizeY + 1);
    // Nothing is made for a size whose arrays the stream no longer holds.
    const int64_t left = GetStreamBytesLeft(slot);
    if (left >= 0 && left < count * kSmallestBytesPerEntry + kTagsAfterFormats * 4)
        return RefuseBlock("the stream is shorter than the grid's arrays");

    Create(sizeX, sizeY, colorMapName);
    AllocateLodLevels();
    RunLoadingPump();
    if (!mHeights[0] || !mGroundType || !mVertexFlags || !mVertexRecords || !mFlowX || !mFlowZ || !mLodBias)
        return RefuseBlock("no memory for the grid");

    bool ok = in.Read(mHeights[0], int32_t(count * 4));
    for (int64_t v = 0; ok && v < count; ++v)
        ok = std::isfinite(mHeights[0][v]);
    if (!ok)
        return RefuseBlock("the heights are cut short or not numbers");
    if (ok && perCell)
        std::memcpy(mHeights[0] + (sizeY - 1) * mRowStride, mHeights[0] + (sizeY - 2) * mRowStride,
                    size_t(mRowStride) * sizeof(float));
    ok = ok && ReadTag(in, kTagGroundTypes) && in.Read(mGroundType, int32_t(count));
    ok = ok && ReadTag(in, kTagVertexFlags) && in.Read(mVertexFlags, int32_t(count));
    int32_t recordFormat = 0;
    ok = ok && in.ReadValue(recordFormat);
    if (!ok)
        return RefuseBlock("the stream ends in the vertex layers");
    if (recordFormat == kRecordsOneByte || recordFormat == kRecordsTwoBytes) {
        const int32_t width = recordFormat == kRecordsOneByte ? 1 : 2;
        std::vector<uint8_t> bytes(size_t(count * width));
        if (!in.Read(bytes.data(), int32_t(bytes.size())))
            return RefuseBlock("the stream ends in the vertex records");
        for (int64_t v = 0; v < count; ++v) {
            const uint8_t b = bytes[size_t(v * width)];
            GroundVertexInfo& record = mVertexRecords[v];
            record = {};
            record.SetWaterCode(b & 0x07);
            record.bytes[2] = uint8_t(((b >> 3) & 0x0F) | ((b >> 7) << 4));
        }
    } else if (recordFormat == kRecordsThreeBytes) {
        if (!in.Read(mVertexRecords, int32_t(count * int64_t(sizeof(GroundVertexInfo)))))
            return RefuseBlock("the stream ends in the vertex records");
    } else {
        return RefuseBlock("the vertex records' format is unknown");
    }
    ok = ReadTag(in, kTagRecordsEnd) && ReadTag(in, kTagFlowX) && in.Read(mFlowX, int32_t(count));
    ok = ok && ReadTag(in, kTagFlowZ) && in.Read(mFlowZ, int32_t(count));
    ok = ok && ReadTag(in, kTagLodBias) && in.Read(mLodBias, int32_t(count));
    if (!ok)
        return RefuseBlock("the stream ends in the flow and bias layers");
    RunLoadingPump();

    Build(1);
    if (!ReadTag(in, kTagTrees))
        return RefuseBlock("the trees' tag is missing");
    RunLoadingPump();
    const int32_t columns = sizeX >> MapUnits::kChunkShift, rows = sizeY >> MapUnits::kChunkShift;
    const float chunkSize = float(MapUnits::kChunkCells * MapUnits::kCellSize);
    for (int32_t cx = 0; cx < columns; ++cx) {
        RunLoadingPump();
        for (int32_t cy = 0; cy < rows; ++cy) {
            uint8_t present = 0;
            if (!in.ReadValue(present) || present > 1)
                return RefuseBlock("a tree chunk's presence byte is damaged");
            if (!present)
                continue;
            // For sizes other than 16k + 1 the loop runs past the chunk table.
            const int32_t index = ChunkIndex(cx, cy);
            if (index < 0 || !mChunkTrees)
                return RefuseBlock("a tree chunk lies outside the chunk table");
            TreeChunk* chunk = CreateObject<TreeChunk>(float(cx) * chunkSize, float(cy) * chunkSize);
            if (!chunk)
                return RefuseBlock("no memory for a tree chunk");
            mChunkTrees[index] = chunk;
            const int32_t got = chunk->Load(slot);
            if (got < 0)
                return RefuseBlock("the stream ends in a tree chunk");
            in.Add(got);
        }
    }
    if (!ReadTag(in, kTagTreesEnd) || !ReadTag(in, kTagEnd))
        return RefuseBlock("the closing tags are missing");
    return in.Total();
}
