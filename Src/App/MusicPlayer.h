#pragma once
// The music player over the mp3 files of "data\music\".

#include <cstdint>

class MusicPlayer {
public:
    MusicPlayer();
    ~MusicPlayer();

    void Tick();
    int32_t TrackCount() const { return mTrackCount; }

    int32_t inGame = 0;        // the game was running at the last frame
    int32_t startPlaying = 0;  // start the next track at the next tick

private:
    int32_t mTrackCount = 0;
};
