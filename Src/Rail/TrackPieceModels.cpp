// The models that hang on a track piece (end caps, catenary masts, structure sections), its
// structure fields and ramp marks, and the label shown over it.
#include "Rail/TrackPiece.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/ColorRamps.h"
#include "Rail/TrackCloseViews.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrackPieceSection.h"
#include "World/GameHost.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265f;
constexpr char kWoodenBridgeSection[] = "BridgeSTWood_Section.3dv";

// The developer display options that replace a piece's label, by their byte offset in the game
// settings block, in the order they are tried.
enum : int32_t {
    kShowLineIds = 16,
    kShowOccupants = 20,
    kShowOccupantValues = 24,
    kShowPieceIds = 527,
    kShowStructure = 547,
    kShowLinks = 575,
    kShowNetworks = 579,
};

int32_t Option(int32_t offset)
{
    return GetGameHost().ReadGameOption(offset);
}

} // namespace

bool TrackPiece::HasAttachedObjects() const
{
    const TrackPieceSection* live = Live();
    return live && live->AttachedCount() > 0;
}

void TrackPiece::AttachModel(int32_t role, const char* modelFile, float yaw, float pitch, float height,
                             int32_t bridge, int32_t tunnel, bool structureEnd, bool special)
{
    // The wooden bridge section exists for single track only. A double piece is made single first,
    // and its neighbours then resolve their styles against the change, so a double one can become
    // a transition.
    if (style == kTrackStyleDouble && modelFile && std::strcmp(modelFile, kWoodenBridgeSection) == 0) {
        SetStyle(kTrackStyleSingle, IsElectrified(), true, true);
        for (TrackPiece* n : {GetEnd0Piece(), GetEnd1Piece()})
            if (n)
                n->ResolveTransition(true);
    }
    // A role below 4 is also the structure kind to store. ReleaseModels resets the structure
    // fields, so SetStructure has to follow it.
    if (role < 4) {
        ReleaseModels(false);
        SetStructure(role, bridge, tunnel, structureEnd);
        flags |= kFlagStructureModels;
    }
    TrackPieceSection* live = Live();
    // The structure fields are already set at this point, so a null model file changes the
    // structure without attaching anything.
    if (!modelFile || !live)
        return;
    auto* object = CreateObject<TrackInfrastructureObject>(modelFile);
    if (!object)
        return;
    live->AttachObject(object, 0.0f);
    live->SetAttachedRotation(yaw, pitch);
    live->SetAttachedHeight(height);
    if (special)
        live->SetSpecial(object);
}

// Exchanges the first attached model for another. A piece with nothing attached stays bare.
void TrackPiece::AttachInfrastructureModel(const char* modelFile)
{
    TrackPieceSection* live = Live();
    if (!live || live->AttachedCount() == 0 || !modelFile)
        return;
    auto* object = CreateObject<TrackInfrastructureObject>(modelFile);
    if (!object)
        return;
    ModelInstance* first = live->AttachedAt(0);
    // Whether the old model was the special one must be noted now, because it is gone after the
    // exchange. The new model then takes over that part.
    const bool wasSpecial = first == live->GetSpecial();
    if (live->AttachedCount() == 1) {
        live->ReplaceAttachedObject(object);
    } else {
        // With several models attached, the pose of the first is saved, all are destroyed and the
        // new one is placed in that pose. The special pointer is cleared beforehand so that it
        // does not outlast its object.
        float pitch = 0.0f, yaw = 0.0f, roll = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
        first->GetRotation(&pitch, &yaw, &roll);
        first->GetPosition(x, y, z);
        live->SetSpecial(nullptr);
        live->DestroyAttachedExcept(nullptr);
        live->AttachAt(object, x, y, z);
        object->SetRotation(pitch, yaw, roll);
    }
    if (wasSpecial)
        live->SetSpecial(object);
}

// Turns the piece back into plain track. With `keepSpecial` the special object, such as a catenary
// mast, survives, but the structure fields are reset either way.
void TrackPiece::ReleaseModels(bool keepSpecial)
{
    // This test reads structureKind, so it must run before the field is reset below.
    if (buildState != kTrackProvisional && structureKind >= kTrackBridge && structureKind <= kTrackOverpass)
        UnmarkWorldCells(false);
    if (TrackPieceSection* live = Live()) {
        ModelInstance* keep = keepSpecial ? live->GetSpecial() : nullptr;
        if (!keepSpecial)
            live->SetSpecial(nullptr);
        live->DestroyAttachedExcept(keep);
    }
    structureKind = kTrackPlain;
    bridgeType = tunnelType = kTrackNoType;
    stateFlags &= uint8_t(~kStateStructureEnd);
    flags &= uint8_t(~kFlagStructureModels);
}

