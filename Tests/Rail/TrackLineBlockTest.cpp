// The track lines' saved block: a network of lines read back byte for byte, the territories and
// owners of older saves refilled from the end pieces, and damaged blocks refused.
#include "Rail/TrackLineDB.h"

#include "Engine/Core/FileStream.h"
#include "World/WorldMap.h"

#include "TrackLineWorld.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Saves the line database to a byte block in memory, changes that block or the version it is read
// under, and loads it into the same database. Each test first lays track and makes lines, then
// saves, then loads through one helper that hands back the result of the load. A good block must
// give its own size in bytes, a refused one -1. Damage is placed by finding a line's raw bytes in
// the block and overwriting a field there.
class TrackLineBlockTest : public TrackLineWorld {
protected:
    std::vector<uint8_t> SaveBlock() { return SavedBlockOf(Lines(), "data\\lines.bin"); }
    // The default version lies above those the older-save test uses, so the stored territories and
    // owners stand. The stream is closed after a refused load too.
    int32_t LoadBlock(const std::vector<uint8_t>& bytes, int32_t version = 31000)
    {
        const int32_t slot = OpenMemoryStream("lines.bin", bytes.data(), int32_t(bytes.size()));
        EXPECT_GE(slot, 0);
        const int32_t result = Lines().Load(slot, version);
        CloseStream(slot);
        return result;
    }
    // Where the line's record stands in a saved block.
    static size_t RecordOffset(const std::vector<uint8_t>& block, const TrackLine& line)
    {
        // Compares raw memory, so the line must be unchanged since the save. Adding the record
        // size on the left keeps the test right for a block shorter than one record, where a
        // subtraction would wrap round.
        for (size_t at = 0; at + sizeof line <= block.size(); ++at)
            if (std::memcmp(&block[at], &line, sizeof line) == 0)
                return at;
        return std::string::npos;
    }
    // Writes four bytes with no bounds check: the field must be four bytes wide and lie wholly
    // inside the block.
    static void Put(std::vector<uint8_t>& block, size_t at, int32_t value) { std::memcpy(&block[at], &value, 4); }

    // A loop, a line split in two and a single piece off the map's other side.
    void MakeNetwork(int32_t company)
    {
        const std::vector<int32_t> loop = Polyline({{5, 5}, {8, 5}, {8, 8}, {5, 8}, {5, 5}}, 2);
        // Joining the last piece to the first closes the ring before the line is made from it.
        Join(loop.back(), loop.front());
        MakeLine(loop);
        const std::vector<int32_t> row = Path({2, 12}, {6, 12}, 8, company);
        MakeLine(row);
        Lines().SplitAt(row[3], 0);
        MakeLine({Edge({20, 20}, {20.5f, 20})});
    }
};

TEST_F(TrackLineBlockTest, ANetworkOfLinesReadsBackByteForByte)
{
    MakeNetwork(fixture.FoundCompany(fixture.CreatePlayer(1), 1000000));
    // The query brings the network labels up to date before the save, so the label compared at the
    // end of the test is a computed one.
    ASSERT_TRUE(Lines().AreLinesConnected(LineOf(1), LineOf(1)));
    const std::vector<uint8_t> saved = SaveBlock();
    int32_t tag = 0;
    std::memcpy(&tag, saved.data(), 4);
    EXPECT_EQ(tag, TrackLineDB::kTagStart);
    std::memcpy(&tag, saved.data() + saved.size() - 4, 4);
    EXPECT_EQ(tag, TrackLineDB::kTagEnd);

    // Copies, because clearing the database removes the lines they are compared with.
    std::vector<TrackLine> before;
    for (int32_t n = 0; n < Lines().Count(); ++n)
        before.push_back(L(Lines().IdAt(n, 0)));
    Lines().ClearAll();
    EXPECT_EQ(LoadBlock(saved), int32_t(saved.size()));
    ASSERT_EQ(Lines().Count(), int32_t(before.size()));
    for (const TrackLine& line : before)
        EXPECT_EQ(std::memcmp(&L(line.id), &line, sizeof line), 0) << "line " << +line.id;
    EXPECT_EQ(SaveBlock(), saved);
    ExpectLinesWhole("read back");

    // The stored labels are not trusted: the first query after a read labels anew.
    std::vector<uint8_t> stale = saved;
    const int32_t first = before.front().id;
    Put(stale, RecordOffset(saved, before.front()) + offsetof(TrackLine, network), 42);
    ASSERT_EQ(LoadBlock(stale), int32_t(stale.size()));
    // The load itself keeps the stored 42; only the query below replaces it. The unary plus passes
    // a copy of the value rather than a reference to the field.
    EXPECT_EQ(+L(first).network, 42);
    EXPECT_EQ(Lines().GetNetworkId(first), +before.front().network);
}

