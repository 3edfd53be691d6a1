// The track section base: its mesh on the terrain, styles, colours, attached objects, chunk list
// membership and the label of its centre.
#include "Engine/Scene/TrackSectionBase.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/FilledArray.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"

#include <cstring>

// While this is not 0, SetCorners just stores the corners and end heights and leaves out building
// and chunk listing. All sections share the count.
int32_t TrackSectionBase::sSuspendCount = 0;
Texture* TrackSectionBase::sTexture = nullptr;

namespace {

// Bed widths, rail spread and the two layers' texture coordinates (uA, vA, uB, vB) by style.
struct TrackStyle {
    // The widths are fractions of half the end edge: widthA for the edge of corners 0 and 1,
    // widthB for the edge of corners 3 and 2. railSpread sets both layers at either end.
    float widthA, widthB, railSpread;
    float middle[4];
    float top[4];
};
constexpr TrackStyle kStyles[3] = {
    {0.45f, 0.45f, 0.536f, {0.0f, 0.25f, 0.134f, 0.5f}, {0.0f, 0.0f, 0.134f, 0.25f}},
    {0.95f, 0.45f, 1.0f, {0.25f, 0.25f, 0.5f, 0.5f}, {0.25f, 0.0f, 0.5f, 0.25f}},
    {0.95f, 0.95f, 1.0f, {-0.134f, 0.25f, 0.134f, 0.5f}, {-0.134f, 0.0f, 0.134f, 0.25f}},
};

// Single track (kind 1) is style 0, the transition (2) style 1, double track (4) style 2. Other
// kinds are not laid; they take the single track's style.
int32_t StyleOfKind(int32_t kind)
{
    return kind == 2 ? 1 : kind == 4 ? 2 : 0;
}

constexpr float kLayerLift = 0.45f;
constexpr float kTopLift = 0.9f;
constexpr float kFootWidth = 0.5f;

// The triangles of the bed, the two layers and the wire strips, as vertex indexes.
constexpr uint8_t kBed[18] = {1, 6, 5, 1, 2, 6, 0, 4, 5, 0, 5, 1, 2, 6, 7, 2, 7, 3};
// Vertices 0 to 3 cross the start end and 4 to 7 the far end, the feet outermost; 8 to 11 are the
// middle layer and 12 to 15 the top.
constexpr uint8_t kLayers[12] = {8, 10, 11, 8, 11, 9, 12, 14, 15, 12, 15, 13};
constexpr uint8_t kWireOne[6] = {0, 1, 2, 3, 2, 1};
constexpr uint8_t kWireTwo[12] = {4, 5, 6, 7, 6, 5, 0, 1, 2, 3, 2, 1};

struct Point {
    float x, h, z;
};

Point Mid(const float* a, const float* b)
{
    return {(a[0] + b[0]) / 2.0f, (a[1] + b[1]) / 2.0f, (a[2] + b[2]) / 2.0f};
}

Point Half(const float* a, const float* b)
{
    // Half the way from b to a, so Along with Mid gives a at s = 1, b at -1 and points between for
    // the track's parts.
    return {(a[0] - b[0]) / 2.0f, (a[1] - b[1]) / 2.0f, (a[2] - b[2]) / 2.0f};
}

// m + h × s.
Point Along(const Point& m, const Point& h, float s)
{
    return {m.x + h.x * s, m.h + h.h * s, m.z + h.z * s};
}

void Place(LitVertex& v, const Point& p, float lift = 0.0f)
{
    v.x = p.x;
    v.y = p.h + lift;
    v.z = p.z;
}

} // namespace

TrackSectionBase::TrackSectionBase() : TrackSectionBase(*AllocateFilled<TrackSectionRecord>(1), false)
{
    // Marks the record as allocated here, for the destructor to free; storage handed to the other
    // constructor stays its giver's.
    mOwnRecord = &mRecord;
}

