// A track piece: its cost by structure, style, site, electrification, price level and the upgrade
// rule; its corners per angle and its heading; occupancy; tints; traffic.
#include "Rail/TrackPiece.h"

#include "Economy/CompanyDB.h"
#include "World/WorldMap.h"

#include "TrackTestWorld.h"

#include <cmath>
#include <cstring>

namespace {

// Lays single pieces on the test map, changes one property at a time and reads back prices,
// corners, occupants, colours and tallies. The table-driven tests remove their piece at the end of
// a row so that the next one starts on a free spot. Session settings, options and map changes
// outlast a piece, so tests set them anew or put them back. Positions are given in map units,
// while a section stores its corners in world units, 92 to one map unit.
class TrackPieceTest : public TrackTestWorld {};

// One priced piece. For bridge and tunnel, 255 means no type; level is the price level, where 2
// leaves the price alone, 0 takes it to 80 percent and 4 to 120 percent.
struct CostCase {
    const char* what;
    int32_t style;
    int32_t kind;
    uint8_t bridge;
    uint8_t tunnel;
    bool electrified;
    int32_t trees;
    int32_t level;
    // Fractions are cut off only at the end: an electrified double costs 1666 + 999.6 = 2665.6, so
    // 2665, and the dearest double 1666 * 1.2 = 1999.2, so 1999. A tree adds 250, after the
    // double-track factor but before electrification and level: (1000 + 250 + 600) * 1.2 = 2220.
    int32_t expected;
};

// The flat test map: a piece rests 3 units above the ground, so plain track has no grade or
// elevation term.
const CostCase kCostCases[] = {
    {"plain single", 1, 0, 255, 255, false, 0, 2, 1000},
    {"plain double", 4, 0, 255, 255, false, 0, 2, 1666},
    {"plain transition", 2, 0, 255, 255, false, 0, 2, 1666},
    {"electrified single adds 600", 1, 0, 255, 255, true, 0, 2, 1600},
    {"electrified double adds 999.6", 4, 0, 255, 255, true, 0, 2, 2665},
    {"cheapest price level", 1, 0, 255, 255, false, 0, 0, 800},
    {"dearest price level", 4, 0, 255, 255, false, 0, 4, 1999},
    {"bridge without a type", 1, 1, 255, 255, false, 0, 2, 1000},
    {"bridge type 0", 1, 1, 0, 255, false, 0, 2, 10000},
    {"bridge type 3", 1, 1, 3, 255, false, 0, 2, 5000},
    {"double bridge type 1", 4, 1, 1, 255, false, 0, 2, 24990},
    {"tunnel with a type", 1, 2, 255, 0, false, 0, 2, 25000},
    {"tunnel without a type", 1, 2, 255, 255, false, 0, 2, 1000},
    {"overpass", 1, 3, 255, 255, false, 0, 2, 5000},
    {"ramp landing priced as plain", 1, 12, 255, 255, false, 0, 2, 1000},
    {"kind 10 costs nothing", 1, 10, 255, 255, false, 0, 2, 0},
    {"kind 5 is a flat 1000", 1, 5, 255, 255, false, 0, 2, 1000},
    {"kind 20 is class 5", 4, 20, 255, 255, false, 0, 2, 1666},
    {"two trees on the cell add 500", 1, 0, 255, 255, false, 2, 2, 1500},
    {"trees after the double-track rule", 4, 0, 255, 255, false, 3, 2, 1666 + 750},
    {"trees before electrification and the level", 1, 0, 255, 255, true, 1, 4, int32_t((1250 + 600) * 1.2)},
    {"trees on a bridge", 1, 1, 0, 255, false, 2, 2, 10500},
    {"trees even on a piece that costs nothing", 1, 10, 255, 255, false, 4, 2, 1000},
};

TEST_F(TrackPieceTest, CostByStructureStyleSiteAndLevel)
{
    for (const CostCase& c : kCostCases) {
        const int32_t id = Lay(10.5f, 10.5f, c.style);
        TrackPiece& piece = P(id);
        piece.structureKind = c.kind;
        piece.bridgeType = c.bridge;
        piece.tunnelType = c.tunnel;
        if (c.electrified)
            piece.SetStyle(c.style, 1, false, false);
        // Cell (10, 10) is the one under the piece at (10.5, 10.5).
        gptGameMap->AddTrees(10, 10, 0, c.trees);
        // The map must have taken the full number of trees, or the expected price would rest on a
        // wrong count.
        ASSERT_EQ(gptGameMap->GetTreeCount(10, 10), c.trees) << c.what;
        fixture.Session().trackPriceLevel = c.level;
        EXPECT_EQ(piece.GetCost(0, true), c.expected) << c.what;
        EXPECT_EQ(piece.GetCostFor(0), c.expected) << c.what << " (a piece new in the action)";
        // Trees belong to the map and would outlive the piece, adding to the price of the next
        // row.
        gptGameMap->RemoveTrees(10, 10, c.trees);
        Db().RemovePiece(id, 1);
    }
}

// Heights of a piece's two ends above the ground: the elevation term counts what lies above the
// clearance of 3, the grade term the fall from corner 0 to corner 2.
TEST_F(TrackPieceTest, CostOfRaisedAndGradedTrack)
{
    // One unit above the clearance adds 100, but ten add 1584, so the elevation term grows faster
    // than the height. Double track multiplies the sum: 2584 * 1.666 = 4304.9, cut to 4304.
    struct {
        const char* what;
        float end0, end1;
        int32_t style;
        int32_t expected;
    } const cases[] = {
        {"at the clearance", 3.0f, 3.0f, 1, 1000},
        {"below the clearance counts nothing", 2.0f, 2.0f, 1, 1000},
        {"one unit above it", 4.0f, 4.0f, 1, 1100},
        {"ten units above it", 13.0f, 13.0f, 1, 2584},
        {"raised double track", 13.0f, 13.0f, 4, 4304},
        {"falling by 20", 23.0f, 3.0f, 1, 12225},
        {"rising by 20 costs the same", 3.0f, 23.0f, 1, 12225},
    };
    for (const auto& c : cases) {
        const int32_t id = Lay(14.5f, 14.5f, c.style);
        TrackPiece& piece = P(id);
        const float ground = gptGameMap->GetHeightAt(piece.section.centerX, piece.section.centerZ);
        // Works on a copy with the x and z values kept, so that only the heights change. Corners 0
        // and 1 form one end, 2 and 3 the other.
        float corners[4][3];
        std::memcpy(corners, piece.section.corners, sizeof corners);
        corners[0][1] = corners[1][1] = ground + c.end0;
        corners[2][1] = corners[3][1] = ground + c.end1;
        piece.SetCorners(corners, false, true, false);
        EXPECT_EQ(piece.GetCost(0, true), c.expected) << c.what;
        Db().RemovePiece(id, 1);
    }
}

// The two "before" fields describe the piece as it stood ahead of the action, the other two as it
// is now.
struct UpgradeCase {
    const char* what;
    uint8_t styleBefore;
    bool electrifiedBefore;
    int32_t style;
    bool electrified;
    int32_t expected;
};

// A piece changed in the action pays 1.5 times the rise in price, cut to a whole number: single to
// electrified double is 1.5 * (2665 - 1000) = 2497.5, so 2497. Where nothing rose, or the piece is
// new in the action, the full price applies.
TEST_F(TrackPieceTest, ChangedPiecesPayOneAndAHalfTimesTheDifference)
{
    const UpgradeCase cases[] = {
        {"single to double", 1, false, 4, false, int32_t(1.5 * (1666 - 1000))},
        {"single electrified", 1, false, 1, true, int32_t(1.5 * (1600 - 1000))},
        {"double electrified", 4, false, 4, true, int32_t(1.5 * (2665 - 1666))},
        {"both at once", 1, false, 4, true, int32_t(1.5 * (2665 - 1000))},
        {"already electrified: full price", 4, true, 4, true, 2665},
        {"new in the action: full price", kTrackStyleNew, false, 4, false, 1666},
        {"transition before: unchanged, full price", 2, false, 2, false, 1666},
    };
    for (const UpgradeCase& c : cases) {
        const int32_t id = Lay(8.5f, 8.5f, c.style);
        TrackPiece& piece = P(id);
        if (c.electrified)
            piece.SetStyle(c.style, 1, false, false);
        // Written after Lay and SetStyle, so whatever those left in the two fields has no effect
        // on the row. The flags are replaced as a whole, not merged.
        piece.styleBefore = c.styleBefore;
        piece.stateFlags = c.electrifiedBefore ? TrackPiece::kStateElectrifiedBefore : 0;
        EXPECT_EQ(piece.GetCostFor(0), c.expected) << c.what;
        Db().RemovePiece(id, 1);
    }
}

TEST_F(TrackPieceTest, CostTakesTheTrackModifiersAndTheCompanyFactor)
{
    const int32_t id = Lay(6.5f, 6.5f);
    // Modifiers are percentages on top: 50 turns 1000 into 1500.
    fixture.Session().block.modifiers[61] = 50;
    EXPECT_EQ(+P(id).GetCost(0, true), 1500);
    fixture.Session().block.modifiers[61] = 0;
    // This one works only on what an overpass costs beyond plain track. Unmodified that is 5000 -
    // 1000 = 4000; plus 100 percent makes 8000, and the base of 1000 stays.
    fixture.Session().block.modifiers[64] = 100;
    P(id).structureKind = 3;
    EXPECT_EQ(+P(id).GetCost(0, true), 1000 + 8000);
    P(id).structureKind = 0;
    fixture.Session().block.modifiers[64] = 0;

    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    // The factor is read from the company instead of being written as a number, so the test holds
    // whatever factor a newly founded company has.
    const double factor = FindCompany(company)->GetBuildCostFactor();
    EXPECT_EQ(+P(id).GetCost(company, true), int32_t(1000 * factor));
    EXPECT_EQ(+P(id).GetCost(9999, true), 1000) << "an unknown company prices the piece without a company";
    // The company's percentage applies before its factor: 1000 plus 100 percent is 2000, then
    // times the factor.
    FindCompany(company)->modifiers[61] = 100;
    EXPECT_EQ(+P(id).GetCost(company, true), int32_t(2000 * factor)) << "the company's own modifier";
    EXPECT_EQ(+P(id).GetCost(0, true), 1000) << "without the company its modifier does not count";
}

// The corners lie 0.181 map units from the centre along both axes. Turning the piece moves the
// numbering round the square, so corner 0 goes from (x - r, y - r) to (x - r, y + r) after a
// quarter turn, while the centre stays put.
TEST_F(TrackPieceTest, CornersFollowTheAngle)
{
    constexpr float r = 0.181f, x = 12.0f, y = 7.0f;
    struct {
        float angle;
        float corners[4][2];
    } const cases[] = {
        {0.0f, {{x - r, y - r}, {x - r, y + r}, {x + r, y + r}, {x + r, y - r}}},
        {1.5707964f, {{x - r, y + r}, {x + r, y + r}, {x + r, y - r}, {x - r, y - r}}},
        {3.1415927f, {{x + r, y + r}, {x + r, y - r}, {x - r, y - r}, {x - r, y + r}}},
    };
    for (const auto& c : cases) {
        const int32_t id = Lay(x, y, 1, kTrackCommitted, 0, c.angle);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(+P(id).section.corners[i][0] / 92.0f, c.corners[i][0], 1e-4f) << c.angle << " corner " << i;
            // Index 2 of a corner is the map's y; index 1 is the height, which this test leaves
            // aside.
            EXPECT_NEAR(+P(id).section.corners[i][2] / 92.0f, c.corners[i][1], 1e-4f) << c.angle << " corner " << i;
        }
        EXPECT_NEAR(+P(id).GetCenterX(), x, 1e-4f);
        EXPECT_NEAR(+P(id).GetCenterY(), y, 1e-4f);
        Db().RemovePiece(id, 1);
    }
}

