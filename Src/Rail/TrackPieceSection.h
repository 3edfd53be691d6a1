#pragma once
// The live part of a track piece, kept by the track database beside the piece's record: the
// engine's track section bound to the record's section bytes, the attached models with the
// special one (the catenary mast or the structure's main model), the snapshot stack of the open
// build action and the cell the piece is indexed in.

#include "Engine/Scene/TrackSectionBase.h"
#include "World/GameObject3D.h"

#include <cstdint>

struct TrackPiece;
class ModelInstance;

// A model attached to a track piece (end cap, mast, structure section): clicking does nothing.
class TrackInfrastructureObject : public GameObject3D {
public:
    // An empty object, for a saved one to be read into.
    TrackInfrastructureObject() = default;
    // The object of the model file, of the category "Infrastructure", not placed on a tile.
    explicit TrackInfrastructureObject(const char* modelFile);
    void OnClick() override {}
};

// The state of a piece before a change of the open build action; newest first.
struct TrackPieceSnapshot {
    int32_t serial;
    uint8_t style;
    uint8_t buildState;
    uint8_t electrified;
    uint8_t hadSpecial;
    uint8_t styleBefore;
    uint8_t electrifiedBefore;
    int32_t buildCost;
    TrackPieceSnapshot* next;
    float corners[4][3];
};

class TrackPieceSection final : public TrackSectionBase {
public:
    // Bound to the piece's record; `keep` leaves the bytes as read from a file.
    TrackPieceSection(TrackPiece& piece, bool keep);
    ~TrackPieceSection() override;

    int32_t GetTooltip(char* text, int32_t size, int32_t* color, float* fixedScale, char* secondText,
                       int32_t secondSize) override;
    int32_t IsStructureKind2() override;
    // Destroys the attached models (TrackPiece::ReleaseModels).
    void ReleaseModels(bool keepSpecial);

    TrackPiece& Piece() const { return mPiece; }
    ModelInstance* GetSpecial() const { return mSpecial; }
    void SetSpecial(ModelInstance* object);
    // Destroys one attached object; the list goes when it becomes empty. False when not attached.
    bool DestroyAttached(ModelInstance* object);
    // Destroys every attached object but `keep` (null: all).
    void DestroyAttachedExcept(ModelInstance* keep);
    int32_t AttachedCount() const;
    ModelInstance* AttachedAt(int32_t n) const;
    void AttachAt(ModelInstance* object, float x, float y, float z);

    TrackPieceSnapshot* snapshots = nullptr;
    // The index cell holding the piece; indexed false when it is in none.
    bool indexed = false;
    int32_t indexX = 0, indexY = 0;
    using TrackSectionBase::BuildGeometry;
    using TrackSectionBase::SyncWords;

private:
    TrackPiece& mPiece;
    ModelInstance* mSpecial = nullptr;
};
