// The live part of a track piece: its section bound to the record, its attached models and the
// special one.
#include "Rail/TrackPieceSection.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PtrList.h"
#include "Rail/TrackPiece.h"

// Gives a track piece its live side: text, structure kind and bulk model release are answered by
// the record, while the attached models are kept in the list of the base class. SetSpecial keeps
// the special pointer and the record's specialWord in step. Both removal methods unlink a model
// first, clear the special pointer if it was that model, then destroy it, and an emptied list goes
// through DeleteChildren.
TrackInfrastructureObject::TrackInfrastructureObject(const char* modelFile)
{
    Create(nullptr, modelFile, "Infrastructure", -1.0f, -1.0f, 0);
}

TrackPieceSection::TrackPieceSection(TrackPiece& piece, bool keep)
    : TrackSectionBase(piece.section, keep), mPiece(piece)
{
}

TrackPieceSection::~TrackPieceSection()
{
    // Assigned directly and not through SetSpecial, so the record's specialWord keeps its value
    // when the live part goes.
    mSpecial = nullptr;
    while (snapshots) {
        TrackPieceSnapshot* next = snapshots->next;
        ReleaseMemory(snapshots);
        snapshots = next;
    }
}

int32_t TrackPieceSection::GetTooltip(char* text, int32_t size, int32_t* color, float* fixedScale, char* secondText,
                                      int32_t secondSize)
{
    return mPiece.GetInfoText(text, size, color, fixedScale, secondText, secondSize);
}

int32_t TrackPieceSection::IsStructureKind2()
{
    return mPiece.structureKind == 2 ? 1 : 0;
}

void TrackPieceSection::ReleaseModels(bool keepSpecial)
{
    mPiece.ReleaseModels(keepSpecial);
}

void TrackPieceSection::SetSpecial(ModelInstance* object)
{
    mSpecial = object;
    mPiece.specialWord = object ? 1u : 0u;
}

bool TrackPieceSection::DestroyAttached(ModelInstance* object)
{
    if (!mAttached || !object)
        return false;
    for (PtrList::Node* node = mAttached->HeadNode(); node; node = node->next) {
        if (node->item != object)
            continue;
        mAttached->RemoveNode(node);
        // Done before the object is destroyed, so neither the pointer nor specialWord outlives it.
        if (object == mSpecial)
            SetSpecial(nullptr);
        DestroyObject(object);
        if (mAttached->IsEmpty())
            DeleteChildren();
        return true;
    }
    return false;
}

void TrackPieceSection::DestroyAttachedExcept(ModelInstance* keep)
{
    if (!mAttached)
        return;
    PtrList::Node* node = mAttached->HeadNode();
    while (node) {
        // Read before RemoveNode, because the node may not be used once it is out of the list.
        PtrList::Node* next = node->next;
        auto* object = static_cast<ModelInstance*>(node->item);
        if (object != keep) {
            mAttached->RemoveNode(node);
            if (object == mSpecial)
                SetSpecial(nullptr);
            DestroyObject(object);
        }
        node = next;
    }
    if (mAttached->IsEmpty())
        DeleteChildren();
}

int32_t TrackPieceSection::AttachedCount() const
{
    return mAttached ? mAttached->Count() : 0;
}

ModelInstance* TrackPieceSection::AttachedAt(int32_t n) const
{
    PtrList::Node* node = mAttached ? mAttached->HeadNode() : nullptr;
    // An n past the end gives null; zero or a negative n gives the head.
    for (; node && n > 0; --n)
        node = node->next;
    return node ? static_cast<ModelInstance*>(node->item) : nullptr;
}

void TrackPieceSection::AttachAt(ModelInstance* object, float x, float y, float z)
{
    if (!object)
        return;
    AttachObject(object, 0.0f);
    object->SetPosition(x, y, z);
}
