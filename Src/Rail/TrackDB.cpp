// The track database: its pieces with their live sections, adding and removing, the tallies of
// committed pieces, snapshots on fresh serials, joins, selection, tints and the monthly traffic
// decay.
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/Memory.h"
#include "Rail/TrackPieceSection.h"
#include "World/TerritoryDB.h"

#include <algorithm>

// Keeps each track piece as a flexarray record and its live section in mSections under the same
// id, so the two have to be made and destroyed together. Adding takes three steps in order:
// NewRecord takes the allowance and makes record and section, the piece's own Init fills it in,
// and FinishAdd indexes it. RemovePiece undoes this, or only drops section and record while mQuiet
// is set. Additions and snapshots draw their serials from one counter, and firstActionSerial holds
// on to the first serial drawn while it was -1.
TrackDB* gpdTrackDB = nullptr;

namespace {

// Bounds the walk each way, so that a ring of links that never comes back to the starting piece
// still ends.
constexpr int32_t kRunLimit = 1000;
// The factor compounds: two calls leave about 94 percent of the traffic, 23 calls about half.
constexpr float kTrafficDecay = 0.97f;

bool IsRunStructure(int32_t kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 12 || kind == 13;
}

// NewRecord takes this amount and RemovePiece gives it back, going by the style the piece has at
// its removal.
int32_t AllowanceOf(int32_t style)
{
    return style == kTrackStyleDouble ? 2 : 1;
}

} // namespace

TrackDB::TrackDB(int32_t cellsX, int32_t cellsY)
    : flexarray(0, kRecordSize, 1000, 500, 0, 0, 0), mCellsX(std::max(cellsX, 0)), mCellsY(std::max(cellsY, 0))
{
    mColumns.resize(size_t(mCellsX));
}

TrackDB::~TrackDB()
{
    ++linesFrozen;
    ClearAll();
    FreeCellIndex();
    --linesFrozen;
}

void TrackDB::ClearAll()
{
    flexarray::ClearAll();
    for (TrackPieceSection*& section : mSections)
        DestroyObject(section);
    mSections.clear();
}

TrackPiece* TrackDB::GetPiece(int32_t id) const
{
    return GetLength(id) >= kRecordSize ? static_cast<TrackPiece*>(GetById(id)) : nullptr;
}

TrackPieceSection* TrackDB::GetSection(int32_t id) const
{
    // Slot 0 stays empty, because ids start at 1: NewRecord takes an id of 0 or less as a failure.
    return id > 0 && size_t(id) < mSections.size() ? mSections[size_t(id)] : nullptr;
}

void TrackDB::MakeSection(int32_t id, bool keep)
{
    TrackPiece* piece = GetPiece(id);
    if (!piece)
        return;
    // The list is indexed by id and may have gaps: with 3 slots, id 5 grows it to 6 and leaves
    // slots 3 and 4 null.
    if (size_t(id) >= mSections.size())
        mSections.resize(size_t(id) + 1, nullptr);
    DestroyObject(mSections[size_t(id)]);
    mSections[size_t(id)] = CreateObject<TrackPieceSection>(*piece, keep);
}

void TrackDB::DestroySection(int32_t id)
{
    if (id > 0 && size_t(id) < mSections.size())
        DestroyObject(mSections[size_t(id)]);
}

void TrackDB::DropAllQuietly()
{
    // The flag sends RemovePiece down its short path, without refunds, unindexing or world
    // changes. The index is then dropped as a whole, and the columns are sized again as in the
    // constructor.
    mQuiet = true;
    ClearAll();
    mQuiet = false;
    FreeCellIndex();
    mColumns.resize(size_t(mCellsX));
}

// ---- Adding and removing.

