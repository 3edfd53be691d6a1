// The saved form of animated objects: the game object's, then tag 24001, the type and texture
// names, the upgrade byte, the site-record word (written as 0: a record is not stored by address),
// the derived value and tag 24002.
#include "World/AnimatedObject3D.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/StreamReadCounter.h"
#include "Engine/Core/TextHelpers.h"

namespace {

constexpr int32_t kTagStart = 24001;
constexpr int32_t kTagEnd = 24002;

} // namespace

int32_t AnimatedObject3D::Save(int32_t slot)
{
    int32_t total = GameObject3D::Save(slot);
    total += WriteStreamTag(slot, kTagStart);
    total += WriteStreamString(slot, mAnimatedTypeName);
    total += WriteStreamString(slot, mAnimatedTextureName);
    const uint8_t upgrade = mUpgrade ? 1 : 0;
    total += WriteStream(slot, &upgrade, 1);
    const int32_t siteWord = 0;
    total += WriteStream(slot, &siteWord, 4);
    total += WriteStream(slot, &derivedValue, 4);
    total += WriteStreamTag(slot, kTagEnd);
    return total;
}

int32_t AnimatedObject3D::Load(int32_t slot)
{
    // Loaded into a live object: what it held goes first.
    FreeAnimationBlock();
    Release();
    AssignText(&mAnimatedTypeName, nullptr);
    AssignText(&mAnimatedTextureName, nullptr);
    ResetFields(1);
    const int32_t object = GameObject3D::Load(slot);
    if (object < 0)
        return -1;
    StreamReadCounter in(slot);
    in.Add(object);
    char* typeName = nullptr;
    char* textureName = nullptr;
    const int32_t longest = GameObject3D::kMaxSavedNameLength;
    const bool named = in.SkipTag() && in.ReadString(&typeName, longest) && in.ReadString(&textureName, longest);
    if (named) {
        AssignText(&mAnimatedTypeName, typeName);
        AssignText(&mAnimatedTextureName, textureName);
    }
    FreeAndNull(typeName);
    FreeAndNull(textureName);
    if (!named)
        return -1;
    mAnimatedFlags &= uint8_t(~(kFlagBob | kFlagFixedHeading));
    mBobHeight = 0;
    RestoreAmbientSound();
    LoadParts(0);

    uint8_t upgrade = 0;
    if (!in.ReadValue(upgrade))
        return -1;
    if (upgrade)
        AddUpgrade();
    int32_t siteWord = 0;
    if (!in.ReadValue(siteWord) || !in.ReadValue(derivedValue) || !in.SkipTag())
        return -1;
    siteRecord = nullptr;
    return in.Total();
}