TrackSectionBase::TrackSectionBase(TrackSectionRecord& storage, bool keep) : mRecord(storage)
{
    // A kept record holds its contents, from which Rebind can make the geometry and the chunk
    // entry.
    if (keep)
        return;
    std::memset(&mRecord, 0, sizeof mRecord);
    mRecord.textureVariant = 255;
    mRecord.color = kNeutralColor;
    for (LitVertex& v : mRecord.vertices)
        v.color = kNeutralColor;
    const float wireHeights[4] = {25.0f, 8.0f, 25.0f, 8.0f};
    std::memcpy(mRecord.wireHeights, wireHeights, sizeof wireHeights);
    // Called for its bed coordinates; it also stores variant 0, so the 255 set above has to be put
    // back.
    SetTextureVariant(0);
    mRecord.textureVariant = 255;
    const float* middle = kStyles[0].middle;
    const float coords[4][2] = {{middle[2], middle[3]}, {middle[0], middle[3]}, {middle[2], middle[1]},
                                {middle[0], middle[1]}};
    for (int32_t i = 0; i < 4; ++i) {
        mRecord.vertices[8 + i].u = coords[i][0];
        mRecord.vertices[8 + i].v = coords[i][1];
    }
    mRecord.railSpread = kStyles[0].railSpread;
    mRecord.flags |= kFlagDrawBed;
}

TrackSectionBase::~TrackSectionBase()
{
    // Release writes to the record through SyncWords, so the record is freed after it.
    Release(1);
    FreeAndNull(mOwnRecord);
}

void TrackSectionBase::DeleteChildren()
{
    if (!mAttached)
        return;
    // The section owns what is attached: each object leaves the list before it is destroyed, so
    // the list holds no dead pointer meanwhile.
    while (auto* object = static_cast<ModelInstance*>(mAttached->PopFront()))
        DestroyObject(object);
    mAttached->Destroy();
    DestroyObject(mAttached);
    SyncWords();
}

void TrackSectionBase::ClearMark()
{
    mRecord.flags &= uint8_t(~kFlagMarked);
}

void TrackSectionBase::SetMark()
{
    mRecord.flags |= kFlagMarked;
}

int32_t TrackSectionBase::IsMarked()
{
    return (mRecord.flags & kFlagMarked) ? 1 : 0;
}

int32_t TrackSectionBase::GetTooltip(char* text, int32_t size, int32_t*, float*, char*, int32_t)
{
    if (!gptWorld || !gptWorld->Settings().showTrackMidpoints || !text || size <= 0)
        return 0;
    char x[32], z[32];
    FormatNumber(x, int32_t(sizeof x), 3, double(mRecord.centerX), 0, 0, 0);
    FormatNumber(z, int32_t(sizeof z), 3, double(mRecord.centerZ), 0, 0, 0);
    FormatText(text, size, GetText(169), x, z);
    return 1;
}

int32_t TrackSectionBase::IsStructureKind2()
{
    return 0;
}

void TrackSectionBase::SaveExtra(int32_t) {}

void TrackSectionBase::LoadTexture(const char* name)
{
    // One texture serves all sections, so the old one is given back first; a null name just
    // unloads.
    ReleaseTexture();
    if (name && gptPackSystem)
        sTexture = gptPackSystem->GetTexture(name, 0, 0, 127);
}

void TrackSectionBase::ReleaseTexture()
{
    if (sTexture && gptPackSystem)
        gptPackSystem->ReleaseResource(sTexture);
    sTexture = nullptr;
}

float TrackSectionBase::GroundHeight(float x, float z) const
{
    return mGround ? mGround->GetHeightAt(x, z) : 0.0f;
}

void TrackSectionBase::SyncWords()
{
    // The record keeps whether each pointer is set, as 1 or 0, and not its address, which would
    // mean nothing after a read-back. Rebind reads wireWord from it.
    mRecord.groundWord = mGround ? 1u : 0u;
    mRecord.attachedWord = mAttached ? 1u : 0u;
    mRecord.chunkNodeWord = mChunkNode ? 1u : 0u;
    mRecord.wireWord = mWireVertices ? 1u : 0u;
}

void TrackSectionBase::LeaveChunk()
{
    // Takes the node from the chunk it was added to, so mGround, mChunkX and mChunkY must still be
    // the old ones. A second call finds no node and removes nothing.
    if (mChunkNode && mGround)
        mGround->RemoveChunkTrack(mChunkNode, mChunkX, mChunkY);
    mChunkNode = nullptr;
    SyncWords();
}

void TrackSectionBase::Init(const float* corner0, const float* corner1, const float* corner2, const float* corner3,
                            Ground* ground, int32_t trackKind)
{
    // A section laid again leaves the list of the terrain it stood on first.
    LeaveChunk();
    // Set after LeaveChunk, which needs the old ground; the style comes before the corners because
    // BuildGeometry reads its widths and wire style.
    mGround = ground;
    SetTrackStyle(trackKind, 0);
    mRecord.centerX = mRecord.centerZ = 0.0f;
    SetCorners(corner0, corner1, corner2, corner3);
    SetTinted(false);
    mRecord.color = kNeutralColor;
}

