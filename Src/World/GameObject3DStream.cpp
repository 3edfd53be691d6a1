// The saved form of game objects: tag 22001, the type name, body file and texture name as
// length-prefixed strings, tag 22002, the transform and the two flag bytes, tag 22003. A load
// makes the object anew from the saved names; a short stream or an overlong name fails it.
#include "World/GameObject3D.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/StreamReadCounter.h"
#include "Engine/Core/TextHelpers.h"

#include <cstring>

namespace {

constexpr int32_t kTagNames = 22001;
constexpr int32_t kTagTransform = 22002;
constexpr int32_t kTagEnd = 22003;
constexpr int32_t kTransformBytes = 6 * int32_t(sizeof(float));

// Names saved from another edition of the game.
void RenameLegacyStyle(char* name)
{
    if (name)
        ReplaceSubstring(name, int32_t(std::strlen(name)) + 1, "Persian", "SoWest", 1);
}

} // namespace

int32_t GameObject3D::Save(int32_t slot)
{
    int32_t total = WriteStreamTag(slot, kTagNames);
    total += WriteStreamString(slot, mTypeName);
    total += WriteStreamString(slot, mBodyFile);
    total += WriteStreamString(slot, mTextureName);
    total += WriteStreamTag(slot, kTagTransform);
    total += SaveTransform(slot);
    SaveFlags(slot);
    total += 2;
    total += WriteStreamTag(slot, kTagEnd);
    return total;
}

int32_t GameObject3D::Load(int32_t slot)
{
    Release();
    FreeNames();
    ResetFields();
    StreamReadCounter in(slot);
    char* typeName = nullptr;
    char* bodyFile = nullptr;
    char* textureName = nullptr;
    const int32_t longest = kMaxSavedNameLength;
    const bool named = in.SkipTag() && in.ReadString(&typeName, longest) && in.ReadString(&bodyFile, longest) &&
                       in.ReadString(&textureName, longest) && in.SkipTag();
    if (named) {
        RenameLegacyStyle(typeName);
        RenameLegacyStyle(textureName);
        // First placed at tile (1, 1); the saved transform follows.
        Create(typeName, bodyFile, textureName, 1.0f, 1.0f, 0);
    }
    FreeAndNull(typeName);
    FreeAndNull(bodyFile);
    FreeAndNull(textureName);
    if (!named)
        return -1;

    const int32_t transform = LoadTransform(slot);
    if (transform != kTransformBytes)
        return -1;
    in.Add(transform);
    if (!LoadFlags(slot))
        return -1;
    in.Add(2);
    if (!in.SkipTag())
        return -1;
    return in.Total();
}

int32_t GameObject3D::LoadTransform(int32_t slot)
{
    float values[6];
    const int32_t got = ReadStream(slot, values, kTransformBytes);
    if (got != kTransformBytes)
        return got < 0 ? 0 : got;
    SetPosition(values[0], values[1], values[2]);
    SetRotation(values[3], values[4], values[5]);
    return got;
}

int32_t GameObject3D::SaveTransform(int32_t slot)
{
    const float values[6] = {mX, mY, mZ, mPitch, mYaw, mRoll};
    const int32_t written = WriteStream(slot, values, kTransformBytes);
    return written < 0 ? 0 : written;
}

int32_t GameObject3D::LoadAndForgetSelection(int32_t slot)
{
    const int32_t got = Load(slot);
    gptSelectedObject = nullptr;
    gptSelectionPointer = nullptr;
    return got;
}

int32_t GameObject3D::SaveVirtual(int32_t slot)
{
    return Save(slot);
}
