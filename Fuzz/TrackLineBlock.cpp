// TrackLineDB::Load over a fuzzed line block (tags 14701, 14702) read after the track block it
// belongs to, through a memory stream as a saved game reads them; the first four bytes give the
// saved game's version. A line block is either refused, leaving no line, or read whole: every
// line names live end pieces or none and counts no more pieces than the track has. The lines read
// are then labelled, searched, walked along, saved and read again to the same bytes, split and
// cut, without a hang or a fault.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"

#include <algorithm>
#include <string>
#include <vector>

FUZZ_TARGET_READS_FILES()

namespace {

// Pieces the queries start from: the first few of the track.
constexpr int32_t kQueried = 6;

int32_t LoadLines(TrackLineDB& lines, const char* name)
{
    const int32_t slot = OpenStream(name, kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t result = lines.Load(slot, 31000);
    CloseStream(slot);
    return result;
}

void CheckLines(TrackDB& db, TrackLineDB& lines)
{
    for (int32_t n = 0; n < lines.Count(); ++n) {
        const TrackLine* line = lines.GetLine(lines.IdAt(n, 0));
        FUZZ_CHECK(line);
        FUZZ_CHECK(line->endA == -1 || db.GetPiece(line->endA));
        FUZZ_CHECK(line->endB == -1 || db.GetPiece(line->endB));
        FUZZ_CHECK(line->pieceCount >= 0 && line->pieceCount <= db.Count());
    }
}

void Exercise(TrackDB& db, TrackLineDB& lines)
{
    std::vector<int32_t> pieces;
    for (int32_t n = 0; n < db.Count() && int32_t(pieces.size()) < kQueried; ++n)
        pieces.push_back(db.IdAt(n, 0));
    for (int32_t n = 0; n < lines.Count(); ++n)
        lines.GetNetworkId(lines.IdAt(n, 0));
    for (int32_t from : pieces) {
        for (int32_t to : pieces) {
            RouteCost cost = 0;
            int32_t foreign = 0;
            const int32_t next = lines.FindNextPieceToward(from, to, cost, false, nullptr, &foreign, true);
            FUZZ_CHECK(next == -1 || db.GetPiece(next));
            lines.IsReachable(from, to, true);
        }
        float x = 0.0f, y = 0.0f, offset = 0.0f;
        for (int32_t direction : {0, 1}) {
            int32_t heading = direction, crossed = 0;
            float walked = 0.0f;
            db.GetPiece(from)->AdvanceAlong(0.1f, 3.0f, x, y, offset, heading, &crossed, &walked, -1, true);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    int32_t version = 0;
    if (!TakeVersionedInput(data, size, "data/lines.bin", version))
        return -1;
    TrackDB* db = CreateObject<TrackDB>(48, 48);
    TrackLineDB* lines = CreateObject<TrackLineDB>();
    gpdTrackDB = db;
    gpdTrackLineDB = lines;
    const int32_t slot = OpenStream("data\\lines.bin", kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t track = db->Load(slot, version);
    const int32_t read = track < 0 ? -1 : lines->Load(slot, version);
    CloseStream(slot);
    if (read < 0) {
        FUZZ_CHECK(lines->Count() == 0);
    } else {
        FUZZ_CHECK(track + read <= int32_t(size - 4));
        CheckLines(*db, *lines);
        const std::string saved = SaveBlockToMemory(*lines);
        WriteFuzzFile("data/again.bin", saved);
        TrackLineDB* again = CreateObject<TrackLineDB>();
        gpdTrackLineDB = again;
        FUZZ_CHECK(LoadLines(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(SaveBlockToMemory(*again) == saved);
        DestroyObject(again);
        gpdTrackLineDB = lines;

        Exercise(*db, *lines);
        // Splits at and removals of the first pieces, then the queries again.
        for (int32_t n = 0; n < std::min(db->Count(), kQueried); ++n)
            lines->SplitAt(db->IdAt(n, 0), n & 1);
        for (int32_t k = 0; k < kQueried / 2 && db->Count() > 0; ++k)
            db->RemovePiece(db->IdAt(0, 0), 1);
        Exercise(*db, *lines);
    }
    gpdTrackLineDB = nullptr;
    DestroyObject(lines);
    DestroyObject(db);
    gpdTrackDB = nullptr;
    return 0;
}
