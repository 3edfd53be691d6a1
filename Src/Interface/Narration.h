#pragma once
// The narrator's voice clips of a front-end window: a clip picked at random from the window's set
// every 20 seconds, each at most once until the set starts over (or, for a set that does not
// repeat, at most once while the window is open). Clips are "data\voice\<name>.mp3", played as
// a stream at the effects volume x 0.8.

#include <cstdint>

class AudioStream;

class Narration {
public:
    static constexpr int32_t kMaxClips = 4;
    static constexpr int32_t kPauseMs = 20000;

    Narration() = default;
    ~Narration();
    Narration(const Narration&) = delete;
    Narration& operator=(const Narration&) = delete;

    // Takes the clip names (at most four, kept by the caller) and the time; makes the stream when
    // the sound system exists and is enabled. With `repeat` the set starts over once every clip
    // has played.
    void Open(const char* const* clips, int32_t count, bool repeat, int32_t nowMs);
    // Closes and frees the stream.
    void Close();
    // One idle tick: plays the next clip when one is due (only while the stream exists).
    void Tick(int32_t nowMs);
    // The choice of one tick without the stream: the clip to play now (its index), or -1.
    int32_t Step(int32_t nowMs, bool playing);

    bool HasStream() const { return mStream != nullptr; }
    uint32_t GetPlayed() const { return mPlayed; }
    // 0 waiting for the pause to end, 1 ready to play.
    int32_t GetState() const { return mState; }

private:
    AudioStream* mStream = nullptr;
    const char* const* mClips = nullptr;
    int32_t mCount = 0;
    bool mRepeat = false;
    uint32_t mPlayed = 0;
    int32_t mState = 0;
    int32_t mLastClipMs = 0;
};
