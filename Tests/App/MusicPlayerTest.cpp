/*
 * Checks how the music player lists the tracks of a folder, picks the next one and starts it. The
 * first fixture writes dummy files, so its tests follow the choice of tracks alone; the second
 * adds a sound session, a window manager and a message ticker, so that Tick can start real
 * streams. Files are written before a player is constructed, as the tests read its list right
 * after construction. The request for a next track is read through free functions and outlives a
 * single player, so it is reset around each test.
 */
#include "App/MusicPlayer.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Shell/AudioStream.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "World/MessageTicker.h"
#include "Support/SoundSession.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMusicState();
        // A fixed seed makes the shuffle choose the same tracks on every run, so a failure can be
        // repeated.
        SetFreeRandomState(12345);
    }
    void TearDown() override { ResetMusicState(); }

    void WriteTracks(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            folder.Write("data/music/" + name, "not played in this test");
    }

    std::string Name(const MusicPlayer& player, int32_t index)
    {
        const MusicPlayer::Track* track = player.GetTrack(index);
        // Cuts the 11 characters of the folder prefix, so "data\music\b.MP3" becomes "b.MP3"; a
        // null track gives an empty name.
        return track ? std::string(track->path).substr(std::string("data\\music\\").size()) : std::string();
    }

    std::vector<std::string> Choose(MusicPlayer& player, int32_t count)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < count; ++i) {
            // Choosing needs no sound: NextTrack is called directly, without Tick, and the choice
            // is read back from the player.
            player.NextTrack();
            out.push_back(Name(player, player.CurrentTrack()));
        }
        return out;
    }

    TempFolder folder;
};

TEST_F(MusicPlayerTest, ListsTheMp3FilesSortedIgnoringCase)
{
    // A plain byte order would give A, C, b, since capitals sort before small letters. The last
    // three names must be left out: another extension, no extension at all and a leading dot.
    WriteTracks({"b.MP3", "A.mp3", "C.mp3", "notes.txt", "mp3", ".hidden.mp3"});
    MusicPlayer player;
    ASSERT_EQ(player.TrackCount(), 3);
    EXPECT_STREQ(player.GetTrack(0)->path, "data\\music\\A.mp3");
    EXPECT_EQ(Name(player, 1), "b.MP3");
    EXPECT_EQ(Name(player, 2), "C.mp3");
    EXPECT_EQ(player.CurrentTrack(), -1);
    EXPECT_EQ(player.shuffle, 1);
}

TEST_F(MusicPlayerTest, WithoutTracksNothingIsChosenOrPlayed)
{
    MusicPlayer player;
    EXPECT_EQ(player.TrackCount(), 0);
    player.startPlaying = 1;
    player.Tick();
    player.NextTrack();
    EXPECT_EQ(player.CurrentTrack(), -1);
    // The request stays pending, as there was no track to spend it on.
    EXPECT_EQ(IsNextTrackRequested(), 1);
}

TEST_F(MusicPlayerTest, TheFrontEndAlwaysStartsTheDefaultTrack)
{
    // The default track is written here in another case than in the tests below, so it has to be
    // found by its folded name.
    WriteTracks({"One.mp3", "shuffle train blues.MP3", "Three.mp3", "Two.mp3"});
    MusicPlayer player;
    for (const std::string& name : Choose(player, 6))
        EXPECT_EQ(name, "shuffle train blues.MP3");
}

TEST_F(MusicPlayerTest, InGameThreeTracksWithTheDefaultAlternateBetweenTheOtherTwo)
{
    WriteTracks({"One.mp3", "Shuffle Train Blues.mp3", "Two.mp3"});
    MusicPlayer player;
    player.inGame = 1;
    // With the default left out in game only two tracks remain, so a choice that never repeats the
    // last one must alternate.
    const std::vector<std::string> chosen = Choose(player, 20);
    for (size_t i = 0; i < chosen.size(); ++i) {
        EXPECT_NE(chosen[i], "Shuffle Train Blues.mp3");
        if (i > 0) {
            EXPECT_NE(chosen[i], chosen[i - 1]) << "choice " << i;
        }
    }
    // It starts at 1 and 20 choices follow, hence 21.
    EXPECT_EQ(player.inGame, 21); // raised with each track chosen in game
}

