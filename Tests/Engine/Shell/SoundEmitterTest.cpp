/*
 * Checks sound emitters placed on a small terrain of 4 by 4 sectors, from joining a sector's list
 * to starting and stopping a sample. Each frame the scene marks the sectors around the listener as
 * audible and activates the emitters listed there; those not activated stop. Emitters store their
 * settings and pass changes to the sample's record as flags, which the sound system's Tick sends
 * on. Tests therefore call Frame or Tick before they look at the audio status. An emitter's sample
 * is an id, and 0 means it has none.
 */
#include "Engine/Shell/SoundEmitter.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Platform/Audio/Audio.h"
#include "Support/EngineContent.h"
#include "Support/SoundSession.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kSector = 16 * 92.0f; // 1472 world units

// The middle of sector (column, row).
float Mid(int32_t sector)
{
    return sector * kSector + kSector / 2;
}

// Owns every emitter it makes, and links ground, scene and sound session as a running world would.
class SoundEmitterTest : public ::testing::Test {
protected:
    // The files come first: the tones before the session starts, the textures and sky models
    // before the scene that loads them is created.
    void SetUp() override
    {
        session.WriteTone("hum.wav", 200);
        session.WriteTone("blip.wav", 30);
        session.WriteTone("clap.wav", 2000);
        // The scene is the World's, made with the textures and sky models it loads.
        for (const char* name : kSceneTextureNames)
            WritePlainTexture(folder, name, 0xFFFFFFFFu, "Data/2D");
        WriteSkyModels(folder, "Data/3D");
        session.Start();
        scene = CreateObject<Scene>();
        ground.Create(65, 65, nullptr); // 4 × 4 sectors
    }
    // Emitters go first, while the sector lists and the scene's list they are linked into still
    // exist. The ground is cleared before the scene for the same reason, as its weather sounds can
    // be in the scene's list.
    void TearDown() override
    {
        for (SoundEmitter*& emitter : emitters)
            DestroyObject(emitter);
        ground.Clear();
        DestroyObject(scene);
    }

    // A repeat of -1 starts the sound without limit, and a positive one is the number of starts
    // allowed. The fixture destroys the emitter in TearDown, so tests must not.
    SoundEmitter* Make(const char* file, float x, float z, int32_t repeat, int32_t paused = 0, float distance = 0)
    {
        emitters.push_back(CreateObject<SoundEmitter>(file, &ground, x, 0.0f, z, repeat, paused, distance));
        return emitters.back();
    }

    // One frame: the scene hears the square around the sector (radius one sector).
    void Frame(int32_t column, int32_t row)
    {
        // The stamp has to advance first, because it separates emitters activated in this frame
        // from those left over from the last one.
        ++scene->frameStamp;
        // The position is given in terrain cells, 16 to a sector, so adding 8 puts the listener in
        // the middle.
        scene->UpdateSoundSectors(column * 16 + 8, row * 16 + 8, 16, &ground);
        gptSoundSystem->Tick();
    }

    // Walks the sector's own list rather than asking the emitter, so a stale entry left behind
    // would be found. The sector must lie on the map.
    bool InSector(SoundEmitter* emitter, int32_t column, int32_t row)
    {
        for (PtrList::Node* node = ground.GetChunkSounds(column, row)->HeadNode(); node; node = node->next)
            if (node->item == emitter)
                return true;
        return false;
    }

    // The flag index is computed from cells, hence the shift by 4, which multiplies by 16.
    uint8_t Flag(int32_t column, int32_t row) { return ground.GetChunkFlags()[Ground::ChunkFlagIndex(column << 4, row << 4)]; }

    // Declared before the session, which refers to it, so it is built earlier and destroyed later.
    TempFolder folder;
    SoundSession session{folder};
    Scene* scene = nullptr;
    Ground ground;
    std::vector<SoundEmitter*> emitters;
};

TEST_F(SoundEmitterTest, AnEmitterJoinsTheListOfTheSectorUnderIt)
{
    SoundEmitter* emitter = Make("hum.wav", Mid(0), Mid(0), -1);
    EXPECT_TRUE(InSector(emitter, 0, 0));
    emitter->SetPosition(Mid(2), 0, Mid(1));
    EXPECT_FALSE(InSector(emitter, 0, 0));
    EXPECT_TRUE(InSector(emitter, 2, 1));
    // Outside the map it is in no list, and still plays when activated.
    for (float outside : {-500.0f, 4.0f * kSector + 10.0f, 1.0e30f}) {
        // The values lie before the map, 10 units past its far edge (5898), and far beyond what an
        // int32_t can hold. None of them may lead to a sector.
        emitter->SetPosition(outside, 0, Mid(1));
        EXPECT_EQ(emitter->sectorNode, nullptr) << outside;
        EXPECT_FALSE(InSector(emitter, 2, 1));
    }
    // Activating directly needs no sector, so the emitter gets a sample even outside the map.
    // Moving back onto the map then lists it again.
    emitter->Activate(scene->frameStamp);
    EXPECT_NE(emitter->sample, 0);
    emitter->SetPosition(Mid(3), 0, Mid(3));
    EXPECT_TRUE(InSector(emitter, 3, 3));
}

