/*
 * Plays one movie at a time into a texture and draws that texture as a screen quad. Play opens the
 * movie, sizes the texture and takes the first step; from then on Draw drives playback, calling
 * Step and CopyFrame when the next frame is due. CopyFrame fills the texture directly, or through
 * mDownsample when the device's limit made the texture smaller than the movie. Step can close the
 * movie, so code that runs after it must test mMovie and mTexture again. The end callback follows
 * a finished movie, a skip or a failed start, but not a plain close.
 */
#include "Engine/UI/MovieControl.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Movie/Movie.h"
#include "Platform/Os/Os.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int32_t (*gpfnMovieCampaignFinished)() = nullptr;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The texture side used when no device tells its largest.
constexpr int32_t kDefaultMaxTexture = 2048;
// Frames decoded in one step at most: the one due and up to three that are late.
constexpr int32_t kExtraFrames = 3;

// Doubles from 1, so 640 gives 1024, 512 stays 512, and zero or less gives 1. Play refuses sides
// above 2048 before asking, which keeps the doubling far from overflow.
int32_t PowerOfTwoAtLeast(int32_t value)
{
    int32_t power = 1;
    while (power < value)
        power *= 2;
    return power;
}

void DisplaySize(int32_t& width, int32_t& height)
{
    width = height = 0;
    if (gptWorld)
        gptWorld->GetDisplayMode(width, height);
    // Each side falls back by itself, so callers can divide by both without testing for zero.
    width = width > 0 ? width : 640;
    height = height > 0 ? height : 480;
}

} // namespace

MovieControl::MovieControl(const uint8_t* bytes) : Control(nullptr)
{
    SControlRecord common;
    std::memcpy(&common, bytes, sizeof common);
    // The record is copied bytewise, so it needs no alignment, but it must hold the common part
    // and all of SMovieFields.
    std::memcpy(&fields, bytes + kControlCommonSize, sizeof fields);
    InitFromRecord(ControlRecordFromFile(common));
}

MovieControl::~MovieControl()
{
    Close(1);
}

void MovieControl::CallEnd()
{
    if (mEndCallback)
        mEndCallback();
}

// Finds the texture size for a movie: each side is rounded up to a power of two, then halved until
// the device accepts it. A 640 by 480 movie gets 1024 by 512; with a limit of 512 the width is
// halved once and a downsampling buffer is needed. On false the movie is still open, and Play
// closes it.
bool MovieControl::MakeTexture(int32_t movieWidth, int32_t movieHeight)
{
    int32_t maxWidth = kDefaultMaxTexture, maxHeight = kDefaultMaxTexture;
    if (gptWorld && gptWorld->deviceFacts.maxTextureWidth > 0)
        maxWidth = gptWorld->deviceFacts.maxTextureWidth;
    if (gptWorld && gptWorld->deviceFacts.maxTextureHeight > 0)
        maxHeight = gptWorld->deviceFacts.maxTextureHeight;
    int32_t width = PowerOfTwoAtLeast(movieWidth), height = PowerOfTwoAtLeast(movieHeight);
    bool halved = false;
    while (width > maxWidth && width > 1) {
        width /= 2;
        halved = true;
    }
    while (height > maxHeight && height > 1) {
        height /= 2;
        halved = true;
    }
    FreeAndNull(mDownsample);
    if (halved) {
        // The buffer holds the movie at full size. With sides of at most 2048 the product is at
        // most 16777216 bytes, which fits int32_t.
        mDownsample = static_cast<uint32_t*>(AllocateMemory(movieWidth * movieHeight * 4));
        if (!mDownsample)
            return false;
    }
    // A texture of another size (a later, larger movie) is made anew, so every copy fits it.
    if (mTexture && (width != mTextureWidth || height != mTextureHeight)) {
        // The creation below runs only if this leaves mTexture null.
        DestroyObject(mTexture);
        mTextureWidth = mTextureHeight = 0;
    }
    if (!mTexture) {
        mTexture = Texture::CreateMemoryBitmap(nullptr, width, height, true);
        if (!mTexture)
            return false;
        mTextureWidth = width;
        mTextureHeight = height;
    }
    int32_t w = 0, h = 0;
    if (uint32_t* pixels = mTexture->GetPixels32(w, h, 0)) {
        // Clears what an earlier movie left in a reused texture and blackens the part that a
        // smaller movie does not cover.
        std::fill(pixels, pixels + size_t(w) * size_t(h), kBlack);
        mTexture->SetPixels32(nullptr);
    }
    return true;
}

