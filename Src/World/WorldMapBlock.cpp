// The world map's block of a saved game: the version word, the terrain's own block, the grid
// sizes, the occupancy bitmaps, the territory bytes, the vertex layer, the clusters, the terrain's
// four detail layers and every economy zone, with their section tags.
//
// A saved game is outside input: every size is checked against the terrain just read (which the
// sizes derive from), every array read must come whole from the stream, and a damaged block is
// refused with a line in the debug log, leaving the map without arrays.
#include "World/WorldMap.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Scene/FilledArray.h"
#include "Rail/TrackDB.h"
#include "World/ExactStreamReads.h"
#include "World/GameHost.h"

#include <initializer_list>

namespace {

// Writes the map's part of a saved game and reads it back in the same order. Save puts out the
// version and the terrain block, then tags, sizes, arrays and zones; Load frees the old map, reads
// the terrain first and hands the rest of the stream to LoadArrays. Since sections carry no
// lengths, each write needs a read of equal size at the same place, or everything after it shifts.
// Failures on the loading side end in RefuseBlock, which drops the arrays and zeroes the grid
// sizes.
enum : int32_t {
    kTagSizes = 12002,
    kTagArrays = 12003,
    kTagBitmapB = 12020,
    kTagBitmapBEnd = 12021,
    kTagTerritories = 12022,
    kTagCityBlocking = 12004,
    kTagClusters = 12005,
    kTagDetailMaps = 12099,
    kTagDetailLayers = 38001,
    kTagDetailLayersEnd = 38002,
    kTagZones = 12100,
    // Shares its number with kTagClusters. The loader steps over tags by position and names no
    // expected value, so the two do not clash here.
    kTagEnd = 12005,
};

constexpr int32_t kColorMapQuality = 200;

int32_t WriteInt(int32_t slot, int32_t value)
{
    return WriteStream(slot, &value, 4);
}

} // namespace

// Returns the sum of what the single writes report. The version goes first because Load needs it
// before it can tell whether the vertex layer is in the stream.
int32_t WorldMap::Save(int32_t slot, const char* colorMapName)
{
    int32_t written = WriteInt(slot, kBlockVersion);
    written += SaveBlock(slot, colorMapName, kColorMapQuality);
    LogLine("WorldMapSave");
    written += WriteStreamTag(slot, kTagSizes);
    // Eight sizes and the pending flag, in the order in which LoadArrays fills sizes[8] and then
    // pending. A new value here needs a new read there.
    for (int32_t value : {mZonesX, mZonesY, mClustersX, mClustersY, mCellsX, mCellsY, mSubCellsX, mSubCellsY,
                          mZoneReassignmentPending})
        written += WriteInt(slot, value);
    // Two tags follow each other with no data between them: mBitmapA is not saved, and after a
    // load it holds just what its allocation gave it.
    written += WriteStreamTag(slot, kTagArrays);
    written += WriteStreamTag(slot, kTagBitmapB);
    written += WriteStream(slot, mBitmapB, GetBitmapBytes());
    written += WriteStreamTag(slot, kTagBitmapBEnd);
    written += WriteStreamTag(slot, kTagTerritories);
    written += WriteStream(slot, mTerritoryBytes, mCellsX * mCellsY);
    written += WriteStream(slot, mVertexLayer, (mCellsX + 1) * (mCellsY + 1));
    written += WriteStreamTag(slot, kTagCityBlocking);
    LogLine("City blocking");
    written += WriteStream(slot, mCityBlocking, GetBitmapBytes());
    written += WriteStreamTag(slot, kTagClusters);
    // The records go out as raw memory, so the layout of ClusterRecord is part of the save format.
    // Changing its fields or size changes what older saves mean.
    written += WriteStream(slot, mClusters, mClustersX * mClustersY * int32_t(sizeof(ClusterRecord)));
    LogLine("Detail maps");
    written += WriteStreamTag(slot, kTagDetailMaps);
    written += SaveDetailMaps(slot);
    LogLine("SubCell/Cell/Vertex/Cluster");
    written += WriteStreamTag(slot, kTagZones);
    for (int32_t n = 0; mZones && n < mZonesX * mZonesY; ++n)
        written += mZones[n].Save(slot);
    LogLine("EconomyZone");
    written += WriteStreamTag(slot, kTagEnd);
    return written;
}

