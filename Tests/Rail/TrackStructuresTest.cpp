// Bridges, tunnels, overpasses and level crossings laid by runs over generated ground: a river
// band across the map, a valley, a hill and a line of committed track to cross; and the build
// request of another machine, refused when it is damaged.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/GameDate.h"
#include "Rail/TrackBuildRequest.h"
#include "Rail/TrackStructureModels.h"
#include "Writers/SampleTrackModels.h"

#include "TrackLayingWorld.h"

#include <cmath>
#include <limits>

namespace {

// Shapes the ground, lays runs over it and checks which structure each piece became, how high it
// lies, and what a damaged request or a reload does. A test sets the year, the ground and the
// laying options first, since the result of Build depends on them, then reads the pieces through
// the ids it returns. Where a table lays one run per row, the rows share a map and a database, so
// each undoes its run and resets the laying state for the next. Committed runs stay, to be crossed
// or joined by later ones.
enum class Terrain { Flat, River, WideRiver, Valley, Hill };

} // namespace

class TrackStructuresTest : public TrackLayingWorld {
protected:
    // Heights and water vary with x only, so every run along x meets the same ground on any row.
    void Shape(Terrain terrain, int32_t firstRow = 0, int32_t lastRow = 12)
    {
        // Vertices run one past the cells, so the far edge is included. Height and water are both
        // written for each vertex, so a later call replaces the earlier ground on its rows.
        for (int32_t x = 0; x <= gptGameMap->GetCellsX(); ++x) {
            float h = 0.0f;
            bool water = false;
            switch (terrain) {
            case Terrain::Flat:
                break;
            case Terrain::River:
                water = x >= 16 && x <= 17;
                break;
            case Terrain::WideRiver:
                water = x >= 11 && x <= 21;
                break;
            case Terrain::Valley: // 300 high, falling to 0 over cells 10..13, rising again over 17..20
                // At x = 12 the ground is 300 - 200 = 100, at 13 it is 0, at 19 it is 200 and from
                // 20 on 300 again.
                h = x <= 10 ? 300.0f : x < 13 ? 300.0f - 100.0f * float(x - 10) : x <= 17 ? 0.0f
                  : x < 20 ? 100.0f * float(x - 17) : 300.0f;
                break;
            case Terrain::Hill: // 0 around, 400 over cells 13..17
                // The rise reaches 133 * 2 = 266 at x = 12 and the flat top starts at 13; on the
                // way down 18 gives 267, 19 gives 134 and 20 gives 0.
                h = x <= 10 ? 0.0f : x < 13 ? 133.0f * float(x - 10) : x <= 17 ? 400.0f
                  : x < 20 ? 400.0f - 133.0f * float(x - 17) : 0.0f;
                break;
            }
            // Both rows are inclusive and other rows keep their ground, which lets one map hold a
            // valley and a hill side by side.
            for (int32_t y = firstRow; y <= lastRow; ++y) {
                gptGameMap->SetVertexHeight(x, y, h, 0);
                gptGameMap->GetVertexInfo(x, y)->SetWaterCode(water ? GroundVertexInfo::kWater : GroundVertexInfo::kLand);
            }
        }
    }

    // Whether a bridge may be built, and the material of a tunnel, go by the session date, so this
    // has to come before Build.
    void SetYear(int32_t year) { fixture.Session().block.date = GameDate::Make(year, 6, 1, 0, 0); }

    int32_t CountKind(const std::vector<int32_t>& ids, int32_t kind)
    {
        int32_t n = 0;
        for (int32_t id : ids)
            n += P(id).structureKind == kind;
        return n;
    }

    // A run along x on row 6 through the shaped ground (rows 0..12).
    std::vector<int32_t> Across(float fromX, float toX, bool doubleTrack = false)
    {
        return Build({fromX, 6.0f}, {toX, 6.0f}, doubleTrack);
    }
};

struct ReadinessCase {
    const char* what;
    Terrain terrain;
    uint8_t bridgeReadiness, tunnelReadiness;
    int32_t kind;  // the structure the run must or must not hold
    bool expected;
};