void MovieControl::Play(int32_t movieNumber)
{
    // Must come before mMovieNumber changes, because Close looks up the old movie's row to decide
    // whether the cursor comes back. Passing 0 keeps the texture, which MakeTexture reuses if the
    // size is the same.
    Close(0);
    mMovieNumber = movieNumber;
    mEnded = 0;
    mStepped = false;
    mLastStepMs = 0;
    const MovieRow* row = GetMovieRow(movieNumber);
    const int32_t driver = fields.withSound && gptSoundSystem ? gptSoundSystem->GetDigitalDriver() : 0;

    char path[260] = {};
    if (row && row->name[0])
        std::snprintf(path, sizeof path, ".\\data\\movies\\%s.BIK", row->name);
    if (!path[0] || !OsFileExists(path)) {
        // Also frees the texture that Close(0) had kept. The callback comes last, when the control
        // is already in its closed state.
        Close(1);
        CallEnd();
        return;
    }
    mMovie = MovieOpen(path, driver);
    if (mMovie && (MovieWidth(mMovie) > kMovieControlMaxSide || MovieHeight(mMovie) > kMovieControlMaxSide)) {
        MovieClose(mMovie);
        mMovie = 0;
    }
    if (!mMovie || !MakeTexture(MovieWidth(mMovie), MovieHeight(mMovie))) {
        // A movie that cannot be played is passed over like a missing one: the screen goes on.
        char line[512];
        std::snprintf(line, sizeof line, "Movie %s cannot be played: %s", path,
                      mMovie ? "no texture for it" : MovieLastError());
        LogLine(line);
        Close(1);
        CallEnd();
        return;
    }
    // CopyFrame and Draw work from these sizes, so they are set before the first step.
    mMovieWidth = MovieWidth(mMovie);
    mMovieHeight = MovieHeight(mMovie);
    if (row->hideCursor && gptMouseCursor)
        gptMouseCursor->SetKind(0, 0, 0);

    const float volume = row->volume * (gptWorld ? gptWorld->Settings().voiceVolume : 1.0f);
    // The row's volume is scaled by the voice setting, so 0.25 at a setting of 0.8 plays at 0.2.
    // Results below 0.01, or no sound driver, give silence.
    MovieSetTrackVolume(mMovie, 0, driver && volume >= 0.01f ? volume : 0.0f);

    if (fields.sizeToMovie) {
        int32_t displayWidth = 0, displayHeight = 0;
        DisplaySize(displayWidth, displayHeight);
        // Control sizes are fractions of the screen: a 640 pixel wide movie on an 800 pixel wide
        // display gets 0.8.
        record.width = float(mMovieWidth) / float(displayWidth);
        record.height = float(mMovieHeight) / float(displayHeight);
    }
    // Forced, so the first frame is prepared even while the control is not visible. If this step
    // already ends the movie and closes it, CopyFrame returns at once.
    Step(1);
    CopyFrame();
}

void MovieControl::Close(int32_t freeAll)
{
    // The speaker type and cursor are touched only if a movie was open, so repeated calls do
    // nothing more than free buffers. The end callback is left to the callers.
    if (mMovie) {
        MovieClose(mMovie);
        mMovie = 0;
        if (gptSoundSystem)
            gptSoundSystem->SetSpeakerType(99, 0);
        const MovieRow* row = GetMovieRow(mMovieNumber);
        if (row && row->restoreCursor && gptMouseCursor)
            gptMouseCursor->SetKind(1, 0, 0);
    }
    if (freeAll)
        FreeAll();
}

