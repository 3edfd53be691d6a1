// Writes the sample game folder's sounds: every file of the interface sound table and the terrain's
// weather sounds as 16-bit mono WAV files in "data/sound/" (with the "kvx_" prefix the engine looks
// them up by), a few music
// tracks as mp3 files in "data/music/" and the narrator's clips of the high-score and credits
// screens as mp3 files in "data/voice/". Everything is synthesised here; nothing is read.
//
//     make_sounds <game folder>

#include "Economy/LocomotiveType.h"
#include "Engine/Shell/UiSounds.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>; // -1..1

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    fs::rename(temporary, path);
    return true;
}

std::string Le(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

int16_t ToPcm(float value)
{
    return int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32000.0f));
}

std::string Wav(const Samples& mono)
{
    std::string data;
    for (float v : mono)
        data += Le(uint16_t(ToPcm(v)), 2);
    std::string format = Le(1, 2) + Le(1, 2) + Le(kRate, 4) + Le(kRate * 2, 4) + Le(2, 2) + Le(16, 2);
    std::string body = "WAVEfmt " + Le(uint32_t(format.size()), 4) + format + "data" + Le(uint32_t(data.size()), 4) + data;
    return "RIFF" + Le(uint32_t(body.size()), 4) + body;
}

std::string Mp3(const Samples& left, const Samples& right)
{
    std::vector<short> l(left.size());
    std::vector<short> r(right.size());
    for (size_t i = 0; i < left.size(); ++i) {
        l[i] = ToPcm(left[i]);
        r[i] = ToPcm(right[i]);
    }
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 5);
    std::string out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    std::vector<unsigned char> buffer(l.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(lame, l.data(), r.data(), int(l.size()), buffer.data(), int(buffer.size()));
    if (n > 0)
        out.append(reinterpret_cast<char*>(buffer.data()), size_t(n));
    n = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (n > 0)
        out.append(reinterpret_cast<char*>(buffer.data()), size_t(n));
    lame_close(lame);
    return out;
}

// A tone of that pitch with a quick attack and an exponential decay.
void AddTone(Samples& out, double start, double seconds, double hz, double level, double decay, double bright = 0.0)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(seconds * kRate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        const double envelope = attack * std::exp(-t * decay) * std::min(1.0, (seconds - t) / 0.01);
        const double phase = 2.0 * kPi * hz * t;
        const double wave = std::sin(phase) + bright * 0.5 * std::sin(2.0 * phase) + bright * 0.25 * std::sin(3.0 * phase);
        out[first + i] += float(level * envelope * wave);
    }
}

void AddNoise(Samples& out, double start, double seconds, double level, double decay, uint32_t seed, double smooth)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(seconds * kRate);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    double filtered = 0.0;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double white = double(int32_t(seed)) / 2147483648.0;
        filtered += (white - filtered) * smooth;
        const double t = double(i) / kRate;
        const double envelope = std::min(1.0, t / 0.01) * std::exp(-t * decay) * std::min(1.0, (seconds - t) / 0.02);
        out[first + i] += float(level * envelope * filtered);
    }
}

