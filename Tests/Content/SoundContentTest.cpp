// The sample game folder brings a playable file for every interface sound, the music tracks and the
// narrator's clips.
#include "Engine/Shell/UiSounds.h"
#include "Network/ChatCommands.h"
#include "Platform/Audio/Audio.h"
#include "Support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Each test works out file names below the game folder and checks that the program's own audio
// code can use the files. Interface sounds go through the WAV header reader, while music, narrator
// clips and chat jokes are opened as streams and asked for a first block of samples. The names of
// sounds and jokes come from the program's tables, so a changed table entry needs a matching file.
const std::string kGame = VELMORA_GAME_DIR;

TEST(SoundContentTest, EveryInterfaceSoundIsAPlayableWav)
{
    // Both ends count, so 63 sound numbers are asked for; each name gets the prefix "kvx_" on
    // disk.
    for (int32_t n = 2; n <= 64; ++n) {
        const std::string name = GetUiSoundFile(n);
        if (name == "xxx.wav")
            continue; // the table's placeholder
        const std::string path = kGame + "/data/sound/kvx_" + name;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << name;
        const std::string bytes = ReadFileBytes(path);
        AudioWavInfo info;
        const char* reason = nullptr;
        ASSERT_EQ(ReadWavInfo(bytes.data(), int32_t(bytes.size()), info, &reason), 1) << name << ": " << reason;
        EXPECT_GT(info.frames, 0) << name;
    }
}

TEST(SoundContentTest, TheMusicFolderHoldsTheFrontEndTrackAndOthers)
{
    int32_t tracks = 0;
    bool haveDefault = false;
    for (const auto& entry : std::filesystem::directory_iterator(kGame + "/data/music")) {
        if (entry.path().extension() != ".mp3")
            continue;
        ++tracks;
        // The directory is listed in no fixed order, so the flag is carried along until the named
        // track turns up.
        haveDefault = haveDefault || entry.path().filename() == "Shuffle Train Blues.mp3";
        std::string reason;
        std::unique_ptr<StreamDecoder> decoder = OpenStreamDecoder(entry.path().string(), &reason);
        ASSERT_NE(decoder, nullptr) << entry.path() << ": " << reason;
        // Room for 8192 samples against a request for 4096, which leaves two samples for each
        // frame.
        std::vector<int16_t> frames(4096 * 2);
        EXPECT_GT(decoder->Read(frames.data(), 4096), 0) << entry.path();
    }
    EXPECT_TRUE(haveDefault);
    EXPECT_GE(tracks, 3);
}

TEST(SoundContentTest, TheNarratorsClipsOfTheHighScoresAndTheCreditsPlay)
{
    // Two prefixes with the letters a to d make eight clips, the first being "060
    // HighScore_a.mp3".
    for (const char* prefix : {"060 HighScore_", "055 Credits_"})
        for (char letter = 'a'; letter <= 'd'; ++letter) {
            const std::string path = kGame + "/data/voice/" + prefix + letter + ".mp3";
            std::string reason;
            std::unique_ptr<StreamDecoder> decoder = OpenStreamDecoder(path, &reason);
            ASSERT_NE(decoder, nullptr) << path << ": " << reason;
            std::vector<int16_t> frames(4096 * 2);
            EXPECT_GT(decoder->Read(frames.data(), 4096), 0) << path;
        }
}

TEST(SoundContentTest, EveryVoiceJokeTheChatCanChoosePlays)
{
    // The set folds repeated names together: 3 commands times 6 states are 18 calls, but only 7
    // different files.
    std::set<std::string> files;
    for (const ChatCommand command : {ChatCommand::kSnore, ChatCommand::kSneeze, ChatCommand::kHurry})
        for (int32_t state = 0; state < 6; ++state)
            files.insert(VoiceJokeFile(command, state));
    EXPECT_EQ(files.size(), 7u);
    // Taken by value, because elements of a set are const and the separators are rewritten in the
    // copy.
    for (std::string file : files) {
        std::replace(file.begin(), file.end(), '\\', '/');
        const std::string path = kGame + "/" + file;
        std::string reason;
        std::unique_ptr<StreamDecoder> decoder = OpenStreamDecoder(path, &reason);
        ASSERT_NE(decoder, nullptr) << path << ": " << reason;
        std::vector<int16_t> frames(4096 * 2);
        EXPECT_GT(decoder->Read(frames.data(), 4096), 0) << path;
    }
}

} // namespace