TEST_F(TrackStructuresTest, ReadinessDecidesWhereABridgeOrTunnelIsTried)
{
    const ReadinessCase cases[] = {
        {"valley, ready", Terrain::Valley, 2, 2, kTrackBridge, true},
        {"valley, never over dry ground", Terrain::Valley, 0, 2, kTrackBridge, false},
        {"river, even at readiness 0", Terrain::River, 0, 2, kTrackBridge, true},
        {"hill, ready", Terrain::Hill, 2, 2, kTrackTunnel, true},
        {"hill, readiness 0 never tunnels", Terrain::Hill, 2, 0, kTrackTunnel, false},
    };
    SetYear(1900);
    for (const ReadinessCase& c : cases) {
        SCOPED_TRACE(c.what);
        Shape(Terrain::Flat);
        Shape(c.terrain);
        // Both options are written for every row, so no row depends on what the one before left.
        Db().laying.options.bridgeReadiness = c.bridgeReadiness;
        Db().laying.options.tunnelReadiness = c.tunnelReadiness;
        const std::vector<int32_t> laid = Across(5.0f, 27.0f);
        ASSERT_FALSE(laid.empty());
        EXPECT_EQ(CountKind(laid, c.kind) > 0, c.expected);
        // No plain piece is left standing in the water.
        for (int32_t id : laid)
            if (P(id).structureKind == kTrackPlain) {
                // Adding 0.5 and cutting off rounds the centre to the nearest vertex: 15.6 becomes
                // 16, the first water vertex of the river. Row 6 is where Across lays.
                EXPECT_FALSE(gptGameMap->IsWaterVertex(int32_t(P(id).GetCenterX() + 0.5f), 6)) << id;
            }
        Db().UndoBuildAction(-1);
        Db().ResetLayingState();
    }
}

TEST_F(TrackStructuresTest, ABridgeDeckClearsTheGroundAndEndsOnTheFarBank)
{
    SetYear(1900);
    Shape(Terrain::Valley);
    const std::vector<int32_t> laid = Across(5.0f, 27.0f);
    std::vector<int32_t> bridge;
    for (int32_t id : laid)
        if (P(id).structureKind == kTrackBridge)
            bridge.push_back(id);
    // With too few pieces the checks below would have little or nothing to look at.
    ASSERT_GE(bridge.size(), 4u);
    // The deck must be level along the whole bridge, and the first piece gives the level for all
    // the others.
    const float deck = P(bridge.front()).section.corners[0][1];
    for (int32_t id : bridge) {
        for (const float(&c)[3] : P(id).section.corners)
            EXPECT_FLOAT_EQ(c[1], deck) << id;
        EXPECT_EQ(P(id).section.flags & TrackSectionBase::kFlagDrawBed, 0) << id;
    }
    // The floor of the valley is 0 and its rim 300, so a deck above 250 starts from near the rim
    // and has not followed the slope down.
    EXPECT_GT(deck, 250.0f);
    EXPECT_NE(P(bridge.front()).stateFlags & TrackPiece::kStateStructureEnd, 0);
    EXPECT_NE(P(bridge.back()).stateFlags & TrackPiece::kStateStructureEnd, 0);
    EXPECT_EQ(P(bridge.front()).bridgeType, TrackStructures::kBridgeSteel);
    // The run goes on past the far bank on plain track.
    EXPECT_EQ(+P(laid.back()).structureKind, kTrackPlain);
    EXPECT_GT(P(laid.back()).GetCenterX(), 20.0f);
}

// kindOption is what the laying options ask for, kind and style what the bridge must turn out to
// be; the last two matter only where a bridge is laid.
struct RiverCase {
    const char* what;
    int32_t year;
    Terrain terrain;
    uint8_t kindOption;
    bool doubleTrack;
    bool bridged;
    uint8_t kind;
    uint8_t style;
};