// Writes the fields only. Models and world cells are left to the caller, as in AttachModel, which
// releases the old models first.
void TrackPiece::SetStructure(int32_t kind, int32_t bridge, int32_t tunnel, bool structureEnd)
{
    structureKind = kind;
    bridgeType = uint8_t(bridge);
    tunnelType = uint8_t(tunnel);
    stateFlags = uint8_t(structureEnd ? stateFlags | kStateStructureEnd : stateFlags & ~kStateStructureEnd);
}

void TrackPiece::MarkRampStart(int32_t pass)
{
    // Only a piece joined at both ends can be marked, and the first mark holds: once marked in
    // pass 3, it ignores pass 4 until ClearRampMark sets rampPass back to 0. A pass number should
    // therefore not be 0.
    if (end0 == -1 || end1 == -1 || rampPass != 0)
        return;
    structureKind = kTrackRampLanding;
    rampPass = pass;
}

void TrackPiece::MarkRamp(int32_t pass)
{
    if (end0 == -1 || end1 == -1 || rampPass != 0)
        return;
    structureKind = kTrackRampPiece;
    rampPass = pass;
}

void TrackPiece::ClearRampMark()
{
    // Bridges, tunnels and plain pieces are left alone; only the two ramp kinds return to plain.
    if (structureKind != kTrackRampLanding && structureKind != kTrackRampPiece)
        return;
    structureKind = kTrackPlain;
    rampPass = 0;
}

void TrackPiece::ClearStructure()
{
    ReleaseModels(false);
}

bool TrackPiece::RemoveSpecialObject()
{
    TrackPieceSection* live = Live();
    return live && live->DestroyAttached(live->GetSpecial());
}

// On plain track whatever is attached besides the special object is treated as a cap. On a
// structure the models are the structure itself, so nothing is dropped there.
void TrackPiece::DropCaps()
{
    if (TrackModelsSuspended() || structureKind != kTrackPlain)
        return;
    if (TrackPieceSection* live = Live(); live && live->AttachedCount() > 0)
        live->DestroyAttachedExcept(live->GetSpecial());
}

void TrackPiece::AddTrackCap(bool atEnd0)
{
    if (TrackModelsSuspended() || structureKind != kTrackPlain)
        return;
    TrackPieceSection* live = Live();
    if (!live)
        return;
    // Old caps go first, so a piece never carries two at once, and one end only can be capped.
    DropCaps();
    // A transition gets the single track cap, as only the double style selects the other file.
    const char* file = style == kTrackStyleDouble ? "TrackCapDT_Cap.3dv" : "TrackCapST_Cap.3dv";
    // At end 0 the cap is turned by half a circle, since the track ends in the opposite direction
    // there. The height is taken at 0 for end 0 and at 1 for end 1.
    const float yaw = GetHeading(true) + (atEnd0 ? kPi : 0.0f);
    AttachModel(kModelRoleEndCap, file, yaw, 0.0f, live->GetHeightAlong(atEnd0 ? 0.0f : 1.0f), kTrackNoType,
                kTrackNoType, false, false);
}