int32_t WorldMap::SaveDetailMaps(int32_t slot)
{
    int32_t written = WriteStreamTag(slot, kTagDetailLayers);
    const int32_t vertices = GetVertexCount();
    for (int32_t layer = 0; layer < 4; ++layer) {
        if (const uint8_t* detail = GetDetailMap(layer)) {
            written += WriteStream(slot, detail, vertices);
        } else {
            // A layer that does not exist is written as zeros, one per vertex, so that the section
            // has the same length with or without it and the loader can read four full layers.
            for (int32_t v = 0; v < vertices; ++v) {
                const uint8_t zero = 0;
                written += WriteStream(slot, &zero, 1);
            }
        }
    }
    written += WriteStreamTag(slot, kTagDetailLayersEnd);
    return written;
}

// Needs the terrain's layers to exist already, since it reads straight into them: a null layer
// fails the load just as a short stream does. The result is -1 on failure, otherwise the reader's
// total.
int32_t WorldMap::LoadDetailMaps(int32_t slot)
{
    ExactStreamReads in{slot};
    in.Tag();
    const int32_t vertices = GetVertexCount();
    for (int32_t layer = 0; layer < 4; ++layer) {
        uint8_t* detail = GetDetailMap(layer);
        if (!detail || !in.Read(detail, vertices))
            return -1;
    }
    in.Tag();
    return in.failed ? -1 : int32_t(in.total);
}

// Returns 4 on success and -1 on failure, not a byte count. The terrain block has to be read
// before the arrays, because mSizeX and mSizeY from it decide which grid sizes are accepted and
// how much is allocated.
int32_t WorldMap::Load(int32_t slot, const char* colorMapName)
{
    FreeAll();
    FreeArrays();
    ResetFields();
    mDatabasesCreated = 1;

    ExactStreamReads in{slot};
    int32_t version = 0;
    if (!in.Value(version)) {
        RefuseBlock("the stream ends before the version");
        return -1;
    }
    RunLoadingPump();
    const int32_t terrain = LoadBlock(slot, colorMapName);
    RunLoadingPump();
    if (terrain < 0 || !IsCreated()) {
        RefuseBlock("the terrain block is damaged");
        return -1;
    }
    CreateDatabases(mSizeX - 1, mSizeY - 1);
    StartAmbientSounds();
    mDefaultOverlay = 0;
    // The result is that of the last tag's skip.
    return LoadArrays(in, version) ? 4 : -1;
}