uint32_t NameSeed(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// The interface sounds: a family of clicks, blips and chimes, told apart by name.
Samples InterfaceSound(const std::string& name)
{
    Samples s;
    const uint32_t seed = NameSeed(name);
    const double pitch = 600.0 + double(seed % 600);
    const bool up = name.find("Up") != std::string::npos;
    if (name.rfind("But", 0) == 0 || name == "radio_button.wav" || name == "checkbox.wav") {
        AddNoise(s, 0.0, 0.03, 0.5, 120.0, seed, 0.6);
        AddTone(s, 0.0, 0.06, up ? pitch * 0.75 : pitch, 0.35, 60.0, 0.5);
    } else if (name.rfind("ching", 0) == 0) {
        AddTone(s, 0.0, 0.5, 1318.5, 0.3, 7.0, 0.3);
        AddTone(s, 0.07, 0.5, 1760.0 + double(seed % 200), 0.3, 6.0, 0.3);
    } else if (name == "error.wav") {
        AddTone(s, 0.0, 0.15, 180.0, 0.4, 4.0, 1.0);
        AddTone(s, 0.18, 0.2, 150.0, 0.4, 4.0, 1.0);
    } else if (name == "Fan.wav") {
        AddNoise(s, 0.0, 1.5, 0.3, 0.0, seed, 0.1);
    } else if (name == "eve_earthquake_01.wav") {
        AddNoise(s, 0.0, 2.5, 0.8, 1.2, seed, 0.02);
        AddTone(s, 0.0, 2.5, 38.0, 0.3, 1.2);
    } else if (name.find("book") != std::string::npos || name.find("newspaper") != std::string::npos) {
        AddNoise(s, 0.0, 0.25, 0.35, 14.0, seed, 0.3);
    } else if (name.find("Select") == 0) {
        AddTone(s, 0.0, 0.12, pitch, 0.3, 25.0, 0.2);
        AddTone(s, 0.05, 0.12, pitch * 1.5, 0.25, 25.0, 0.2);
    } else {
        AddTone(s, 0.0, 0.2, pitch, 0.35, 15.0, 0.4);
    }
    return s;
}

// The terrain's weather: a loop of rain (soft noise with a steady patter) and thunder claps, each
// a crack and a long low rumble of its own length.
Samples RainSound()
{
    Samples s;
    AddNoise(s, 0.0, 4.0, 0.35, 0.0, 97u, 0.35);
    for (int drop = 0; drop < 120; ++drop)
        AddNoise(s, drop * 4.0 / 120.0, 0.02, 0.2, 150.0, 1000u + uint32_t(drop), 0.8);
    return s;
}

Samples ThunderSound(int clap)
{
    Samples s;
    const double length = 2.5 + 0.4 * clap;
    AddNoise(s, 0.0, 0.25, 0.9, 12.0, 300u + uint32_t(clap), 0.7);
    AddNoise(s, 0.05, length, 0.8, 1.1, 400u + uint32_t(clap), 0.015);
    AddTone(s, 0.05, length, 32.0 + 3.0 * clap, 0.3, 1.3);
    return s;
}

struct Note {
    double beat;
    double beats;
    int semitone; // from A 440
};

double Hz(int semitone)
{
    return 440.0 * std::pow(2.0, semitone / 12.0);
}

// A 12-bar blues with a shuffle feel: walking bass, chord stabs and a little lead line.
void Blues(Samples& left, Samples& right, double bpm, int root, bool minor, uint32_t seed, int choruses)
{
    const double beat = 60.0 / bpm;
    const int bars[12] = {0, 0, 0, 0, 5, 5, 0, 0, 7, 5, 0, 7};
    const int walk[4] = {0, 4, 7, 9};
    for (int chorus = 0; chorus < choruses; ++chorus) {
        for (int bar = 0; bar < 12; ++bar) {
            const double barStart = (chorus * 12 + bar) * 4 * beat;
            const int chord = root + bars[bar];
            for (int b = 0; b < 4; ++b) {
                // Shuffle: a long note and a short one per beat.
                const double t = barStart + b * beat;
                AddTone(left, t, beat * 0.62, Hz(chord - 24 + walk[b]), 0.30, 3.0, 0.6);
                AddTone(right, t, beat * 0.62, Hz(chord - 24 + walk[b]), 0.30, 3.0, 0.6);
                AddNoise(right, t, 0.05, b % 2 ? 0.25 : 0.12, 60.0, seed + uint32_t(b), 0.9);
                if (b % 2 == 1) {
                    for (int interval : {0, minor ? 3 : 4, 7, 10})
                        AddTone(left, t + beat * 0.66, beat * 0.3, Hz(chord - 12 + interval), 0.07, 6.0, 0.8);
                }
            }
            seed = seed * 1103515245u + 12345u;
            if (chorus > 0 && (seed >> 16) % 3 != 0) {
                const int scale[6] = {0, 3, 5, 6, 7, 10};
                for (int n = 0; n < 3; ++n) {
                    seed = seed * 1103515245u + 12345u;
                    const int note = chord + scale[(seed >> 16) % 6];
                    AddTone(left, barStart + n * beat * 1.33, beat, Hz(note), 0.10, 2.5, 0.3);
                    AddTone(right, barStart + n * beat * 1.33 + 0.01, beat, Hz(note), 0.08, 2.5, 0.3);
                }
            }
        }
    }
    const size_t length = std::max(left.size(), right.size()) + kRate / 2;
    left.resize(length, 0.0f);
    right.resize(length, 0.0f);
    // The music plays at a quarter of the stream's level or less: use the whole range.
    float peak = 0.0f;
    for (size_t i = 0; i < length; ++i)
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (peak > 0.0f) {
        for (size_t i = 0; i < length; ++i) {
            left[i] *= 0.9f / peak;
            right[i] *= 0.9f / peak;
        }
    }
}

// The landscape's looping beds, its one-shot animal sounds, the flying vehicles' engines and the
// tank's sounds: noise beds and short calls, each from its own seed.
Samples AmbientSound(const std::string& name)
{
    Samples s;
    const uint32_t seed = NameSeed(name);
    if (name.rfind("amb_", 0) == 0) {
        AddNoise(s, 0.0, 3.0, 0.25, 0.0, seed, name.find("ocean") != std::string::npos ? 0.97 : 0.6);
        if (name.find("crickets") != std::string::npos)
            for (int n = 0; n < 12; ++n)
                AddTone(s, 0.25 * n, 0.08, 4200.0, 0.12, 30.0);
    } else if (name.rfind("rnd_", 0) == 0) {
        const double hz = 300.0 + double(seed % 2400u);
        for (int n = 0; n < 3; ++n)
            AddTone(s, 0.18 * n, 0.15, hz * (1.0 + 0.1 * n), 0.4, 12.0, 0.4);
    } else if (name.rfind("pln_", 0) == 0) {
        AddTone(s, 0.0, 2.0, 60.0 + double(seed % 80u), 0.35, 0.0, 0.8);
        AddNoise(s, 0.0, 2.0, 0.15, 0.0, seed, 0.5);
    } else {
        AddNoise(s, 0.0, name.find("88") != std::string::npos ? 1.5 : 2.0, 0.4,
                 name.find("88") != std::string::npos ? 3.0 : 0.0, seed, 0.7);
        AddTone(s, 0.0, 2.0, 45.0 + double(seed % 40u), 0.3, 0.0, 0.5);
    }
    return s;
}

// A narrator's clip: a short hum that rises and falls like a spoken phrase, a few syllables long.
Samples VoiceClip(const std::string& name)
{
    Samples s;
    uint32_t seed = NameSeed(name);
    double t = 0.0;
    for (int syllable = 0; syllable < 6; ++syllable) {
        seed = seed * 1103515245u + 12345u;
        const double length = 0.14 + double((seed >> 16) % 100u) * 0.001;
        const double hz = 110.0 + double((seed >> 8) % 60u);
        AddTone(s, t, length, hz, 0.35, 4.0, 0.7);
        AddTone(s, t, length, hz * 2.0, 0.12, 6.0, 0.4);
        t += length + 0.05;
    }
    s.resize(s.size() + kRate / 4, 0.0f);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <game folder>\n");
        return 2;
    }
    const fs::path game = argv[1];
    // Every file of the interface sound table, once.
    std::set<std::string> interfaceSounds;
    for (int32_t n = 2; const char* name = GetUiSoundFile(n); ++n)
        if (std::string(name) != kUiSoundPlaceholder)
            interfaceSounds.insert(name);
    bool ok = true;
    // The ambient beds and animal sounds of the landscape, the flying vehicles' engines
    // ("pln_<type>.wav") and the drivable tank's sounds.
    static const char* const kWorldSounds[] = {
        "amb_green_forest.wav", "amb_jungle.wav", "amb_swamp.wav", "amb_high_altitude.wav",
        "amb_mountain.wav", "amb_night_crickets.wav", "amb_ocean.wav", "amb_river.wav",
        "rnd_rooster.wav", "rnd_Bird_01.wav", "rnd_Bird_02.wav", "rnd_Bird_03.wav", "rnd_Bird_04.wav",
        "rnd_swamp_frog_01.wav", "rnd_swamp_frog_02.wav", "rnd_frog.wav", "rnd_coyote_01.wav",
        "rnd_coyote_02.wav", "rnd_dog.wav", "rnd_goat.wav", "rnd_seagull.wav", "rnd_jungle.wav",
        "rnd_hawk.wav", "rnd_insect.wav", "pln_goose.wav", "pln_Biplane.wav", "pln_PropellerSmall.wav",
        "pln_PropellerBig.wav", "pln_JetSmall.wav", "tnk_diesel1.wav", "tnk_tracks.wav",
        "tnk_german88.wav", "tnk_turret.wav", "tnk_mantlet.wav",
    };
    for (const char* name : kWorldSounds)
        ok = WriteFile(game / "data" / "sound" / ("kvx_" + std::string(name)), Wav(AmbientSound(name))) && ok;
    // The locomotives' chugs and whistles and the trains' fire, breakdown and crash sounds.
    for (const char* name : kLocomotiveSounds)
        ok = WriteFile(game / "data" / "sound" / ("kvx_" + std::string(name)), Wav(AmbientSound(name))) && ok;
    for (const char* name : {"Train_Burning.wav", "Train_Breakdown_loop.wav", "Train_Crash.wav", "Train_Breakdown.wav"})
        ok = WriteFile(game / "data" / "sound" / ("kvx_" + std::string(name)), Wav(AmbientSound(name))) && ok;
    for (const std::string& name : interfaceSounds)
        ok = WriteFile(game / "data" / "sound" / ("kvx_" + name), Wav(InterfaceSound(name))) && ok;
    // The terrain's weather sounds, "wea_rain.wav" and "wea_thunder_01.wav" .. "_06.wav".
    ok = WriteFile(game / "data" / "sound" / "kvx_wea_rain.wav", Wav(RainSound())) && ok;
    for (int clap = 1; clap <= 6; ++clap)
        ok = WriteFile(game / "data" / "sound" / ("kvx_wea_thunder_0" + std::to_string(clap) + ".wav"),
                       Wav(ThunderSound(clap))) &&
             ok;

    struct Track {
        const char* name;
        double bpm;
        int root;
        bool minor;
        int choruses;
    } tracks[] = {
        {"Shuffle Train Blues.mp3", 112.0, -5, false, 2},
        {"Night Freight.mp3", 84.0, -7, true, 2},
        {"Morning Whistle.mp3", 126.0, -2, false, 2},
    };
    for (const Track& track : tracks) {
        Samples left, right;
        Blues(left, right, track.bpm, track.root, track.minor, NameSeed(track.name), track.choruses);
        const std::string mp3 = Mp3(left, right);
        ok = !mp3.empty() && WriteFile(game / "data" / "music" / track.name, mp3) && ok;
    }
    // The narrator's clips of the high-score window and the credits screen.
    for (const char* prefix : {"060 HighScore_", "055 Credits_"})
        for (char letter = 'a'; letter <= 'd'; ++letter) {
            const std::string name = std::string(prefix) + letter;
            const Samples voice = VoiceClip(name);
            const std::string mp3 = Mp3(voice, voice);
            ok = !mp3.empty() && WriteFile(game / "data" / "voice" / (name + ".mp3"), mp3) && ok;
        }
    // The campaign narrator: the introduction, each scenario's start (_a) and answer to a won
    // scenario (_b), the answers to a lost one, the room hints and the idle chatter.
    std::vector<std::string> campaignClips = {"001 An_Introduction", "050 RoomtoRight", "050 RoomtoLeft",
                                              "035 TouchAgain_a", "035 TouchAgain_b", "075 Startled_a",
                                              "075 Startled_b", "080 Sneeze_c"};
    static const char* const kNarrationBases[] = {
        "Go_West", "Germantown", "CentralPacific", "Texas_Tea", "War_Effort", "StateofGermany",
        "FlyingScotsman", "CrossingAlps", "ThirdRepublic", "OrientExpress", "ArgentinaOpens",
        "VarnelUnfinished", "JapanTrembles", "GreenlandGrowing", "Dutchlantis", "California"};
    for (int slot = 0; slot < 16; ++slot)
        for (const char* ending : {"_a", "_b"}) {
            char name[64];
            std::snprintf(name, sizeof name, "%03d %s%s", slot + 1, kNarrationBases[slot], ending);
            campaignClips.push_back(name);
        }
    for (const char* prefix : {"045 Lose_", "065 Truisim_", "040 NO_Touch_", "025 Select_", "030 GetGoing_"})
        for (char letter = 'a'; letter <= 'd'; ++letter)
            campaignClips.push_back(std::string(prefix) + letter);
    for (const std::string& name : campaignClips) {
        const Samples voice = VoiceClip(name);
        const std::string mp3 = Mp3(voice, voice);
        ok = !mp3.empty() && WriteFile(game / "data" / "voice" / (name + ".mp3"), mp3) && ok;
    }
    // The voice jokes of the multiplayer chat.
    for (const char* name : {"070 Snore_a", "070 Snore_b", "080 Sneeze_a", "080 Sneeze_b", "030 Getgoing_a",
                             "030 Getgoing_b", "030 Getgoing_c"}) {
        const Samples voice = VoiceClip(name);
        const std::string mp3 = Mp3(voice, voice);
        ok = !mp3.empty() && WriteFile(game / "data" / "voice" / (std::string(name) + ".mp3"), mp3) && ok;
    }
    if (!ok)
        std::fprintf(stderr, "make_sounds: could not write every file below %s\n", game.string().c_str());
    return ok ? 0 : 1;
}
