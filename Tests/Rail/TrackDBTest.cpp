// The track database: add bounds, the cell index with its nearest-piece searches, deferred
// rebuilds, and the saved block (round trip, the kept objects, damaged blocks refused).
#include "Rail/TrackDB.h"

#include "Engine/Core/FileStream.h"
#include "World/WorldMap.h"

#include "TrackTestWorld.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Adds saving, loading and searching of whole blocks to the shared track world. A test that loads
// into a second TrackDB points gpdTrackDB at it for the load and the clean-up, then puts the live
// database back.
class TrackDBTest : public TrackTestWorld {
protected:
    // Saves into a memory stream and returns what was written. The block's layout is what the byte
    // offsets further down refer to.
    std::vector<uint8_t> SaveBlock(TrackDB& db)
    {
        const int32_t slot = OpenStream("data\\track.bin", kStreamWriteMemory, 1 << 16, 0);
        EXPECT_GE(slot, 0);
        db.Save(slot);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(TakeWrittenBytes(slot, bytes));
        return bytes;
    }
    // Returns what Load returns: the number of bytes read, or -1 for a refused block. The version
    // selects the layout, and 9524 and below lack the special index byte. The stream is closed
    // after a refusal too.
    int32_t LoadBlock(TrackDB& db, const std::vector<uint8_t>& bytes, int32_t version = 9525)
    {
        const int32_t slot = OpenMemoryStream("track.bin", bytes.data(), int32_t(bytes.size()));
        EXPECT_GE(slot, 0);
        const int32_t result = db.Load(slot, version);
        CloseStream(slot);
        return result;
    }
    // Where the piece's image stands in a saved block: found by its id and corners.
    static size_t ImageOffset(const std::vector<uint8_t>& block, const TrackPiece& piece)
    {
        // The scan moves byte by byte, since records need not start at a multiple of four. An id
        // alone could match by chance, so the 48 bytes of corners (4 corners of 3 floats) must
        // agree as well. The piece must not have moved since the block was saved, or nothing is
        // found.
        for (size_t at = 0; at + TrackDB::kRecordSize <= block.size(); ++at) {
            int32_t stored = 0;
            std::memcpy(&stored, &block[at + offsetof(TrackPiece, id)], 4);
            if (stored == piece.id && std::memcmp(&block[at + 20], piece.section.corners, 48) == 0)
                return at;
        }
        return std::string::npos;
    }
};

struct BoundsCase {
    float x, y;
    bool accepted;
};

TEST_F(TrackDBTest, AddPieceKeepsAHalfPieceFromTheEdge)
{
    // The limit lies between 0.18 and 0.182 from an edge. It is tried at both ends of x and at the
    // low end of y.
    const float w = float(Db().GetCellsX());
    const BoundsCase cases[] = {
        {0.182f, 5.0f, true}, {0.18f, 5.0f, false}, {5.0f, 0.18f, false},
        {w - 0.182f, 5.0f, true}, {w - 0.18f, 5.0f, false},
    };
    for (const BoundsCase& c : cases) {
        // An accepted piece is removed at once, so each case meets an empty map.
        const int32_t id = Lay(c.x, c.y);
        EXPECT_EQ(id != -1, c.accepted) << c.x << ", " << c.y;
        if (id != -1)
            Db().RemovePiece(id, 1);
    }
    const float w1 = float(Db().GetCellsX()), h1 = float(Db().GetCellsY());
    // Four corners given directly follow another rule than a centre: they may lie on the edge,
    // without the half-piece margin. One corner 0.1 beyond it is enough to refuse the whole piece.
    const float onEdge[4][2] = {{w1 - 0.2f, 2.0f}, {w1 - 0.2f, 2.4f}, {w1, 2.4f}, {w1, 2.0f}};
    const float outside[4][2] = {{w1 - 0.2f, 2.0f}, {w1 - 0.2f, 2.4f}, {w1 + 0.1f, 2.4f}, {w1, 2.0f}};
    EXPECT_EQ(Db().AddPieceCorners(outside, kTrackCommitted, 0, 1), -1);
    // Corners on the far edge are taken, and a centre past the last column indexes no cell.
    const float pastEdge[4][2] = {{w1, 2.0f}, {w1, 2.4f}, {w1, 2.4f}, {w1, 2.0f}};
    // With W columns the cells run from 0 to W - 1, and a centre at x = W falls into none of them.
    // The piece still gets an id but stays out of the cell index.
    const int32_t edge = Db().AddPieceCorners(pastEdge, kTrackCommitted, 0, 1);
    ASSERT_NE(edge, -1);
    EXPECT_FALSE(Db().GetSection(edge)->indexed);
    EXPECT_NE(Db().AddPieceCorners(onEdge, kTrackCommitted, 0, 1), -1);
    (void)h1;
}