TEST_F(TrackStructuresTest, RiversAreBridgedByYearWidthAndKind)
{
    const RiverCase cases[] = {
        {"before 1895 refused", 1890, Terrain::River, TrackStructures::kBridgeSteel, false, false, 0, 0},
        {"steel from 1895", 1895, Terrain::River, TrackStructures::kBridgeSteel, false, true,
         TrackStructures::kBridgeSteel, kTrackStyleSingle},
        {"stone, double", 1900, Terrain::River, TrackStructures::kBridgeStone, true, true,
         TrackStructures::kBridgeStone, kTrackStyleDouble},
        {"wood on a double drag is single", 1900, Terrain::River, TrackStructures::kBridgeWood, true, true,
         TrackStructures::kBridgeWood, kTrackStyleSingle},
        {"a long span is suspended whatever the option", 1900, Terrain::WideRiver, TrackStructures::kBridgeWood,
         false, true, TrackStructures::kBridgeSuspension, kTrackStyleSingle},
    };
    for (const RiverCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetYear(c.year);
        Shape(Terrain::Flat);
        Shape(c.terrain);
        Db().laying.options.bridgeKind = c.kindOption;
        const std::vector<int32_t> laid = Across(4.0f, 29.0f, c.doubleTrack);
        ASSERT_FALSE(laid.empty());
        const int32_t bridges = CountKind(laid, kTrackBridge);
        EXPECT_EQ(bridges > 0, c.bridged);
        if (!c.bridged) {
            // The run stops at the near bank.
            EXPECT_LT(P(laid.back()).GetCenterX(), 16.5f);
        }
        for (int32_t id : laid)
            if (P(id).structureKind == kTrackBridge) {
                EXPECT_EQ(P(id).bridgeType, c.kind) << id;
                // Wood never lays double track; a transition may meet the double track beyond.
                EXPECT_EQ(P(id).style == kTrackStyleDouble, c.style == kTrackStyleDouble) << id;
            }
        // The wide river covers vertices 11 to 21. Its bridge takes more than 20 pieces, and at
        // least two of them must have a nonzero suspension role, counted here as towers.
        if (c.kind == TrackStructures::kBridgeSuspension && c.bridged) {
            EXPECT_GT(bridges, 20);
            int32_t towers = 0;
            for (int32_t id : laid)
                towers += P(id).suspensionRole != 0;
            EXPECT_GE(towers, 2);
        }
        Db().UndoBuildAction(-1);
        Db().ResetLayingState();
    }
}

// A run that meets the line can be carried over it, cross it level, or be flattened because the
// ramp has no room. Where far is set, the levelCrossing column is not checked.
struct CrossingCase {
    const char* what;
    TrackPoint from, to;
    uint8_t overpasses;
    bool overpass;       // overpass pieces remain
    bool levelCrossing;  // a piece of the run has the line as its crossing partner
    bool far;            // a level crossing made far from both ends of the drag
    bool impossible;
};

TEST_F(TrackStructuresTest, CrossingsBecomeOverpassesOrLevelCrossingsByAngleAndRoom)
{
    // The line to cross lies on y = 17. The square runs start at 13, 4 before it, and the one
    // without room at 15.9, only 1.1 before it. The small angle run moves 4 in y over 18 in x,
    // about 12.5 degrees, and meets the line halfway, at x = 17.
    const CrossingCase cases[] = {
        {"square crossing", {17.5f, 13.0f}, {17.5f, 30.0f}, 1, true, false, false, false},
        {"square crossing, overpasses off", {17.5f, 13.0f}, {17.5f, 30.0f}, 0, false, true, false, false},
        {"small angle", {8.0f, 15.0f}, {26.0f, 19.0f}, 1, false, false, true, false},
        {"no room for the ramp", {17.5f, 15.9f}, {17.5f, 30.0f}, 1, false, false, false, true},
    };
    SetYear(1900);
    const std::vector<int32_t> line = Build({3.0f, 17.0f}, {30.0f, 17.0f});
    ASSERT_FALSE(line.empty());
    // Committed so that the undo at the end of each row takes back the crossing run and leaves the
    // line for the next row.
    Db().CommitBuildAction();
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Db().laying.options.overpasses = c.overpasses;
        const std::vector<int32_t> laid = Build(c.from, c.to);
        ASSERT_FALSE(laid.empty());
        EXPECT_EQ(CountKind(laid, kTrackOverpass) > 0, c.overpass);
        bool crossing = false;
        for (int32_t id : laid) {
            const int32_t partner = P(id).crossingPartner;
            crossing = crossing || std::find(line.begin(), line.end(), partner) != line.end();
        }
        if (!c.far) {
            EXPECT_EQ(crossing, c.levelCrossing);
        }
        EXPECT_EQ(Db().laying.crossing[kFarLevelCrossing] != 0, c.far);
        // With overpasses switched off this flag stays clear even though the run does cross the
        // line.
        EXPECT_EQ(Db().laying.crossing[kCrossesLine] != 0, c.overpasses != 0);
        EXPECT_EQ(Db().laying.crossing[kOverpassImpossible] != 0, c.impossible);
        if (c.impossible) {
            // Flattened back onto the ground with its side strips.
            for (int32_t id : laid) {
                EXPECT_EQ(+P(id).structureKind, kTrackPlain) << id;
                EXPECT_NE(P(id).section.flags & TrackSectionBase::kFlagDrawBed, 0) << id;
                EXPECT_LT(P(id).section.corners[0][1], 10.0f) << id;
            }
        }
        if (c.overpass) {
            for (int32_t id : laid)
                if (P(id).structureKind == kTrackOverpass) {
                    // Lifted pieces stand above 30 and flattened ones below 10, so the two
                    // outcomes cannot be taken for each other.
                    EXPECT_GT(P(id).section.corners[0][1], 30.0f) << id;
                }
        }
        Db().UndoBuildAction(-1);
        Db().ResetLayingState();
    }
}