TEST_F(SoundEmitterTest, TheAudibleSquareStartsItsEmittersAndKeepsTheTerrainsBit)
{
    // Bit 0x80 stands for a flag the terrain itself has set. The scene uses only bit 0x01 for
    // audible, so the byte becomes 0x81 and later returns to 0x80.
    ground.GetChunkFlags()[Ground::ChunkFlagIndex(0, 0)] |= 0x80;
    SoundEmitter* near = Make("hum.wav", Mid(0), Mid(0), -1);
    SoundEmitter* far = Make("hum.wav", Mid(3), Mid(3), -1);
    Frame(0, 0); // the square covers sector 0 only (columns max(0 - 1, 0) to 0 + 1)
    EXPECT_EQ(Flag(0, 0), 0x81);
    EXPECT_EQ(Flag(1, 0), 0);
    EXPECT_EQ(Flag(1, 1), 0);
    EXPECT_TRUE(near->IsPlaying());
    EXPECT_NE(near->sample, 0);
    EXPECT_NE(near->sceneNode, nullptr);
    EXPECT_FALSE(far->IsPlaying());
    EXPECT_EQ(far->sample, 0);
    // The terrain's own weather sounds stand at the origin, in sector 0, too.
    EXPECT_EQ(scene->activeEmitters.Count(), 1 + ground.GetWeatherSoundCount());

    // The view moves on: what was not activated this frame stops and leaves the list.
    Frame(3, 3);
    EXPECT_EQ(Flag(0, 0), 0x80);
    EXPECT_FALSE(near->IsPlaying());
    EXPECT_EQ(near->sample, 0);
    EXPECT_EQ(near->sceneNode, nullptr);
    EXPECT_TRUE(far->IsPlaying());
    EXPECT_EQ(far->activationStamp, scene->frameStamp);
    // The weather sounds in sector 0 have dropped out as well, so only the far emitter remains.
    EXPECT_EQ(scene->activeEmitters.Count(), 1);
}

TEST_F(SoundEmitterTest, ASampleStartsPausedAndTheNextFrameLetsItPlay)
{
    SoundEmitter* playing = Make("hum.wav", Mid(0), Mid(0), -1);
    // A paused emitter in an audible sector still gets a sample, but that sample stays stopped.
    SoundEmitter* held = Make("hum.wav", Mid(0), Mid(0) + 10, -1, 1);
    Frame(0, 0);
    SoundSample* record = playing->GetSample();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->looping, 1);
    EXPECT_EQ(record->priority, 2);
    // The first frame creates the sample paused; this second activation lets it play.
    Frame(0, 0);
    EXPECT_EQ(AudioSampleStatus(record->handle), kAudioStatusPlaying);
    ASSERT_NE(held->GetSample(), nullptr);
    EXPECT_EQ(AudioSampleStatus(held->GetSample()->handle), kAudioStatusStopped);
    held->SetPaused(0);
    // SetPaused only changes the record. The audio side follows at the next Tick.
    gptSoundSystem->Tick();
    EXPECT_EQ(AudioSampleStatus(held->GetSample()->handle), kAudioStatusPlaying);
}

TEST_F(SoundEmitterTest, CrossingIntoASilentSectorStopsTheSampleAndComingBackStartsIt)
{
    SoundEmitter* emitter = Make("hum.wav", Mid(0), Mid(0), -1);
    Frame(0, 0);
    ASSERT_NE(emitter->sample, 0);
    // No frame runs in between: the move itself sees that sector (2, 0) is not audible and stops
    // the sample at once.
    emitter->SetPosition(Mid(2), 0, Mid(0));
    EXPECT_EQ(emitter->sample, 0);
    EXPECT_FALSE(emitter->IsPlaying());
    // This position is again in sector 0, still marked audible from the last frame, so the sample
    // starts without waiting for another one.
    emitter->SetPosition(Mid(0), 0, Mid(0) + 100);
    EXPECT_NE(emitter->sample, 0);
    EXPECT_TRUE(emitter->IsPlaying());
}