struct FixUpCase {
    int32_t version;
    bool territoryFromPiece;
    bool ownerFromPiece;
};

TEST_F(TrackLineBlockTest, OlderSavesTakeTerritoriesAndOwnersFromTheEndPieces)
{
    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            gptGameMap->SetTerritoryIdAt(x, y, 3);
    const int32_t withEnds = MakeLine(Path({2, 4}, {4, 4}, 4, company));
    const int32_t onlyB = MakeLine(Path({2, 8}, {4, 8}, 4, company));
    // With no end A, the territory and owner can only come from end B.
    L(onlyB).endA = -1;
    const int32_t none = Lines().CreateLine();
    // Stored territory 7 differs from the map's 3, so the value after a load shows which source
    // was used.
    for (int32_t id : {withEnds, onlyB, none}) {
        L(id).territory = 7;
        L(id).owner = 5;
    }
    const std::vector<uint8_t> saved = SaveBlock();

    // The versions stand on both sides of each limit: 9523 is the last to refill the territory,
    // 9525 the last to refill the owner. Under 9524 a line keeps territory 7 but takes the company
    // as owner.
    const FixUpCase cases[] = {
        {9522, true, true}, {9523, true, true}, {9524, false, true}, {9525, false, true}, {9526, false, false},
    };
    for (const FixUpCase& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_EQ(LoadBlock(saved, c.version), int32_t(saved.size()));
        for (int32_t id : {withEnds, onlyB}) {
            EXPECT_EQ(+L(id).territory, c.territoryFromPiece ? 3 : 7) << "line " << id;
            EXPECT_EQ(+L(id).owner, c.ownerFromPiece ? company : 5) << "line " << id;
        }
        // A line without end pieces keeps what was read.
        EXPECT_EQ(+L(none).territory, 7);
        EXPECT_EQ(+L(none).owner, 5);
    }
}

struct DamageCase {
    const char* name;
    size_t field; // offset in the record, or npos for the block's tail
    int32_t value;
};

TEST_F(TrackLineBlockTest, ADamagedBlockIsRefusedAndLeavesNoLine)
{
    MakeNetwork(0);
    const int32_t pieces = Db().Count();
    const std::vector<uint8_t> saved = SaveBlock();
    // A copy, since the loads below empty the database while the line's id and bytes are still
    // needed.
    const TrackLine line = L(LineOf(1));
    const size_t at = RecordOffset(saved, line);
    // Stops here if the record is not found, as the writes below would land outside the block.
    ASSERT_NE(at, std::string::npos);
    const DamageCase cases[] = {
        {"an end A that names no piece", offsetof(TrackLine, endA), 999},
        {"an end B that names no piece", offsetof(TrackLine, endB), 0},
        {"a negative piece count", offsetof(TrackLine, pieceCount), -1},
        {"more pieces than the track has", offsetof(TrackLine, pieceCount), pieces + 1},
        {"a negative length", offsetof(TrackLine, length), -5},
        {"an oversized length", offsetof(TrackLine, length), 0x7FFFFFFF},
        {"another line's id", offsetof(TrackLine, id), +line.id + 1},
        {"no end tag", std::string::npos, 0},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = saved;
        // Dropping two bytes cuts the four-byte end tag in half.
        if (c.field == std::string::npos)
            damaged.resize(damaged.size() - 2);
        else
            Put(damaged, at + c.field, c.value);
        EXPECT_EQ(LoadBlock(damaged), -1);
        // In the first case the network's own lines are still there before the load, so a refusal
        // must remove those as well as anything already read.
        EXPECT_EQ(Lines().Count(), 0);
    }
    // The database takes lines again after a refused block.
    EXPECT_EQ(LoadBlock(saved), int32_t(saved.size()));
    EXPECT_GT(Lines().CreateLine(), 0);
}

} // namespace