// The two candidate constants differ by about 0.0002, so the tolerance of 2e-6 is needed to tell
// them apart. The heading without the flag is the same value less half a turn.
TEST_F(TrackPieceTest, MovingNegatesTheAngleAndHeadingUsesItsOwnConstant)
{
    const int32_t id = Lay(12.0f, 7.0f);
    // 6.283 - pi / 2, not 3 pi / 2.
    EXPECT_NEAR(+P(id).GetHeading(true), 6.283f - 1.5707964f, 2e-6f);
    EXPECT_NEAR(+P(id).GetHeading(false), 6.283f - 1.5707964f - 3.1415927f, 2e-6f);
    P(id).MoveTo(12.0f, 7.0f, 1.5707964f);
    float expected[4][2];
    TrackPiece::SquareCorners(12.0f, 7.0f, -1.5707964f, expected);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(+P(id).section.corners[i][0] / 92.0f, expected[i][0], 1e-4f) << i;
    // A literal value that does not depend on SquareCorners: with the angle taken as given, corner
    // 0 would lie at 7.181 instead of 6.819.
    EXPECT_NEAR(+P(id).section.corners[0][2] / 92.0f, 7.0f - 0.181f, 1e-4f);
}

// The ground climbs with y, so the two corners of an end stand over different heights. Both get
// the higher one plus the clearance of 3, which keeps the track level across and out of the
// ground.
TEST_F(TrackPieceTest, RefitLevelsEachEndAtItsHigherCorner)
{
    const int32_t id = Lay(5.0f, 5.0f);
    // Vertices 4 to 6 surround the piece at (5, 5), so its four corners rest on the slope.
    for (int32_t vx = 4; vx <= 6; ++vx)
        for (int32_t vy = 4; vy <= 6; ++vy)
            gptGameMap->SetVertexHeight(vx, vy, float(vy * 10), 0);
    P(id).RefitToGround(false);
    const float(&c)[4][3] = P(id).section.corners;
    EXPECT_FLOAT_EQ(c[0][1], c[1][1]);
    EXPECT_FLOAT_EQ(c[2][1], c[3][1]);
    const float higher = std::max(gptGameMap->GetHeightAt(c[0][0], c[0][2]), gptGameMap->GetHeightAt(c[1][0], c[1][2]));
    EXPECT_FLOAT_EQ(c[0][1], higher + 3.0f);
}