void TrackSectionBase::SetCorners(const float* corner0, const float* corner1, const float* corner2,
                                  const float* corner3)
{
    const float* given[4] = {corner0, corner1, corner2, corner3};
    // A null pointer leaves that corner as it is.
    for (int32_t i = 0; i < 4; ++i)
        if (given[i])
            std::memcpy(mRecord.corners[i], given[i], sizeof mRecord.corners[i]);
    if (sSuspendCount == 0 && mGround) {
        BuildGeometry();
        const int32_t cx = Ground::ChunkOf(mRecord.centerX), cy = Ground::ChunkOf(mRecord.centerZ);
        // The list that holds the node is the one it is taken from, wherever the centre was
        // moved meanwhile.
        if (!mChunkNode || cx != mChunkX || cy != mChunkY) {
            LeaveChunk();
            mChunkNode = mGround->AddChunkTrack(this, cx, cy);
            mChunkX = cx;
            mChunkY = cy;
        }
    }
    mRecord.endHeight = (mRecord.corners[3][1] + mRecord.corners[2][1]) / 2.0f;
    mRecord.startHeight = (mRecord.corners[1][1] + mRecord.corners[0][1]) / 2.0f;
    SyncWords();
}

void TrackSectionBase::GetCorners(float* corner0, float* corner1, float* corner2, float* corner3) const
{
    float* wanted[4] = {corner0, corner1, corner2, corner3};
    for (int32_t i = 0; i < 4; ++i)
        if (wanted[i])
            std::memcpy(wanted[i], mRecord.corners[i], sizeof mRecord.corners[i]);
}

void TrackSectionBase::DrapeOnGround(float lift)
{
    // The packed record's corners are worked on in an aligned copy.
    float c[4][3];
    std::memcpy(c, mRecord.corners, sizeof c);
    for (float* corner : c)
        corner[1] = GroundHeight(corner[0], corner[2]) + lift;
    // Each end is level at its higher side: ground heights 10 and 14 with lift 1 give 15 for both
    // corners.
    const float start = c[0][1] > c[1][1] ? c[0][1] : c[1][1];
    const float end = c[2][1] > c[3][1] ? c[2][1] : c[3][1];
    c[0][1] = c[1][1] = start;
    c[2][1] = c[3][1] = end;
    std::memcpy(mRecord.corners, c, sizeof c);
    mRecord.startHeight = start;
    mRecord.endHeight = end;
    BuildGeometry();
}

void TrackSectionBase::SetFlatHeight(float height)
{
    for (int32_t i = 0; i < 4; ++i)
        mRecord.corners[i][1] = height;
    mRecord.startHeight = mRecord.endHeight = height;
    BuildGeometry();
}

float TrackSectionBase::GetHeightAlong(float t) const
{
    // Start 10 and end 20 give 12.5 at t = 0.25; t is not limited, so values outside 0 to 1 run on
    // past the ends.
    return (1.0f - t) * mRecord.startHeight + t * mRecord.endHeight;
}

void TrackSectionBase::SetLayerTexCoords(int32_t styleIndex)
{
    const TrackStyle& style = kStyles[styleIndex];
    for (int32_t layer = 0; layer < 2; ++layer) {
        const float* t = layer == 0 ? style.middle : style.top;
        LitVertex* v = &mRecord.vertices[8 + 4 * layer];
        const float coords[4][2] = {{t[2], t[3]}, {t[0], t[3]}, {t[2], t[1]}, {t[0], t[1]}};
        for (int32_t i = 0; i < 4; ++i) {
            v[i].u = coords[i][0];
            v[i].v = coords[i][1];
        }
    }
}

void TrackSectionBase::SetTrackStyle(int32_t trackKind, int32_t electrified)
{
    const int32_t index = StyleOfKind(trackKind);
    const TrackStyle& style = kStyles[index];
    mRecord.widthA = style.widthA;
    mRecord.widthB = style.widthB;
    mRecord.railSpread = style.railSpread;
    SetLayerTexCoords(index);
    // 0 means no wires; otherwise single, transition and double track give 1, 2 and 3. The wires
    // themselves change at the next BuildGeometry.
    mRecord.wireStyle = electrified ? uint8_t(1 + index) : 0;
}

