// The rail vehicle's saved form (tags 25001 .. 25003: its names and every part's transform, or in
// older files the body's alone), and its sounds.
#include "Rail/RailVehicleModel.h"

#include "Economy/LocomotiveType.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PtrList.h"
#include "Engine/Shell/SoundEmitter.h"
#include "World/ExactStreamReads.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Saves a vehicle as two names and a list of transforms, restores it, and runs its sounds. Load
// rebuilds the model from the names and then lays the transforms over it, so TransformObjects must
// give the same order when saving and loading. Sounds use one emitter for the chug and one for
// events, with names taken from the locomotive type found by model name. Without a chug emitter
// the other sound methods do nothing audible, though event requests are still cleared.
constexpr int32_t kTransformFloats = 6;
constexpr float kCell = 92.0f;

// Without a session or a positive version this gives the largest number, so Load expects the
// current form.
int32_t CurrentVersion()
{
    return gptGameSession && gptGameSession->fileVersion > 0 ? gptGameSession->fileVersion : INT32_MAX;
}

// Writes 24 bytes, position then rotation, in the order TakeTransform expects.
void WriteTransform(int32_t slot, const ModelInstance& object)
{
    float v[kTransformFloats];
    object.GetLocalPosition(v[0], v[1], v[2]);
    object.GetRotation(&v[3], &v[4], &v[5]);
    WriteStream(slot, v, int32_t(sizeof v));
}

void TakeTransform(ModelInstance& object, const float v[kTransformFloats])
{
    object.SetLocalPosition(v[0], v[1], v[2]);
    object.SetRotation(v[3], v[4], v[5]);
}

} // namespace

// Lists each part's object followed by its direct children. A truck appears twice, as the
// vehicle's child and as a part: one truck with two bogies and nothing else gives five entries.
// Load compares this count, so dropping the repeats would change the saved form.
std::vector<ModelInstance*> RailVehicleModel::TransformObjects() const
{
    std::vector<ModelInstance*> objects;
    for (const Part& part : mParts) {
        if (!part.object)
            continue;
        objects.push_back(part.object);
        if (const PtrList* children = part.object->GetChildren())
            for (PtrList::Node* node = children->HeadNode(); node; node = node->next)
                objects.push_back(static_cast<ModelInstance*>(node->item));
    }
    return objects;
}

int32_t RailVehicleModel::Save(int32_t slot)
{
    int32_t total = WriteStreamTag(slot, kTagStart) + WriteStreamTag(slot, kTagNames);
    total += WriteStreamString(slot, mModelName.c_str());
    total += WriteStreamString(slot, mSkinName.c_str());
    total += WriteStreamTag(slot, kTagTransforms);
    const std::vector<ModelInstance*> objects = TransformObjects();
    const int32_t count = int32_t(objects.size());
    total += WriteStream(slot, &count, 4);
    for (const ModelInstance* object : objects)
        WriteTransform(slot, *object);
    // WriteTransform returns no size, so it is added here: five objects make 120 bytes.
    total += count * kTransformFloats * 4;
    return total + WriteStreamTag(slot, kTagEnd);
}

// Returns the bytes read, or -1 when a read fails. A failure after Build leaves the rebuilt model
// in place.
int32_t RailVehicleModel::Load(int32_t slot)
{
    ExactStreamReads in{slot};
    char* model = nullptr;
    char* skin = nullptr;
    if (!in.Tag() || !in.Tag())
        return -1;
    const int32_t a = ReadStreamStringBounded(slot, &model, kMaxSavedNameLength);
    const int32_t b = a < 0 ? -1 : ReadStreamStringBounded(slot, &skin, kMaxSavedNameLength);
    // A null skin is accepted because Build then uses the model name. Both strings are freed on
    // either path.
    if (a < 0 || b < 0 || !model) {
        std::free(model);
        std::free(skin);
        return -1;
    }
    in.total += a + b;
    // Cell (1, 1) is only a starting place; the transforms read below normally replace it.
    // Building first also lets BuildPart record rest positions before saved ones are applied.
    Build(model, skin, 1.0f, 1.0f, true);
    std::free(model);
    std::free(skin);
    for (const Part& part : mParts)
        if (part.object == this)
            ResetEmitters();

    bool whole = false;
    if (CurrentVersion() > kLastOldVersion) {
        int32_t count = -1;
        if (!in.Tag() || !in.Value(count))
            return -1;
        const std::vector<ModelInstance*> objects = TransformObjects();
        // On a different count, whole stays false and the older path below takes over. The vehicle
        // is first in the list, so that path reads its six floats and skips the rest up to the
        // closing tag.
        if (count == int32_t(objects.size())) {
            for (ModelInstance* object : objects) {
                float v[kTransformFloats];
                if (!in.Read(v, sizeof v))
                    return -1;
                TakeTransform(*object, v);
            }
            whole = in.Tag();
            if (!whole)
                return -1;
        }
    }
    if (!whole) {
        // The older form: the body's place and rotation, then words up to the closing tag, which
        // must come before the stream ends.
        float v[kTransformFloats];
        if (!in.Value(v[0]))
            return -1;
        // The closing tag in place of the body: a first value that cuts to 25003 (any other value,
        // however large, is a position).
        const bool closed = v[0] >= float(kTagEnd) && v[0] < float(kTagEnd + 1);
        if (!closed) {
            if (!in.Read(v + 1, sizeof(float) * (kTransformFloats - 1)))
                return -1;
            int32_t word = 0;
            do {
                if (!in.Value(word))
                    return -1;
            } while (word != kTagEnd);
            SetPosition(v[0], v[1], v[2]);
            SetRotation(v[3], v[4], v[5]);
        }
    }
    // Effects are not part of the saved form, so the vehicle comes back neither burning nor
    // smoking.
    mFire[0] = mFire[1] = mFire[2] = nullptr;
    mSmoke = nullptr;
    return int32_t(in.total);
}