// The flag selects the second track, but single track ignores it, so an occupant set with false is
// found with true. A release must match both occupant and value: 4 holds 40, so 99 frees nothing.
// The pair -1, -1 clears both tracks.
TEST_F(TrackPieceTest, OccupancyChoosesTheTrackByStyle)
{
    const int32_t single = Lay(5.0f, 5.0f, kTrackStyleSingle);
    const int32_t doubled = Lay(7.0f, 5.0f, kTrackStyleDouble);
    P(single).SetOccupant(3, 30, false);
    EXPECT_EQ(+P(single).GetOccupant(true), 3) << "single track has the first track only";
    P(doubled).SetOccupant(4, 40, false);
    P(doubled).SetOccupant(5, 50, true);
    EXPECT_EQ(+P(doubled).GetOccupant(false), 4);
    EXPECT_EQ(+P(doubled).GetOccupantValue(true), 50);
    P(doubled).ReleaseOccupant(4, 99);
    EXPECT_EQ(+P(doubled).GetOccupant(false), 4) << "another value keeps the track";
    P(doubled).ReleaseOccupant(-1, -1);
    EXPECT_EQ(+P(doubled).GetOccupant(false), -1);
    EXPECT_EQ(+P(doubled).GetOccupant(true), -1);
}

// A pass adds 1 to a single or transition piece and 0.5 to a double one, whose load is shared by
// two tracks. The decay keeps 97 percent.
TEST_F(TrackPieceTest, TrafficAndItsMonthlyDecay)
{
    const int32_t ids[3] = {Lay(5.0f, 5.0f, 1), Lay(6.0f, 5.0f, 2), Lay(7.0f, 5.0f, 4)};
    for (int32_t id : ids)
        P(id).AddTraffic();
    EXPECT_FLOAT_EQ(+P(ids[0]).traffic, 1.0f);
    EXPECT_FLOAT_EQ(+P(ids[1]).traffic, 1.0f) << "a transition counts whole";
    EXPECT_FLOAT_EQ(+P(ids[2]).traffic, 0.5f);
    Db().DecayUsage();
    EXPECT_FLOAT_EQ(+P(ids[0]).traffic, 0.97f);
}