TEST_F(TrackStructuresTest, TheStructureTablesHoldEveryKindAndNothingBeyond)
{
    using namespace TrackStructures;
    for (uint8_t kind = 0; kind < kBridgeKinds; ++kind)
        for (bool dbl : {false, true}) {
            EXPECT_NE(BridgeEndModel(kind, dbl), nullptr);
            EXPECT_NE(BridgeSectionModel(kind, dbl), nullptr);
        }
    // Asking for wood with double track gives the single track name, in step with the river row
    // where wood on a double drag comes out single.
    EXPECT_STREQ(BridgeEndModel(kBridgeWood, true), "BridgeSTWood_Section.3dv");
    EXPECT_EQ(BridgeEndModel(kBridgeKinds, false), nullptr);
    EXPECT_EQ(TunnelPortalModel(2, true), nullptr);
    EXPECT_EQ(SuspensionCapModel(13, false), nullptr);
    EXPECT_STREQ(SuspensionCapModel(18, true), "BridgeDTSuspension_Cap18.3dv");
    // The sample game folder holds every model a structure may name.
    int32_t count = 0;
    const char* const* all = AllModels(count);
    const auto files = SampleTrackModelFiles();
    for (int32_t n = 0; n < count; ++n)
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.first == all[n]; }))
            << all[n];
    // Readiness past the table never tries a structure.
    EXPECT_EQ(BridgeThreshold(200), -9999.0f);
    EXPECT_EQ(TunnelThreshold(4), 9999.0f);
}

// ---- The build request of another machine.

class TrackBuildRequestTest : public TrackStructuresTest {
protected:
    // Sound as it stands: a straight run of 7 cells on row 3. Each test changes fields in its own
    // copy.
    TrackBuildRequestRecord Valid() { return BuildRequest({5.0f, 3.0f}, {12.0f, 3.0f}); }
};