void MovieControl::FreeAll()
{
    FreeAndNull(mDownsample);
    DestroyObject(mTexture);
    mTextureWidth = mTextureHeight = 0;
}

void MovieControl::Step(int32_t force)
{
    if (!force && !IsVisible())
        return;
    if (!mMovie)
        return;
    // Not tested for null below: a movie is open only if Play found its row, and mMovieNumber does
    // not change while it stays open.
    const MovieRow* row = GetMovieRow(mMovieNumber);
    int32_t numerator = 1, denominator = 1;
    MovieFrameRate(mMovie, &numerator, &denominator);
    const double frameMs = 1000.0 * denominator / numerator;
    const int32_t count = MovieFrameCount(mMovie);
    const int32_t now = GetTickMs();

    // A late movie jumps ahead by the frames due since the last step, with a little slack.
    if (mStepped && MovieCurrentFrame(mMovie) < count) {
        // One due frame is counted per 1.3 frame times. At 15 frames a second a frame lasts 66.7
        // ms and the divisor is 86.7 ms, so 80 ms gives 0, 100 ms gives 1 and 200 ms gives 2. The
        // jump stops at the last frame, which the end test below then sees.
        const int32_t due = int32_t(double(now - mLastStepMs) / (1.3 * frameMs));
        if (due > 0)
            MovieGoto(mMovie, std::min(MovieCurrentFrame(mMovie) + due, count));
    }

    if (MovieCurrentFrame(mMovie) >= count) {
        if (!row->loop) {
            // Asked before keepLastFrame is read, since a nonzero answer switches that on and so
            // prevents the close.
            if (gpfnMovieCampaignFinished && gpfnMovieCampaignFinished())
                fields.keepLastFrame = 1;
            if (!fields.keepLastFrame)
                Close(1);
            mLastStepMs = now;
            mStepped = true;
            // With keepLastFrame the movie stays open and Step can arrive here again, so mEnded
            // limits the callback to one call per Play. It is set before the call, so a callback
            // that starts a new movie finds its own reset of mEnded intact.
            if (!mEnded) {
                mEnded = 1;
                CallEnd();
            }
            return;
        }
        MovieGoto(mMovie, row->loopStartFrame ? row->loopStartFrame : 1);
    }

    // The first step shows the frame the movie opened on; later ones move on, with up to three
    // more frames while they are already due, never onto the last frame that way.
    if (mStepped) {
        MovieNextFrame(mMovie);
        for (int32_t i = 0; i < kExtraFrames && MovieNextFrameDue(mMovie) && MovieCurrentFrame(mMovie) + 1 < count; ++i) {
            if (!MovieNextFrame(mMovie))
                break;
        }
    }
    mStepped = true;
    mLastStepMs = now;
}

void MovieControl::CopyFrame()
{
    if (!mMovie || !mTexture)
        return;
    int32_t w = 0, h = 0;
    uint32_t* pixels = mTexture->GetPixels32(w, h, 0);
    if (!pixels)
        return;
    // Without the buffer no side was halved, so the movie fits at its own size, with the texture
    // width as row pitch.
    if (!mDownsample) {
        if (MovieCopyFrame(mMovie, pixels, w, w, h))
            mTexture->SetPixels32(nullptr);
        return;
    }
    if (!MovieCopyFrame(mMovie, mDownsample, mMovieWidth, mMovieWidth, mMovieHeight))
        return;
    // The whole movie into the smaller texture, by nearest pixel.
    for (int32_t y = 0; y < h; ++y) {
        const int32_t sourceY = int32_t(int64_t(y) * mMovieHeight / h);
        for (int32_t x = 0; x < w; ++x) {
            // Scales the column: from 640 to 512 pixels, x = 4 reads column 5 and x = 511 reads
            // column 638. The result stays below mMovieWidth because x stays below w.
            const int32_t sourceX = int32_t(int64_t(x) * mMovieWidth / w);
            pixels[size_t(y) * size_t(w) + size_t(x)] = mDownsample[size_t(sourceY) * size_t(mMovieWidth) + size_t(sourceX)];
        }
    }
    mTexture->SetPixels32(nullptr);
}