// Each start uses up one repeat: a count of 2 gives samples in rounds 0 and 1, then stays at 0 and
// silent. A count of -1 is not counted down.
TEST_F(SoundEmitterTest, ARepeatCountLimitsHowOftenTheSoundStarts)
{
    SoundEmitter* twice = Make("blip.wav", Mid(0), Mid(0), 2);
    SoundEmitter* always = Make("hum.wav", Mid(0), Mid(0) + 50, -1);
    std::vector<int32_t> twiceIds;
    std::vector<int32_t> alwaysIds;
    for (int round = 0; round < 4; ++round) {
        Frame(0, 0); // audible
        twiceIds.push_back(twice->sample);
        alwaysIds.push_back(always->sample);
        // Moving away stops both samples, so the next round has to start them afresh instead of
        // continuing them.
        Frame(3, 3); // silent again
    }
    EXPECT_NE(twiceIds[0], 0);
    EXPECT_NE(twiceIds[1], 0);
    EXPECT_NE(twiceIds[1], twiceIds[0]);
    EXPECT_EQ(twiceIds[2], 0);
    EXPECT_EQ(twiceIds[3], 0);
    EXPECT_EQ(twice->repeatCount, 0);
    for (int32_t id : alwaysIds)
        EXPECT_NE(id, 0);
    EXPECT_EQ(always->repeatCount, -1);
}

TEST_F(SoundEmitterTest, ChangesAreSentToTheSampleOnlyWhenTheyChangeSomething)
{
    SoundEmitter* emitter = Make("hum.wav", Mid(0), Mid(0), -1, 0, 5.0f);
    EXPECT_FLOAT_EQ(emitter->minDistance, 5.0f);
    // A distance of 5 given at creation becomes the minimum, with a maximum of 640.
    EXPECT_FLOAT_EQ(emitter->maxDistance, 640.0f);
    Frame(0, 0);
    SoundSample* record = emitter->GetSample();
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->minDistance, 5.0f); // sent at the start
    // Clears the flags set by the start, so the checks below see only the change just made.
    gptSoundSystem->Tick();

    // Rates are held between 8000 and 44100: 5000 is raised, 50000 is lowered and 22050 passes
    // unchanged.
    const struct {
        int32_t asked;
        int32_t stored;
    } rates[] = {{5000, 8000}, {50000, 44100}, {22050, 22050}};
    for (const auto& rate : rates) {
        emitter->SetPlaybackRate(rate.asked);
        EXPECT_EQ(emitter->playbackRate, rate.stored);
        EXPECT_EQ(record->playbackRate, rate.stored);
        EXPECT_EQ(record->changeFlags.load(), kSampleChangeRate);
        gptSoundSystem->Tick();
    }
    // Both calls repeat the current value, so no flag may be set and nothing is sent.
    emitter->SetPlaybackRate(22050);
    emitter->SetPaused(0);
    EXPECT_EQ(record->changeFlags.load(), 0);

    emitter->SetVolume(0.25f);
    emitter->SetDistances(20.0f, 4000.0f);
    // Changes made between two ticks collect in the same flag word and are sent together.
    EXPECT_EQ(record->changeFlags.load(), kSampleChangeVolume | kSampleChangeDistances);
    EXPECT_FLOAT_EQ(record->volume, 0.25f);
    EXPECT_FLOAT_EQ(record->maxDistance, 4000.0f);
    gptSoundSystem->Tick();
    EXPECT_FLOAT_EQ(AudioSampleEffectiveGain(record->handle), 0.25f);
}

TEST_F(SoundEmitterTest, AnEndedSampleIsForgottenAndTheNextStartSendsEverything)
{
    SoundEmitter* emitter = Make("blip.wav", Mid(0), Mid(0), 3);
    emitter->SetVolume(0.5f);
    Frame(0, 0);
    Frame(0, 0); // the second activation lets the paused start play
    // The id is kept because the emitter forgets it once the sample has ended.
    const int32_t first = emitter->sample;
    ASSERT_NE(first, 0);
    EXPECT_TRUE(WaitWithTicks([&] { return gptSoundSystem->FindSample(first, 1) == nullptr; }));
    EXPECT_EQ(emitter->GetSample(), nullptr);
    EXPECT_EQ(emitter->sample, 0);
    // A set refresh makes the next start send all settings again. Without it the new sample would
    // miss the volume of 0.5 set before the first one.
    EXPECT_EQ(emitter->refresh, 1);
    Frame(0, 0); // still audible: it starts again
    ASSERT_NE(emitter->GetSample(), nullptr);
    EXPECT_FLOAT_EQ(emitter->GetSample()->volume, 0.5f);
    // Two of the three starts are used up. The extra frame that only let the sample play did not
    // count.
    EXPECT_EQ(emitter->repeatCount, 1);
}

