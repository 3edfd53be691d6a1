/*
 * Checks AttachModelEmitters against a particle world whose point files cover four model names.
 * Each case attaches to a fresh object, then compares the returned count with the object's own
 * emitter list, the flag bits of the attached emitters and the state of the caller's array. The
 * array is filled with a mark beforehand, so a slot the call closed can be told from one it left
 * alone. A last test passes no array at all.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/PtrList.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Scene/ModelInstance.h"
#include "World/ModelEmitters.h"

#include "Support/ParticleTestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int32_t CountEmitters(const ModelInstance& object)
{
    // The list may be null, which counts as zero emitters.
    const PtrList* list = object.GetEmitters();
    int32_t n = 0;
    for (const PtrList::Node* node = list ? list->HeadNode() : nullptr; node; node = node->next)
        ++n;
    return n;
}

// Point files for the models "Mill", "NuclearMill", "StadiumMill" and "ParticleCarMill": two Mist
// and one Vent emitter each.
ModelFiles PointFiles()
{
    // All twelve files share the contents of one sample, since these tests depend on the file
    // names alone.
    const std::string points = ParticlePointModelFiles()[0].second;
    ModelFiles files;
    for (const char* model : {"Mill", "NuclearMill", "StadiumMill", "ParticleCarMill"})
        for (const char* emitter : {"Mist1", "Mist2", "Vent1"})
            files.push_back({std::string(model) + emitter + ".3dv", points});
    return files;
}

TEST(ModelEmittersTest, EmittersAreAttachedByNameWithTheFlagsTheNameGives)
{
    ParticleTestWorld world(PointFiles());
    struct Case {
        const char* model;
        int32_t room;
        int32_t attached;
        bool colourVariation;
        bool followByLife;
    };
    // Room -1 sets no limit. "Mill" has three files, so room 2 attaches two of them and room 5 all
    // three. "StadiumMill" has files as well but must attach none, while "Barn" has no files.
    const Case cases[] = {
        {"Mill", -1, 3, false, true},       {"Mill", 2, 2, false, true},        {"Mill", 5, 3, false, true},
        {"NuclearMill", -1, 3, true, true}, {"StadiumMill", -1, 0, false, true}, {"ParticleCarMill", -1, 3, false, false},
        {"Barn", 4, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " room " + std::to_string(c.room));
        auto* object = CreateObject<ModelInstance>(world.World().GetWorld().GetGround(), nullptr, nullptr);
        ParticleEmitter* list[8];
        for (ParticleEmitter*& slot : list)
            slot = reinterpret_cast<ParticleEmitter*>(&list); // a mark the call must overwrite or leave
        const int32_t attached =
            AttachModelEmitters(object, c.model, list, c.room, EmitterFlag::FollowParentByLife, 1.0f);
        EXPECT_EQ(attached, c.attached);
        EXPECT_EQ(CountEmitters(*object), c.attached);
        for (int32_t i = 0; i < attached; ++i) {
            // Ends the test on a null entry, because the next lines read through the pointer.
            ASSERT_NE(list[i], nullptr);
            EXPECT_EQ((list[i]->flags & EmitterFlag::ColourVariation) != 0, c.colourVariation);
            EXPECT_EQ((list[i]->flags & EmitterFlag::FollowParentByLife) != 0, c.followByLife);
        }
        // With room 5 and three attached, list[3] must be null. With room 2 and two attached,
        // list[2] must still hold the mark. The highest index read is 3, within the eight slots.
        if (c.room < 0 || attached < c.room)
            EXPECT_EQ(list[attached], nullptr) << "a list with room left is closed";
        else
            EXPECT_EQ(list[attached], reinterpret_cast<ParticleEmitter*>(&list)) << "a full list is not written past";
        DestroyObject(object);
    }
}

TEST(ModelEmittersTest, WithoutAListTheEmittersAreStillAttached)
{
    ParticleTestWorld world(PointFiles());
    auto* object = CreateObject<ModelInstance>(world.World().GetWorld().GetGround(), nullptr, nullptr);
    EXPECT_EQ(AttachModelEmitters(object, "Mill", nullptr, -1, 1024, 1.0f), 3);
    EXPECT_EQ(CountEmitters(*object), 3);
    DestroyObject(object);
}

} // namespace
