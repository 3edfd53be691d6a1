#pragma once
// The music player: the mp3 files of "data\music\" one after another through the sound system's
// music stream, shuffled without recent repeats, with the one track the front-end screens always
// start with. Each new track's name goes to the in-game message ticker.

#include <cstdint>

class MusicPlayer {
public:
    struct Track {
        char path[256];  // folder and file name
        uint32_t crc;    // of the file name, letter case folded
    };

    // Lists the "*.mp3" files of the folder, sorted by name ignoring case.
    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Per frame: while playing is enabled, PlayNext.
    void Tick();
    // Starts the next track when none plays and one was requested.
    void PlayNext();
    // Chooses the next track.
    void NextTrack();

    int32_t TrackCount() const { return mTrackCount; }
    const Track* GetTrack(int32_t index) const;
    int32_t CurrentTrack() const { return mCurrent; }

    char folder[256] = {};
    int32_t shuffle = 1;
    int32_t inGame = 0;        // 0 in the front end; raised while a game exists
    int32_t startPlaying = 0;  // the player may start tracks

private:
    int32_t mTrackCount = 0;
    Track* mTracks = nullptr;
    int32_t mCurrent = -1;
};

// The music stream's end callback: asks for the next track. Also restarts the music from the
// options screen. Runs on the audio layer's thread: it only writes two flags.
void ResetMusicHistory(int32_t value = 0);

// The state the music player shares with the stream's end callback.
int32_t IsMusicStreamPlaying();
int32_t IsNextTrackRequested();
// Back to the state at program start (tests).
void ResetMusicState();

extern const char kDefaultMusicTrack[];