TEST_F(SoundEmitterTest, ReleaseLeavesEveryListAndStopsTheSample)
{
    SoundEmitter* emitter = Make("hum.wav", Mid(1), Mid(1), -1);
    Frame(1, 1);
    const int32_t id = emitter->sample;
    ASSERT_NE(id, 0);
    // Release detaches the emitter and stops its sample but does not free the object, so it can
    // still be examined here and is destroyed in TearDown.
    emitter->Release();
    EXPECT_FALSE(InSector(emitter, 1, 1));
    EXPECT_EQ(scene->activeEmitters.Count(), ground.GetWeatherSoundCount()) << "only the terrain's weather sounds";
    EXPECT_EQ(gptSoundSystem->FindSample(id, 1), nullptr);
    Frame(1, 1); // no longer listed anywhere: nothing starts it
    EXPECT_EQ(emitter->sample, 0);
}

TEST_F(SoundEmitterTest, AfterASoundRestartTheListedEmittersStartAgain)
{
    SoundEmitter* emitter = Make("hum.wav", Mid(0), Mid(0), -1);
    Frame(0, 0);
    const int32_t before = emitter->sample;
    gptSoundSystem->SelectProviderByIndex(0); // restarts sound: every sample is gone
    EXPECT_EQ(gptSoundSystem->FindSample(before, 1), nullptr);
    // The restart works from the scene's list of active emitters, so no new frame is needed. The
    // emitter still holds an id whose sample is gone and must get a different one.
    scene->RestartEmitters();
    EXPECT_NE(emitter->sample, 0);
    EXPECT_NE(emitter->sample, before);
    EXPECT_NE(emitter->GetSample(), nullptr);
}

TEST_F(SoundEmitterTest, PlayStartsAnEmitterThatMayNotRepeatAndItsStartWaitsForTheDelay)
{
    // Like the terrain's weather sounds: repeat count 0 and paused, so no sector starts it.
    SoundEmitter* clap = Make("clap.wav", Mid(0), Mid(0), 0, 1);
    Frame(0, 0);
    ASSERT_EQ(clap->sample, 0);

    struct Case {
        int32_t looping;
        int32_t delay;
    };
    // The cases build on each other: the first finds no sample, and the later ones replace the one
    // before. Play ignores the repeat count of 0 and clears the pause.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 150}}) {
        const int32_t before = clap->sample;
        clap->SetStartDelay(c.delay);
        clap->Play(c.looping);
        // The record has to be fetched again after every Play, as it belongs to the new sample.
        SoundSample* record = clap->GetSample();
        ASSERT_NE(record, nullptr) << c.looping << " " << c.delay;
        EXPECT_NE(clap->sample, before) << "played afresh";
        EXPECT_EQ(clap->paused, 0);
        EXPECT_EQ(record->looping, c.looping);
        EXPECT_EQ(record->resumeDelay, c.delay);
        gptSoundSystem->Tick();
        // Held back while the delay runs, heard after it.
        EXPECT_EQ(AudioSampleStatus(record->handle), c.delay > 0 ? kAudioStatusStopped : kAudioStatusPlaying);
        // Keeps ticking until the sample plays, which ends at once without a delay and after the
        // wait with one.
        EXPECT_TRUE(WaitWithTicks([&] { return AudioSampleStatus(record->handle) == kAudioStatusPlaying; }));
        if (before) {
            EXPECT_EQ(gptSoundSystem->FindSample(before, 1), nullptr) << "the old sample was stopped";
        }
    }
}

TEST_F(SoundEmitterTest, ResumeLetsAPausedSampleGoOnAndStartsALoopWhereNoneIsLeft)
{
    SoundEmitter* rain = Make("hum.wav", Mid(0), Mid(0), 0, 1);
    // There is no sample yet, so Resume starts a looping one even though the repeat count is 0.
    rain->Resume();
    const int32_t loop = rain->sample;
    ASSERT_NE(loop, 0);
    EXPECT_EQ(rain->GetSample()->looping, 1);
    rain->SetPaused(1);
    EXPECT_EQ(rain->GetSample()->paused, 1);
    rain->Resume();
    EXPECT_EQ(rain->sample, loop) << "the paused loop goes on";
    EXPECT_EQ(rain->GetSample()->paused, 0);
    // Stopping gives up the sample, unlike pausing, so the next Resume has to start a new loop
    // under a new id.
    rain->StopSound();
    rain->Resume();
    EXPECT_NE(rain->sample, 0);
    EXPECT_NE(rain->sample, loop);
}

} // namespace