void RailVehicleModel::SetupChugSound(const char* modelName)
{
    // Cleared first so that each early return leaves no chug.
    mChug = nullptr;
    mChugType = gptLocomotiveTypeDB ? gptLocomotiveTypeDB->FindIdByName(modelName) : 0;
    // A nonzero id can only have come from the database, so the pointer needs no second check.
    const LocomotiveType* type = mChugType ? gptLocomotiveTypeDB->GetType(mChugType) : nullptr;
    if (!type)
        return;
    mChug = CreateObject<SoundEmitter>(GetChugSoundName(type->chugSound), GetGround(), mX, mY, mZ, -1, 1, kCell);
    if (!mChug)
        return;
    // The two distances are one cell and 64 cells, 92 and 5888 units.
    mChug->SetDistances(kCell, 64.0f * kCell);
    mChug->SetVolume(1.0f);
    AttachSound(mChug);
}

// Swaps the chug emitter's file: 1 is burning, 2 is breakdown, any other kind the type's own chug.
// A playing sound is stopped and not restarted here.
void RailVehicleModel::SetLoopSound(int32_t kind)
{
    if (!mChug)
        return;
    const LocomotiveType* type = gptLocomotiveTypeDB ? gptLocomotiveTypeDB->GetType(mChugType) : nullptr;
    const char* name = kind == 1   ? "Train_Burning.wav"
                       : kind == 2 ? "Train_Breakdown_loop.wav"
                                   : (type ? GetChugSoundName(type->chugSound) : nullptr);
    if (!name)
        return;
    std::snprintf(mChug->fileName, sizeof mChug->fileName, "%s", name);
    if (mChug->IsPlaying())
        mChug->StopSound();
}

int32_t RailVehicleModel::SetChugRate(float factor, float volume)
{
    if (!mChug)
        return 0;
    // A factor of 0.5 gives 11025; 0.2 would give 4410 and is raised to 8000.
    const int32_t rate = std::max(8000, int32_t(22050.0f * factor));
    mChug->SetPlaybackRate(rate);
    mChug->SetVolume(volume);
    if (mChug->paused)
        mChug->SetPaused(0);
    return rate;
}

void RailVehicleModel::UpdateEventSound()
{
    RailVehicleFields& f = *mFields;
    const bool crash = f.crashRequest != 0, breakdown = f.breakdownRequest != 0, whistle = f.whistleRequest != 0;
    // Requests are cleared before any check, so one that cannot play now is dropped, not queued.
    f.crashRequest = f.breakdownRequest = f.whistleRequest = 0;
    if (!mChug)
        return;
    // A running event sound follows the vehicle and is not interrupted, even by a crash.
    if (mOneShot && mOneShot->IsPlaying()) {
        mOneShot->SetPosition(mX, mY, mZ);
        return;
    }
    if (mChug->paused)
        return;
    const LocomotiveType* type = gptLocomotiveTypeDB ? gptLocomotiveTypeDB->GetType(mChugType) : nullptr;
    const char* name = nullptr;
    float factor = 1.0f;
    // Crash outranks breakdown, which outranks the whistle. The whistle also needs a playing chug
    // and a known type.
    if (crash) {
        name = "Train_Crash.wav";
        factor = 2.0f;
    } else if (breakdown) {
        name = "Train_Breakdown.wav";
        factor = 1.5f;
    } else if (whistle && mChug->IsPlaying() && type) {
        name = GetWhistleSoundName(type->whistleSound);
    }
    if (!name)
        return;
    if (!mOneShot) {
        mOneShot = CreateObject<SoundEmitter>(name, GetGround(), mX, mY, mZ, 1, 1, kCell);
        if (!mOneShot)
            return;
        AttachSound(mOneShot);
    }
    // The emitter is reused between events, so its file name is set each time.
    std::snprintf(mOneShot->fileName, sizeof mOneShot->fileName, "%s", name);
    mOneShot->SetPosition(mX, mY, mZ);
    // The factor widens both distances: a crash at 2 gives 184 and 11776 units.
    mOneShot->SetDistances(factor * kCell, factor * 64.0f * kCell);
    mOneShot->SetVolume(1.0f);
    mOneShot->Play(0);
    lastEventSoundFactor = factor;
}