int32_t TrackDB::NewRecord(int32_t companyId, int32_t style, int32_t free)
{
    Company* company = companyId ? FindCompany(companyId) : nullptr;
    // Company 0 or an unknown company is neither checked nor charged. The free argument lifts only
    // this check; the allowance is still taken below.
    if (!free && company && company->GetTrackAllowance() == 0)
        return -1;
    const int32_t id = AddRecord(nullptr, kRecordSize, 0, 0);
    if (id <= 0)
        return -1;
    MakeSection(id, false);
    if (company)
        company->AddTrackAllowance(-AllowanceOf(style));
    return id;
}

// Runs after the piece is initialised, since ShouldIndex and the build serial read its fields.
int32_t TrackDB::FinishAdd(int32_t id)
{
    TrackPiece* piece = GetPiece(id);
    if (!piece)
        return -1;
    if (ShouldIndex(*piece))
        IndexPiece(*piece);
    if (firstActionSerial == -1)
        firstActionSerial = piece->buildSerial;
    return id;
}

int32_t TrackDB::AddPiece(float x, float y, float angle, int32_t state, int32_t companyId, int32_t style,
                          int32_t free)
{
    const float r = TrackGeometry::kHalfSide;
    // Written as a negated test so that a coordinate that is not a number is refused too, every
    // comparison with it being false. On a map 100 cells wide, x = 99.9 fails because 99.9 plus
    // the half side passes 100.
    if (!(x >= r && x + r < float(mCellsX) && y >= r && y + r < float(mCellsY)))
        return -1;
    const int32_t id = NewRecord(companyId, style, free);
    if (id == -1)
        return -1;
    // The serial is drawn only once the record exists, so a refused piece uses none up.
    GetPiece(id)->InitAtPoint(id, NextSerial(), x, y, angle, state, companyId, style);
    return FinishAdd(id);
}

int32_t TrackDB::AddPieceCorners(const float cornersInCells[4][2], int32_t state, int32_t companyId, int32_t style)
{
    for (int32_t i = 0; i < 4; ++i)
        if (!IsOnMap(cornersInCells[i][0], cornersInCells[i][1]))
            return -1;
    const int32_t id = NewRecord(companyId, style, 0);
    if (id == -1)
        return -1;
    GetPiece(id)->Init(id, NextSerial(), cornersInCells, state, companyId, style);
    return FinishAdd(id);
}

void TrackDB::RemovePiece(int32_t id, int32_t updateCompany)
{
    TrackPiece* piece = GetPiece(id);
    if (mQuiet || !piece) {
        DestroySection(id);
        // The qualified call is needed: the class's own RemoveRecord leads back to RemovePiece and
        // would recurse without end.
        flexarray::RemoveRecord(id);
        return;
    }
    if (updateCompany && piece->owner && gpdCompanyDB)
        if (Company* company = FindCompany(piece->owner))
            company->AddTrackAllowance(AllowanceOf(piece->style));
    // The piece pointer refers to the record itself, so everything that reads the piece comes
    // before the record is removed.
    UnindexPiece(*piece);
    piece->RemoveFromWorld();
    DestroySection(id);
    flexarray::RemoveRecord(id);
}

// ---- Tallies, serials, joins.

void TrackDB::TallyPiece(const TrackPiece& piece, bool add)
{
    // Removal has to see the same owner, style, structure, electrification and cell as the
    // addition did, or the counts drift apart.
    CountCommitted(piece, add ? 1 : -1);
    if (Company* company = FindCompany(piece.owner))
        company->TallyTrackPiece(piece, add ? 1 : 0);
    if (gpdTerritoryDB)
        if (Territory* territory = gpdTerritoryDB->GetTerritory(piece.GetCellCode()))
            territory->CountTrackPiece(piece.style, piece.structureKind, add ? 1 : 0);
}

