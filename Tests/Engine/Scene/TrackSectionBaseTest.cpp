/*
 * Checks a section of track laid between four corners over the ground: the vertices of its bed,
 * layers and wires, its style and colours, and its ties to chunk lists, attached objects and
 * labels. Init builds the geometry and links the section into the list of the chunk that holds its
 * centre; wires appear once a style asks for them and BuildGeometry has run. The record can be
 * copied in and out as plain bytes, after which Rebind restores what depends on the ground. Labels
 * go to a canvas double that records the texts.
 */
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Font.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LabelCanvas.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/TrackSectionBase.h"
#include "Engine/Shell/World.h"

#include "Support/LanguageFixture.h"
#include "Support/LitVertexCopy.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 33 × 33 map at height h = 10 and a single-track section along x from 0 to 92, 20 wide.
class TrackSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ground.Create(33, 33, nullptr);
        SetGroundHeight(10.0f);
    }
    // Writes the height field only. A section already laid keeps its old vertices until something
    // rebuilds it, such as SetCorners.
    void SetGroundHeight(float h)
    {
        for (int32_t v = 0; v < 34 * 34; ++v)
            ground.GetHeightField()[0][v] = h;
    }
    // Corners 0 and 1 form the start edge at x, corners 2 and 3 the end edge at x + 92, going
    // round the outline. The track height h is separate from the ground height, so a test can lay
    // track above or below the ground.
    void Lay(TrackSectionBase& section, int32_t kind = 1, float x = 0.0f, float h = 10.0f)
    {
        const float c0[3] = {x, h, -10}, c1[3] = {x, h, 10}, c2[3] = {x + 92, h, 10}, c3[3] = {x + 92, h, -10};
        section.Init(c0, c1, c2, c3, &ground, kind);
    }
    static VertexCopy V(const TrackSectionBase& s, int32_t i) { return CopyOf(s.Record().vertices[i]); }

    World world;
    Ground ground;
};

TEST_F(TrackSectionTest, AStraightSingleTrackSectionHasItsBedAndLayersAtTheirOffsets)
{
    TrackSectionBase section;
    Lay(section);
    struct Case {
        int32_t vertex;
        float x, y, z;
    };
    // The offsets are the half width of 10 times the factors of track kind 1: 10 × 0.45 = 4.5 for
    // the bed and 10 × 0.536 = 5.36 for the layers. Vertices 0 to 3 lie at the start and 4 to 7 at
    // the end, each four running across the track from -z to +z.
    const Case cases[] = {
        // Bed top edges 4.5 from the centre line, feet 9.5 on the ground.
        {1, 0, 10, -4.5f}, {2, 0, 10, 4.5f},  {5, 92, 10, -4.5f}, {6, 92, 10, 4.5f},
        {0, 0, 10, -9.5f}, {3, 0, 10, 9.5f},  {4, 92, 10, -9.5f}, {7, 92, 10, 9.5f},
        // Middle layer at 5.36 and h + 0.45, top layer above it at h + 0.9.
        {8, 0, 10.45f, -5.36f}, {9, 0, 10.45f, 5.36f}, {10, 92, 10.45f, -5.36f}, {11, 92, 10.45f, 5.36f},
        {12, 0, 10.9f, -5.36f}, {15, 92, 10.9f, 5.36f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertex);
        EXPECT_NEAR(V(section, c.vertex).x, c.x, 1e-4f);
        EXPECT_NEAR(V(section, c.vertex).y, c.y, 1e-4f);
        EXPECT_NEAR(V(section, c.vertex).z, c.z, 1e-4f);
    }
    EXPECT_FLOAT_EQ(section.GetCenterX(), 46.0f);
    EXPECT_FLOAT_EQ(section.GetCenterZ(), 0.0f);
    // The section is the only one in chunk (0, 0), so its own node must be the head of that list.
    EXPECT_EQ(section.GetChunkNode(), ground.GetChunkTracks(0, 0)->HeadNode());
    const uint32_t groundWord = section.Record().groundWord, chunkNodeWord = section.Record().chunkNodeWord;
    // These words hold 1 while a ground or list node is bound, not an address. That lets the
    // records of two sections be compared byte for byte.
    EXPECT_EQ(groundWord, 1u);
    EXPECT_EQ(chunkNodeWord, 1u);
    EXPECT_EQ(section.GetWireVertices(), nullptr);
}

