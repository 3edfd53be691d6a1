// Seeds of the track block, written by the track database itself and prefixed with the saved
// game's version: an empty block; a switch and a level crossing; end caps and catenary masts;
// more objects than a piece keeps; the form of version 9524 without special indexes; and damaged
// forms the tests refuse.
#include "Seeds/Seeds.h"
#include "Seeds/TrackBlockForms.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPieceSection.h"

#include <cstring>

namespace {

constexpr float kStep = 0.362f;

std::string Saved(TrackDB& db)
{
    return WrittenThroughStream([&db](int32_t slot) { db.Save(slot); });
}

std::vector<int32_t> Row(TrackDB& db, float x, float y, std::initializer_list<int32_t> styles)
{
    std::vector<int32_t> ids;
    for (int32_t style : styles) {
        ids.push_back(db.AddPiece(x + kStep * float(ids.size()), y, 0.0f, kTrackCommitted, 0, style, 1));
        if (ids.size() > 1)
            db.ConnectPieces(ids[ids.size() - 2], ids.back(), true, true);
    }
    return ids;
}

} // namespace

std::string Versioned(int32_t version, const std::string& block)
{
    std::string out(4, '\0');
    std::memcpy(out.data(), &version, 4);
    return out + block;
}

// The block of version 9524 and older: no special index after each piece's object count.
std::string TrackBlockWithoutSpecialIndexes(TrackDB& db, std::string block)
{
    int32_t tag = 0;
    size_t at = 0;
    for (; at + 4 <= block.size(); ++at) {
        std::memcpy(&tag, &block[at], 4);
        if (tag == TrackDB::kTagExtras)
            break;
    }
    at += 8;
    std::string out = block.substr(0, at);
    for (int32_t n = 0; n < db.Count(); ++n) {
        TrackPieceSection* live = db.GetSection(db.IdAt(n, 0));
        const std::string objects = WrittenThroughStream([live](int32_t slot) {
            for (int32_t k = 0; k < live->AttachedCount(); ++k)
                static_cast<GameObject3D*>(live->AttachedAt(k))->Save(slot);
        });
        out += block.substr(at, 2);
        at += 3;
        out += objects;
        at += objects.size();
    }
    return out + block.substr(at);
}

SeedSet TrackBlockSeeds()
{
    World world;
    auto* db = CreateObject<TrackDB>(48, 48);
    gpdTrackDB = db;
    const std::string empty = Saved(*db);

    const std::vector<int32_t> row = Row(*db, 10.0f, 10.0f, {1, 1, 1, 4});
    const int32_t branch = db->AddPiece(10.0f + kStep, 10.0f, 0.0f, kTrackLaid, 0, 1, 1);
    db->ConnectPieces(row[0], branch, true, true);
    std::vector<int32_t> across;
    for (int32_t n = 0; n < 3; ++n) {
        // The third piece of the row turns into a transition with its end 0 toward the double
        // piece: the crossing row passes between its centre and that neighbour's.
        across.push_back(db->AddPiece(10.0f + 2 * kStep + 0.08f, 9.95f - kStep + kStep * float(n), 1.5707964f,
                                      kTrackCommitted, 0, 1, 1));
        if (n > 0)
            db->ConnectPieces(across[size_t(n) - 1], across[size_t(n)], true, true);
    }
    db->GetPiece(row[2])->FindCrossing(across[1], true);
    const std::string network = Saved(*db);

    db->GetPiece(row[1])->Electrify(true, false, true);
    db->GetPiece(across[0])->Electrify(true, false, false);
    const std::string masts = Saved(*db);
    const std::string old = TrackBlockWithoutSpecialIndexes(*db, masts);

    TrackPiece* crowded = db->GetPiece(db->AddPiece(30.0f, 30.0f, 0.0f, kTrackCommitted, 0, 1, 1));
    crowded->SetStyle(1, 1, false, false);
    for (int32_t k = 0; k < 8; ++k)
        crowded->AttachModel(kModelRoleBallastCap, "TrackCapST_Cap.3dv", 0.0f, 0.0f, 3.0f, 255, 255, false, k == 7);
    const std::string many = Saved(*db);

    db->ClearAll();
    gpdTrackDB = nullptr;
    DestroyObject(db);
    return {
        {"empty", Versioned(9525, empty)},
        {"switch-and-crossing", Versioned(9525, network)},
        {"caps-and-masts", Versioned(9525, masts)},
        {"more-objects-than-kept", Versioned(9525, many)},
        {"version-9524", Versioned(9524, old)},
        {"damaged-truncated", Versioned(9525, Truncated(network, network.size() / 2))},
        {"damaged-no-end-tag", Versioned(9525, Truncated(network, network.size() - 1))},
    };
}
