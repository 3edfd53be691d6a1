// Animated objects: making and tearing down, the animation of their parts, their idle motions and
// their colours.
#include "World/AnimatedObject3D.h"

#include "Economy/BuildingTypeDB.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Scene/AnimationBlock.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/World.h"
#include "World/GameSession.h"
#include "World/ParticleEffect.h"
#include "World/WorldMap.h"

namespace {

constexpr float kFixedHeading = 1.5707964f;
constexpr float kBobLow = 0.4f;
constexpr float kBobHigh = 0.8f;
constexpr float kBobAmplitude = 80.0f;
constexpr int32_t kEffectExpiryAge = 4096;

template <typename Visit>
void ForEachChild(PtrList* children, Visit visit)
{
    if (children)
        for (PtrList::Node* node = children->HeadNode(); node; node = node->next)
            visit(static_cast<ModelInstance*>(node->item));
}

} // namespace

AnimatedObject3D::AnimatedObject3D()
{
    ResetFields(0);
}

AnimatedObject3D::~AnimatedObject3D()
{
    Destroy();
}

void AnimatedObject3D::ResetFields(int32_t withBase)
{
    mAnimatedFlags = 0;
    mBobHeight = 0;
    mSpare = 0;
    mAnimatedTypeName = mAnimatedTextureName = nullptr;
    mUpgrade = nullptr;
    mAmbientSound = nullptr;
    siteRecord = nullptr;
    derivedValue = 0;
    mBlock = nullptr;
    effectSlots[0] = effectSlots[1] = nullptr;
    mLastStartedChannel = -1;
    mRandomSoundTime = 0;
    mLastTick = 0;
    if (withBase)
        GameObject3D::ResetFields();
}

void AnimatedObject3D::Create(const char* typeName, const char* textureName, float tileX, float tileY,
                              int32_t create, int32_t bob, int32_t fixedHeading, uint16_t bobHeight)
{
    // Made again on a live object: its block and names go first.
    FreeAnimationBlock();
    AssignText(&mAnimatedTypeName, nullptr);
    AssignText(&mAnimatedTextureName, nullptr);
    ResetFields(create);
    AssignText(&mAnimatedTypeName, typeName);
    AssignText(&mAnimatedTextureName, textureName);
    mAnimatedFlags = uint8_t((bob ? kFlagBob : 0) | (fixedHeading ? kFlagFixedHeading : 0));
    mBobHeight = bobHeight;
    if (!create)
        return;
    GameObject3D::Create(typeName, nullptr, textureName, tileX, tileY, 0);
    LoadParts(0);
    const float x = tileX * MapUnits::kCellSizeF, z = tileY * MapUnits::kCellSizeF;
    const float y = mGround ? mGround->GetHeightAt(x, z) : 0.0f;
    SetPosition(x, y, z);
    if (StartAmbientSound(typeName, mGround, x, y, z) && mAmbientSound)
        mAmbientSound->SetPaused(0);
}

void AnimatedObject3D::Destroy()
{
    mAnimatedFlags |= kFlagDestroying;
    mAmbientSound = nullptr;
    FreeAnimationBlock();
    FreeEffectSlots();
    ReleaseSiteRecord();
    RemoveUpgrade();
    GameObject3D::Destroy();
    AssignText(&mAnimatedTypeName, nullptr);
    AssignText(&mAnimatedTextureName, nullptr);
}

void AnimatedObject3D::FreeAnimationBlock()
{
    if (!mBlock)
        return;
    ::FreeAnimationBlock(mBlock);
    DestroyObject(mBlock);
}

void AnimatedObject3D::FreeEffectSlots()
{
    for (ParticleEffect*& effect : effectSlots) {
        FreeParticleEffect(effect);
        effect = nullptr;
    }
}

void AnimatedObject3D::ReleaseSiteRecord()
{
    // A building's footprint: the building types give its land back and free it.
    if (siteRecord && gpdBuildingTypeDB)
        gpdBuildingTypeDB->RemoveFootprint(static_cast<BuildingFootprint*>(siteRecord));
    siteRecord = nullptr;
}

void AnimatedObject3D::SetAnimationFlags(uint32_t mask, int32_t clear)
{
    if (mBlock && mChildren && mChildren->Count() > 0)
        mBlock->SetTrackFlags(mask, clear);
}

bool AnimatedObject3D::TestAnimationFlag(uint32_t mask, int32_t index) const
{
    return mBlock && mChildren && mChildren->Count() > 0 && mBlock->TestTrackFlag(mask, index);
}