TEST_F(TrackDBTest, FindPieceNearShrinksItsRadius)
{
    // The first and third pieces share cell (5, 5), and the second lies in cell (7, 5). This lets
    // the cases tell a search of the point's own cell from one that reaches into neighbours.
    const int32_t a = Lay(5.5f, 5.5f);
    const int32_t b = Lay(7.2f, 5.5f);
    const int32_t c = Lay(5.2f, 5.4f);
    struct {
        const char* what;
        float x, y, radius;
        int32_t excluded;
        int32_t expected;
    } const cases[] = {
        {"the nearest of the own cell", 5.45f, 5.5f, 3.0f, -1, a},
        {"radius 0 still finds the own cell's nearest", 5.25f, 5.45f, 0.0f, -1, c},
        {"a neighbouring cell within the radius", 6.9f, 5.5f, 1.0f, -1, b},
        {"outside the radius", 9.5f, 9.5f, 1.0f, -1, -1},
        {"the excluded piece is skipped", 5.5f, 5.5f, 0.0f, a, c},
        {"a negative radius finds nothing", 5.5f, 5.5f, -1.0f, -1, -1},
    };
    // The call takes the excluded id before the radius, the other way round from the table. For
    // the point (5.45, 5.5) the distances are 0.05 to a and about 0.27 to c, so a wins; from (6.9,
    // 5.5) b is 0.3 away and a 1.4, beyond the radius of 1.
    for (const auto& k : cases)
        EXPECT_EQ(Db().FindPieceNear(k.x, k.y, k.excluded, k.radius, 0, 0, 0), k.expected) << k.what;
    Db().RemovePiece(a, 1);
    EXPECT_EQ(Db().FindPieceNear(5.45f, 5.5f, -1, 0.0f, 0, 0, 0), c) << "a removed piece is gone from its cell";
    // The search starts on the excluded piece itself with the last flag set. The piece b is 2.0
    // away, inside the radius of 5, and must still be found.
    EXPECT_EQ(Db().FindPieceNear(5.2f, 5.4f, c, 5.0f, 0, 0, 1), b) << "skipping near the excluded leaves far pieces";
}

TEST_F(TrackDBTest, PreferOpenEndsWeighsTheJoinedEnds)
{
    // The middle piece of the row is joined at both ends and lies 0.1 from the searched point,
    // while the loose piece lies 0.3 away. Plain distance picks the joined one; with the flag set,
    // its taken ends outweigh the shorter way.
    const std::vector<int32_t> row = Row(10.2f, 10.5f, {1, 1, 1});
    const int32_t loose = Lay(10.2f + kStep, 10.9f);
    EXPECT_EQ(Db().FindPieceNear(10.2f + kStep, 10.6f, -1, 2.0f, 0, 0, 0), row[1]);
    EXPECT_EQ(Db().FindPieceNear(10.2f + kStep, 10.6f, -1, 2.0f, 0, 1, 0), loose);
}