TEST_F(TrackBuildRequestTest, ADamagedRequestLaysNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture; the NaN is passed as an
        // argument for the one case that needs it.
        void (*damage)(TrackBuildRequestRecord&, float);
    };
    const Case cases[] = {
        {"bridge kind", [](TrackBuildRequestRecord& r, float) { r.bridgeKind = 4; }},
        {"bridge readiness", [](TrackBuildRequestRecord& r, float) { r.bridgeReadiness = 4; }},
        {"tunnel readiness", [](TrackBuildRequestRecord& r, float) { r.tunnelReadiness = 255; }},
        {"overpass option", [](TrackBuildRequestRecord& r, float) { r.overpasses = 2; }},
        {"style", [](TrackBuildRequestRecord& r, float) { r.style = kTrackStyleTransition; }},
        {"start off the map", [](TrackBuildRequestRecord& r, float) { r.startX = -1.0f; }},
        {"pointer off the map", [](TrackBuildRequestRecord& r, float) { r.pointerY = 40.0f; }},
        {"pointer no number", [](TrackBuildRequestRecord& r, float n) { r.pointerX = n; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackBuildRequestRecord r = Valid();
        c.damage(r, nan);
        EXPECT_NE(CheckTrackBuildRequest(r, gptGameMap->GetCellsX(), gptGameMap->GetCellsY()), nullptr);
        // Comparing the whole list of pieces also catches a request that is refused after some
        // track was laid.
        const std::vector<int32_t> before = AllPieces();
        EXPECT_EQ(Db().ApplyBuildRequest(r), -1);
        EXPECT_EQ(AllPieces(), before);
    }
}

TEST_F(TrackBuildRequestTest, AStartPieceThatNamesNoLivePieceIsTakenAsMissing)
{
    for (int32_t startPiece : {-1, 123456, -77}) {
        SCOPED_TRACE(startPiece);
        TrackBuildRequestRecord r = Valid();
        r.startPiece = startPiece;
        // Runs of earlier cases stay on the map, so the row follows the number of pieces: none
        // gives row 3, 15 give row 4, and no count goes past row 9.
        r.startY = r.pointerY = 3.0f + float(AllPieces().size() % 7);
        const std::vector<int32_t> before = AllPieces();
        EXPECT_EQ(Db().ApplyBuildRequest(r), 1);
        const std::vector<int32_t> laid = NewSince(before);
        ASSERT_GT(laid.size(), 10u);
        for (int32_t id : laid)
            EXPECT_EQ(+P(id).buildState, kTrackCommitted) << id;
    }
}

TEST_F(TrackBuildRequestTest, TheMessageBodyMustHoldExactlyOneRequest)
{
    const TrackBuildRequestRecord r = Valid();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&r);
    TrackBuildRequestRecord out = {};
    EXPECT_TRUE(DecodeTrackBuildRequest(bytes, sizeof r, out));
    EXPECT_EQ(std::memcmp(&out, &r, sizeof r), 0);
    EXPECT_FALSE(DecodeTrackBuildRequest(bytes, sizeof r - 1, out));
    EXPECT_FALSE(DecodeTrackBuildRequest(nullptr, sizeof r, out));
}

// ---- Height smoothing.

class TrackSmoothingTest : public TrackStructuresTest {
protected:
    // A hump of 20 over cells 14..16 of every row, on flat ground.
    void Hump()
    {
        for (int32_t x = 0; x <= gptGameMap->GetCellsX(); ++x)
            for (int32_t y = 0; y <= gptGameMap->GetCellsY(); ++y)
                gptGameMap->SetVertexHeight(x, y, x >= 14 && x <= 16 ? 20.0f : 0.0f, 0);
    }
    // Four heights per piece in the order of the ids, so corner k of piece n is at n * 4 + k; the
    // test of older track counts on this.
    std::vector<float> Heights(const std::vector<int32_t>& ids)
    {
        std::vector<float> h;
        for (int32_t id : ids)
            for (const float(&c)[3] : P(id).section.corners)
                h.push_back(c[1]);
        return h;
    }
    // A corner holds x, height and z in that order, and z is the y of the map.
    float GroundUnder(const float (&c)[3]) { return TrackPiece::GetTerrain()->GetHeightAt(c[0], c[2]); }
};

TEST_F(TrackSmoothingTest, ARunOverAHumpClearsTheGroundEverywhere)
{
    Hump();
    const std::vector<int32_t> laid = Build({8.0f, 8.0f}, {24.0f, 8.0f});
    ASSERT_GT(laid.size(), 30u);
    bool moved = false;
    for (int32_t id : laid)
        for (const float(&c)[3] : P(id).section.corners) {
            // Every corner must lie at least 1.5 above the ground; 0.01 allows for rounding.
            EXPECT_GE(c[1], GroundUnder(c) + 1.5f - 0.01f) << id;
            // A run that merely followed the ground would lie kClearance above it everywhere. One
            // corner more than 0.5 off that shows that heights were really adjusted.
            moved = moved || std::fabs(c[1] - (GroundUnder(c) + TrackGeometry::kClearance)) > 0.5f;
        }
    EXPECT_TRUE(moved);
}

TEST_F(TrackSmoothingTest, AChainOfTwoPiecesIsSmoothedAndASinglePieceIsNot)
{
    Hump();
    for (size_t count : {1u, 2u}) {
        SCOPED_TRACE(count);
        // Both positions grow with count, so the second row does not lie on the first, which is
        // still on the map.
        const std::vector<int32_t> row =
            Row(15.0f + 0.2f * float(count), 20.0f + float(count), std::vector<int32_t>(count, kTrackStyleSingle),
                kTrackLaid);
        const std::vector<float> before = Heights(row);
        Db().SmoothChainHeights(row.front(), 1, false, false);
        EXPECT_EQ(Heights(row) != before, count == 2);
    }
}

