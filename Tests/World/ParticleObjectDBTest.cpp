/*
 * Checks the particle objects of a map: adding them by kind, showing and labelling them in the map
 * editor, and saving and loading them. The global collection gpdParticleObjectDB holds a record
 * for each id and an object that places an effect at its tile. Loading in these tests destroys
 * that collection and puts a new one in the global, so object pointers taken earlier are dead and
 * only ids carry over. The number of free effect nodes shows whether effects were left behind.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/ParticleEmitter.h"
#include "World/ParticleEffect.h"
#include "World/ParticleObjectDB.h"
#include "World/WorldMap.h"

#include "Support/DebugLogCapture.h"
#include "Support/ParticleTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The label test compares against these texts; the help text is not among the labels it expects.
const LanguageEntries kTexts = {{291, "Particle emitter help"}, {292, "Small volcano"}, {293, "Large volcano"},
                                {294, "Particle emitter"}};

class ParticleObjectDBTest : public ::testing::Test {
protected:
    SessionFixture& Game() { return world.World().Game(); }
    // Writes the collection through a memory stream and returns the bytes of the file. The stream
    // has to be closed before the file is read back.
    std::string Save()
    {
        const int32_t slot = OpenStream("objects.bin", kStreamWriteMemory, 4096, 1);
        EXPECT_GE(slot, 0);
        gpdParticleObjectDB->Save(slot);
        EXPECT_EQ(CloseStream(slot), 1);
        return Game().Folder().Read("objects.bin");
    }
    // The map's particle objects replaced by those read from the bytes; the load's result.
    int32_t Load(const std::string& bytes)
    {
        Game().Folder().Write("read.bin", bytes);
        // Destroying the old collection first also frees its effects, so the node counts
        // afterwards belong to the loaded objects alone.
        DestroyObject(gpdParticleObjectDB);
        gpdParticleObjectDB = CreateObject<ParticleObjectDB>();
        const int32_t slot = OpenStream("read.bin", kStreamReadMemory, 0, 1);
        EXPECT_GE(slot, 0);
        const int32_t result = gpdParticleObjectDB->Load(slot);
        CloseStream(slot);
        return result;
    }
    // Returns through references because ASSERT_NE needs a function returning void. If it fails,
    // the three values stay unset. The position is that of the object the effect stands on.
    static void EffectAt(const ParticleObject& object, float& x, float& y, float& z)
    {
        ASSERT_NE(object.GetEffect(), nullptr);
        object.GetEffect()->owner->GetPosition(x, y, z);
    }

    ParticleTestWorld world{{}, kTexts};
};

TEST_F(ParticleObjectDBTest, EachKindMakesItsEffectAtItsTile)
{
    ASSERT_NE(gpdParticleObjectDB, nullptr) << "the world map makes the collection";
    struct Case {
        int32_t kind;
        const char* firstEmitterDefinition; // null: no effect
        int32_t emitters;
    };
    // Kinds 2, 11 and -3 have no effect, yet they still get an id, a record and an object. Kinds 0
    // and 3 start with the same emitter, as do 1 and 7.
    const Case cases[] = {{0, "Volcano_BlackSmoke1", 2}, {1, "Volcano_BlackSmoke", 2}, {2, nullptr, 0},
                          {3, "Volcano_BlackSmoke1", 2}, {4, "Volcano_BlackSmoke2", 2}, {5, "Volcano_BlackSmoke3", 2},
                          {6, "Volcano_BlackSmoke4", 2}, {7, "Volcano_BlackSmoke", 2}, {8, "MistSmall", 1},
                          {9, "Mist", 1},                {10, "Vent", 1},                {11, nullptr, 0},
                          {-3, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const int32_t id = gpdParticleObjectDB->AddObject(6.5f, 9.0f, c.kind);
        ASSERT_NE(id, 0);
        EXPECT_EQ(gpdParticleObjectDB->GetLength(id), 592);
        const ParticleObjectRecord* record = gpdParticleObjectDB->GetRecord(id);
        // EXPECT_EQ takes its arguments by reference; the braces hand it a copied value instead of
        // a reference into the record.
        EXPECT_EQ(int32_t{record->id}, id);
        EXPECT_EQ(int32_t{record->kind}, c.kind);
        // The record's effect word stays 0 even when an effect runs; the live effect is reached
        // through the object.
        EXPECT_EQ(uint32_t{record->effect}, 0u);
        ParticleObject* object = gpdParticleObjectDB->GetObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetTypeName(), "Marker04");
        EXPECT_NEAR(object->GetTileX(), 6.5f, 1e-3f);
        if (!c.firstEmitterDefinition) {
            EXPECT_EQ(object->GetEffect(), nullptr);
            continue;
        }
        ParticleEffect* effect = object->GetEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->emitterCount, c.emitters);
        // The object holds the effect itself, so it stays out of the active list.
        EXPECT_EQ(effect->listed, 0);
        const EmitterDef* d = ParticleDefinitions::FindEmitterDef(c.firstEmitterDefinition);
        ASSERT_NE(d, nullptr);
        // The scale can be read back from the emission interval: 2 for kinds 1 and 7, 1 for kinds
        // 9 and 10. A 0 here means the interval is not checked for that kind.
        const float scale = c.kind == 1 || c.kind == 7 ? 2.0f : c.kind == 9 || c.kind == 10 ? 1.0f : 0.0f;
        if (scale > 0.0f) {
            EXPECT_EQ(effect->emitters[0]->emitInterval, int32_t(scale * d->interval * 1000.0f));
        }
        float x, y, z;
        EffectAt(*object, x, y, z);
        // Tile 6.5 at 92 units a tile is 598, and tile 9 is 828. The height comes from the map at
        // the same cell.
        EXPECT_FLOAT_EQ(x, 6.5f * 92.0f);
        EXPECT_FLOAT_EQ(z, 9.0f * 92.0f);
        EXPECT_FLOAT_EQ(y, gptGameMap->GetHeightAtCell(6.5f, 9.0f));
    }
}

TEST_F(ParticleObjectDBTest, TheMarkerAndItsLabelAreSeenOnlyInTheMapEditor)
{
    const int32_t small = gpdParticleObjectDB->AddObject(3.0f, 3.0f, 0);
    const int32_t large = gpdParticleObjectDB->AddObject(4.0f, 3.0f, 1);
    const int32_t same = gpdParticleObjectDB->AddObject(5.0f, 3.0f, 3);
    const int32_t vent = gpdParticleObjectDB->AddObject(6.0f, 3.0f, 10);
    ParticleObject* objects[] = {gpdParticleObjectDB->GetObject(small), gpdParticleObjectDB->GetObject(large),
                                 gpdParticleObjectDB->GetObject(same), gpdParticleObjectDB->GetObject(vent)};
    char text[64];
    for (ParticleObject* object : objects) {
        EXPECT_EQ(object->IsHidden(), 1);
        EXPECT_EQ(object->GetLabel(text, int32_t(sizeof text), nullptr, nullptr, nullptr), 0);
        EXPECT_NE(object->GetEffect(), nullptr) << "the effect runs in the game";
    }
    // The same objects are asked again after the switch, so visibility must be decided at the time
    // of the call and not when the object is added.
    Game().Host().mapEditorOpen = true;
    // Kind 3 gets the general label although it starts with the same emitter as the small volcano
    // of kind 0; the label follows the kind.
    const char* labels[] = {"Small volcano", "Large volcano", "Particle emitter", "Particle emitter"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(objects[i]->IsHidden(), 0);
        EXPECT_EQ(objects[i]->GetLabel(text, int32_t(sizeof text), nullptr, nullptr, nullptr), 1);
        EXPECT_STREQ(text, labels[i]);
    }
    // Six bytes hold five characters and the closing zero, so "Small volcano" is cut to "Small".
    char cut[6];
    objects[0]->GetLabel(cut, int32_t(sizeof cut), nullptr, nullptr, nullptr);
    EXPECT_STREQ(cut, "Small");
}

TEST_F(ParticleObjectDBTest, ParticleObjectsComeBackFromTheirSavedBlockWithTheirEffects)
{
    // The four objects cover the cases a save must handle: two with an effect, kind 2 without one,
    // and one that is removed before saving.
    const int32_t a = gpdParticleObjectDB->AddObject(3.0f, 4.0f, 5);
    const int32_t gone = gpdParticleObjectDB->AddObject(5.0f, 5.0f, 9);
    const int32_t b = gpdParticleObjectDB->AddObject(10.25f, 7.5f, 2);
    const int32_t c = gpdParticleObjectDB->AddObject(12.0f, 2.0f, 10);
    gpdParticleObjectDB->RemoveRecord(gone);
    EXPECT_EQ(gpdParticleObjectDB->GetObject(gone), nullptr);
    // Objects a and c hold one node each, b has no effect, and the removed one has given its node
    // back.
    EXPECT_EQ(CountFreeParticleEffectNodes(), ParticleEffect::kPoolNodes - 2) << "the removed one's effect is freed";
    // Moved after it was added, so the save must hold tile 13, 3 and not the 12, 2 it started
    // with.
    gpdParticleObjectDB->GetObject(c)->PlaceOnGround(13.0f, 3.0f, 0.0f);
    const std::string saved = Save();

    const int32_t read = Load(saved);
    // The load returns the number of bytes it read, which must be the whole block.
    EXPECT_EQ(read, int32_t(saved.size()));
    ASSERT_EQ(gpdParticleObjectDB->Count(), 3);
    // The ids come back as they were saved, with the gap of the removed one still open.
    EXPECT_EQ(gpdParticleObjectDB->GetObject(gone), nullptr);
    struct Expected {
        int32_t id, kind;
        float tileX, tileY;
        bool effect;
    };
    for (const Expected& e : {Expected{a, 5, 3.0f, 4.0f, true}, Expected{b, 2, 10.25f, 7.5f, false},
                              Expected{c, 10, 13.0f, 3.0f, true}}) {
        SCOPED_TRACE(e.id);
        ParticleObject* object = gpdParticleObjectDB->GetObject(e.id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetKind(), e.kind);
        EXPECT_EQ(object->GetId(), e.id);
        EXPECT_NEAR(object->GetTileX(), e.tileX, 1e-3f);
        EXPECT_NEAR(object->GetTileY(), e.tileY, 1e-3f);
        EXPECT_EQ(uint32_t{object->GetRecord()->effect}, 0u);
        EXPECT_EQ(object->GetEffect() != nullptr, e.effect);
        if (e.effect) {
            float x, y, z;
            EffectAt(*object, x, y, z);
            EXPECT_FLOAT_EQ(x, e.tileX * 92.0f);
            EXPECT_FLOAT_EQ(z, e.tileY * 92.0f);
        }
    }
    EXPECT_EQ(Save(), saved) << "saved again, the same bytes";
    // If the first collection had kept its two effects, four nodes would be in use here.
    EXPECT_EQ(CountFreeParticleEffectNodes(), ParticleEffect::kPoolNodes - 2) << "the first effects were freed";
}

TEST_F(ParticleObjectDBTest, TheEffectWordOfASavedRecordIsNeverUsed)
{
    gpdParticleObjectDB->AddObject(3.0f, 4.0f, 9);
    std::string saved = Save();
    // Whatever a file holds in the records' effect word and id, the load replaces them.
    const size_t record = saved.find(std::string(570, '\0') + std::string(4, '\0'));
    ASSERT_NE(record, std::string::npos);
    // Eight bytes overwrite the effect word and the id behind it with values that would be wild if
    // the load used them.
    std::memset(&saved[record + 570], 0xEE, 8);
    ASSERT_EQ(Load(saved), int32_t(saved.size()));
    // The id is asked from the collection by position, since the one stored in the record has been
    // overwritten.
    const int32_t id = gpdParticleObjectDB->IdAt(0, 0);
    EXPECT_EQ(uint32_t{gpdParticleObjectDB->GetRecord(id)->effect}, 0u);
    EXPECT_EQ(int32_t{gpdParticleObjectDB->GetRecord(id)->id}, id);
    EXPECT_NE(gpdParticleObjectDB->GetObject(id)->GetEffect(), nullptr);
}

TEST_F(ParticleObjectDBTest, DamagedBlocksAreRefusedWithAMessageAndLeaveNoObject)
{
    gpdParticleObjectDB->AddObject(3.0f, 4.0f, 5);
    gpdParticleObjectDB->AddObject(6.0f, 4.0f, 8);
    const std::string saved = Save();
    DebugLogCapture log;
    // The cuts fall before the first byte, inside the first four bytes, right after them, early in
    // the block, halfway and one byte before the end.
    for (size_t length : {size_t(0), size_t(3), size_t(4), size_t(40), saved.size() / 2, saved.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Load(saved.substr(0, length)), -1);
        // A block cut near its end may have yielded objects before the damage showed; these must
        // be gone again, together with their effects.
        EXPECT_EQ(gpdParticleObjectDB->Count(), 0);
        EXPECT_EQ(CountFreeParticleEffectNodes(), ParticleEffect::kPoolNodes) << "no effect is left behind";
    }
    // The capture starts after the save and gathers the messages of all the loads, so this asks
    // for the text at least once, not once a length.
    EXPECT_NE(log.Text().find("Particle objects: damaged block refused"), std::string::npos);
}

} // namespace