bool WorldMap::LoadArrays(ExactStreamReads& in, int32_t version)
{
    int32_t sizes[8] = {};
    int32_t pending = 0;
    in.Tag();
    // Single results are ignored here; the reader's failed flag is tested once after the whole
    // run, before any size is used.
    for (int32_t& size : sizes)
        in.Value(size);
    in.Value(pending);
    if (in.failed) {
        RefuseBlock("the stream ends in the grid sizes");
        return false;
    }
    // Every size follows from the terrain just read; a block whose sizes disagree with it would
    // index its arrays past their ends.
    if (mSizeX < 2 || mSizeY < 2) {
        RefuseBlock("the terrain is too small for a game grid");
        return false;
    }
    const int32_t cellsX = mSizeX - 1, cellsY = mSizeY - 1;
    // Sizes count vertices, so there is one cell fewer, and zones of four cells are rounded up. A
    // size of 257 gives 256 cells, 259 / 4 = 64 zones and 1024 sub-cells; a size of 258 gives 257
    // cells and 260 / 4 = 65 zones, the last one only partly filled.
    const int32_t zonesX = (mSizeX + 2) / 4, zonesY = (mSizeY + 2) / 4;
    const int32_t expected[8] = {zonesX, zonesY, zonesX, zonesY, cellsX, cellsY, 4 * cellsX, 4 * cellsY};
    for (int32_t n = 0; n < 8; ++n) {
        if (sizes[n] != expected[n]) {
            RefuseBlock("the grid sizes do not fit the terrain");
            return false;
        }
    }
    mZonesX = zonesX;
    mZonesY = zonesY;
    mClustersX = zonesX;
    mClustersY = zonesY;
    mCellsX = cellsX;
    mCellsY = cellsY;
    mSubCellsX = 4 * cellsX;
    mSubCellsY = 4 * cellsY;
    mZoneReassignmentPending = pending;

    DestroyObject(gpdTrackDB);
    gpdTrackDB = CreateObject<TrackDB>(mCellsX, mCellsY);
    in.Tag();
    mArraysAllocated = 1;
    RunLoadingPump();
    const int32_t bitmap = GetBitmapBytes();
    // Widened before multiplying, so the products are not formed in 32 bits.
    const int64_t cells = int64_t(mCellsX) * mCellsY;
    const int64_t vertices = int64_t(mCellsX + 1) * (mCellsY + 1);
    const int64_t zones = int64_t(mZonesX) * mZonesY;
    mBitmapA = AllocateFilled<uint8_t>(bitmap);
    in.Tag();
    mBitmapB = AllocateFilled<uint8_t>(bitmap);
    mCityBlocking = AllocateFilled<uint8_t>(bitmap);
    mTerritoryBytes = AllocateFilled<uint8_t>(cells);
    mVertexLayer = AllocateFilled<uint8_t>(vertices);
    mClusters = AllocateFilled<ClusterRecord>(zones);
    mZones = AllocateFilled<EconomyZone>(zones);
    // One test for all seven arrays, ahead of the first read into them: later code may take them
    // as all present or all absent.
    if (!mBitmapA || !mBitmapB || !mCityBlocking || !mTerritoryBytes || !mVertexLayer || !mClusters || !mZones) {
        RefuseBlock("no memory for the grid");
        return false;
    }
    in.Read(mBitmapB, bitmap);
    in.Tag();
    in.Tag();
    RunLoadingPump();
    in.Read(mTerritoryBytes, cells);
    // Older blocks hold no vertex layer. The pinned bits belong to a placement under way, which a
    // saved game never is.
    if (version >= kBlockVersion) {
        in.Read(mVertexLayer, vertices);
        for (int64_t v = 0; v < vertices; ++v)
            mVertexLayer[v] = uint8_t(mVertexLayer[v] & ~kPinnedBit);
    }
    in.Tag();
    RunLoadingPump();
    in.Read(mCityBlocking, bitmap);
    in.Tag();
    in.Read(mClusters, zones * int64_t(sizeof(ClusterRecord)));
    in.Tag();
    if (in.failed) {
        RefuseBlock("the stream ends in the grid's arrays");
        return false;
    }
    // LoadDetailMaps sets up its own reader on the slot, so a failure inside it does not show in
    // in.failed and its result must be tested. The test of in.failed above keeps it from starting
    // on a stream that has already run short.
    if (LoadDetailMaps(in.slot) < 0) {
        RefuseBlock("the stream ends in the detail layers");
        return false;
    }
    in.Tag();
    // Row by row, the same order as the flat index in Save. If the tag before the zones failed,
    // the loop is skipped and the last test of in.failed refuses the block.
    for (int32_t zy = 0; !in.failed && zy < mZonesY; ++zy) {
        for (int32_t zx = 0; zx < mZonesX; ++zx) {
            if (!mZones[zy * mZonesX + zx].Load(in.slot, zx, zy)) {
                RefuseBlock("an economy zone is damaged");
                return false;
            }
        }
    }
    LinkEconomyZones();
    RunLoadingPump();
    CountLandCells();
    GetGameHost().ApplyDetailSettings();
    in.Tag();
    if (in.failed) {
        RefuseBlock("the stream ends before the last tag");
        return false;
    }
    return true;
}

// Also serves refusals that come before LoadArrays has set mArraysAllocated, so it raises the flag
// itself ahead of FreeArrays. With the sizes at zero, bounds tests such as IsPositionInside turn
// down every position.
void WorldMap::RefuseBlock(const char* why)
{
    LogLine("World map block refused:");
    LogLine(why);
    mArraysAllocated = 1;
    FreeArrays();
    mZonesX = mZonesY = mClustersX = mClustersY = 0;
    mCellsX = mCellsY = mSubCellsX = mSubCellsY = 0;
    mLandCells = 0;
}