TEST_F(TrackDBTest, QuarterCellsAndAreasOfStructures)
{
    const int32_t a = Lay(8.5f, 8.5f);
    P(a).MarkWorldCells();
    // Quarter cells count four to a cell, so a centre at 8.5 falls into quarter cell 8.5 * 4 = 34.
    // Excluding the piece leaves that quarter cell empty.
    EXPECT_EQ(Db().FindPieceAtQuarterCell(34, 34, -1, -1, true), a);
    EXPECT_EQ(Db().FindPieceAtQuarterCell(34, 34, a, -1, true), -1);
    EXPECT_EQ(Db().FindPieceAtQuarterCell(4, 4, -1, -1, true), -1) << "a quarter cell without track";
    int32_t owner = -1, electrified = -1;
    EXPECT_TRUE(Db().GetCellTrackInfo(8, 8, owner, electrified));
    EXPECT_FALSE(Db().GetCellTrackInfo(40, 8, owner, electrified)) << "outside the map";
    // An area reaching past the map is accepted, and an ordinary piece does not count as a
    // structure.
    EXPECT_TRUE(Db().IsAreaFreeOfStructures(0, 0, 99, 99, false));
    // The same piece now counts as a ramp. It blocks its own cell unless the last argument is
    // true, and an area beginning at cell 9 does not touch it.
    P(a).structureKind = kTrackRampPiece;
    EXPECT_FALSE(Db().IsAreaFreeOfStructures(8, 8, 8, 8, false));
    EXPECT_TRUE(Db().IsAreaFreeOfStructures(8, 8, 8, 8, true));
    EXPECT_TRUE(Db().IsAreaFreeOfStructures(9, 9, 12, 12, false));
}

TEST_F(TrackDBTest, UnmarkingKeepsTheMarksOfASharedCell)
{
    // Both pieces cover quarter cell (34, 34), so its mark may go only with the second of them.
    const int32_t a = Lay(8.5f, 8.5f);
    const int32_t b = Lay(8.5f, 8.5f);
    P(a).MarkWorldCells();
    P(b).MarkWorldCells();
    EXPECT_TRUE(gptGameMap->IsSubCellBlocked(34, 34, WorldMap::kLayerB));
    Db().RemovePiece(a, 1);
    EXPECT_TRUE(gptGameMap->IsSubCellBlocked(34, 34, WorldMap::kLayerB)) << "the other piece marks it again";
    Db().RemovePiece(b, 1);
    EXPECT_FALSE(gptGameMap->IsSubCellBlocked(34, 34, WorldMap::kLayerB));
}

TEST_F(TrackDBTest, DeferredRebuildsOnlyWidenTheRectangle)
{
    const int32_t id = Lay(6.5f, 6.5f);
    const float before = P(id).section.corners[0][1];
    Db().SetDeferRebuild(true);
    // Raises the ground at the vertices around the piece's cell, so that a rebuild would visibly
    // change the corner heights.
    for (int32_t v = 5; v <= 8; ++v)
        for (int32_t w = 5; w <= 8; ++w)
            gptGameMap->SetVertexHeight(v, w, 40.0f, 0);
    // The arguments are the lowest and highest x, then the lowest and highest y, while the
    // rectangle stores both lows first. The two areas join to the lows min(6, 2) = 2 and min(5, 7)
    // = 5 and the highs max(7, 4) = 7 and max(9, 12) = 12.
    Db().RebuildArea(6, 7, 5, 9);
    Db().RebuildArea(2, 4, 7, 12);
    // The unary plus makes a temporary copy of the field, so the check macro binds its reference
    // to that copy and not to the field inside the record, whose members can stand at unaligned
    // offsets.
    EXPECT_FLOAT_EQ(+P(id).section.corners[0][1], before);
    EXPECT_EQ(Db().deferredRect[0], 2);
    EXPECT_EQ(Db().deferredRect[1], 5);
    EXPECT_EQ(Db().deferredRect[2], 7);
    EXPECT_EQ(Db().deferredRect[3], 12);
    Db().SetDeferRebuild(false);
    Db().RebuildArea(-3, 99, -3, 99);
    // The new height is 3 above the raised ground of 40, which shows that the rebuild did take
    // place once deferring was off.
    EXPECT_FLOAT_EQ(+P(id).section.corners[0][1], 43.0f) << "the rectangle is clamped to the map";
}