void TrackSectionBase::SetTextureVariant(int32_t variant)
{
    LitVertex* v = mRecord.vertices;
    // Vertices 0 to 3 and 4 to 7 share their u and differ in v. The values set here are variant 0,
    // and any other number without a branch below keeps them too.
    const float us[4] = {0.5f, 0.65f, 0.85f, 1.0f};
    for (int32_t i = 0; i < 4; ++i) {
        v[i].u = v[4 + i].u = us[i];
        v[i].v = 0.5f;
        v[4 + i].v = 1.0f;
    }
    if (variant == 1) {
        const float plain[4] = {0.0f, 0.19999997f, 0.3f, 0.5f};
        for (int32_t i = 0; i < 4; ++i)
            v[i].u = v[4 + i].u = plain[i];
    } else if (variant == 2) {
        for (int32_t i = 0; i < 4; ++i) {
            v[i].v = 0.0f;
            v[4 + i].v = 0.5f;
        }
        v[1].u = 0.7f;
        v[2].u = 0.8f;
    } else if (variant == 3) {
        for (int32_t i = 0; i < 4; ++i) {
            v[i].v = 0.5f;
            v[4 + i].v = 0.0f;
        }
        // Variant 3 is variant 2 with the ends exchanged: the narrowed inner pair sits at
        // whichever end has v = 0.
        v[5].u = 0.7f;
        v[6].u = 0.8f;
    }
    mRecord.textureVariant = uint8_t(variant);
}

void TrackSectionBase::SetTinted(bool tinted)
{
    mRecord.flags = uint8_t((mRecord.flags & ~kFlagTintMask) | (tinted ? 1 : 0));
}

void TrackSectionBase::SetColorArgb(int32_t a, int32_t r, int32_t g, int32_t b)
{
    // Values wrap instead of clamping: 300 becomes 44.
    a &= 0xFF, r &= 0xFF, g &= 0xFF, b &= 0xFF;
    mRecord.color = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    // Grey 127 is the untinted colour: EmitVertices then takes its caller's colour instead of the
    // stored one.
    SetTinted(!(r == 127 && g == 127 && b == 127));
}

void TrackSectionBase::SetColorRgb(int32_t r, int32_t g, int32_t b)
{
    SetColorArgb(int32_t(mRecord.color >> 24), r, g, b);
}

void TrackSectionBase::SetColor(uint32_t rgb)
{
    mRecord.color = (rgb & 0xFFFFFFu) | (mRecord.color & 0xFF000000u);
    SetTinted((rgb & 0x7F7F7Fu) != 0x7F7F7Fu);
}

void TrackSectionBase::SetFade(uint8_t alpha)
{
    mRecord.fade = uint32_t(alpha) << 24;
}

void TrackSectionBase::AttachObject(ModelInstance* object, float lift)
{
    if (!object)
        return;
    if (!mAttached)
        mAttached = CreateObject<PtrList>();
    // An object that could not be listed is neither owned nor placed by the section.
    if (!mAttached || !mAttached->Append(object))
        return;
    SyncWords();
    // Corner heights 10, 10, 14 and 14 with no lift give 11, one below their mean. The centre is
    // the one BuildGeometry left last.
    const float height =
        (mRecord.corners[0][1] + mRecord.corners[1][1] + mRecord.corners[2][1] + mRecord.corners[3][1]) / 4.0f - 1.0f +
        lift;
    object->SetPosition(mRecord.centerX, height, mRecord.centerZ);
}

void TrackSectionBase::ReplaceAttachedObject(ModelInstance* object)
{
    if (!object)
        return;
    PtrList::Node* first = mAttached ? mAttached->HeadNode() : nullptr;
    if (!first) {
        AttachObject(object, 0.0f);
        return;
    }
    // Only the first object is replaced: the others (a catenary mast among them) stay attached
    // and whoever points at them keeps a live object.
    auto* old = static_cast<ModelInstance*>(first->item);
    // Read out before the old object is destroyed; the new one takes over its place in the list,
    // rotation and position.
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
    old->GetRotation(&pitch, &yaw, &roll);
    old->GetPosition(x, y, z);
    first->item = object;
    DestroyObject(old);
    object->SetRotation(pitch, yaw, roll);
    object->SetPosition(x, y, z);
}

void TrackSectionBase::SetAttachedRotation(float yaw, float pitch)
{
    if (!mAttached)
        return;
    // SetRotation wants pitch first, the other way round from this method's parameters; roll goes
    // back to 0.
    for (PtrList::Node* node = mAttached->HeadNode(); node; node = node->next)
        static_cast<ModelInstance*>(node->item)->SetRotation(pitch, yaw, 0.0f);
}