TEST_F(TrackSmoothingTest, OlderTrackMovesLessAndNotAtAllFromTheEleventhPiece)
{
    Hump();
    // Ends at x = 13, just short of the hump, and is committed so that it is older track by the
    // time the new run is smoothed.
    const std::vector<int32_t> old = Build({3.0f, 8.0f}, {13.0f, 8.0f});
    Db().CommitBuildAction();
    ASSERT_GT(old.size(), 20u);
    // The old run from the end the new one joins, outward.
    const int32_t joined = P(old.front()).GetCenterX() > P(old.back()).GetCenterX() ? old.front() : old.back();
    // The index in chain is the distance in pieces from the joint, whichever way the old run was
    // laid.
    const std::vector<int32_t> chain = ChainFrom(joined);
    ASSERT_EQ(chain.size(), old.size());
    const std::vector<float> before = Heights(chain);
    Build({13.0f, 8.0f}, {24.0f, 8.0f}, false, joined);
    const std::vector<float> after = Heights(chain);
    float change = 0.0f;
    for (size_t n = 0; n < chain.size(); ++n) {
        float largest = 0.0f;
        for (size_t k = 0; k < 4; ++k)
            largest = std::fmax(largest, std::fabs(after[n * 4 + k] - before[n * 4 + k]));
        // The joined piece has index 0. Pieces 1 to 10 may each move no further than the one
        // before, with 1e-4 for rounding; from 11 on the heights must be exactly what they were.
        if (n >= 11) {
            EXPECT_EQ(largest, 0.0f) << n;
        } else if (n > 0) {
            EXPECT_LE(largest, change + 1e-4f) << n;
        }
        change = largest;
    }
}

TEST_F(TrackSmoothingTest, NothingIsSmoothedWhileAComputerPlayerTriesTrack)
{
    Hump();
    const std::vector<int32_t> row = Row(14.5f, 20.0f, std::vector<int32_t>(6, kTrackStyleSingle), kTrackLaid);
    const std::vector<float> before = Heights(row);
    Db().laying.computerLaying = 1;
    Db().SmoothChainHeights(row.front(), 1, false, true);
    EXPECT_EQ(Heights(row), before);
    // The same call on the same row now does move it, so the first result came from the flag and
    // not from a row that needs no smoothing.
    Db().laying.computerLaying = 0;
    Db().SmoothChainHeights(row.front(), 1, false, true);
    EXPECT_NE(Heights(row), before);
}

TEST_F(TrackStructuresTest, AGameWithEveryStructureSavesLoadsAndSavesAgainTheSame)
{
    SetYear(1930);
    // The valley takes rows 0 to 4 and the hill 5 to 9, so the runs on rows 2 and 7 give a bridge
    // and a tunnel in one game.
    Shape(Terrain::Valley, 0, 4);
    Shape(Terrain::Hill, 5, 9);
    const std::vector<int32_t> bridge = Build({5.0f, 2.0f}, {27.0f, 2.0f});
    const std::vector<int32_t> tunnel = Build({5.0f, 7.0f}, {27.0f, 7.0f});
    Build({3.0f, 17.0f}, {30.0f, 17.0f});
    Db().CommitBuildAction();
    const std::vector<int32_t> over = Build({17.5f, 13.0f}, {17.5f, 30.0f});
    Db().CommitBuildAction();
    // If a structure were missing, the two saves could agree without having tested it.
    ASSERT_GT(CountKind(bridge, kTrackBridge), 0);
    ASSERT_GT(CountKind(tunnel, kTrackTunnel), 0);
    ASSERT_GT(CountKind(over, kTrackOverpass), 0);
    // Concrete from 1920.
    for (int32_t id : tunnel)
        if (P(id).structureKind == kTrackTunnel) {
            EXPECT_EQ(P(id).tunnelType, TrackStructures::kTunnelConcrete) << id;
        }

    const std::vector<uint8_t> first = SavedTrackBlock();
    const int32_t slot = OpenMemoryStream("track.bin", first.data(), int32_t(first.size()));
    ASSERT_GE(slot, 0);
    EXPECT_GT(Db().Load(slot, 9525), 0);
    CloseStream(slot);
    // A saved value that Load dropped or altered would show as a difference in the second block.
    EXPECT_EQ(SavedTrackBlock(), first);
}