TEST_F(TrackDBTest, NetworkSavesLoadsAndSavesAgainByteIdentical)
{
    // A switch, a level crossing, caps and an electrified piece with its mast; three pieces in
    // the open build action. The third piece of the row becomes a transition turned with its end
    // 0 toward the double piece, so the crossing row passes between its centre and that
    // neighbour's.
    const std::vector<int32_t> row = Row(4.0f, 6.0f, {1, 1, 1, 4});
    // This piece lies exactly on the row's second one. The first piece's end is already taken by
    // then, so the join makes it the branch of a switch.
    const int32_t branch = Lay(4.0f + kStep, 6.0f);
    ASSERT_TRUE(Db().ConnectPieces(row[0], branch, true, true));
    std::vector<int32_t> across;
    for (int32_t n = 0; n < 3; ++n) {
        // The crossing row is turned a quarter and laid in the open build action, unlike the first
        // row. This difference explains the changed build state and tally after loading.
        across.push_back(Lay(4.0f + 2 * kStep + 0.08f, 5.95f - kStep + kStep * float(n), 1, kTrackLaid, 0, 1.5707964f));
        if (n > 0) {
            ASSERT_TRUE(Db().ConnectPieces(across[size_t(n) - 1], across[size_t(n)], true, true));
        }
    }
    ASSERT_EQ(+P(row[2]).style, kTrackStyleTransition);
    ASSERT_EQ(+P(row[2]).end0, row[3]);
    // One call on one of the two pieces has to record the partner on both.
    P(row[2]).FindCrossing(across[1], true);
    ASSERT_EQ(+P(row[2]).crossingPartner, across[1]);
    ASSERT_EQ(+P(across[1]).crossingPartner, row[2]);
    P(row[1]).Electrify(true, false, true);
    P(row[1]).traffic = 3.5f;
    const std::vector<uint8_t> first = SaveBlock(Db());

    TrackDB again(Db().GetCellsX(), Db().GetCellsY());
    TrackDB* live = gpdTrackDB;
    // The global pointer is switched before the load and stays switched while the copy is
    // inspected and rebuilt.
    gpdTrackDB = &again;
    EXPECT_EQ(LoadBlock(again, first), int32_t(first.size()));
    EXPECT_EQ(again.Count(), live->Count());
    EXPECT_EQ(+again.GetPiece(across[0])->buildState, kTrackCommitted) << "a laid piece is read as committed";
    // The live tally leaves out the three pieces of the open action. The loaded copy holds them as
    // committed, so its count is 3 higher.
    EXPECT_EQ(again.countSingle, live->countSingle + 3);
    EXPECT_NE(again.GetSection(row[1])->GetSpecial(), nullptr);
    EXPECT_EQ(+again.GetPiece(row[0])->branch, branch);
    EXPECT_EQ(+again.GetPiece(row[2])->crossingPartner, across[1]);
    EXPECT_EQ(+again.GetPiece(across[1])->crossingPartner, row[2]);
    // A search with radius 0 succeeds only through the cell index, so the load must have filled
    // it.
    EXPECT_EQ(again.FindPieceNear(4.0f, 6.0f, -1, 0.0f, 0, 0, 0), row[0]);
    EXPECT_EQ(again.GetSection(row[0])->AttachedCount(), 1) << "the open end's cap";
    for (int32_t n = 0; n < live->Count(); ++n) {
        const int32_t id = live->IdAt(n, 0);
        EXPECT_EQ(again.GetSection(id)->AttachedCount(), live->GetSection(id)->AttachedCount()) << id;
    }
    again.RebuildAllGeometry();
    // The laid pieces saved as committed now: the first block differs only there, so save the
    // reloaded network twice.
    const std::vector<uint8_t> second = SaveBlock(again);
    TrackDB third(Db().GetCellsX(), Db().GetCellsY());
    gpdTrackDB = &third;
    EXPECT_EQ(LoadBlock(third, second), int32_t(second.size()));
    EXPECT_EQ(SaveBlock(third), second);
    gpdTrackDB = live;
    // With the live database back in place, P reaches the original pieces. Committing the three
    // removes the one difference from the reloaded network, and the bytes must then agree.
    for (int32_t id : across)
        P(id).SetBuildState(kTrackCommitted);
    EXPECT_EQ(SaveBlock(Db()), second) << "the live network once committed saves the same bytes";
    // Each copy is cleared while the pointer names it, and the live database is back before the
    // copies go out of scope.
    gpdTrackDB = &again;
    again.ClearAll();
    gpdTrackDB = &third;
    third.ClearAll();
    gpdTrackDB = live;
}