void AnimatedObject3D::PlayAnimation(int32_t withEffects, int32_t channel, int32_t mode)
{
    if (!mBlock || !mChildren || mChildren->Count() == 0)
        return;
    if (mode == 1) {
        mBlock->StartChannel(channel, 0);
        mLastStartedChannel = channel;
    } else if (withEffects) {
        mBlock->StartChannel(channel, 1);
    } else {
        mBlock->StopChannel(channel);
    }
}

bool AnimatedObject3D::IsAnimationActive(int32_t channel) const
{
    if (!mBlock || !mChildren || mChildren->Count() == 0)
        return false;
    if (channel != -1)
        return mBlock->IsChannelActive(channel);
    for (int32_t n = 0; n < 4; ++n)
        if (mBlock->IsChannelActive(n))
            return true;
    return false;
}

int32_t AnimatedObject3D::GetAnimationStatus() const
{
    if (!mBlock || !mChildren || mChildren->Count() == 0)
        return 1;
    return mBlock->GetStatus();
}

void AnimatedObject3D::ExpireEffects(int32_t force)
{
    for (ParticleEffect*& effect : effectSlots) {
        if (effect && (force || (effect->GetTotalAge() > kEffectExpiryAge && effect->CountLiveParticles() == 0))) {
            effect->Free();
            effect = nullptr;
        }
    }
}

void AnimatedObject3D::OnDraw(int32_t tickMs)
{
    int32_t now = tickMs;
    if (mBlock && mChildren && mChildren->Count() > 0 && gptGameSession && gptGameSession->GetSpeed() != 0) {
        now = gptGameSession->GetMinutes();
        ForEachChild(mChildren, [&](ModelInstance* child) { mBlock->AnimateObject(child, now, mLodLevel); });
    }
    if (mAnimatedFlags & kFlagFixedHeading) {
        SetRotation(0.0f, kFixedHeading, 0.0f);
        return;
    }
    if (this == gptSelectionPointer || (mAnimatedFlags & kFlagBob))
        Bob(now);
}

void AnimatedObject3D::Bob(int32_t now)
{
    if (bobDirection == 0.0f) {
        bobDirection = -1.0f;
        bobRate = 1.0f;
    }
    if (bobLastTime == 0) {
        bobRate = 1.0f;
        bobDirection = -1.0f;
        bobLastTime = now;
        return;
    }
    const float h = (1.0f - bobRate) * kBobHigh + bobRate * kBobLow;
    if (this == gptSelectionPointer) {
        if (GameObject3D* selected = gptSelectedObject) {
            float x, y, z;
            selected->GetPosition(x, y, z);
            const ModelMesh* mesh = selected->GetCurrentMesh();
            const float top = !selected->GetBodyFile() ? selected->GetModelHeight() : (mesh ? mesh->maxHeight : 0.0f);
            SetPosition(x, y + h * kBobAmplitude + top, z);
        }
    } else {
        const float ground = gptGameMap ? gptGameMap->GetHeightAtCell(GetTileX(), GetTileY()) : 0.0f;
        SetPosition(mX, ground + h * kBobAmplitude + float(mBobHeight), mZ);
    }
    float m = float(int64_t(now) - bobLastTime) * 0.2f;
    m = m < 1.0f ? 1.0f : (m > 8.0f ? 8.0f : m);
    bobRate += m * (bobRate - 0.35f) * bobDirection * 0.02f;
    if (bobRate <= kBobLow) {
        bobRate = kBobLow;
        bobDirection = -bobDirection;
    } else if (bobRate >= kBobHigh) {
        bobRate = kBobHigh;
        bobDirection = -bobDirection;
    }
    AddRotation(0.0f, m * 0.01f, 0.0f);
    bobLastTime = now;
}

void AnimatedObject3D::SetColorPacked(uint32_t rgb)
{
    SetColorRgb(int32_t((rgb >> 16) & 0xFF), int32_t((rgb >> 8) & 0xFF), int32_t(rgb & 0xFF));
}

void AnimatedObject3D::SetColorRgb(int32_t r, int32_t g, int32_t b)
{
    SetColor(r, g, b, 1);
    if (mUpgrade)
        mUpgrade->SetColor(r, g, b, 1);
}

void AnimatedObject3D::OnClick()
{
    bobLastTime = 0;
    GameObject3D::OnClick();
    if (mUpgrade && gptSelectionPointer && gptSelectionPointer != this)
        gptSelectionPointer->AddUpgrade();
}
