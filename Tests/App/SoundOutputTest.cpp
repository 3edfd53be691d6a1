// What a player hears, as OpenAL Soft's wave driver writes it: the music's shuffled tracks, an
// interface sound, and a world emitter that is heard near the listener and falls silent beyond its
// range. The playing half runs in a child process, since the driver is chosen when OpenAL starts.
#include "App/MusicPlayer.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/Shell/World.h"
#include "Support/EngineContent.h"
#include "Support/SoundFixtures.h"
#include "Support/SoundSession.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// The pitches that tell the sounds apart in the output.
const double kTrackHz[3] = {200.0, 300.0, 450.0};
constexpr double kInterfaceHz = 1500.0;
constexpr double kEmitterHz = 800.0;

// Frames of the game until the output holds that many more milliseconds of sound and at least one
// frame ran for every 20 of them, so that what the frames start or stop is heard for that long
// however slowly they run.
void RunFrames(int32_t milliseconds, Scene& scene, Ground& ground, int32_t column, int32_t row, int32_t radius,
               MusicPlayer* player = nullptr)
{
    int32_t frames = 0;
    auto frame = [&] {
        ++scene.frameStamp;
        scene.UpdateSoundSectors(column, row, radius, &ground);
        if (player)
            player->Tick();
        gptSoundSystem->Tick();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    ASSERT_TRUE(WaitForWaveOutput(ChildWaveOutput(), milliseconds, frame));
    while (frames < milliseconds / 20)
        frame();
}

// The view matrix of a camera at (x, y, z) looking along +z: a translation.
void LookFrom(float x, float y, float z)
{
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1};
    gptSoundSystem->SetViewMatrix(view);
}

void PlayMusicInterfaceSoundAndEmitter()
{
    TempFolder folder;
    SoundSession session(folder);
    for (int i = 0; i < 3; ++i)
        session.WriteMusic("Track" + std::to_string(i) + ".mp3", 400, kTrackHz[i], 20000.0);
    session.WriteTone("int_screenshot.wav", 250, kInterfaceHz, 12000.0);
    session.WriteTone("hum.wav", 300, kEmitterHz, 20000.0);
    for (const char* name : kSceneTextureNames) // beside the sounds' "Data" folder
        WritePlainTexture(folder, name, 0xFFFFFFFFu, "Data/2D");
    WriteSkyModels(folder, "Data/3D");
    session.Start();
    Scene scene;
    gptWorld->SetScene(&scene);
    Ground ground;
    ground.Create(65, 65, nullptr);
    gptSoundSystem->SetListenerOrientation(0, 0, 1, 0, 1, 0);
    gptSoundSystem->SetListenerPosition(0, 0, 0);
    LookFrom(0, 0, 0);

    // Five tracks of the shuffled list, in game.
    ResetMusicState();
    auto* player = CreateObject<MusicPlayer>();
    player->inGame = 1;
    player->startPlaying = 1;
    int32_t tracks = 0;
    int32_t last = -1;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tracks < 5 && std::chrono::steady_clock::now() < give_up) {
        player->Tick();
        gptSoundSystem->Tick();
        if (IsMusicStreamPlaying() && player->CurrentTrack() != last) {
            last = player->CurrentTrack();
            ++tracks;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(tracks, 5);
    player->startPlaying = 0;
    while (IsMusicStreamPlaying() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(WaitForWaveOutput(ChildWaveOutput(), 150.0));

    ASSERT_NE(PlayUiSound(62, 0.5f), nullptr);
    RunFrames(450, scene, ground, 56, 56, 16);

    // The emitter at (1000, 0, 1000), range 10 (silent beyond 1280): the view is first far away
    // (its sector is not audible), then 20 units from it, then 2000 units from it in the same
    // sector, then near again.
    auto* emitter = CreateObject<SoundEmitter>("hum.wav", &ground, 1000.0f, 0.0f, 1000.0f, -1, 0, 10.0f);
    RunFrames(400, scene, ground, 56, 56, 16);
    LookFrom(1000, 0, 980);
    RunFrames(500, scene, ground, 10, 10, 32);
    LookFrom(1000, 0, -1000);
    RunFrames(500, scene, ground, 10, 10, 32);
    LookFrom(1000, 0, 980);
    RunFrames(400, scene, ground, 10, 10, 32);
    DestroyObject(emitter);
    RunFrames(200, scene, ground, 10, 10, 32);

    DestroyObject(player);
    ground.Clear();
    gptWorld->SetScene(nullptr);
}

const bool kChildRegistered =
    RegisterChildTest("SoundOutputChild", "PlayMusicInterfaceSoundAndEmitter", PlayMusicInterfaceSoundAndEmitter);

TEST(SoundOutputTest, MusicInterfaceSoundAndEmitterReachTheOutput)
{
    TempFolder folder(false);
    const std::string output = folder.File("out.wav");
    ASSERT_EQ(RunTestInChild("SoundOutputChild.PlayMusicInterfaceSoundAndEmitter", WaveDriverEnvironment(folder, output)),
              0);
    const CapturedWave wave = ReadCapturedWave(output);
    ASSERT_TRUE(wave.ok);
    ASSERT_EQ(wave.rate, 22050);
    ASSERT_EQ(wave.channels, 2);

    // Each 20 ms window gets the label of its loudest pitch: 0..2 a track, 3 the interface sound,
    // 4 the emitter, -1 silence. Runs of one label make the timeline.
    const double pitches[5] = {kTrackHz[0], kTrackHz[1], kTrackHz[2], kInterfaceHz, kEmitterHz};
    const int32_t window = 441;
    std::vector<std::pair<int32_t, int32_t>> runs; // label, windows
    for (int32_t at = 0; at + window <= wave.Frames(); at += window) {
        int32_t label = -1;
        double loudest = 150.0;
        for (int32_t p = 0; p < 5; ++p) {
            const double a = wave.PitchAmplitude(at, window, pitches[p]);
            if (a > loudest) {
                loudest = a;
                label = p;
            }
        }
        if (!runs.empty() && runs.back().first == label)
            ++runs.back().second;
        else
            runs.push_back({label, 1});
    }
    // Short runs are the edges between sounds.
    std::vector<int32_t> timeline;
    for (const auto& run : runs)
        if (run.second >= 4 && (timeline.empty() || timeline.back() != run.first))
            timeline.push_back(run.first);

    std::string shown;
    for (int32_t label : timeline)
        shown += std::to_string(label) + " ";
    SCOPED_TRACE("timeline: " + shown);
    std::vector<int32_t> music;
    size_t i = 0;
    while (i < timeline.size() && timeline[i] != 3) {
        if (timeline[i] >= 0)
            music.push_back(timeline[i]);
        ++i;
    }
    // Five tracks, never the same twice in a row (three tracks shuffle with a window of one).
    ASSERT_EQ(music.size(), 5u);
    for (size_t m = 1; m < music.size(); ++m)
        EXPECT_NE(music[m], music[m - 1]);
    // Then the interface sound, silence while the emitter's sector is not audible, the emitter
    // near, silence beyond its range, the emitter near again, silence after it is gone.
    const std::vector<int32_t> rest(timeline.begin() + std::ptrdiff_t(i), timeline.end());
    EXPECT_EQ(rest, (std::vector<int32_t>{3, -1, 4, -1, 4, -1}));
}

} // namespace
