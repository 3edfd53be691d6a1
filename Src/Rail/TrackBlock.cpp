// The track block of a saved game (tags 14501 to 14503): the collection of 599-byte piece images,
// the serial counter, then per piece its attached objects with the index of the special one.
// Reading checks the images before anything is built from them: whole records, known styles and
// states, finite corners with the centre on the map, links that name live pieces and are
// returned, object counts the bytes left can hold. A damaged block is refused and leaves the
// database empty.
#include "Rail/TrackDB.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PtrList.h"
#include "Rail/TrackPieceSection.h"
#include "Rail/TrainDB.h"
#include "World/ExactStreamReads.h"
#include "World/WorldMap.h"

#include <cmath>

namespace {

constexpr uint8_t kNoSpecial = 255;
// The smallest object block: two tags, three empty names, the transform, the flags and a tag.
constexpr int32_t kMinObjectBlockBytes = 4 + 3 + 4 + 24 + 2 + 4;

bool KnownStyle(int32_t style)
{
    return style == kTrackStyleSingle || style == kTrackStyleTransition || style == kTrackStyleDouble;
}

// The link names -1 or a live other piece that links back.
bool LinkHolds(const TrackDB& db, const TrackPiece& piece, int32_t link)
{
    if (link == -1)
        return true;
    if (link == piece.id)
        return false;
    const TrackPiece* other = db.GetPiece(link);
    return other && (other->end0 == piece.id || other->end1 == piece.id || other->branch == piece.id);
}

} // namespace

int32_t TrackDB::Save(int32_t slot)
{
    // The image's reference words are not addresses: zero, and the special word 1 with a special object.
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        TrackPiece* piece = GetPiece(id);
        if (!piece)
            continue;
        piece->section.classWord = piece->section.groundWord = piece->section.attachedWord = 0;
        piece->snapshotWord = 0;
        const TrackPieceSection* live = GetSection(id);
        piece->specialWord = live && live->GetSpecial() ? 1u : 0u;
    }
    WriteStreamTag(slot, kTagStart);
    flexarray::Save(slot, 0);
    // The live images keep their words again.
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPieceSection* live = GetSection(IdAt(n, 0)))
            live->SyncWords();
    WriteStreamTag(slot, kTagExtras);
    WriteStream(slot, &serialCounter, 4);
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        TrackPieceSection* live = GetSection(id);
        const int32_t count = live ? live->AttachedCount() : 0;
        const uint16_t stored = uint16_t(count);
        uint8_t special = kNoSpecial;
        for (int32_t k = 0; k < count && k < kNoSpecial; ++k)
            if (live->AttachedAt(k) == live->GetSpecial() && live->GetSpecial())
                special = uint8_t(k);
        WriteStream(slot, &stored, 2);
        WriteStream(slot, &special, 1);
        for (int32_t k = 0; k < count; ++k)
            static_cast<GameObject3D*>(live->AttachedAt(k))->Save(slot);
    }
    WriteStreamTag(slot, kTagEnd);
    return Count();
}

bool TrackDB::ValidateLoadedPieces() const
{
    for (int32_t n = 0; n < const_cast<TrackDB*>(this)->Count(); ++n) {
        const int32_t id = const_cast<TrackDB*>(this)->IdAt(n, 0);
        if (GetLength(id) != kRecordSize)
            return false;
        const TrackPiece& p = *GetPiece(id);
        if (p.id != id || !KnownStyle(p.style) || p.buildState > kTrackCommitted)
            return false;
        float corners[4][3];
        p.section.CopyCorners(corners);
        for (const float* corner : corners)
            for (int32_t k = 0; k < 3; ++k)
                if (!std::isfinite(corner[k]) || std::fabs(corner[k]) > 1.0e7f)
                    return false;
        const float cx = p.GetCenterX(), cy = p.GetCenterY();
        if (!(cx >= 0.0f && cx < float(mCellsX) && cy >= 0.0f && cy < float(mCellsY)))
            return false;
        if (!LinkHolds(*this, p, p.end0) || !LinkHolds(*this, p, p.end1) || !LinkHolds(*this, p, p.branch))
            return false;
        if (p.crossingPartner != -1 && (p.crossingPartner == id || !GetPiece(p.crossingPartner)))
            return false;
    }
    return true;
}

int32_t TrackDB::Load(int32_t slot, int32_t fileVersion)
{
    DropAllQuietly();
    ExactStreamReads in{slot};
    bool ok = in.Tag();
    const int32_t form = ok ? flexarray::Load(slot, 0) : -1;
    ok = ok && form >= 0;
    in.total += form > 0 ? form : 0;
    ok = ok && ValidateLoadedPieces();
    ok = ok && in.Tag() && in.Value(serialCounter);
    serialAtCommit = serialCounter;
    const bool withSpecialIndex = fileVersion > kLastVersionWithoutSpecialIndex;
    Ground* ground = TrackPiece::GetTerrain();
    for (int32_t n = 0; ok && n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        TrackPiece* piece = GetPiece(id);
        MakeSection(id, true);
        TrackPieceSection* live = GetSection(id);
        if (!live)
            return DropAllQuietly(), -1;
        live->Rebind(ground);
        uint16_t count = 0;
        uint8_t special = kNoSpecial;
        ok = in.Value(count) && (!withSpecialIndex || in.Value(special));
        const int64_t left = GetStreamBytesLeft(slot);
        if (ok && left >= 0 && int64_t(count) * kMinObjectBlockBytes > left)
            ok = false;
        for (int32_t k = 0; ok && k < count; ++k) {
            auto* object = CreateObject<TrackInfrastructureObject>();
            const int32_t read = object ? object->Load(slot) : -1;
            ok = read >= 0;
            in.total += read > 0 ? read : 0;
            if (ok && k < kMaxLoadedObjects) {
                float x = 0.0f, y = 0.0f, z = 0.0f;
                object->GetPosition(x, y, z);
                live->AttachAt(object, x, y, z);
            } else {
                DestroyObject(object);
            }
        }
        if (!ok)
            break;
        // Older saves name no special object: the last one kept stands for it.
        const int32_t kept = live->AttachedCount();
        const int32_t index = withSpecialIndex ? (special == kNoSpecial ? -1 : special) : kept - 1;
        live->SetSpecial(piece->specialWord != 0 && index >= 0 && index < kept ? live->AttachedAt(index) : nullptr);
        piece->snapshotWord = 0;
        piece->flags |= TrackPiece::kFlagLinked;
        if (gptGameMap)
            gptGameMap->SetCoarseMaskByte(int32_t(piece->GetCenterX()), int32_t(piece->GetCenterY()), 128);
        if (piece->buildState == kTrackLaid) {
            TallyPiece(*piece, true);
            if (gpdTrainDB)
                gpdTrainDB->ClearRouteCountdowns();
            piece->buildState = kTrackCommitted;
        } else if (piece->buildState == kTrackCommitted) {
            // The companies and territories keep their counts in their own blocks; the
            // database's counts are made anew.
            CountCommitted(*piece);
        }
        piece->UpdateTint();
        if (ShouldIndex(*piece))
            IndexPiece(*piece);
        piece->ReleaseOccupant(-1, -1);
    }
    ok = ok && in.Tag();
    if (!ok) {
        DropAllQuietly();
        return -1;
    }
    return int32_t(in.total);
}
