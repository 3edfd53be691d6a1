#pragma once
// A control that plays one movie of the movie table into a memory-bitmap texture and draws it in
// its rectangle or centred on the screen, with black bars: the intro, the win and lose movies, the
// campaign's scenario introductions and its looping backgrounds. Command 140 starts a movie, 143 or
// 150 skip it (closing it), 165 closes it; the end callback (command 128) tells the window of the
// end, of a skip and of a movie that is missing or cannot be played.

#include "Engine/UI/Control.h"

class Texture;

#pragma pack(push, 1)
// The movie control's own fields, bytes 95..134 of its record.
struct SMovieFields {
    int32_t notSkippable;  // 143 and 150 leave the movie running
    int32_t sizeToMovie;   // the control takes the movie's size
    int32_t withSound;
    int32_t keepLastFrame; // the movie stays open and shown after its end
    int32_t centred;       // drawn at its own pixel size in the middle of the screen
    uint8_t reserved[20];
};
static_assert(kControlCommonSize + sizeof(SMovieFields) == 135);
static_assert(kControlCommonSize + offsetof(SMovieFields, sizeToMovie) == 99);
static_assert(kControlCommonSize + offsetof(SMovieFields, centred) == 111);
#pragma pack(pop)

// One row of the movie table.
struct MovieRow {
    const char* name;      // file name without its extension ("" for none)
    uint8_t restoreCursor; // the cursor comes back (kind 1) when the movie closes
    uint8_t openFlag;
    uint8_t loop;
    uint8_t draw;
    uint8_t loopStartFrame;
    uint8_t hideCursor;    // the cursor is hidden (kind 0) when the movie opens
    float volume;
};

constexpr int32_t kMovieTableSize = 38;
// The row of a movie number; null outside the table.
const MovieRow* GetMovieRow(int32_t number);

// The larger side a movie control plays; a movie beyond it is refused like a damaged one.
constexpr int32_t kMovieControlMaxSide = 2048;

using MovieEndCallback = void (*)();

// Filled by the game session: 1 while the campaign-finished flag is set (a movie that does not loop
// then keeps its last frame). Null counts as 0.
extern int32_t (*gpfnMovieCampaignFinished)();

class MovieControl : public Control {
public:
    // The 135-byte record of a layout.
    explicit MovieControl(const uint8_t* record);
    ~MovieControl() override;

    // Closes the current movie and plays the table's movie of that number; a missing movie, or one
    // that cannot be played (logged), calls the end callback at once.
    void Play(int32_t movieNumber);
    // Closes the movie; with freeAll also frees the downsampling buffer and the texture.
    void Close(int32_t freeAll);
    // Catches up on late frames, ends or loops at the last frame, decodes the frames due.
    void Step(int32_t force);
    // Copies the current frame into the texture (sampled down when the texture is smaller).
    void CopyFrame();
    void Draw() override;
    int32_t HandleEvent(UIEvent& event) override;
    void OnStateChanged() override;

    int32_t GetMovie() const { return mMovie; }
    int32_t GetMovieNumber() const { return mMovieNumber; }
    int32_t HasEnded() const { return mEnded; }
    Texture* GetTexture() const { return mTexture; }
    int32_t GetTextureWidth() const { return mTextureWidth; }
    int32_t GetTextureHeight() const { return mTextureHeight; }
    bool IsDownsampling() const { return mDownsample != nullptr; }

    SMovieFields fields = {};

private:
    bool MakeTexture(int32_t movieWidth, int32_t movieHeight);
    void FreeAll();
    void CallEnd();

    uint32_t* mDownsample = nullptr; // movie width × height pixels when the texture is smaller
    MovieEndCallback mEndCallback = nullptr;
    int32_t mTextureWidth = 0, mTextureHeight = 0;
    Texture* mTexture = nullptr;
    int32_t mMovieNumber = 0;
    int32_t mMovie = 0;
    int32_t mMovieWidth = 0, mMovieHeight = 0;
    int32_t mLastStepMs = 0;
    bool mStepped = false; // a step was taken since the movie opened
    int32_t mEnded = 0;
};
