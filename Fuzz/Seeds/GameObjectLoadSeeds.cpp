/*
 * Saves two animated objects, a windmill and a pointer with an upgrade, and derives damaged forms
 * from the windmill's bytes. The sample models, the pack system, the model resource kind and the
 * particle system are set up before the first object is created and taken down only after the last
 * is destroyed.
 */
#include "Seeds/Seeds.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/World.h"
#include "World/AnimatedObject3D.h"
#include "World/ParticleSystem.h"
#include "Writers/SampleModels.h"

namespace {

std::string Form(AnimatedObject3D& object)
{
    return WrittenThroughStream([&](int32_t slot) { object.Save(slot); });
}

} // namespace

SeedSet GameObjectLoadSeeds()
{
    WriteSampleModels();
    World world;
    auto* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    RegisterModelResource();
    ParticleSystem::Init();

    auto* mill = CreateObject<AnimatedObject3D>();
    mill->Create(kWindmillType, kWindmillType, 4.0f, 5.0f, 1, 0, 0, 0);
    mill->SetRotation(0.25f, 1.5f, 0.0f);
    mill->AddToLabelList();
    mill->derivedValue = 12;
    // Saved after the rotation, the label-list entry and the derived value are set, so the form
    // holds more than a freshly created object would.
    const std::string windmill = Form(*mill);
    DestroyObject(mill);

    auto* pointer = CreateObject<AnimatedObject3D>();
    pointer->Create("pointer", "pointer", 1.0f, 1.0f, 1, 0, 0, 0);
    pointer->AddUpgrade();
    const std::string upgraded = Form(*pointer);
    DestroyObject(pointer);

    ParticleSystem::Shutdown();
    gptPackSystem = nullptr;
    DestroyObject(packs);
    // Replaces the registered model kind with an empty one, so nothing set up here stays
    // registered for the seeds built afterwards.
    RegisterResourceKind(kResourceModel, ResourceKind{});

    // The type name's length prefix follows the first tag.
    std::string overlong = windmill.substr(0, 4) + "\x81\x2D" + std::string(300, 'w') + windmill.substr(14);
    return {
        {"windmill", windmill},
        {"pointer-with-upgrade", upgraded},
        {"damaged-truncated", Truncated(windmill, windmill.size() - 3)},
        {"damaged-overlong-name", overlong},
        {"damaged-empty", ""},
    };
}