TEST_F(MusicPlayerTest, WithSevenTracksNoneComesBackWithinFiveChoices)
{
    WriteTracks({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3", "g.mp3"});
    MusicPlayer player;
    player.inGame = 1;
    const std::vector<std::string> chosen = Choose(player, 300);
    std::set<std::string> seen;
    // Slides a window of five over the choices; a set drops duplicates, so a size of 5 means five
    // different tracks. With 300 choices the last window starts at 295.
    for (size_t i = 0; i + 5 <= chosen.size(); ++i) {
        const std::set<std::string> window(chosen.begin() + std::ptrdiff_t(i), chosen.begin() + std::ptrdiff_t(i + 5));
        EXPECT_EQ(window.size(), 5u) << "choices " << i << " to " << i + 4;
        seen.insert(chosen[i]);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(MusicPlayerTest, ShuffleOffPlaysInDirectoryOrderAndWraps)
{
    WriteTracks({"c.mp3", "a.mp3", "b.mp3"});
    MusicPlayer player;
    player.shuffle = 0;
    player.inGame = 1;
    // The first choice moves from -1 to index 0, and after the last index it returns to 0.
    EXPECT_EQ(Choose(player, 5), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "a.mp3", "b.mp3"}));
}

TEST_F(MusicPlayerTest, NamesThatFoldAlikeDoNotHangTheShuffle)
{
    // On a case-sensitive disk these are three files with one folded CRC.
    WriteTracks({"loop.mp3", "LOOP.mp3", "Loop.mp3"});
    MusicPlayer player;
    player.inGame = 1;
    // Returning at all is the point: a shuffle that insisted on a name not played lately would
    // find none here.
    EXPECT_EQ(Choose(player, 3).size(), 3u);

    // Every track folds to the default's name: in game they play in order.
    TempFolder other;
    for (const char* name : {"Shuffle Train Blues.mp3", "SHUFFLE TRAIN BLUES.mp3", "shuffle train blues.mp3"})
        other.Write(std::string("data/music/") + name, "x");
    MusicPlayer defaults;
    defaults.inGame = 1;
    EXPECT_EQ(Choose(defaults, 4).size(), 4u);
    // Three tracks played in order give the indexes 0, 1, 2, 0, so the fourth choice is the first
    // track again.
    EXPECT_EQ(defaults.CurrentTrack(), 0);
}

class MusicPlaybackTest : public MusicPlayerTest {
protected:
    void SetUp() override
    {
        MusicPlayerTest::SetUp();
        session.WriteMusic("Shuffle Train Blues.mp3", 300);
        session.WriteMusic("First.mp3", 300);
        session.WriteMusic("Second.mp3", 300);
        session.WriteMusic("Third.mp3", 300);
        // These bytes are no playable music. The name sorts before the other four, which makes it
        // track 0.
        folder.Write("data/music/Broken.mp3", std::string(4000, 'x'));
        session.Start();
        gptWindowManager = CreateObject<WindowManager>();
        gptMessageTicker = CreateObject<MessageTicker>();
    }
    void TearDown() override
    {
        // Goes in reverse order of creation: the ticker first, then the window manager.
        DestroyObject(gptMessageTicker);
        DestroyObject(gptWindowManager);
        MusicPlayerTest::TearDown();
    }

    // The base class's folder is constructed before this member and destroyed after it, so the
    // reference is valid throughout.
    SoundSession session{folder};
};

TEST_F(MusicPlaybackTest, TracksFollowEachOtherAndEachIsAnnounced)
{
    MusicPlayer player;
    player.startPlaying = 1;
    player.inGame = 1;
    std::vector<int32_t> played;
    // Six tracks of 0.3 s play one after another; a broken one in between stops nothing for good.
    const bool done = WaitWithTicks(
        [&] {
            player.Tick();
            // The same track is seen on many ticks; it is noted only when it differs from the last
            // one noted.
            if (IsMusicStreamPlaying() && (played.empty() || played.back() != player.CurrentTrack()))
                played.push_back(player.CurrentTrack());
            if (!IsMusicStreamPlaying() && !IsNextTrackRequested())
                ResetMusicHistory(); // the broken track: ask again, as the options screen does
            return played.size() >= 6;
        },
        10000);
    ASSERT_TRUE(done);
    for (size_t i = 1; i < played.size(); ++i)
        EXPECT_NE(played[i], played[i - 1]);
    EXPECT_GE(gptMessageTicker->PostCount(), 6);
    EXPECT_EQ(gptMessageTicker->LastKind(), 3);
}

TEST_F(MusicPlaybackTest, ATrackThatCannotStartWaitsForANewRequest)
{
    MusicPlayer player;
    player.shuffle = 0;
    player.inGame = 1; // in order from the first: Broken.mp3
    player.startPlaying = 1;
    player.Tick();
    EXPECT_STREQ(player.GetTrack(player.CurrentTrack())->path, "data\\music\\Broken.mp3");
    EXPECT_EQ(IsMusicStreamPlaying(), 0);
    EXPECT_EQ(IsNextTrackRequested(), 0);
    // The first tick spent the request on the broken file. Without a new one this tick must not
    // move on to the next track.
    player.Tick();
    EXPECT_EQ(player.CurrentTrack(), 0);
    ResetMusicHistory();
    player.Tick();
    // The reset raises the request again but keeps the position, so the order goes on from 0 to 1.
    EXPECT_EQ(player.CurrentTrack(), 1);
    EXPECT_EQ(IsMusicStreamPlaying(), 1);
    EXPECT_TRUE(gptSoundSystem->GetMusicStream()->IsPlaying());
}

TEST_F(MusicPlaybackTest, TrackNamesAreAnnouncedOnlyWithTheOption)
{
    gptWorld->Settings().postMusicNames = 0;
    MusicPlayer player;
    player.startPlaying = 1;
    player.Tick();
    // Shows that a track did start, so the count of 0 below comes from the option and not from
    // silence.
    EXPECT_EQ(IsMusicStreamPlaying(), 1);
    EXPECT_EQ(gptMessageTicker->PostCount(), 0);
}

} // namespace