// Style, structure and electrification are counted independently: an electrified double-track
// bridge with delta -1 lowers countDouble, countBridge and countElectrified by one each.
void TrackDB::CountCommitted(const TrackPiece& piece, int32_t delta)
{
    if (piece.style == kTrackStyleSingle)
        countSingle += delta;
    else if (piece.style == kTrackStyleDouble)
        countDouble += delta;
    else if (piece.style == kTrackStyleTransition)
        countTransition += delta;
    if (piece.structureKind == kTrackOverpass)
        countOverpass += delta;
    else if (piece.structureKind == kTrackBridge)
        countBridge += delta;
    else if (piece.structureKind == kTrackTunnel)
        countTunnel += delta;
    if (piece.IsElectrified())
        countElectrified += delta;
}

void TrackDB::PushPieceSnapshot(int32_t id, int32_t newStyle)
{
    TrackPiece* piece = GetPiece(id);
    if (!piece)
        return;
    const int32_t serial = NextSerial();
    piece->PushSnapshot(serial, newStyle);
    if (firstActionSerial == -1)
        firstActionSerial = serial;
}

bool TrackDB::ConnectPieces(int32_t a, int32_t b, bool resolveA, bool resolveB)
{
    TrackPiece* first = GetPiece(a);
    TrackPiece* second = GetPiece(b);
    if (!first || !second || !first->Connect(b))
        return false;
    if (!second->Connect(a)) {
        // The other piece takes no more at that end: the first join goes again, so no link is
        // left one-sided.
        first->Disconnect(b);
        return false;
    }
    // Transitions are resolved only after both links stand, so neither piece is resolved on a
    // half-made join.
    first->ResolveTransition(resolveA);
    second->ResolveTransition(resolveB);
    return true;
}

void TrackDB::SetPieceCorners(int32_t id, const float corners[4][3])
{
    if (TrackPiece* piece = GetPiece(id))
        piece->SetCornersIfOpen(corners, true, true);
}

// ---- Views and monthly steps.

void TrackDB::ClearSelection()
{
    for (int32_t n = Count() - 1; n >= 0; --n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)))
            piece->SetSelected(0);
}

void TrackDB::SelectPiece(int32_t id, int32_t on, int32_t wholeRun)
{
    TrackPiece* piece = GetPiece(id);
    if (!piece)
        return;
    piece->SetSelected(on);
    // Unselecting stops here even when the whole run was asked for, so only the one piece is
    // cleared.
    if (!on || !wholeRun || !IsRunStructure(piece->structureKind))
        return;
    const int32_t kind = piece->structureKind;
    for (int32_t start : {piece->end0, piece->end1}) {
        int32_t cameFrom = id;
        int32_t next = start;
        for (int32_t step = 0; step < kRunLimit; ++step) {
            TrackPiece* beyond = GetPiece(next);
            // The walk ends at an open end, at a piece of another kind, or back at the start when
            // the run is a closed ring.
            if (!beyond || beyond->structureKind != kind || next == id)
                break;
            beyond->SetSelected(1);
            // Leaves by the end it did not enter: coming from piece 6 into a piece linked to 6 and
            // 8, the next is 8.
            const int32_t out = beyond->end0 == cameFrom ? beyond->end1 : beyond->end0;
            cameFrom = next;
            next = out;
        }
    }
}

void TrackDB::UpdateAllTints()
{
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)))
            piece->UpdateTint();
}

void TrackDB::DecayUsage()
{
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)))
            piece->traffic *= kTrafficDecay;
}

int32_t TrackDB::CountTravelledPieces()
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n)
        if (const TrackPiece* piece = GetPiece(IdAt(n, 0)))
            count += (piece->flags & TrackPiece::kFlagTravelled) ? 1 : 0;
    return count;
}

// Gives 0 for an empty database or one without traffic, so a caller that divides by the result has
// to handle that.
float TrackDB::GetBusiestTraffic()
{
    float busiest = 0.0f;
    for (int32_t n = 0; n < Count(); ++n)
        if (const TrackPiece* piece = GetPiece(IdAt(n, 0)))
            busiest = std::max(busiest, float(piece->traffic));
    return busiest;
}