TEST_F(TrackDBTest, ImagesHoldNoAddresses)
{
    const int32_t id = Lay(5.0f, 5.0f);
    P(id).Electrify(true, false, true);
    const std::vector<uint8_t> block = SaveBlock(Db());
    const size_t at = ImageOffset(block, P(id));
    ASSERT_NE(at, std::string::npos);
    // These words must be written as zero. An address would change from run to run, and equal
    // networks would no longer save equal bytes.
    for (size_t word : {size_t(0), size_t(4), size_t(8), size_t(580)}) {
        uint32_t value = 1;
        std::memcpy(&value, &block[at + word], 4);
        EXPECT_EQ(value, 0u) << "word at " << word;
    }
    // The piece has a mast, and the image records this as a plain 1, not as a pointer.
    uint32_t special = 0;
    std::memcpy(&special, &block[at + 584], 4);
    EXPECT_EQ(special, 1u);
}

// Edits of a saved one-piece block that damage it.
struct DamageCase {
    const char* what;
    // Receives a copy of the saved block and the offsets of the images of two joined pieces. The
    // entries capture nothing, so they convert to plain function pointers.
    void (*edit)(std::vector<uint8_t>& block, size_t first, size_t second);
};

// Copies the bytes because an offset such as 518 is not aligned for an integer.
void PutInt(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    std::memcpy(&b[at], &v, 4);
}

void PutFloat(std::vector<uint8_t>& b, size_t at, float v)
{
    std::memcpy(&b[at], &v, 4);
}

// The offsets count from the start of a piece's image and must follow any change of the record.
// Corners begin at 20 and take 12 bytes each; links stand at 518 and 526, the build state at 534,
// the style at 536 and the crossing partner at 595. Ids 77 and 40 do not exist in the block, and
// the one-sided case clears the second piece's link while the first still names it.
const DamageCase kDamage[] = {
    {"a centre off the map", [](std::vector<uint8_t>& b, size_t at, size_t) {
         // Offsets 20 and 44 are the first coordinates of corners 0 and 2, since 20 + 2 * 12 = 44.
         PutFloat(b, at + 20, 99999.0f);
         PutFloat(b, at + 44, 99999.0f);
     }},
    {"a corner that is not a number", [](std::vector<uint8_t>& b, size_t at, size_t) { PutFloat(b, at + 24, std::nanf("")); }},
    {"a link to a missing piece", [](std::vector<uint8_t>& b, size_t at, size_t) { PutInt(b, at + 518, 77); }},
    {"a one-sided link", [](std::vector<uint8_t>& b, size_t, size_t second) { PutInt(b, second + 518, -1); }},
    {"a link to itself", [](std::vector<uint8_t>& b, size_t at, size_t) { PutInt(b, at + 526, 1); }},
    {"an unknown style", [](std::vector<uint8_t>& b, size_t at, size_t) { b[at + 536] = 3; }},
    {"an unknown build state", [](std::vector<uint8_t>& b, size_t at, size_t) { b[at + 534] = 7; }},
    {"a crossing with a missing piece", [](std::vector<uint8_t>& b, size_t at, size_t) { PutInt(b, at + 595, 40); }},
    {"more objects than bytes", [](std::vector<uint8_t>& b, size_t, size_t) {
         // The first piece's object count follows the extras tag and the serial counter.
         const size_t tail = b.size() - 4;
         // Finds the first extras tag and overwrites the two count bytes, which follow four bytes
         // of tag and four of serial counter. The loop bound keeps both writes inside the block.
         for (size_t at = 0; at + 8 < tail; ++at) {
             int32_t tag = 0;
             std::memcpy(&tag, &b[at], 4);
             if (tag == 14502) {
                 b[at + 8] = 0xFF;
                 b[at + 9] = 0xFF;
                 return;
             }
         }
     }},
    {"cut short", [](std::vector<uint8_t>& b, size_t, size_t) { b.resize(b.size() - 3); }},
};

