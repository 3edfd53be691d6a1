/*
 * Assembles a playable world in dependency order and takes it apart again. The World gets its
 * scene and mouse first, then the session provides the folder for the sample files, and the pack
 * system, model resource, particles and terrain follow once those files are written.
 */
#include "Support/GameWorldFixture.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Scene/Model.h"
#include "World/GameObject3D.h"
#include "World/ParticleSystem.h"
#include "World/WorldMap.h"

#include "Support/SampleParticles.h"
#include "Writers/SampleMarkers.h"
#include "Writers/SampleModels.h"

#include <gtest/gtest.h>

GameWorldFixture::GameWorldFixture(const ModelFiles& files, const std::vector<std::string>& textures,
                                   const LanguageEntries& texts)
{
    mWorld.SetScene(&mScene);
    mWorld.SetMouseDevice(&mMouse);
    mSession = std::make_unique<SessionFixture>(texts);
    EXPECT_TRUE(WriteSampleModels());
    EXPECT_TRUE(WriteSampleParticles());
    EXPECT_TRUE(WriteSampleMarkers());
    for (const auto& [name, bytes] : files)
        mSession->Folder().Write("data/3D/" + name, bytes);
    for (const std::string& texture : textures)
        EXPECT_TRUE(WriteSampleTexture(texture, 0xFF808080u));
    mPacks = CreateObject<PackSystem>();
    gptPackSystem = mPacks;
    RegisterModelResource();
    ParticleSystem::Init();
    gptGameMap->Create(33, 33, nullptr);
}

GameWorldFixture::~GameWorldFixture()
{
    RemoveSelectionPointer();
    // The session takes the map and everything still standing on it.
    mSession.reset();
    ParticleSystem::Shutdown();
    // The global is cleared before its object is destroyed, so it never points at a dead pack
    // system.
    gptPackSystem = nullptr;
    DestroyObject(mPacks);
    RegisterResourceKind(kResourceModel, ResourceKind{});
    // The World is declared first and so destroyed last; it must let go of the mouse and scene,
    // which are destroyed before it.
    mWorld.SetMouseDevice(nullptr);
    mWorld.SetCurrentCamera(nullptr);
    mWorld.SetScene(nullptr);
}
