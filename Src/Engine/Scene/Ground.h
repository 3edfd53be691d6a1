#pragma once
// The engine's terrain: a grid of square cells of 92 world units with one height per vertex, the
// per-vertex layers used by drawing, water and editing, the per-chunk lists through which world
// objects, track sections, sound emitters, ground quads, shoreline strips and trees are found, and
// the terrain's textures. One terrain exists at a time; it registers itself with the World.
//
// Vertex (i, j) of a level-0 array has index i + j × (sizeX + 1). A chunk is 16 × 16 cells; the
// chunk grid has (sizeX − 1) >> 4 columns and (sizeY − 1) >> 4 rows (map sizes are 16k + 1).

#include "Engine/Core/MapUnits.h"
#include "Engine/Core/PtrList.h"
#include "Engine/Scene/GroundVertexInfo.h"

#include <cstdint>
#include <vector>
#include <string>

class Font;
class ModelInstance;
class ShorelineObject;
class WorldSound;
class Texture;
class TrackSectionBase;
class TreeChunk;
struct ShoreStrip;

// A flat coloured four-corner patch draped on the ground (territory borders). Corners are
// (x, y, z); with a lift the corners follow the ground at that height above it.
struct GroundQuad {
    float corners[4][3];
    uint8_t lift;
};

class Ground {
public:
    static constexpr float kCellSize = MapUnits::kCellSizeF;
    static constexpr float kInverseCellSize = MapUnits::kInverseCellSize;
    static constexpr int32_t kMaxCells = 1024;
    static constexpr int32_t kTextureSlots = 256;
    static constexpr int32_t kWeatherSoundSlots = 27;
    static constexpr int32_t kChunkFlagCount = 4096;
    static constexpr int32_t kLodFactorCount = 20;
    static constexpr int32_t kLevels = 5;
    static constexpr int32_t kMaxTreeModels = 300;

    // A float truncated toward zero; values beyond the int32 range (and NaN) are pinned to its
    // ends (NaN to the negative one) instead of being undefined.
    static int32_t TruncateToInt(float value)
    {
        // 2147483520 is the largest float below 2^31.
        if (!(value > -2147483520.0f))
            return INT32_MIN;
        if (value >= 2147483520.0f)
            return INT32_MAX;
        return int32_t(value);
    }
    // The cell of a world coordinate: the coordinate × (1/92) truncated toward zero (pinned as
    // above, so a far-away coordinate gives a far-away cell).
    static int32_t CellOf(float coordinate) { return TruncateToInt(coordinate * kInverseCellSize); }
    // The chunk of a world coordinate: its cell shifted right by 4 (arithmetic).
    static int32_t ChunkOf(float coordinate) { return CellOf(coordinate) >> MapUnits::kChunkShift; }

    Ground();
    virtual ~Ground();
    Ground(const Ground&) = delete;
    Ground& operator=(const Ground&) = delete;