TEST_F(TrackSectionTest, AFootOnHigherGroundIsLoweredToTheTrackEdge)
{
    // The ground lies 20 above the track. A foot takes the lower of ground and track edge, so it
    // stays at 10 here and drops to 2 once the ground does.
    SetGroundHeight(30.0f);
    TrackSectionBase section;
    Lay(section, 1, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(V(section, 0).y, 10.0f);
    EXPECT_FLOAT_EQ(V(section, 7).y, 10.0f);
    SetGroundHeight(2.0f);
    // A null corner keeps its value, so this call moves nothing and only rebuilds the section over
    // the changed ground.
    section.SetCorners(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(V(section, 0).y, 2.0f); // lower ground is followed
}

TEST_F(TrackSectionTest, StylesByTrackKindSetWidthsAndWires)
{
    struct Case {
        int32_t kind;
        float widthA, widthB, spread;
        uint8_t wireStyle;
        int32_t emitted; // bed, layers and wires
    };
    // The counts are triangle vertices, six to a quad: three quads for the bed, two for the
    // layers, and one for each wire strip. Kind 1 has one wire strip and gives 36; kinds 2 and 4
    // have two and give 42.
    const Case cases[] = {
        {1, 0.45f, 0.45f, 0.536f, 1, 18 + 12 + 6},
        {2, 0.95f, 0.45f, 1.0f, 2, 18 + 12 + 12},
        {4, 0.95f, 0.95f, 1.0f, 3, 18 + 12 + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TrackSectionBase section;
        Lay(section, c.kind);
        section.SetTrackStyle(c.kind, 1);
        // The style only takes effect on the wires when the geometry is built, both when they are
        // switched on here and when they are switched off below.
        section.BuildGeometry();
        const float widthA = section.Record().widthA, widthB = section.Record().widthB;
        const float spread = section.Record().railSpread;
        EXPECT_FLOAT_EQ(widthA, c.widthA);
        EXPECT_FLOAT_EQ(widthB, c.widthB);
        EXPECT_FLOAT_EQ(spread, c.spread);
        EXPECT_EQ(section.Record().wireStyle, c.wireStyle);
        ASSERT_NE(section.GetWireVertices(), nullptr);
        const uint32_t wireWord = section.Record().wireWord;
        EXPECT_EQ(wireWord, 1u);
        LitVertex out[TrackSectionBase::kMaxEmittedVertices];
        int32_t count = 0;
        section.EmitVertices(out, TrackSectionBase::kMaxEmittedVertices, count, 0x00336699u, 0);
        EXPECT_EQ(count, c.emitted);
        count = 0;
        // A last argument of 1 leaves out the two layers. It cannot be the wires that go, since
        // kind 1 has only 6 wire vertices and still loses 12.
        section.EmitVertices(out, TrackSectionBase::kMaxEmittedVertices, count, 0x00336699u, 1);
        EXPECT_EQ(count, c.emitted - 12);
        section.SetTrackStyle(c.kind, 0);
        section.BuildGeometry();
        EXPECT_EQ(section.GetWireVertices(), nullptr);
    }
}

TEST_F(TrackSectionTest, WiresHangOverTheEndsAtTheirBaseAndSpan)
{
    TrackSectionBase single;
    Lay(single, 1);
    single.SetTrackStyle(1, 1);
    single.BuildGeometry();
    ASSERT_NE(single.GetWireVertices(), nullptr);
    VertexCopy w[8];
    // All eight vertices are read even though style 1 uses one strip, so the wire array must hold
    // eight whatever the style.
    for (int32_t i = 0; i < 8; ++i)
        w[i] = CopyOf(single.GetWireVertices()[i]);
    // Style 1: one strip from the end end's mid point (x 92) to the start end's (x 0).
    EXPECT_FLOAT_EQ(w[0].x, 92.0f);
    // The lower edge of the wires hangs 25 above the track height of 10, and the upper edge 8
    // above that.
    EXPECT_FLOAT_EQ(w[0].y, 35.0f);
    EXPECT_FLOAT_EQ(w[1].y, 43.0f);
    EXPECT_FLOAT_EQ(w[2].x, 0.0f);
    EXPECT_FLOAT_EQ(w[3].y, 43.0f);
    EXPECT_FLOAT_EQ(w[3].u, 0.25f);
    EXPECT_FLOAT_EQ(w[2].v, 0.5f);

    TrackSectionBase twin;
    Lay(twin, 4);
    twin.SetTrackStyle(4, 1);
    twin.BuildGeometry();
    ASSERT_NE(twin.GetWireVertices(), nullptr);
    // The first four vertices make one strip and the last four the other. Half of the bed's 10 ×
    // 0.95 puts them at z -4.75 and 4.75.
    for (int32_t i = 0; i < 8; ++i)
        w[i] = CopyOf(twin.GetWireVertices()[i]);
    // Style 3: both strips half the bed width out from the centre line on each side.
    EXPECT_NEAR(w[0].z, -10.0f * 0.95f * 0.5f, 1e-4f);
    EXPECT_NEAR(w[2].z, -10.0f * 0.95f * 0.5f, 1e-4f);
    EXPECT_NEAR(w[4].z, 10.0f * 0.95f * 0.5f, 1e-4f);
    EXPECT_NEAR(w[7].y, 43.0f, 1e-4f);
}

TEST_F(TrackSectionTest, ColoursTintUnlessNeutral)
{
    TrackSectionBase section;
    Lay(section);
    struct Case {
        const char* what;
        void (*apply)(TrackSectionBase&);
        uint32_t color;
        int32_t tinted;
    };
    // The cases run in order on one section, and the last depends on the one before it: it expects
    // the alpha 0x40 that SetColorArgb left behind. White is untinted through SetColor but tinted
    // through SetColorRgb, so the tint is a state of its own and cannot be read back from the
    // colour.
    const Case cases[] = {
        {"SetColor 0xFFFFFF counts as neutral", [](TrackSectionBase& s) { s.SetColor(0xFFFFFF); }, 0xFFFFFFFFu, 0},
        {"SetColorRgb 255s tints", [](TrackSectionBase& s) { s.SetColorRgb(255, 255, 255); }, 0xFFFFFFFFu, 1},
        {"SetColor red tints", [](TrackSectionBase& s) { s.SetColor(0xFF0000); }, 0xFFFF0000u, 1},
        {"SetColorArgb 127s is neutral", [](TrackSectionBase& s) { s.SetColorArgb(0x40, 127, 127, 127); },
         0x407F7F7Fu, 0},
        {"SetColorRgb keeps the alpha", [](TrackSectionBase& s) { s.SetColorRgb(1, 2, 3); }, 0x40010203u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply(section);
        EXPECT_EQ(section.GetColor(), c.color);
        EXPECT_EQ(section.IsTinted(), c.tinted);
    }
    LitVertex out[TrackSectionBase::kMaxEmittedVertices];
    int32_t count = 0;
    // Room for 18 vertices is just enough for the bed, the only part left when the layers are
    // skipped and there are no wires.
    section.EmitVertices(out, 18, count, 0x00123456u, 1);
    EXPECT_EQ(CopyOf(out[0]).color, 0x40010203u); // tinted: the section's colour
    // This grey is neutral, so the section goes back to the caller's colour. The alpha 0x40
    // survives SetColor and replaces the top byte of the colour passed in.
    section.SetColor(0x7F7F7F);
    count = 0;
    section.EmitVertices(out, 18, count, 0x00123456u, 1);
    EXPECT_EQ(CopyOf(out[0]).color, 0x40123456u); // untinted: the given colour with the vertex's alpha
    // The fade is kept in the top byte: 0x80 shifted up by 24 bits.
    section.SetFade(0x80);
    const uint32_t fade = section.Record().fade;
    EXPECT_EQ(fade, 0x80000000u);
}

TEST_F(TrackSectionTest, TextureVariantsSetTheBedCoordinates)
{
    TrackSectionBase section;
    // A new section reports 255, which is none of the variants tried below.
    EXPECT_EQ(section.Record().textureVariant, 255);
    struct Case {
        int32_t variant;
        float u1, u5, v0, v4;
    };
    // Vertices 1 and 5 are the same bed edge at the start and at the end, and so are the feet 0
    // and 4. Variant 3 is variant 2 with its ends exchanged: u runs 0.65 to 0.7 instead of 0.7 to
    // 0.65, and v 0.5 to 0 instead of 0 to 0.5.
    const Case cases[] = {
        {1, 0.19999997f, 0.19999997f, 0.5f, 1.0f},
        {2, 0.7f, 0.65f, 0.0f, 0.5f},
        {3, 0.65f, 0.7f, 0.5f, 0.0f},
        {0, 0.65f, 0.65f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        section.SetTextureVariant(c.variant);
        EXPECT_FLOAT_EQ(V(section, 1).u, c.u1);
        EXPECT_FLOAT_EQ(V(section, 5).u, c.u5);
        EXPECT_FLOAT_EQ(V(section, 0).v, c.v0);
        EXPECT_FLOAT_EQ(V(section, 4).v, c.v4);
    }
}

TEST_F(TrackSectionTest, HeightsAlongTheSectionAndOnTheGround)
{
    TrackSectionBase section;
    const float c0[3] = {0, 10, -10}, c1[3] = {0, 10, 10}, c2[3] = {92, 20, 10}, c3[3] = {92, 20, -10};
    section.Init(c0, c1, c2, c3, &ground, 1);
    // The start edge is at 10 and the end edge at 20, and the height runs linearly between them,
    // so halfway gives 15.
    EXPECT_FLOAT_EQ(section.GetHeightAlong(0.5f), 15.0f);
    EXPECT_FLOAT_EQ(section.GetHeightAlong(0.0f), 10.0f);

    // Draped: each end level at its higher corner, over a ground that rises along z.
    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            ground.GetHeightField()[0][i + j * 34] = float(j);
    // The ground rises by 1 per 92 units of z, so at z = 10 it is 10 / 92 ≈ 0.109 high. With the
    // offset of 3 both ends settle at about 3.109, across their full width.
    section.DrapeOnGround(3.0f);
    float corner[3];
    section.GetCorners(corner, nullptr, nullptr, nullptr);
    EXPECT_NEAR(corner[1], 10.0f / 92.0f + 3.0f, 1e-4f); // corner 1 at z = 10 is the higher
    EXPECT_NEAR(section.GetHeightAlong(1.0f), 10.0f / 92.0f + 3.0f, 1e-4f);
    section.SetFlatHeight(50.0f);
    EXPECT_FLOAT_EQ(section.GetHeightAlong(0.3f), 50.0f);
    // Vertex 12 belongs to the top layer, 0.9 above the track, which shows that the new height
    // reached the vertices too.
    EXPECT_FLOAT_EQ(V(section, 12).y, 50.9f);
}

TEST_F(TrackSectionTest, ASectionMovesBetweenChunkListsWithItsCentre)
{
    TrackSectionBase section;
    // A chunk is 16 cells or 1472 units wide. This section reaches from 1400 to 1492 across that
    // border, and its centre alone decides the list. The corners set below move the centre to
    // 1546, in the next chunk.
    Lay(section, 1, 1400.0f);
    EXPECT_EQ(ground.GetChunkTracks(0, 0)->Count(), 1); // centre 1446
    const float c0[3] = {1500, 10, -10}, c1[3] = {1500, 10, 10};
    const float c2[3] = {1592, 10, 10}, c3[3] = {1592, 10, -10};
    section.SetCorners(c0, c1, c2, c3);
    EXPECT_TRUE(ground.GetChunkTracks(0, 0)->IsEmpty());
    EXPECT_EQ(ground.GetChunkTracks(1, 0)->First(), &section);

    // Suspended: corners move, nothing is built and no list changes.
    TrackSectionBase::SuspendSections();
    const float back[3] = {0, 10, -10};
    // This would pull the mean x of the corners down to 1171, inside chunk (0, 0), so an unchanged
    // list shows that the relinking was held back.
    section.SetCorners(back, nullptr, nullptr, nullptr);
    EXPECT_EQ(ground.GetChunkTracks(1, 0)->Count(), 1);
    // The suspend count is shared by all sections, so a missing resume would carry over into later
    // tests. The check above is an EXPECT and lets this line run even when it fails.
    TrackSectionBase::ResumeSections();
    EXPECT_EQ(TrackSectionBase::GetSuspendCount(), 0);
}

TEST_F(TrackSectionTest, ASectionReleasedWhileSuspendedStillLeavesItsList)
{
    auto* section = CreateObject<TrackSectionBase>();
    Lay(*section);
    ASSERT_EQ(ground.GetChunkTracks(0, 0)->Count(), 1);
    TrackSectionBase::SuspendSections();
    // Leaving the chunk list must not wait for the resume, or the list would be left with a
    // pointer to a destroyed section.
    DestroyObject(section);
    TrackSectionBase::ResumeSections();
    EXPECT_TRUE(ground.GetChunkTracks(0, 0)->IsEmpty());
}

TEST_F(TrackSectionTest, ReplacingTheFirstAttachedObjectKeepsTheOthers)
{
    TrackSectionBase section;
    Lay(section);
    auto* bridge = CreateObject<ModelInstance>(&ground, nullptr, nullptr);
    auto* mast = CreateObject<ModelInstance>(&ground, nullptr, nullptr);
    // The second argument of AttachObject is a height offset from 1 below the track: the bridge
    // stands at 10 - 1 + 5 = 14 and the mast at 10 - 1 + 0 = 9.
    section.AttachObject(bridge, 5.0f);
    section.AttachObject(mast, 0.0f);
    float x, y, z;
    bridge->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(x, 46.0f);
    EXPECT_FLOAT_EQ(y, 10.0f - 1.0f + 5.0f);
    // Yaw comes first here and pitch second, while GetRotation hands back pitch first.
    section.SetAttachedRotation(1.5f, 0.25f);

    auto* tunnel = CreateObject<ModelInstance>(&ground, nullptr, nullptr);
    // The new object takes over the place in the list, the rotation and the height of 14 from the
    // first one, without being given any of them. The mast keeps its own height of 9.
    section.ReplaceAttachedObject(tunnel);
    PtrList* attached = section.GetAttachedObjects();
    ASSERT_EQ(attached->Count(), 2);
    EXPECT_EQ(attached->First(), tunnel);
    EXPECT_EQ(attached->Last(), mast); // still attached and alive
    float pitch, yaw, roll;
    tunnel->GetRotation(&pitch, &yaw, &roll);
    EXPECT_FLOAT_EQ(pitch, 0.25f);
    EXPECT_FLOAT_EQ(yaw, 1.5f);
    tunnel->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(y, 14.0f);
    mast->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(y, 9.0f);
    // This is an absolute height for the attached objects; neither the 1 below the track nor the
    // offset is applied.
    section.SetAttachedHeight(30.0f);
    mast->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(y, 30.0f);

    // Without a list the object is simply attached.
    TrackSectionBase bare;
    Lay(bare);
    auto* lone = CreateObject<ModelInstance>(&ground, nullptr, nullptr);
    bare.ReplaceAttachedObject(lone);
    EXPECT_EQ(bare.GetAttachedObjects()->First(), lone);
}

TEST_F(TrackSectionTest, TheTerrainDestroysAListedSectionAndItsAttachedObjectsOnce)
{
    auto* section = CreateObject<TrackSectionBase>();
    Lay(*section);
    // The attached object can now be reached in two ways, through the section and through the
    // chunk's object list, and the section itself through the chunk's track list. FreeArrays has
    // to destroy each of them just once, and the test must not destroy them itself.
    section->AttachObject(CreateObject<ModelInstance>(&ground, nullptr, nullptr), 0.0f);
    ASSERT_EQ(ground.GetChunkObjects(0, 0)->Count(), 1);
    ground.FreeArrays(); // the address sanitizer would see a second destruction
    EXPECT_EQ(ground.GetChunkTracks(0, 0)->Count(), 0);
}

TEST_F(TrackSectionTest, ARecordReadBackIsBoundToTheTerrainAgain)
{
    TrackSectionBase original;
    Lay(original, 2);
    original.SetTrackStyle(2, 1);
    original.SetTextureVariant(3);
    original.SetColor(0x102030);
    original.SetMark();
    original.BuildGeometry();
    TrackSectionRecord saved = original.Record();
    EXPECT_EQ(saved.wireStyle, 2); // the image's electrified byte: transition track
    const uint32_t wireWord = saved.wireWord;
    EXPECT_EQ(wireWord, 1u);

    TrackSectionBase loaded;
    // Stands in for reading a saved record: only the plain bytes arrive, so the ground, the list
    // node and the wire vertices are still missing until Rebind.
    std::memcpy(&loaded.Record(), &saved, sizeof saved);
    loaded.Rebind(&ground);
    EXPECT_EQ(loaded.GetGround(), &ground);
    EXPECT_NE(loaded.GetChunkNode(), nullptr);
    // Both sections have the same centre, so the loaded one joins the original in the same list.
    EXPECT_EQ(ground.GetChunkTracks(0, 0)->Count(), 2);
    ASSERT_NE(loaded.GetWireVertices(), nullptr);
    // The wires are not part of the record. Rebind builds them anew, and equal corners and style
    // must give equal vertices.
    EXPECT_EQ(std::memcmp(loaded.GetWireVertices(), original.GetWireVertices(), 8 * sizeof(LitVertex)), 0);
    EXPECT_EQ(std::memcmp(&loaded.Record(), &original.Record(), sizeof saved), 0);
    EXPECT_EQ(loaded.IsMarked(), 1);
    EXPECT_EQ(loaded.GetAttachedObjects(), nullptr);
}

TEST_F(TrackSectionTest, TheMidpointLabelShowsOnlyWhileTheOptionIsOn)
{
    TempFolder folder;
    // %1 and %2 stand for the x and z of the section's centre, here 100 + 46 = 146 and 0, each
    // printed with two decimals.
    WriteLanguageFile(folder, {{169, "Centre %1, %2"}});
    LoadLanguage();
    TrackSectionBase section;
    Lay(section, 1, 100.0f);
    TrackSectionLabel label;
    world.Settings().showTrackMidpoints = 0;
    section.ComposeLabel(label);
    EXPECT_EQ(label.texts, 0);
    world.Settings().showTrackMidpoints = 1;
    section.ComposeLabel(label);
    UnloadLanguage();
    EXPECT_EQ(label.texts, 1);
    EXPECT_STREQ(label.text, "Centre 146.00, 0.00");
    EXPECT_FLOAT_EQ(label.x, 146.0f);
    EXPECT_FLOAT_EQ(label.y, 10.0f + 15.0f + 20.0f);
    char small[8];
    world.Settings().showTrackMidpoints = 1;
    // The buffer is too small for the whole text, so at most 7 characters and the terminator may
    // be written. The null pointers show that colour, scale and second text are optional.
    EXPECT_EQ(section.GetTooltip(small, sizeof small, nullptr, nullptr, nullptr, 0), 1);
    EXPECT_LT(std::strlen(small), sizeof small);
}

// A section with a fixed tooltip of one or two texts.
class TooltipSection final : public TrackSectionBase {
public:
    // Follows the contract that the drawing code relies on: the result is the number of texts, the
    // outputs after the first text may be null, and snprintf cuts each text to its buffer and
    // terminates it.
    int32_t GetTooltip(char* text, int32_t size, int32_t* color, float* fixedScale, char* secondText,
                       int32_t secondSize) override
    {
        std::snprintf(text, size_t(size), "%s", first.c_str());
        if (secondText && secondSize > 0)
            std::snprintf(secondText, size_t(secondSize), "%s", second.c_str());
        if (color)
            *color = int32_t(0xFF112233u);
        if (fixedScale)
            *fixedScale = 0.8f;
        return second.empty() ? 1 : 2;
    }
    std::string first, second;
};

// Projects every point to one screen position and records the texts drawn.
class TextCanvas final : public LabelCanvas {
public:
    struct Text {
        Font* font;
        std::string text;
        float x, y, width, height, scale;
        uint32_t color;
        int32_t horizontal, vertical;
    };
    // The world position is ignored and the point always counts as visible, so a test moves the
    // label by setting screenX and screenY alone.
    bool Project(float, float, float, float& x, float& y, float& depth) override
    {
        x = screenX;
        y = screenY;
        depth = 0.5f;
        return true;
    }
    // With a font height of 0, the expected text positions contain no share that depends on the
    // font.
    float GetFontHeight(Font*) override { return 0.0f; }
    void DrawText(Font* font, const char* text, float x, float y, float width, float height, float scale,
                  uint32_t color, int32_t horizontal, int32_t vertical) override
    {
        // The text is copied into a std::string, so the record stays valid after the caller's
        // character buffer is gone.
        texts.push_back({font, text, x, y, width, height, scale, color, horizontal, vertical});
    }
    void GetIconSize(ImageFrame*, float& w, float& h) override { w = h = 0.0f; }
    void DrawIcon(ImageFrame*, float, float, float, uint32_t) override {}
    float screenX = 0.4f, screenY = 0.6f;
    std::vector<Text> texts;
};

// The canvas never reads the font; the label only needs one to exist.
Font* const kLabelFont = reinterpret_cast<Font*>(uintptr_t(0x1000));

TEST_F(TrackSectionTest, TheTooltipIsLaidOutOverTheSectionOnTheCanvas)
{
    world.SetFont(0, kLabelFont);
    TooltipSection section;
    Lay(section, 1, 100.0f);
    TextCanvas canvas;
    // Two texts side by side, just apart, the first in the tooltip's colour, the second in white,
    // aligned toward each other: the first to the right of its box, the second to the left.
    section.first = "Main";
    section.second = "Line";
    section.DrawLabelOn(canvas);
    ASSERT_EQ(canvas.texts.size(), 2u);
    // The gap scales with the text: 0.8 × 0.0025 = 0.002 on either side of the projected x of 0.4.
    // The first box runs from 0.098 to 0.398 and the second starts at 0.402.
    const float gap = 0.8f * 0.0025f;
    EXPECT_EQ(canvas.texts[0].font, kLabelFont);
    EXPECT_EQ(canvas.texts[0].text, "Main");
    EXPECT_FLOAT_EQ(canvas.texts[0].x, 0.4f - 0.3f - gap);
    EXPECT_FLOAT_EQ(canvas.texts[0].y, 0.5f);
    EXPECT_FLOAT_EQ(canvas.texts[0].width, 0.3f);
    EXPECT_FLOAT_EQ(canvas.texts[0].scale, 0.8f);
    EXPECT_EQ(canvas.texts[0].color, 0xFF112233u);
    EXPECT_EQ(canvas.texts[0].horizontal, kAlignRight);
    EXPECT_EQ(canvas.texts[0].vertical, kAlignCentre);
    EXPECT_EQ(canvas.texts[1].text, "Line");
    EXPECT_FLOAT_EQ(canvas.texts[1].x, 0.4f + gap);
    EXPECT_EQ(canvas.texts[1].color, 0xFFFFFFFFu);
    EXPECT_EQ(canvas.texts[1].horizontal, kAlignLeft);
    EXPECT_EQ(canvas.texts[1].vertical, kAlignCentre);
    // One text centred; longer than two characters it is drawn at half size.
    const struct {
        const char* text;
        float scale;
    } single[] = {{"A1", 0.8f}, {"Junction", 0.5f}};
    // An empty second text makes GetTooltip return 1, which selects the centred layout: a box 0.6
    // wide around 0.4, so it starts at 0.1. The tooltip still asks for scale 0.8, but only the
    // two-character text gets it.
    section.second.clear();
    for (const auto& row : single) {
        canvas.texts.clear();
        section.first = row.text;
        section.DrawLabelOn(canvas);
        ASSERT_EQ(canvas.texts.size(), 1u) << row.text;
        EXPECT_FLOAT_EQ(canvas.texts[0].x, 0.1f) << row.text;
        EXPECT_FLOAT_EQ(canvas.texts[0].width, 0.6f) << row.text;
        EXPECT_FLOAT_EQ(canvas.texts[0].scale, row.scale) << row.text;
        EXPECT_EQ(canvas.texts[0].horizontal, kAlignCentre) << row.text;
        EXPECT_EQ(canvas.texts[0].vertical, kAlignCentre) << row.text;
    }
    // Off the screen, or without the engine's font, nothing is drawn.
    canvas.texts.clear();
    // Screen positions run from 0 to 1, so 1.2 lies past the right edge although Project still
    // returns true.
    canvas.screenX = 1.2f;
    section.DrawLabelOn(canvas);
    // Back on the screen, so that the missing font is the only reason left for drawing nothing.
    canvas.screenX = 0.4f;
    world.SetFont(0, nullptr);
    section.DrawLabelOn(canvas);
    EXPECT_TRUE(canvas.texts.empty());
}

} // namespace
