#pragma once
// The engine's piece of drawable track: a four-cornered quadrilateral laid on the terrain, from
// which it builds its own small mesh (a ballast bed with sides sloping down to the ground, two
// flat layers above it and, when electrified, the overhead wire strips). It keeps a colour and a
// texture variant, carries attached world objects (bridge or tunnel models and the like) and
// stands in the terrain's per-chunk track list of its centre, where the renderer finds it. The
// game's track pieces derive from it.
//
// Corners 0 and 1 form the start end, corners 3 and 2 the end end; the plus side of the start end
// lies toward corner 0, of the end end toward corner 3. Each corner is (x, height, z).

#include "Engine/Core/PtrList.h"
#include "Engine/Scene/LitVertex.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class Ground;
class ModelInstance;
class Texture;

#pragma pack(push, 1)
// The section's part of the track piece image that the track database saves (bytes 0-512 of
// it). Where the section holds a pointer the image holds a word: 1 while the pointer is set, 0
// when not; the live pointers stay beside the image and are made anew on reload.
struct TrackSectionRecord {
    uint32_t classWord;    // the class table; restored on reload
    uint32_t groundWord;   // a terrain is set
    uint32_t attachedWord; // an attached-object list exists
    float centerX;
    float centerZ;
    float corners[4][3];
    uint8_t wireStyle;     // 0 not electrified, else 1 + the style index
    // End-end wire base and span, start-end wire base and span.
    float wireHeights[4];
    uint32_t chunkNodeWord; // the section stands in a chunk track list
    uint8_t flags;          // bits 0-3 tinted, bit 4 draw the bed, bit 5 marked
    uint8_t textureVariant; // 255 until set, else 1, 2 or 3
    uint32_t fade;          // alpha in the top byte, set by the renderer
    uint32_t color;         // ARGB, 0xFF7F7F7F neutral
    LitVertex vertices[16];
    uint32_t wireWord;      // wire vertices exist: a reload builds them again
    uint8_t reserved[6];
    float endHeight;        // (corner 3 height + corner 2 height) / 2
    float startHeight;      // (corner 1 height + corner 0 height) / 2
    float widthA;           // bed width factor of the start end
    float widthB;           // of the end end
    float railSpread;

    // The corners copied out of the record: code reads a copy, never through a pointer into it.
    void CopyCorners(float (&out)[4][3]) const { std::memcpy(out, corners, sizeof out); }
};
#pragma pack(pop)

static_assert(sizeof(TrackSectionRecord) == 513);
static_assert(offsetof(TrackSectionRecord, corners) == 20);
static_assert(offsetof(TrackSectionRecord, wireStyle) == 68);
static_assert(offsetof(TrackSectionRecord, wireHeights) == 69);
static_assert(offsetof(TrackSectionRecord, flags) == 89);
static_assert(offsetof(TrackSectionRecord, textureVariant) == 90);
static_assert(offsetof(TrackSectionRecord, fade) == 91);
static_assert(offsetof(TrackSectionRecord, color) == 95);
static_assert(offsetof(TrackSectionRecord, vertices) == 99);
static_assert(offsetof(TrackSectionRecord, wireWord) == 483);
static_assert(offsetof(TrackSectionRecord, endHeight) == 493);
static_assert(offsetof(TrackSectionRecord, startHeight) == 497);
static_assert(offsetof(TrackSectionRecord, widthA) == 501);
static_assert(offsetof(TrackSectionRecord, railSpread) == 509);

// What a section's label shows and where, for the renderer to project and draw.
struct TrackSectionLabel {
    int32_t texts;        // 0 no label, 1 one text, 2 two texts
    char text[300];
    char secondText[300];
    int32_t color;        // -1: the default
    float fixedScale;     // 0: none; negative multiplies the distance scale, positive replaces it
    float x, y, z;        // the label's point in the world
};

class LabelCanvas;

class TrackSectionBase {
public:
    enum : uint8_t {
        kFlagTintMask = 0x0F,
        kFlagDrawBed = 0x10,
        kFlagMarked = 0x20,
    };
    static constexpr uint32_t kNeutralColor = 0xFF7F7F7Fu;
    static constexpr int32_t kVertexCount = 16;
    static constexpr int32_t kWireVertexCount = 8;
    // The most vertices one section emits: bed, layers and two wire strips.
    static constexpr int32_t kMaxEmittedVertices = 18 + 12 + 12;

    TrackSectionBase();
    // A section whose record lives in storage its owner keeps (a track piece's image). With
    // `keep` the bytes stay as they are (an image read back from a file, bound before Rebind);
    // otherwise they are set up as a new section's.
    TrackSectionBase(TrackSectionRecord& storage, bool keep);
    virtual ~TrackSectionBase();
    TrackSectionBase(const TrackSectionBase&) = delete;
    TrackSectionBase& operator=(const TrackSectionBase&) = delete;

