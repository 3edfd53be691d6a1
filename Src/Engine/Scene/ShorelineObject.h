#pragma once
// The animated water of one terrain chunk: a shore strip per open-water vertex with a flow
// direction (waves running toward the land) and a river strip per river vertex, small textured
// quadrilaterals just above the ground that cycle through the 64 cells of a texture atlas. The
// object builds the strips of its 16 × 16 vertices from the terrain's vertex records and flow,
// joins neighbouring shore strips into bands, welds corners across its border, and writes the
// strips as triangles for the renderer (the shore list with the shoreline texture, the river list
// with the river texture).

#include "Engine/Core/PtrList.h"
#include "Engine/Scene/LitVertex.h"

#include <cstdint>

class Ground;

// One strip. Corners 0 and 1 form its front edge, 3 and 2 its back edge; x, y, z each.
struct ShoreStrip {
    enum : uint8_t {
        kLinkBackEdge = 0x01,  // the edge of corners 1 and 2 is joined to a neighbour strip
        kLinkFrontEdge = 0x02, // the edge of corners 0 and 3 is
    };
    enum : uint8_t {
        kCornerFree = 0,
        kCornerOnNeighbour = 1,
        kCornerPinned = 2, // never welded, drawn fully transparent
    };

    float corners[4][3];
    uint8_t link;
    uint8_t cornerStates[4];
    uint8_t cornerAlphas[4];
    uint8_t stripAlpha; // rivers: fades the river out where it meets open water
    int32_t phase;      // added to the animation clock
    int32_t vertex;     // the terrain vertex whose shoreline element this strip is
};

class ShorelineObject {
public:
    static constexpr int32_t kVerticesPerStrip = 6;

    // The object of chunk (column, row); builds its strips at once.
    ShorelineObject(int32_t chunkColumn, int32_t chunkRow, Ground* ground);
    ~ShorelineObject();
    ShorelineObject(const ShorelineObject&) = delete;
    ShorelineObject& operator=(const ShorelineObject&) = delete;

    // Remakes every strip of the chunk from the terrain's vertex records and flow.
    void Rebuild();
    // Frees every strip of both lists and clears their vertices' shoreline elements.
    void ClearStrips();

    // Write six vertices per strip of the list (while `capacity` vertices hold them) and add their
    // number to `count`. `tickMs` is the system tick count that runs the atlas animation; the
    // shore strips lie at their own height, the river strips `lift` above theirs.
    void EmitShore(LitVertex* destination, int32_t capacity, int32_t& count, uint32_t color, uint32_t tickMs);
    void EmitRivers(LitVertex* destination, int32_t capacity, int32_t& count, uint32_t color, float lift,
                    uint32_t tickMs);

    int32_t GetFirstCellX() const { return mFirstCellX; }
    int32_t GetFirstCellY() const { return mFirstCellY; }
    PtrList& GetShoreStrips() { return mShore; }
    PtrList& GetRiverStrips() { return mRivers; }

private:
    ShoreStrip* MakeShoreStrip(int32_t u, int32_t d, float fx, float fz);
    ShoreStrip* MakeRiverStrip(int32_t u, int32_t d);
    void JoinShoreStrips();
    void Emit(PtrList& list, LitVertex* destination, int32_t capacity, int32_t& count, uint32_t color, float lift,
              uint32_t tickMs);

    int32_t mFirstCellX;
    int32_t mFirstCellY;
    Ground* mGround;
    PtrList mShore;
    PtrList mRivers;
};