void MovieControl::Draw()
{
    if (!IsVisible())
        return;
    const MovieRow* row = GetMovieRow(mMovieNumber);
    const bool draws = row && row->draw;
    if (mMovie && draws) {
        if (!mStepped || MovieNextFrameDue(mMovie)) {
            Step(0);
            CopyFrame();
        }
    }
    const float x = ScreenX(), y = ScreenY();
    // mMovie is tested anew because the step above may have closed it; the black rectangle further
    // down is then drawn in its place.
    if (mMovie && draws && mTexture) {
        // The movie's pixels are opaque, so the quad covers what is below it as unblended.
        const float halfU = 0.5f / float(mTexture->GetWidth() > 0 ? mTexture->GetWidth() : mTextureWidth);
        const float halfV = 0.5f / float(mTexture->GetHeight() > 0 ? mTexture->GetHeight() : mTextureHeight);
        // The part of the texture that the movie fills: 640 of 1024 pixels gives 0.625.
        const float shareU = std::min(1.0f, float(mMovieWidth) / float(mTextureWidth));
        const float shareV = std::min(1.0f, float(mMovieHeight) / float(mTextureHeight));
        if (fields.centred) {
            int32_t displayWidth = 0, displayHeight = 0;
            DisplaySize(displayWidth, displayHeight);
            const float width = float(mMovieWidth) / float(displayWidth);
            const float height = float(mMovieHeight) / float(displayHeight);
            const float left = (1.0f - width) / 2.0f, top = (1.0f - height) / 2.0f;
            if (mMovieHeight < displayHeight) {
                const float bar = (float(displayHeight - mMovieHeight) / 2.0f + 2.0f) / float(displayHeight);
                DrawRect(kBlack, 0, 0.0f, 0.0f, 1.0f, bar, 0);
                DrawRect(kBlack, 0, 0.0f, 1.0f - bar, 1.0f, bar, 0);
            }
            QueueQuad(left, top, left + width, top + height, NextDrawDepth(), kWhite, mTexture, halfU, halfV,
                      shareU + halfU, shareV + halfV);
        } else {
            QueueQuad(x, y, x + record.width, y + record.height, NextDrawDepth(), kWhite, mTexture, halfU, halfV,
                      shareU + halfU, shareV + halfV);
        }
    } else if (!mMovie && draws) {
        DrawRect(kBlack, 0, x, y, record.width, record.height, 0);
    }
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlMovie))
        DrawFrame(kWhite, 0, x, y, record.width, record.height, 1.0f, 0);
}

int32_t MovieControl::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kMovieSetEndCallback:
        if (!Addressed(event))
            break;
        mEndCallback = reinterpret_cast<MovieEndCallback>(event.value);
        return kEventPassOn;
    case kMoviePlay:
        if (!Addressed(event))
            break;
        Play(int32_t(event.value));
        return kEventConsumed;
    case kMovieSkip:
    case kMovieSkip2:
        // Not tested with Addressed, so a skip acts on whichever movie control receives it.
        // Without an open movie nothing happens, and the callback is not called.
        if (!fields.notSkippable && mMovie) {
            Close(1);
            CallEnd();
        }
        return kEventPassOn;
    case kMovieClose:
        // Unlike a skip, this does not call the end callback.
        Close(1);
        return kEventPassOn;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

void MovieControl::OnStateChanged()
{
    // Hiding the control ends its movie without the callback; showing it again does not resume
    // playback, which takes a new Play.
    if (!IsVisible())
        Close(1);
}
