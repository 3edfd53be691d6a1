// The parts of animated objects found by the type name: lights, emitters, the animation block with
// its moving parts, and the upgrade model.
#include "World/AnimatedObject3D.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Scene/AnimationBlock.h"
#include "World/ModelEmitters.h"

#include <cstdio>

namespace {

constexpr int32_t kNameSize = 128;
constexpr uint32_t kModelEmitterFlags = 1024;

// The numbered name of a format with %1 the type name and %2 the number; false when the packs do
// not have it.
bool NumberedFile(char* name, const char* format, const char* typeName, int32_t number)
{
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", number);
    FormatText(name, kNameSize, format, typeName, digits);
    return gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr) != 0;
}

} // namespace

void AnimatedObject3D::AddLight(const char*)
{
    // The light's image-bag frame and owner come with the light glows.
    if (auto* light = CreateObject<LightGlow>())
        AttachLight(light);
}

const ObjectClassSounds* AnimatedObject3D::GetClassRecord()
{
    // Buildings give their building class; other objects make no class sounds.
    return nullptr;
}

void AnimatedObject3D::LoadParts(int32_t upgrade)
{
    ReleaseLights();
    FreeEffectSlots();
    ReleaseEmitters();

    const char* type = mAnimatedTypeName;
    char name[kNameSize];
    for (int32_t n = 1; n <= kMaxNumberedFiles; ++n) {
        if (!NumberedFile(name, upgrade ? "%1_Upgrade1Light%2.3dv" : "%1_Light%2.3dv", type, n))
            break;
        AddLight(name);
    }

    char emitterModel[kNameSize];
    if (upgrade)
        FormatText(emitterModel, kNameSize, "%1_Upgrade1", type);
    else
        FormatText(emitterModel, kNameSize, "%1", type);
    AttachModelEmitters(this, emitterModel, nullptr, -1, kModelEmitterFlags, 1.0f);

    if (!upgrade)
        FreeAnimationBlock();
    if (!mBlock)
        mBlock = LoadAnimationBlock(type);
    if (!mBlock)
        return;
    for (int32_t n = 1; n <= kMaxNumberedFiles; ++n) {
        if (!upgrade && mUpgrade)
            break;
        if (!NumberedFile(name, upgrade ? "%1_Upgrade1Anim%2.3dv" : "%1_Anim%2.3dv", type, n))
            break;
        auto* part = CreateObject<ModelInstance>(nullptr, name, mAnimatedTextureName);
        if (!part)
            break;
        AttachChild(part);
        mBlock->BindObject(Crc32String(name, 1), part);
    }
}

void AnimatedObject3D::AddUpgrade()
{
    char body[kNameSize];
    FormatText(body, kNameSize, "%1_Upgrade1.3dv", mAnimatedTypeName);
    auto* upgrade = CreateObject<GameObject3D>(mAnimatedTypeName, body, mAnimatedTextureName, -1.0f, -1.0f, 1);
    if (!upgrade)
        return;
    mUpgrade = upgrade;
    upgrade->SetPosition(0.0f, 0.0f, 0.0f);
    LoadParts(1);
    AttachChild(upgrade);
    if (IsSelected())
        OnClick();
}

void AnimatedObject3D::RemoveUpgrade()
{
    if (!mUpgrade)
        return;
    // The block goes while the parts that carry its effects' emitters still exist.
    FreeAnimationBlock();
    GameObject3D* upgrade = mUpgrade;
    mUpgrade = nullptr;
    upgrade->GameObject3D::Destroy();
    if (mChildren) {
        while (auto* child = static_cast<ModelInstance*>(mChildren->PopFront()))
            if (child != upgrade)
                DestroyObject(child);
    }
    if (!(mAnimatedFlags & kFlagDestroying))
        LoadParts(0);
    DestroyObject(upgrade);
}