    // Called after the trees of a cell block changed; the base does nothing.
    virtual void OnCellsChanged(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The chunk-local position of tree n of a cell and, when `model` is not null, its model and
    // quadrant flags. The base places tree n at 13n units from the cell corner on both axes and
    // takes tree model n + 5. Returns 1.
    virtual int32_t GetTreeInstance(int32_t cellX, int32_t cellY, int32_t n, int32_t treeType, float* x, float* z,
                                    ModelInstance** model, uint8_t* flag);
    // Reallocates the arrays for a new size (nothing when the size is the current one). Derived
    // data and chunk tables are not rebuilt.
    virtual void Resize(int32_t sizeX, int32_t sizeY);
    // One point of the cell information grid, on screen at (x, y) (fractions) and depth, for the
    // map cell; the world map draws its overlay information here; the base does nothing.
    virtual void GetOverlayText(float x, float y, float depth, int32_t cellX, int32_t cellY);

    // A complete flat terrain of sizeX × sizeY cells at height 0, with its textures and sounds.
    void Create(int32_t sizeX, int32_t sizeY, const char* colorMapName);
    // Releases everything the terrain holds, including every object still in a chunk list.
    void Clear();
    void Reset();
    // The level-0 heights (zero), detail layers, ground type (2), vertex flags (1) and vertex
    // records (zero). Sizes outside 0 .. 1024 cells allocate nothing.
    void AllocateArrays(int32_t sizeX, int32_t sizeY);
    // Frees the per-vertex arrays and destroys whatever the chunk tables still list.
    void FreeArrays();
    // Derives normals, levels of detail, water flags and flow from the heights and makes the
    // arrays and chunk tables that are still missing. Nothing when the flag is 0.
    void Build(uint8_t flag);
    // Redoes normals, level-of-detail errors, flow and the coarser levels for a changed cell
    // rectangle grown by one vertex on every side.
    void RecomputeRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The mean of the normals of the 3 × 3 cells around vertex (i, j), normalised.
    void ComputeVertexNormal(int32_t i, int32_t j);
    // The same for every vertex of the rectangle (inclusive), each cell's normal found once.
    void ComputeVertexNormals(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // How much the ground bends at vertex (i, j), from the angles between its normal and its
    // neighbours'; water at a shore gets 16,382. Stored with the bias and scale applied.
    void ComputeLodError(int32_t i, int32_t j);
    // The unnormalised upward normal of the terrain triangle under the point (clamped onto the
    // grid as the height query is).
    void GetNormalAt(float x, float z, float normal[3]) const;
    // The four coarser levels, made once, all zero.
    void AllocateLodLevels();
    void ComputeLodLevels();
    void ComputeLodLevelsRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Vertex (column, row) of level 1..4 from the level above it.
    void ComputeLodNormal(int32_t column, int32_t row, int32_t level);
    void ComputeLodHeight(int32_t column, int32_t row, int32_t level);
    void ComputeLodErrorLevel(int32_t column, int32_t row, int32_t level);
    // The water flow of the cell rectangle: shore waves run from open water toward the land around
    // it, river flow keeps its direction at length 125; then the chunks' strips are rebuilt.
    void ComputeFlow(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Pulls the corners of neighbouring strips of the cell rectangle together. Result: the welds
    // made and the strips whose neighbourhood was searched for a pair.
    struct StripWelding {
        int32_t welds = 0;
        int32_t searches = 0;
    };
    StripWelding WeldStrips(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    int32_t IsCreated() const { return mCreated; }

    // A new terrain from the height-map picture name + ".tga" (grey: level × 32, or 16-bit in
    // green and blue when any sampled pixel's red differs from its green) times the scale, at most
    // 10,000, with water where the picture marks it and the ground is low, and the colour map from
    // "C_" + name (else the full permitted size in the default colour). 1 when that colour picture
    // was found. Without the height picture the terrain stays as it is.
    int32_t ImportHeightMap(const char* name, float scale, float exponent, int32_t radius);
    // The map size of a height-map picture: each side the smallest 64k + 1 at least the picture's
    // (65 .. 1,025), both reduced by 64 while above 769 × 769 vertices and 129, and a side still
    // above 1,024 cells then 961.
    static void HeightMapSize(int32_t width, int32_t height, int32_t& columns, int32_t& rows);
    // Lifts (exponent above 1) or flattens the high ground along a curve of the height's share of
    // the highest.
    void ApplyHeightCurve(float exponent);
    // In place, row by row: every height above 1.0 becomes the mean of the truncated heights of the
    // 2R × 2R vertices from (x − R, y − R) that lie on the map.
    void SmoothHeights(int32_t radius);

    // Height of the ground at a world point: planar on the two triangles of the cell (split by the
    // diagonal from its corner (0, 0) to (1, 1)); positions outside the grid are clamped onto it.
    float GetHeightAt(float x, float z) const;
    // The plane of the triangle a height was last read on, kept for the next read: many reads close
    // together (a track piece's profile) cost one plane per triangle. Valid while the heights stay.
    struct HeightReader {
        int32_t cx = -1, cz = -1;
        bool firstTriangle = false;
        float a = 0.0f, b = 1.0f, c = 0.0f, d = 0.0f;
    };
    // GetHeightAt to the bit, through the reader.
    float GetHeightAt(float x, float z, HeightReader& reader) const
    {
        int32_t cx = 0, cz = 0;
        if (!FindCell(x, z, cx, cz))
            return 0.0f;
        const float lx = x - float(cx * MapUnits::kCellSize);
        const float lz = z - float(cz * MapUnits::kCellSize);
        const bool firstTriangle = lx > lz;
        if (cx != reader.cx || cz != reader.cz || firstTriangle != reader.firstTriangle)
            LoadPlane(cx, cz, firstTriangle, reader);
        return -(reader.a * lx + reader.c * lz + reader.d) / reader.b;
    }
    // Normal (a, b, c) and d of the plane through three points (x, y, z), b being the y component.
    static void PlaneThroughPoints(const float p0[3], const float p1[3], const float p2[3], float& a, float& b,
                                   float& c, float& d);
    // y of the plane through three points at (x, z).
    static float PlaneHeightAt(const float p0[3], const float p1[3], const float p2[3], float x, float z);

    int32_t GetSizeX() const { return mSizeX; }
    int32_t GetSizeY() const { return mSizeY; }
    int32_t GetRowStride() const { return mRowStride; }
    int32_t GetInstanceSerial() const { return mInstanceSerial; }
    float** GetHeightField() { return mHeights; }
    float** GetNormalLevels() { return mNormals; }
    const float* GetLevelHeights(int32_t level) const { return level >= 0 && level < kLevels ? mHeights[level] : nullptr; }
    uint16_t* GetLodHeights(int32_t level) { return level >= 0 && level < kLevels ? mLodErrors[level] : nullptr; }
    GroundVertexInfo* GetVertexRecords() { return mVertexRecords; }
    int8_t* GetFlowXMap() { return mFlowX; }
    int8_t* GetFlowZMap() { return mFlowZ; }
    uint8_t* GetGroundTypeMap() { return mGroundType; }
    uint8_t* GetVertexFlagMap() { return mVertexFlags; }
    // Layers 0..3; only the low byte of the number counts, and other layers do not exist.
    uint8_t* GetDetailMap(int32_t layer) { return uint8_t(layer) < 4 ? mDetail[uint8_t(layer)] : nullptr; }
    uint8_t* GetLodBiasMap() { return mLodBias; }
    float* GetCellCoordTable() { return mCellCoords; }
    float* GetTexCoordTableU() { return mTexCoordU; }
    float* GetTexCoordTableV() { return mTexCoordV; }
    int32_t GetBaseGroundType() const { return mFirstGroundTextureSlot; }
    void SetLevelShift(int32_t shift) { mLevelShift = shift; }
    int32_t GetLevelShift() const { return mLevelShift; }

    // Water predicates of vertex (column i, row j); false outside the grid.
    bool IsWaterVertex(int32_t i, int32_t j) const;      // codes 1, 3, 4, 5
    bool IsPlainWaterVertex(int32_t i, int32_t j) const; // codes 1, 4
    bool IsRiverVertex(int32_t i, int32_t j) const;      // codes 2, 4, 5
    bool IsLevelWaterVertex(int32_t i, int32_t j) const; // codes 3, 5
    int32_t GetVertexWetBit(int32_t i, int32_t j) const;
    // The vertex's record for direct reading and writing; null outside the grid.
    GroundVertexInfo* GetVertexInfo(int32_t i, int32_t j);

    // Drawing parameters read by the renderer.
    void SetObjectDrawDistance(int32_t cells) { mObjectDrawDistance = cells; }
    int32_t GetObjectDrawDistance() const { return mObjectDrawDistance; }
    void SetTerrainDrawDistance(int32_t cells) { mTerrainDrawDistance = cells; }
    int32_t GetTerrainDrawDistance() const { return mTerrainDrawDistance; }
    void SetNearDrawRange(int32_t range) { mNearDrawRange = range; }
    int32_t GetNearDrawRange() const { return mNearDrawRange; }
    void SetSubPassDrawDistance(int32_t cells) { mSubPassDrawDistance = cells; }
    int32_t GetSubPassDrawDistance() const { return mSubPassDrawDistance; }
    void SetLodErrorScale(float scale) { mLodErrorScale = scale; }
    float GetLodErrorScale() const { return mLodErrorScale; }
    // Index 0..19; other indexes are ignored (and read as 1.0).
    void SetLodFactor(int32_t index, float factor);
    float GetLodFactor(int32_t index) const;
    void SetWaterTargetSize(int32_t pixels);
    int32_t GetWaterTargetSize() const { return mWaterTargetSize; }
    // The sun's view of the objects around the camera, darkening the terrain under them: its side
    // in pixels (512 by default) and the render target itself, made on first use where render
    // targets can be made (null elsewhere). The shadow distance is the sub-pass draw distance.
    void SetShadowTextureSize(int32_t pixels) { mShadowTextureSize = pixels > 0 ? pixels : 512; }
    int32_t GetShadowTextureSize() const { return mShadowTextureSize; }
    int32_t GetShadowDistance() const { return mSubPassDrawDistance; }
    Texture* GetShadowTexture();
    const float* GetRendererFloats() const { return mRendererFloats; }

    // The map overlay grid of the world map's overlays.
    void SetOverlayGrid(int32_t originX, int32_t originY, int32_t sizeX, int32_t sizeY, int32_t stepX, int32_t stepY,
                        int32_t limit);
    void ClearOverlayGrid() { mOverlayGridOn = 0; }
    uint8_t IsOverlayGridOn() const { return mOverlayGridOn; }
    const int32_t* GetOverlayGrid() const { return mOverlayGrid; }

    // Tree models (world objects without terrain) registered by the tree types.
    int32_t AddTreeModel(ModelInstance* model, int32_t letter, float value);
    void DestroyTreeModels();
    int32_t GetTreeModelCount() const { return mTreeModelCount; }
    ModelInstance* GetTreeModel(int32_t index) const;
    // The texture slot of "Trees" (with "Stumps" in the next one) and the tree texture in use.
    int32_t treesTextureSlot = 0;
    int32_t treeTextureInUse = 0;

    // Chunk lists. Every add returns the node that the caller keeps and hands back, with the same
    // chunk, to the remove. Chunks outside the chunk grid hold nothing: an add there returns null,
    // a remove does nothing and a lookup gives an empty list.
    bool IsChunkInGrid(int32_t cx, int32_t cy) const { return ChunkIndex(cx, cy) >= 0; }
    int32_t GetChunkColumns() const { return mSizeX > 0 ? (mSizeX - 1) >> MapUnits::kChunkShift : 0; }
    int32_t GetChunkRows() const { return mSizeY > 0 ? (mSizeY - 1) >> MapUnits::kChunkShift : 0; }

    PtrList::Node* AddChunkObject(ModelInstance* object, int32_t cx, int32_t cy);
    void RemoveChunkObject(PtrList::Node* node, int32_t cx, int32_t cy);
    PtrList* GetChunkObjects(int32_t cx, int32_t cy);
    PtrList::Node* AddLabelObject(ModelInstance* object);
    void RemoveLabelObject(PtrList::Node* node);
    PtrList* GetLabelList() { return mLabelList; }

    PtrList::Node* AddChunkTrack(TrackSectionBase* section, int32_t cx, int32_t cy);
    void RemoveChunkTrack(PtrList::Node* node, int32_t cx, int32_t cy);
    PtrList* GetChunkTracks(int32_t cx, int32_t cy);

    PtrList::Node* AddChunkSound(WorldSound* sound, int32_t cx, int32_t cy);
    void RemoveChunkSound(PtrList::Node* node, int32_t cx, int32_t cy);
    PtrList* GetChunkSounds(int32_t cx, int32_t cy);

    void AddGroundQuad(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                       float x3, float y3, float z3, uint8_t lift);
    // Lifted quads of the chunks overlapping the cell rectangle follow the ground again.
    void RedrapeGroundQuads(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void FreeGroundQuads();
    PtrList* GetChunkQuads(int32_t cx, int32_t cy);

    ShorelineObject* GetChunkShore(int32_t cx, int32_t cy);
    // Per vertex, the strip made there by its chunk's shoreline object, or null.
    ShoreStrip** GetShorelineElements() { return mShorelineElements; }
    TreeChunk* GetChunkTrees(int32_t cx, int32_t cy);
    TreeChunk** GetTreeChunkTable() { return mChunkTrees; }

    // Trees per map cell: up to six of one type with a 4-bit state. Getters give 0 and setters do
    // nothing where the cell's chunk or block holds no trees.
    void AddTrees(int32_t x, int32_t y, uint8_t treeType, int32_t count);
    void RemoveTrees(int32_t x, int32_t y, int32_t count);
    int32_t GetTreeCount(int32_t x, int32_t y);
    // Writes the cell's count bits only (held to 0..6); no totals and no heights change.
    void SetTreeCount(int32_t x, int32_t y, int32_t count);
    uint8_t GetTreeType(int32_t x, int32_t y);
    void SetTreeType(int32_t x, int32_t y, uint8_t treeType);
    int32_t GetTreeState(int32_t x, int32_t y);
    void SetTreeState(int32_t x, int32_t y, int32_t state);
    // The cell's count and state as one byte (count << 4 | state) and its type, in one look-up.
    void GetTreeBytes(int32_t x, int32_t y, uint8_t& countAndState, uint8_t& treeType);
    // Requantises every tree of the chunks that overlap the cell rectangle.
    void RefreshTreeHeights(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // The 64 × 64 chunk flags at (cell y >> 4) + (cell x >> 4) × 64: bit 0x80 chunk holds a vertex of
    // ground type 0, bit 0 audible chunk (the sound system's).
    uint8_t* GetChunkFlags() { return mChunkFlags; }
    static int32_t ChunkFlagIndex(int32_t cellX, int32_t cellY) { return (cellY >> MapUnits::kChunkShift) + (cellX >> MapUnits::kChunkShift) * 64; }
    // Marks the chunks holding water of ground type 0, then runs the flow pass over the map.
    void ScanWaterChunks();

    // Label sizes by the distance from the current camera's eye to the point (x, 0, z).
    void GetLabelScale(int32_t x, int32_t z, float& scale) const;
    // The font and scales of a text label: a negative fixed scale multiplies the distance scale, a
    // positive one replaces it; below 0.3667 the engine's second (small) font is taken at full size.
    void GetLabelFont(int32_t x, int32_t z, float fixedScale, float& textScale, Font*& font, float& iconScale) const;

    // The terrain's block of a saved game. SaveBlock writes the colour map as an image file
    // beside the save (named by `ColorMapImageName`), then the block, and gives the bytes written
    // (-1 when a write failed). LoadBlock makes the terrain anew from the block, its colour map from
    // the named picture as LoadColorMap finds it, and gives the bytes read, or -1 for a damaged
    // block, which leaves the terrain cleared.
    int32_t SaveBlock(int32_t slot, const char* colorMapName, int32_t quality);
    int32_t LoadBlock(int32_t slot, const char* colorMapName);
    // The colour-map image's name beside a save: the save's name without the extension of its last
    // path component, with ".jpg" or ".tga".
    static std::string ColorMapImageName(const char* saveName, bool jpeg);

    // The colour map: W × H pixels (powers of two within the size limit) in 4 × 4 tiles of 32-bit
    // memory textures; row 0 is the bottom row of the picture it was read from.
    // (Re)makes the 16 tiles from the picture (sampled in whole steps when of another size), or in
    // the default colour 0x96586131 without one.
    void CreateColorMap(int32_t width, int32_t height, Texture* source);
    // From the picture `name` (".tga", ".jpg" or its levels "_A"): 1 when one was found; else
    // 128 × 128 (the full permitted size with `useFullSize`) in the default colour and 0.
    int32_t LoadColorMap(const char* name, int32_t useFullSize);
    // Each side the largest power of two not above it, within 256, 512 or 1,024 by the texture
    // and physical memory, and within four of the device's largest textures.
    void LimitColorMapSize(int32_t& width, int32_t& height) const;
    void GetColorMapSize(int32_t& width, int32_t& height) const;
    // The colour map's pixels in a rectangle given as fractions 0..1 of the map (held to 0..1,
    // corners in either order), row by row, with the block's width and height; null while the map
    // is locked or when the rectangle holds no pixel. Commit copies a part of the buffer (pixels
    // relative to the lock's origin) into the tiles and keeps the lock; Unlock writes the whole
    // buffer back (or drops it with a non-zero `discard`) and ends the lock.
    uint32_t* LockColorMap(float x0, float y0, float x1, float y1, int32_t& width, int32_t& height);
    void CommitColorMapRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void UnlockColorMap(int32_t discard);
    uint8_t IsColorMapLocked() const { return mColorMapLocked; }
    // The whole colour map row by row as LockColorMap gives it, with the pixels of a lock held
    // elsewhere (an editor brush's) in their place; false without a colour map or memory.
    bool CopyColorMap(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
    uint32_t* GetLockedColorMap() const { return mColorMapLockBuffer; }
    // The whole colour map as one picture (rows from the top): format 0 a 32-bit TGA file, 1 a
    // JPEG with the alpha trailer appended to the file. 1 when written.
    int32_t WriteColorMapImage(const char* fileName, int32_t format, int32_t quality);
    // Each tile's last row and column take the first ones of its neighbours above and right.
    void StitchColorMapTiles();
    // The slot of the colour-map tile over a chunk, and the first cell of that tile.
    int32_t GetTileSlotForChunk(int32_t chunkX, int32_t chunkY) const;
    void GetTileCellOrigin(int32_t& x, int32_t& y) const;

    // Texture slots and the groups in them.
    Texture* GetTextureSlot(int32_t slot) const { return slot >= 0 && slot < kTextureSlots ? mTextures[slot] : nullptr; }
    int32_t GetTextureSlotCount() const { return mTextureSlotCount; }
    int32_t GetFirstColorMapSlot() const { return mFirstColorMapSlot; }
    int32_t GetFirstOceanSlot() const { return mFirstOceanSlot; }
    int32_t GetOceanFrameCount() const { return mOceanFrameCount; }
    int32_t GetShorelineTextureSlot() const { return mShorelineTextureSlot; }
    int32_t GetRiverTextureSlot() const { return mRiverTextureSlot; }
    int32_t GetWaterTargetSlot() const { return mWaterTargetSlot; }
    int32_t GetFirstRaindropSlot() const { return mFirstRaindropSlot; }
    int32_t GetRaindropCount() const { return mRaindropCount; }
    // The ocean frame of the moment (one per 55 ms; the index is kept) and the raindrop frame
    // (one per 12 ms); null without frames.
    Texture* GetOceanFrame();
    int32_t GetOceanFrameIndex() const { return mOceanFrameIndex; }
    Texture* GetRaindropFrame() const;
    // The water render target (only where render targets can be made) and its removal.
    void CreateWaterTarget(int32_t size);
    void DestroyWaterTarget();

    // Weather sound emitters: slot 0..26 of a new one, or -1 when all are taken.
    int32_t AddWeatherSound(const char* fileName);
    int32_t GetWeatherSoundCount() const { return mWeatherSoundCount; }
    WorldSound* GetWeatherSound(int32_t slot) const
    {
        return slot >= 0 && slot < mWeatherSoundCount ? mWeatherSounds[slot] : nullptr;
    }

    // The map overlay the world map paints: its pixels (the texture is made at the first size
    // asked for, which it then keeps), upload, shown state, mode and world rectangle.
    uint32_t* GetOverlayPixels(int32_t width, int32_t height);
    void UploadOverlay();
    void GetOverlay(uint32_t** pixels, int32_t& width, int32_t& height);
    void ShowOverlay();
    void HideOverlay() { mOverlayShown = 0; }
    uint8_t IsOverlayShown() const { return mOverlayShown; }
    void SetOverlayMode(uint8_t mode) { mOverlayMode = mode; }
    uint8_t GetOverlayMode() const { return mOverlayMode; }
    void SetOverlayRect(int32_t x0, int32_t z0, int32_t x1, int32_t z1);
    void GetOverlayRect(int32_t& x0, int32_t& z0, int32_t& x1, int32_t& z1) const;
    Texture* GetOverlayTexture() const { return mOverlayTexture; }
    void FreeOverlayTexture();

    // Written directly by the game settings (preset value × 125) and read by the renderer.
    int32_t secondObjectRange = 64;

protected:
    // Where a world point falls in the grid: its offsets in the cell (after the clamp of the
    // height query) and the cell's corner heights. The diagonal from corner (0, 0) to (1, 1)
    // splits the cell; points with lx > lz lie in the first triangle.
    struct CellSpot {
        float lx, lz;
        float h00, h10, h01, h11;
        bool InFirstTriangle() const { return lx > lz; }
    };
    bool LocateInCell(float x, float z, CellSpot& spot) const;
    // The cell of a world point with the point pulled onto the grid as the height query pulls it;
    // false without heights.
    bool FindCell(float& x, float& z, int32_t& cx, int32_t& cz) const
    {
        if (!mHeights[0] || mSizeX < 2 || mSizeY < 2)
            return false;
        cx = CellOf(x);
        cz = CellOf(z);
        // Outside the grid the position is pulled onto its edge; the last column and row are
        // evaluated on the near edge of cell size − 2.
        if (cx < 0) {
            cx = 0;
            x = 0.0f;
        } else if (cx >= mSizeX - 1) {
            cx = mSizeX - 2;
            x = float(cx * MapUnits::kCellSize);
        }
        if (cz < 0) {
            cz = 0;
            z = 0.0f;
        } else if (cz >= mSizeY - 1) {
            cz = mSizeY - 2;
            z = float(cz * MapUnits::kCellSize);
        }
        return true;
    }
    // The plane of one triangle of a cell into the reader.
    void LoadPlane(int32_t cx, int32_t cz, bool firstTriangle, HeightReader& reader) const;

    // The cell record of a map cell's trees, or null where its chunk or block has none.
    uint8_t* TreeCell(int32_t x, int32_t y);
    int32_t ChunkIndex(int32_t cx, int32_t cy) const;
    // The list of a chunk in one of the per-chunk tables; null outside the chunk grid or before
    // the table is made.
    PtrList* ChunkList(PtrList* table, int32_t cx, int32_t cy) const;
    PtrList::Node* AddToChunk(PtrList* table, void* item, int32_t cx, int32_t cy) const;
    void RemoveFromChunk(PtrList* table, PtrList::Node* node, int32_t cx, int32_t cy) const;
    PtrList* ChunkListOrEmpty(PtrList* table, int32_t cx, int32_t cy);
    int32_t VertexIndex(int32_t i, int32_t j) const;
    const GroundVertexInfo* VertexRecord(int32_t i, int32_t j) const;
    void MakeChunkLists();
    void DestroyChunkTables();
    void DrapeQuad(GroundQuad* quad) const;
    // A damaged block: a line in the debug log, the terrain cleared, -1.
    int32_t RefuseBlock(const char* why);

    // Terrain textures and weather sounds.
    int32_t LoadTextureSlot(const char* name);
    void CreateWaterTexture();
    void LoadWaterTextures();
    int32_t LoadRaindrops();
    void CreateWeatherSounds();
    void ReleaseWeatherSounds();
    // The weather sounds leave the chunk lists before the tables go, and join them again after.
    void UnlistWeatherSounds();
    void RelistWeatherSounds();
    void ReleaseTextures();
    // The 32-bit pixels of colour-map tile 0..15, or null.
    uint32_t* ColorMapTilePixels(int32_t tile);

    int32_t mTextureSlotCount = 0;
    Texture* mTextures[kTextureSlots];
    int32_t mWeatherSoundCount = 0;
    WorldSound* mWeatherSounds[kWeatherSoundSlots];
    Texture* mOverlayTexture = nullptr;
    uint8_t mChunkFlags[kChunkFlagCount];
    float mLodErrorScale = 1.0f;
    float mLodFactors[kLodFactorCount];
    int32_t mObjectDrawDistance = 96;
    int32_t mNearDrawRange = 7;
    int32_t mTerrainDrawDistance = 96;
    int32_t mSubPassDrawDistance = 24;
    int32_t mWaterTargetSize = 512;
    int32_t mShadowTextureSize = 512;
    Texture* mShadowTexture = nullptr;
    int32_t mCreated = 0;

    int32_t mFirstGroundTextureSlot = 0;
    int32_t mWaterTargetSlot = 0;
    int32_t mFirstColorMapSlot = -1;
    int32_t mFirstRaindropSlot = 0;
    int32_t mRaindropCount = 0;
    int32_t mFirstOceanSlot = 0;
    int32_t mOceanFrameCount = 0;
    int32_t mOceanFrameIndex = 0;
    int32_t mShorelineTextureSlot = 0;
    int32_t mRiverTextureSlot = 0;
    int32_t mColorMapTileWidth = 0;
    int32_t mColorMapTileHeight = 0;

    uint32_t* mColorMapLockBuffer = nullptr;
    uint8_t mColorMapLocked = 0;
    int32_t mColorMapLockRect[4] = {};

    uint8_t mOverlayMode = 1;
    uint8_t mOverlayShown = 0;
    int32_t mOverlayWidth = 0;
    int32_t mOverlayHeight = 0;
    int32_t mOverlayRect[4] = {};
    uint8_t mOverlayGridOn = 0;
    int32_t mOverlayGrid[7] = {};

    int32_t mLodArraysAllocated = 0;
    int32_t mSizeY = 0;
    int32_t mSizeX = 0;
    int32_t mRowStride = 0;
    int32_t mLevelShift = 0;

    float* mCellCoords = nullptr;
    float* mTexCoordU = nullptr;
    float* mTexCoordV = nullptr;
    float* mNormals[kLevels] = {};
    float* mHeights[kLevels] = {};
    uint16_t* mLodErrors[kLevels] = {};
    uint8_t* mLodBias = nullptr;
    uint8_t* mDetail[4] = {};
    float mRendererFloats[5] = {};
    uint8_t* mGroundType = nullptr;
    uint8_t* mVertexFlags = nullptr;
    GroundVertexInfo* mVertexRecords = nullptr;
    int8_t* mFlowX = nullptr;
    int8_t* mFlowZ = nullptr;
    ShoreStrip** mShorelineElements = nullptr;

    PtrList* mLabelList = nullptr;
    int32_t mChunkCount = 0; // entries of each chunk table
    PtrList* mChunkObjects = nullptr;
    PtrList* mChunkTracks = nullptr;
    PtrList* mChunkSounds = nullptr;
    PtrList* mChunkQuads = nullptr;
    ShorelineObject** mChunkShores = nullptr;
    TreeChunk** mChunkTrees = nullptr;
    PtrList mEmptyList; // what a lookup outside the chunk grid gives

    int32_t mTreeModelCount = 0;
    ModelInstance* mTreeModels[kMaxTreeModels];
    int32_t mInstanceSerial = 0;
};
