// TrackDB::Load over a fuzzed track block (tags 14501..14503 with each piece's attached objects),
// read through a memory stream as a saved game reads it; the first four bytes give the saved
// game's version. A block is either refused, leaving no piece, or read whole: every record is a
// whole piece with its live section, links name live pieces and come back, and the pieces save a
// block that reads back and saves to the same bytes.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPieceSection.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"

#include <string>

FUZZ_TARGET_READS_FILES()

namespace {

int32_t LoadVersioned(TrackDB& db, const char* name, int32_t version)
{
    const int32_t slot = OpenStream(name, kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t result = db.Load(slot, version);
    CloseStream(slot);
    return result;
}

bool LinkHolds(TrackDB& db, int32_t id, int32_t link)
{
    if (link == -1)
        return true;
    const TrackPiece* other = db.GetPiece(link);
    return link != id && other && (other->end0 == id || other->end1 == id || other->branch == id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    int32_t version = 0;
    if (!TakeVersionedInput(data, size, "data/track.bin", version))
        return -1;
    TrackDB* db = CreateObject<TrackDB>(48, 48);
    gpdTrackDB = db;
    const int32_t result = LoadVersioned(*db, "data\\track.bin", version);
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(db->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size - 4));
        for (int32_t n = 0; n < db->Count(); ++n) {
            const int32_t id = db->IdAt(n, 0);
            const TrackPiece* piece = db->GetPiece(id);
            FUZZ_CHECK(piece && db->GetSection(id));
            FUZZ_CHECK(db->GetSection(id)->AttachedCount() <= TrackDB::kMaxLoadedObjects);
            FUZZ_CHECK(LinkHolds(*db, id, piece->end0) && LinkHolds(*db, id, piece->end1) &&
                       LinkHolds(*db, id, piece->branch));
        }
        db->RebuildAllGeometry();
        db->FindPieceNear(24.0f, 24.0f, -1, 30.0f, 0, 1, 1);
        const std::string saved = SaveBlockToMemory(*db);
        WriteFuzzFile("data/again.bin", saved);
        TrackDB* again = CreateObject<TrackDB>(48, 48);
        gpdTrackDB = again;
        FUZZ_CHECK(LoadVersioned(*again, "data\\again.bin", 9525) == int32_t(saved.size()));
        FUZZ_CHECK(again->Count() == db->Count());
        FUZZ_CHECK(SaveBlockToMemory(*again) == saved);
        DestroyObject(again);
        gpdTrackDB = db;
    }
    DestroyObject(db);
    gpdTrackDB = nullptr;
    return 0;
}
