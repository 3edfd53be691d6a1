// Seeds of the track line block, written by the databases themselves as a saved game holds them:
// the saved game's version, the track block, then the line block. An empty network; a loop; a
// network split in two by a removed piece, with a switch; the forms of versions 9523 (the track
// without special indexes) and 9525 with territories and owners to fix up; and damaged forms the
// tests refuse.
#include "Seeds/Seeds.h"
#include "Seeds/TrackBlockForms.h"

#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"

#include "Support/TrackNetworkBuilder.h"

#include <cstddef>
#include <cstring>

namespace {

std::string Saved(TrackDB& db, TrackLineDB& lines)
{
    return WrittenThroughStream([&](int32_t slot) {
        db.Save(slot);
        lines.Save(slot);
    });
}

// Where the line's record stands in the bytes.
size_t RecordOffset(const std::string& bytes, const TrackLine& line)
{
    return bytes.find(std::string(reinterpret_cast<const char*>(&line), sizeof line));
}

} // namespace

SeedSet TrackLineBlockSeeds()
{
    World world;
    auto* db = CreateObject<TrackDB>(48, 48);
    auto* lines = CreateObject<TrackLineDB>();
    gpdTrackDB = db;
    gpdTrackLineDB = lines;
    const std::string empty = Saved(*db, *lines);

    const std::vector<int32_t> loop = LayTrackPolyline(*db, {{10, 10}, {13, 10}, {13, 13}, {10, 13}, {10, 10}}, 2, 0);
    db->ConnectPieces(loop.back(), loop.front(), false, false);
    const int32_t ringLine = MakeTrackLine(loop);
    lines->AreLinesConnected(ringLine, ringLine);
    const std::string ring = Saved(*db, *lines);

    // A row with a branch at its third piece, split there as the laying splits it, then cut in two.
    const std::vector<int32_t> row = LayTrackPath(*db, {20, 20}, {25, 20}, 10, 0);
    const std::vector<int32_t> branch = LayTrackPath(*db, {21.5f, 20}, {21.5f, 23}, 3, 0);
    db->ConnectPieces(row[2], branch.front(), false, false);
    MakeTrackLine(row);
    MakeTrackLine(branch);
    lines->SplitAt(row[2], 0);
    db->RemovePiece(row[6], 1);
    lines->AreLinesConnected(db->GetPiece(row[0])->line, db->GetPiece(row[9])->line);
    const std::string split = Saved(*db, *lines);

    // Older saves: territories and owners to be refilled from the end pieces.
    for (int32_t n = 0; n < lines->Count(); ++n) {
        TrackLine* line = lines->GetLine(lines->IdAt(n, 0));
        line->territory = 7;
        line->owner = 5;
    }
    const std::string stale = Saved(*db, *lines);
    const std::string trackOnly = WrittenThroughStream([db](int32_t slot) { db->Save(slot); });
    const std::string lineOnly = stale.substr(trackOnly.size());
    const std::string old = TrackBlockWithoutSpecialIndexes(*db, trackOnly) + lineOnly;

    const TrackLine first = *lines->GetLine(lines->IdAt(0, 0));
    const size_t at = RecordOffset(stale, first);

    lines->ClearAll();
    db->ClearAll();
    gpdTrackLineDB = nullptr;
    gpdTrackDB = nullptr;
    DestroyObject(lines);
    DestroyObject(db);
    return {
        {"empty", Versioned(31000, empty)},
        {"loop", Versioned(31000, ring)},
        {"split-in-two", Versioned(31000, split)},
        {"version-9523", Versioned(9523, old)},
        {"version-9525", Versioned(9525, stale)},
        {"damaged-end-piece", Versioned(31000, WithInt(stale, at + offsetof(TrackLine, endA), 999))},
        {"damaged-count", Versioned(31000, WithInt(stale, at + offsetof(TrackLine, pieceCount), -3))},
        {"damaged-truncated", Versioned(31000, Truncated(stale, stale.size() - 2))},
    };
}