void TrackSectionBase::SetAttachedPosition(float x, float y, float z)
{
    if (!mAttached)
        return;
    for (PtrList::Node* node = mAttached->HeadNode(); node; node = node->next)
        static_cast<ModelInstance*>(node->item)->SetPosition(x, y, z);
}

void TrackSectionBase::SetAttachedHeight(float height)
{
    SetAttachedPosition(mRecord.centerX, height, mRecord.centerZ);
}

void TrackSectionBase::BuildGeometry()
{
    float c[4][3];
    std::memcpy(c, mRecord.corners, sizeof c);
    LitVertex* v = mRecord.vertices;
    const float wA = mRecord.widthA, wB = mRecord.widthB, k = mRecord.railSpread;
    // The far edge is taken from corner 3 to 2, so a positive factor means the same side at both
    // ends, that of corners 0 and 3.
    const Point hA = Half(c[0], c[1]), mA = Mid(c[0], c[1]);
    const Point hB = Half(c[3], c[2]), mB = Mid(c[3], c[2]);

    // With corners at x 20 and 0 and a width of 0.45, the bed edges fall at 14.5 and 5.5 and the
    // feet at 19.5 and 0.5.
    Place(v[1], Along(mA, hA, wA));
    Place(v[2], Along(mA, hA, -wA));
    Place(v[5], Along(mB, hB, wB));
    Place(v[6], Along(mB, hB, -wB));

    // The feet stand on the ground beside the bed.
    const Point feet[4] = {Along(mA, hA, wA + kFootWidth), Along(mA, hA, -(wA + kFootWidth)),
                           Along(mB, hB, wB + kFootWidth), Along(mB, hB, -(wB + kFootWidth))};
    const int32_t footIndex[4] = {0, 3, 4, 7};
    for (int32_t i = 0; i < 4; ++i) {
        LitVertex& foot = v[footIndex[i]];
        foot.x = feet[i].x;
        foot.z = feet[i].z;
        foot.y = GroundHeight(foot.x, foot.z);
    }

    // The middle layer 0.45 above the bed's edge line, the top layer 0.9 above it.
    const Point layer[4] = {Along(mA, hA, k), Along(mA, hA, -k), Along(mB, hB, k), Along(mB, hB, -k)};
    for (int32_t i = 0; i < 4; ++i) {
        Place(v[8 + i], layer[i], kLayerLift);
        Place(v[12 + i], layer[i], kTopLift);
    }

    // A foot never stands above the edge of its layer.
    const int32_t layerOfFoot[4] = {8, 9, 10, 11};
    for (int32_t i = 0; i < 4; ++i) {
        LitVertex& foot = v[footIndex[i]];
        // Taking the lift off again gives the end edge's own height at that side. Where the ground
        // beside the bed stands at 15 and the edge at 12, the foot goes down to 12.
        const float edge = v[layerOfFoot[i]].y - kLayerLift;
        if (edge < foot.y)
            foot.y = edge;
    }

    if (mRecord.wireStyle == 0) {
        FreeAndNull(mWireVertices);
    } else {
        // The array is kept between builds while wires are on; if it cannot be had, the section
        // has no wires and EmitVertices skips them.
        if (!mWireVertices)
            mWireVertices = AllocateFilled<LitVertex>(kWireVertexCount);
        if (mWireVertices) {
            const float coords[4][2] = {{0.14f, 0.0f}, {0.25f, 0.0f}, {0.14f, 0.5f}, {0.25f, 0.5f}};
            for (int32_t i = 0; i < kWireVertexCount; ++i) {
                mWireVertices[i].color = kNeutralColor;
                mWireVertices[i].u = coords[i % 4][0];
                mWireVertices[i].v = coords[i % 4][1];
            }
            float wire[4]; // the packed record's floats sit at any address
            std::memcpy(wire, mRecord.wireHeights, sizeof wire);
            // A strip from base to base + span over each end's point.
            auto strip = [&](LitVertex* w, const Point& endPoint, const Point& startPoint) {
                // wireHeights holds base and span for the far end, then for the start end; the
                // constructor's values put the wire strip from 25 to 33 above the end edge.
                Place(w[0], endPoint, wire[0]);
                Place(w[1], endPoint, wire[0] + wire[1]);
                Place(w[2], startPoint, wire[2]);
                Place(w[3], startPoint, wire[2] + wire[3]);
            };
            if (mRecord.wireStyle == 1) {
                strip(mWireVertices, mB, mA);
            } else {
                // At a transition both strips meet in the middle of the far, single-track end and
                // spread to half the bed width at the start.
                const float sB = mRecord.wireStyle == 2 ? 0.0f : wB * 0.5f, sA = wA * 0.5f;
                strip(mWireVertices, Along(mB, hB, sB), Along(mA, hA, sA));
                strip(mWireVertices + 4, Along(mB, hB, -sB), Along(mA, hA, -sA));
            }
        }
    }

    mRecord.centerX = (c[1][0] + c[3][0] + c[2][0] + c[0][0]) / 4.0f;
    mRecord.centerZ = (c[1][2] + c[3][2] + c[2][2] + c[0][2]) / 4.0f;
    SyncWords();
}