TEST_F(TrackDBTest, DamagedBlocksAreRefusedAndLeaveNoPiece)
{
    const std::vector<int32_t> row = Row(5.0f, 5.0f, {1, 1});
    const std::vector<uint8_t> good = SaveBlock(Db());
    // The offsets are taken once from the undamaged block; the edits work on copies, so they hold
    // for each case.
    const size_t at = ImageOffset(good, P(row[0]));
    const size_t second = ImageOffset(good, P(row[1]));
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    TrackDB* live = gpdTrackDB;
    for (const DamageCase& c : kDamage) {
        std::vector<uint8_t> block = good;
        c.edit(block, at, second);
        TrackDB loaded(live->GetCellsX(), live->GetCellsY());
        gpdTrackDB = &loaded;
        EXPECT_EQ(LoadBlock(loaded, block), -1) << c.what;
        // A refusal can come after pieces have been read, and those must be gone as well. This is
        // also why the copy needs no ClearAll here.
        EXPECT_EQ(loaded.Count(), 0) << c.what;
        gpdTrackDB = live;
    }
}

TEST_F(TrackDBTest, LoadingKeepsSixObjectsAndAValidSpecial)
{
    const int32_t id = Lay(5.0f, 5.0f);
    P(id).SetStyle(kTrackStyleSingle, 1, false, false);
    // Attaches two more objects than a load keeps and makes the last one, index 7, the special
    // object. The count of 8 below also shows that no earlier cap was left on the piece.
    for (int32_t n = 0; n < 8; ++n)
        P(id).AttachModel(kModelRoleBallastCap, "TrackCapST_Cap.3dv", 0.0f, 0.0f, 3.0f, 255, 255, false, n == 7);
    ASSERT_EQ(Db().GetSection(id)->AttachedCount(), 8);
    const std::vector<uint8_t> block = SaveBlock(Db());
    TrackDB* live = gpdTrackDB;
    struct {
        int32_t version;
        bool special;
    } const cases[] = {{9525, false}, {9524, true}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = block;
        if (c.version <= 9524) {
            // The older form has no special index byte: drop it (after the count).
            for (size_t at = 0; at + 8 < bytes.size(); ++at) {
                int32_t tag = 0;
                std::memcpy(&tag, &bytes[at], 4);
                if (tag == 14502) {
                    // The index byte follows four bytes of tag, four of serial counter and two of
                    // object count, hence offset 10. The block has one piece, so one byte is
                    // removed.
                    bytes.erase(bytes.begin() + std::ptrdiff_t(at + 10));
                    break;
                }
            }
        }
        TrackDB loaded(live->GetCellsX(), live->GetCellsY());
        gpdTrackDB = &loaded;
        // The surplus objects are dropped without refusing the block: the load succeeds and six
        // remain.
        EXPECT_GT(LoadBlock(loaded, bytes, c.version), 0) << c.version;
        EXPECT_EQ(loaded.GetSection(id)->AttachedCount(), 6) << c.version;
        EXPECT_EQ(loaded.GetSection(id)->GetSpecial() != nullptr, c.special)
            << c.version << ": index 7 names a dropped object; older saves take the last kept one";
        loaded.ClearAll();
        gpdTrackDB = live;
    }
}

} // namespace