    // Destroys every attached object, then the list.
    virtual void DeleteChildren();
    virtual void ClearMark();
    virtual void SetMark();
    // The renderer skips marked sections.
    virtual int32_t IsMarked();
    // 0 no label, 1 one text, 2 two texts. The base gives its centre, while the engine option
    // "Show midpoint info" is on.
    virtual int32_t GetTooltip(char* text, int32_t size, int32_t* color, float* fixedScale, char* secondText,
                               int32_t secondSize);
    // Track pieces with a raised label and no catenary mast answer 1; the base 0.
    virtual int32_t IsStructureKind2();

    // While the counter is above 0 (work on temporary sections), corner changes build no geometry
    // and touch no chunk list. Nesting.
    static void SuspendSections() { ++sSuspendCount; }
    static void ResumeSections() { sSuspendCount -= sSuspendCount > 0 ? 1 : 0; }
    static int32_t GetSuspendCount() { return sSuspendCount; }

    // The one texture of every section (the scene loads "TrackTexture").
    static void LoadTexture(const char* name);
    static void ReleaseTexture();
    static Texture* GetTexture() { return sTexture; }

    // Lays the section with the style of the track kind (1 single, 2 transition, 4 double).
    void Init(const float* corner0, const float* corner1, const float* corner2, const float* corner3, Ground* ground,
              int32_t trackKind);
    // Copies the corners given (null keeps one), builds the mesh and keeps the section in the
    // track list of its centre's chunk.
    void SetCorners(const float* corner0, const float* corner1, const float* corner2, const float* corner3);
    void GetCorners(float* corner0, float* corner1, float* corner2, float* corner3) const;
    // Each corner on the ground plus the lift, each end level at the higher of its two corners.
    void DrapeOnGround(float lift);
    void SetFlatHeight(float height);
    // The height a fraction t along from the start end to the end end.
    float GetHeightAlong(float t) const;
    void SetTrackStyle(int32_t trackKind, int32_t electrified);
    void SetTextureVariant(int32_t variant);
    void SetColorArgb(int32_t a, int32_t r, int32_t g, int32_t b);
    void SetColorRgb(int32_t r, int32_t g, int32_t b);
    // 0xRRGGBB, the alpha kept; a value whose channels are all 127 or 255 counts as neutral.
    void SetColor(uint32_t rgb);
    void SetFade(uint8_t alpha);

    // The attached objects stand on the section's centre, at the mean corner height − 1 + lift.
    void AttachObject(ModelInstance* object, float lift);
    // The new object takes the first attached object's place, rotation and position; the first
    // is destroyed and every other attached object stays.
    void ReplaceAttachedObject(ModelInstance* object);
    void SetAttachedRotation(float yaw, float pitch);
    void SetAttachedPosition(float x, float y, float z);
    void SetAttachedHeight(float height);
    PtrList* GetAttachedObjects() const { return mAttached; }

    // Appends the drawable triangles (while `capacity` vertices hold them) and adds their number
    // to `count`. Untinted sections take `color` with each vertex's own alpha.
    void EmitVertices(LitVertex* destination, int32_t capacity, int32_t& count, uint32_t color, int32_t skipLayers);
    // The label's texts and point; the renderer projects and draws it.
    void ComposeLabel(TrackSectionLabel& label);
    // The tooltip text over the section on the scene's label canvas: one text centred, or two
    // side by side around the section's point.
    void DrawLabel();
    void DrawLabelOn(LabelCanvas& canvas);

    // After the record was read back from a file: the live pointers are made anew on `ground`
    // (the engine's current terrain), the section enters its chunk list again and the attached
    // objects are forgotten (the loader attaches them again).
    void Rebind(Ground* ground);
    // With the flag: leaves the chunk list, frees the wire vertices and destroys the children.
    void Release(int32_t flag);
    // Track pieces save their extras here; the base has none.
    virtual void SaveExtra(int32_t slot);

    void BuildGeometry();

    TrackSectionRecord& Record() { return mRecord; }
    const TrackSectionRecord& Record() const { return mRecord; }
    Ground* GetGround() const { return mGround; }
    PtrList::Node* GetChunkNode() const { return mChunkNode; }
    const LitVertex* GetWireVertices() const { return mWireVertices; }
    float GetCenterX() const { return mRecord.centerX; }
    float GetCenterZ() const { return mRecord.centerZ; }
    uint32_t GetColor() const { return mRecord.color; }
    int32_t IsTinted() const { return mRecord.flags & kFlagTintMask; }

protected:
    void SetTinted(bool tinted);
    void SetLayerTexCoords(int32_t styleIndex);
    void LeaveChunk();
    void SyncWords();
    float GroundHeight(float x, float z) const;

    TrackSectionRecord* mOwnRecord = nullptr; // the record of a section that keeps its own
    TrackSectionRecord& mRecord;
    Ground* mGround = nullptr;
    PtrList* mAttached = nullptr;
    PtrList::Node* mChunkNode = nullptr;
    int32_t mChunkX = 0; // the chunk whose track list holds mChunkNode
    int32_t mChunkY = 0;
    LitVertex* mWireVertices = nullptr;

    static int32_t sSuspendCount;
    static Texture* sTexture;
};