void TrackSectionBase::EmitVertices(LitVertex* destination, int32_t capacity, int32_t& count, uint32_t color,
                                    int32_t skipLayers)
{
    LitVertex* v = mRecord.vertices;
    // Vertex colours are refreshed even when there is no buffer. A tinted section uses its stored
    // colour, alpha included; otherwise the given colour is combined with the vertex's own alpha.
    for (int32_t i = 0; i < kVertexCount; ++i)
        v[i].color = IsTinted() ? mRecord.color : color | (v[i].color & 0xFF000000u);
    if (!destination || count < 0)
        return;
    auto emit = [&](const LitVertex* from, const uint8_t* indexes, int32_t n) {
        // A group is written whole or not at all, and a later, smaller one may still fit after one
        // that did not.
        if (count > capacity - n)
            return;
        for (int32_t i = 0; i < n; ++i)
            destination[count + i] = from[indexes[i]];
        count += n;
    };
    if (mRecord.flags & kFlagDrawBed)
        emit(v, kBed, 18);
    if (!skipLayers)
        emit(v, kLayers, 12);
    // Style 1 fills just the first four wire vertices, so the second strip is drawn for styles 2
    // and 3.
    if (mWireVertices && mRecord.wireStyle == 1)
        emit(mWireVertices, kWireOne, 6);
    else if (mWireVertices && (mRecord.wireStyle == 2 || mRecord.wireStyle == 3))
        emit(mWireVertices, kWireTwo, 12);
}

void TrackSectionBase::ComposeLabel(TrackSectionLabel& label)
{
    label.text[0] = label.secondText[0] = '\0';
    label.color = -1;
    label.fixedScale = 0.0f;
    label.texts = GetTooltip(label.text, int32_t(sizeof label.text), &label.color, &label.fixedScale,
                             label.secondText, int32_t(sizeof label.secondText));
    label.text[sizeof label.text - 1] = label.secondText[sizeof label.secondText - 1] = '\0';
    label.x = mRecord.centerX;
    label.z = mRecord.centerZ;
    // Corners 0 and 2 lie diagonally across, so their mean stands for the height of the middle. A
    // text of three or more characters floats 35 above it instead of 15.
    label.y = (mRecord.corners[2][1] + mRecord.corners[0][1]) / 2.0f + 15.0f;
    if (std::strlen(label.text) >= 3)
        label.y += 20.0f;
    if (IsStructureKind2()) {
        // A structure's label stays at least 50 above the ground even where the track lies lower.
        const float raised = GroundHeight(label.x, label.z) + 50.0f;
        if (label.y < raised)
            label.y = raised;
    }
}

void TrackSectionBase::Rebind(Ground* ground)
{
    // Read first, because LeaveChunk calls SyncWords, which overwrites wireWord with this object's
    // present state.
    const bool hadWires = mRecord.wireWord != 0;
    // What this object held before the record was read back belongs to no terrain any more.
    LeaveChunk();
    FreeAndNull(mWireVertices);
    DeleteChildren();
    mGround = ground;
    mChunkNode = nullptr;
    float corners[4][3];
    // A copy, since SetCorners copies into the record and memcpy must not be given overlapping
    // blocks.
    std::memcpy(corners, mRecord.corners, sizeof corners);
    SetCorners(corners[0], corners[1], corners[2], corners[3]);
    // SetCorners builds nothing while suspended or without a ground; wires that the record names
    // are still made here.
    if (hadWires)
        BuildGeometry();
    SyncWords();
}

void TrackSectionBase::Release(int32_t flag)
{
    if (!flag)
        return;
    // A listed section leaves its list even while sections are suspended: the list must never
    // keep a section that is gone.
    LeaveChunk();
    FreeAndNull(mWireVertices);
    DeleteChildren();
    SyncWords();
}