void TrackPiece::AddCatenaryMast(bool left)
{
    TrackPieceSection* live = Live();
    // A mast needs wire and a piece without bridge or tunnel type, and there is at most one, held
    // as the special object.
    if (!live || TrackModelsSuspended() || !IsElectrified() || live->GetSpecial() || bridgeType != kTrackNoType ||
        tunnelType != kTrackNoType)
        return;
    const TrackPiece* a = GetEnd0Piece();
    const TrackPiece* b = GetEnd1Piece();
    char side = left ? 'L' : 'R';
    // A neighbour on another line overrides the side asked for: at end 0 it forces the right,
    // otherwise at end 1 the left.
    if (a && a->line != line)
        side = 'R';
    else if (b && b->line != line)
        side = 'L';
    char file[64];
    // For the left side of double track this gives "LCatenaryDT_body.3dv".
    std::snprintf(file, sizeof file, "%cCatenary%cT_body.3dv", side, style == kTrackStyleDouble ? 'D' : 'S');
    float c[4][3];
    section.CopyCorners(c);
    // The mean corner height less 1, plus half the difference between corners 0 and 3. Corner
    // heights 10, 10, 12, 12 give 11 - 1 - 1 = 9.
    const float height = (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4.0f - 1.0f + (c[0][1] - c[3][1]) / 2.0f;
    const float heading = GetHeading(true);
    AttachModel(kModelRoleMast, file, heading + kPi, 0.0f, height, kTrackNoType, kTrackNoType, false, true);
    // This replaces the rotation passed on attaching, so the mast ends up at the plain heading.
    if (ModelInstance* mast = live->GetSpecial())
        mast->SetRotation(0.0f, heading, 0.0f);
}

void TrackPiece::TintAttached(int32_t red, int32_t green, int32_t blue)
{
    TrackPieceSection* live = Live();
    for (int32_t n = 0; live && n < live->AttachedCount(); ++n)
        if (ModelInstance* object = live->AttachedAt(n))
            object->SetColor(red, green, blue, 1);
}

// Returns the number of label lines. A developer option replaces the normal label; otherwise the
// active grade and cost views are shown, and without either the section's own tooltip.
int32_t TrackPiece::GetInfoText(char* text, int32_t size, int32_t* color, float* offset, char* secondText,
                                int32_t secondSize)
{
    if (!text || size <= 0)
        return 0;
    text[0] = '\0';
    char a[16], b[16], c[16], d[16];
    auto num = [](char* out, int32_t value) { std::snprintf(out, 16, "%d", value); };
    // The first option switched on wins. The order tried is line ids, structure, networks, piece
    // ids, links and then occupants.
    if (Option(kShowLineIds)) {
        num(a, line);
        FormatText(text, size, a);
        return 1;
    }
    if (Option(kShowStructure)) {
        std::snprintf(text, size_t(size), "%d %d", structureKind, int32_t(bridgeType));
        return 1;
    }
    if (Option(kShowNetworks)) {
        const TrackLine* own = gpdTrackLineDB ? gpdTrackLineDB->GetLine(line) : nullptr;
        num(a, own ? own->network : -1);
        FormatText(text, size, a);
        return 1;
    }
    if (Option(kShowPieceIds)) {
        num(a, id);
        FormatText(text, size, a);
        return 1;
    }
    if (Option(kShowLinks)) {
        num(a, id);
        num(b, end0);
        num(c, end1);
        FormatText(text, size, "%1\n%2\n%3", a, b, c);
        return 1;
    }
    if (Option(kShowOccupants) || Option(kShowOccupantValues)) {
        // If both occupant options are on, the plain occupants win. With occupants 5 and 7 and
        // values 2 and 3, a piece that is not single shows "5-7" or, with values, "5/2-7/3"; a
        // single one shows "5" or "5/2".
        const bool values = Option(kShowOccupants) == 0;
        num(a, occupants[0]);
        num(b, occupantValues[0]);
        num(c, occupants[1]);
        num(d, occupantValues[1]);
        const bool two = style != kTrackStyleSingle;
        if (values)
            FormatText(text, size, two ? "%1/%2-%3/%4" : "%1/%2", a, b, c, d);
        else
            FormatText(text, size, two ? "%1-%2" : "%1", a, c);
        return 1;
    }
    const int32_t views = gpdTrackDB ? ActiveCloseViews(*gpdTrackDB, *this) : 0;
    const bool gradeView = views & kCloseViewGrade;
    const bool costView = views & kCloseViewCost;
    if (!gradeView && !costView) {
        TrackPieceSection* live = Live();
        return live ? live->TrackSectionBase::GetTooltip(text, size, color, offset, secondText, secondSize) : 0;
    }
    if (offset)
        *offset = -0.5f;
    int32_t lines = 0;
    if (gradeView) {
        // A grade of 0.034 is 3.4 percent and shows as 3. The colour position is 1 - 3.4 / 6,
        // about 0.43, and stays at 0 from 6 percent upward.
        const float percent = GetGrade(true) * 100.0f;
        FormatNumber(text, size, 10, double(int32_t(percent + 0.5f)), 0, 0, 0);
        if (color)
            *color = int32_t(GetColorRamp(1.0f - (percent / 6.0f < 1.0f ? percent / 6.0f : 1.0f)));
        lines = 1;
    }
    if (costView) {
        // The cost takes the first line when no grade is shown, else the second buffer. It is
        // rounded to thousands: 12600 gives 13.
        char* out = lines == 0 ? text : secondText;
        const int32_t outSize = lines == 0 ? size : secondSize;
        if (out && outSize > 0)
            FormatNumber(out, outSize, 10, double(int32_t((double(uint32_t(buildCost)) + 500.0) * 0.001)), 0, 0, 0);
        ++lines;
    }
    return lines;
}