// The top byte of a colour is its opacity: 0x707F7F7F is the neutral grey of 0xFF7F7F7F made
// translucent. Changing an option does not recolour a piece, so UpdateTint follows the changes,
// and the options carry over from one step to the next.
TEST_F(TrackPieceTest, TintsByStateOwnerAndSelection)
{
    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    fixture.Session().block.currentCompany = company;
    const int32_t own = Lay(5.0f, 5.0f, kTrackStyleDouble, kTrackCommitted, company);
    const int32_t other = Lay(7.0f, 5.0f, kTrackStyleSingle, kTrackCommitted, 0);
    const int32_t laid = Lay(9.0f, 5.0f, kTrackStyleSingle, kTrackLaid, company);
    fixture.SetOption(591, 0);
    P(own).UpdateTint();
    EXPECT_EQ(+P(own).section.color, 0xFF7F7F7Fu) << "ownership colouring off: neutral";
    P(laid).UpdateTint();
    EXPECT_EQ(+P(laid).section.color, 0xFF7F7F7Fu) << "the open action drawn opaque";
    fixture.SetOption(40, 1);
    P(laid).UpdateTint();
    P(own).UpdateTint();
    EXPECT_EQ(+P(laid).section.color, 0x707F7F7Fu) << "the open action drawn translucent";
    EXPECT_EQ(+P(own).section.color, 0xFF7F7F7Fu) << "committed track stays opaque";
    fixture.SetOption(40, 0);
    fixture.SetOption(591, 2);
    P(own).UpdateTint();
    P(other).UpdateTint();
    EXPECT_EQ(+P(own).section.color, 0xFF202888u);
    EXPECT_EQ(+P(other).section.color, 0xFFDF6F6Fu);
    // Option 591 is still 2 here, so the changed colour shows that the travelled highlight wins
    // over ownership.
    P(other).SetTravelledMark(true);
    fixture.Session().highlightTravelledTrack = 1;
    P(other).UpdateTint();
    EXPECT_EQ(+P(other).section.color, 0xFF5F5FFFu);
    EXPECT_EQ(Db().CountTravelledPieces(), 1);
    // Selecting recolours at once, without UpdateTint. The mask drops the opacity byte and
    // compares the red alone.
    P(own).SetSelected(1);
    EXPECT_EQ(+P(own).section.color & 0xFFFFFFu, 0xFF0000u);
    EXPECT_TRUE(P(own).IsSelected());
}

// Provisional and laid pieces are not counted. Committing twice must count once, a style change on
// committed track moves the piece from one tally to the other, and removal takes it out of both
// the style and the electrified tally.
TEST_F(TrackPieceTest, TalliesChangeOnlyIntoAndOutOfCommitted)
{
    const int32_t id = Lay(5.0f, 5.0f, kTrackStyleDouble, kTrackProvisional);
    EXPECT_EQ(Db().countDouble, 0);
    P(id).SetBuildState(kTrackLaid);
    EXPECT_EQ(Db().countDouble, 0);
    P(id).SetBuildState(kTrackCommitted);
    P(id).SetBuildState(kTrackCommitted);
    EXPECT_EQ(Db().countDouble, 1);
    P(id).SetStyle(kTrackStyleSingle, 1, false, false);
    EXPECT_EQ(Db().countDouble, 0);
    EXPECT_EQ(Db().countSingle, 1);
    EXPECT_EQ(Db().countElectrified, 1);
    Db().RemovePiece(id, 1);
    EXPECT_EQ(Db().countSingle, 0);
    EXPECT_EQ(Db().countElectrified, 0);
}

} // namespace
