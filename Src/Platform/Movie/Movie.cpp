// The movie layer's handles: each movie decodes on its own worker thread into a ring of a few frames,
// which the main loop's calls take from without waiting; a seek starts a new generation of frames so
// that nothing decoded before it is shown after it.
#include "Platform/Movie/Movie.h"

#include "Platform/Audio/Audio.h"
#include "Platform/Movie/MovieSound.h"
#include "Platform/Movie/MovieVideo.h"
#include "Platform/Os/Os.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr int32_t kMaxMovies = 8;
constexpr size_t kRingFrames = 4;
constexpr int32_t kTracks = 4;

struct DecodedFrame {
    std::vector<uint32_t> pixels;
    int32_t number = 0;
    uint32_t generation = 0;
};

struct Movie {
    MovieSource source;
    MovieVideo video;
    int32_t audioDriver = 0;

    // Shared with the worker, under the lock.
    std::mutex lock;
    std::condition_variable wake;
    std::deque<DecodedFrame> ring;
    std::vector<std::vector<uint32_t>> spare; // pixel buffers to reuse
    uint32_t generation = 0;
    int32_t seekTarget = 0; // the frame the worker seeks to next (0: none)
    bool stop = false;
    bool ended = false;  // the worker reached the end (or damage) of this generation
    int32_t lastDecoded = 0;
    int32_t frameCount = 0;
    std::string fault;
    int32_t sample = 0;
    float volumes[kTracks] = {1, 1, 1, 1};
    bool restartSound = false;

    // The main thread's side.
    DecodedFrame shown;
    bool shownReady = false;
    int32_t current = 1;
    uint32_t shownAt = 0;

    std::thread worker;
};

std::unique_ptr<Movie> gMovies[kMaxMovies];
std::string gLastError;

Movie* Find(int32_t movie)
{
    return movie >= 1 && movie <= kMaxMovies ? gMovies[movie - 1].get() : nullptr;
}

void ApplyVolume(Movie& movie)
{
    if (movie.sample)
        AudioSetSampleVolumePan(movie.sample, movie.volumes[0], 0.5f);
}

// The worker's sound: the first track decoded whole and started on a sample of the driver.
void StartSound(Movie& movie)
{
    std::string reason;
    const std::vector<uint8_t> image = DecodeMovieSound(movie.source, reason);
    if (image.empty())
        return;
    const int32_t sample = AudioAllocateSample(movie.audioDriver);
    if (!sample)
        return;
    AudioInitSample(sample);
    if (!AudioSetSampleFile(sample, image.data(), int32_t(image.size()))) {
        AudioReleaseSample(sample);
        return;
    }
    std::lock_guard<std::mutex> guard(movie.lock);
    movie.sample = sample;
    ApplyVolume(movie);
    AudioStartSample(sample);
}

void RunWorker(Movie* movie)
{
    if (movie->audioDriver && movie->video.hasSound)
        StartSound(*movie);
    uint32_t generation = 0;
    int32_t skipBelow = 0;
    std::vector<uint32_t> pixels;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(movie->lock);
            movie->wake.wait(guard, [&] {
                return movie->stop || movie->seekTarget > 0 || (!movie->ended && movie->ring.size() < kRingFrames);
            });
            if (movie->stop)
                return;
            if (movie->seekTarget > 0) {
                const int32_t target = movie->seekTarget;
                movie->seekTarget = 0;
                generation = movie->generation;
                movie->ended = false;
                skipBelow = target;
                if (movie->restartSound && movie->sample) {
                    movie->restartSound = false;
                    AudioStartSample(movie->sample);
                }
                guard.unlock();
                movie->video.Seek(target);
                continue;
            }
            if (!movie->spare.empty()) {
                pixels = std::move(movie->spare.back());
                movie->spare.pop_back();
            }
        }
        int32_t number = 0;
        std::string reason;
        const int32_t result = movie->video.Decode(pixels, number, reason);
        std::lock_guard<std::mutex> guard(movie->lock);
        if (generation != movie->generation)
            continue; // a seek came meanwhile
        if (result <= 0) {
            movie->ended = true;
            // What the worker reached is what the movie has: it ends at the last frame decoded.
            if (movie->lastDecoded > 0)
                movie->frameCount = std::min(movie->frameCount, movie->lastDecoded);
            if (result < 0 && movie->fault.empty())
                movie->fault = reason;
            continue;
        }
        if (number > movie->frameCount) {
            movie->ended = true; // frames beyond the count the movie claims are not shown
            continue;
        }
        if (number < skipBelow)
            continue;
        skipBelow = 0;
        movie->lastDecoded = std::max(movie->lastDecoded, number);
        movie->ring.push_back(DecodedFrame{std::move(pixels), number, generation});
        pixels.clear();
    }
}

// Moves the ring's frames of the current generation to the shown frame where they belong.
void TakeFrame(Movie& movie, bool advance)
{
    std::lock_guard<std::mutex> guard(movie.lock);
    while (!movie.ring.empty()) {
        DecodedFrame& next = movie.ring.front();
        const bool stale = next.generation != movie.generation || next.number < movie.current ||
                           (next.number == movie.current && movie.shownReady);
        if (stale) {
            movie.spare.push_back(std::move(next.pixels));
            movie.ring.pop_front();
            movie.wake.notify_one();
            continue;
        }
        // Nothing shown yet (after an open or a jump): the first frame at or after the current one,
        // even when the stream skipped the current number; else the next frame once it is due.
        const bool wanted = !movie.shownReady || advance;
        if (!wanted)
            return;
        if (movie.shownReady)
            movie.spare.push_back(std::move(movie.shown.pixels));
        movie.shown = std::move(next);
        movie.ring.pop_front();
        movie.wake.notify_one();
        movie.current = movie.shown.number;
        movie.shownReady = true;
        movie.shownAt = OsTickCount();
        return;
    }
}

int32_t Register(std::unique_ptr<Movie> movie, std::string& reason)
{
    for (int32_t i = 0; i < kMaxMovies; ++i) {
        if (gMovies[i])
            continue;
        Movie* m = movie.get();
        // The first frame is decoded here, so that a movie that cannot show one is refused.
        DecodedFrame first;
        const int32_t result = m->video.Decode(first.pixels, first.number, reason);
        if (result <= 0) {
            if (result == 0)
                reason = "no frame to show";
            return 0;
        }
        m->frameCount = m->video.frameCount;
        m->lastDecoded = first.number;
        m->current = first.number;
        m->shown = std::move(first);
        m->shownReady = true;
        m->shownAt = OsTickCount();
        gMovies[i] = std::move(movie);
        m->worker = std::thread(RunWorker, m);
        return i + 1;
    }
    reason = "too many open movies";
    return 0;
}

int32_t OpenSource(MovieSource source, int32_t audioDriver)
{
    // Refusals come back as reasons; the library's own log would only repeat them on the console.
    av_log_set_level(AV_LOG_QUIET);
    auto movie = std::make_unique<Movie>();
    movie->source = std::move(source);
    movie->audioDriver = audioDriver;
    std::string reason;
    int32_t handle = 0;
    if (movie->video.Open(movie->source, reason))
        handle = Register(std::move(movie), reason);
    gLastError = handle ? "" : reason;
    return handle;
}

} // namespace

int32_t MovieOpen(const char* fileName, int32_t audioDriver)
{
    MovieSource source;
    source.fileName = fileName ? fileName : "";
    return OpenSource(std::move(source), audioDriver);
}

int32_t MovieOpenMemory(const void* bytes, int32_t size, int32_t audioDriver)
{
    MovieSource source;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    source.bytes = std::make_shared<const std::vector<uint8_t>>(begin, begin + (bytes && size > 0 ? size : 0));
    return OpenSource(std::move(source), audioDriver);
}

void MovieClose(int32_t handle)
{
    Movie* movie = Find(handle);
    if (!movie)
        return;
    {
        std::lock_guard<std::mutex> guard(movie->lock);
        movie->stop = true;
    }
    movie->wake.notify_all();
    if (movie->worker.joinable())
        movie->worker.join();
    if (movie->sample)
        AudioReleaseSample(movie->sample);
    gMovies[handle - 1].reset();
}

const char* MovieLastError()
{
    return gLastError.c_str();
}

int32_t MovieWidth(int32_t handle)
{
    const Movie* movie = Find(handle);
    return movie ? movie->video.width : 0;
}

int32_t MovieHeight(int32_t handle)
{
    const Movie* movie = Find(handle);
    return movie ? movie->video.height : 0;
}

void MovieFrameRate(int32_t handle, int32_t* numerator, int32_t* denominator)
{
    const Movie* movie = Find(handle);
    if (numerator)
        *numerator = movie ? movie->video.rateNumerator : 1;
    if (denominator)
        *denominator = movie ? movie->video.rateDenominator : 1;
}

int32_t MovieFrameCount(int32_t handle)
{
    Movie* movie = Find(handle);
    if (!movie)
        return 0;
    std::lock_guard<std::mutex> guard(movie->lock);
    const int32_t count = std::max(movie->frameCount, 1);
    // A movie cut short after a jump beyond its real end stands at its last frame.
    if (movie->current > count)
        movie->current = count;
    return count;
}

int32_t MovieCurrentFrame(int32_t handle)
{
    if (!Find(handle))
        return 0;
    MovieFrameCount(handle);
    return Find(handle)->current;
}

const char* MovieFault(int32_t handle)
{
    Movie* movie = Find(handle);
    if (!movie)
        return "";
    std::lock_guard<std::mutex> guard(movie->lock);
    return movie->fault.c_str();
}

int32_t MovieNextFrameDue(int32_t handle)
{
    const Movie* movie = Find(handle);
    if (!movie)
        return 0;
    const uint32_t frameMs = uint32_t(1000LL * movie->video.rateDenominator / movie->video.rateNumerator);
    return OsTickCount() - movie->shownAt >= frameMs ? 1 : 0;
}

int32_t MovieNextFrame(int32_t handle)
{
    Movie* movie = Find(handle);
    if (!movie)
        return 0;
    const int32_t count = MovieFrameCount(handle);
    if (movie->current >= count)
        return 0;
    const int32_t before = movie->current;
    TakeFrame(*movie, true);
    return movie->current != before ? 1 : 0;
}

void MovieGoto(int32_t handle, int32_t frame)
{
    Movie* movie = Find(handle);
    if (!movie)
        return;
    {
        std::lock_guard<std::mutex> guard(movie->lock);
        frame = std::clamp(frame, 1, std::max(movie->frameCount, 1));
        ++movie->generation;
        movie->seekTarget = frame;
        movie->restartSound = frame == 1;
        for (DecodedFrame& stale : movie->ring)
            movie->spare.push_back(std::move(stale.pixels));
        movie->ring.clear();
        movie->current = frame;
        movie->shownReady = false;
    }
    movie->wake.notify_one();
}

int32_t MovieCopyFrame(int32_t handle, uint32_t* destination, int32_t pitch, int32_t width, int32_t height)
{
    Movie* movie = Find(handle);
    if (!movie || !destination || width <= 0 || height <= 0 || pitch < width)
        return 0;
    if (!movie->shownReady)
        TakeFrame(*movie, false);
    if (!movie->shownReady)
        return 0;
    const int32_t rows = std::min(height, movie->video.height);
    const int32_t columns = std::min(width, movie->video.width);
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(destination + size_t(y) * size_t(pitch),
                    movie->shown.pixels.data() + size_t(y) * size_t(movie->video.width), size_t(columns) * 4);
    return 1;
}

void MovieSetTrackVolume(int32_t handle, int32_t track, float volume)
{
    Movie* movie = Find(handle);
    if (!movie || track < 0 || track >= kTracks)
        return;
    std::lock_guard<std::mutex> guard(movie->lock);
    movie->volumes[track] = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(*movie);
}

float MovieTrackVolume(int32_t handle, int32_t track)
{
    Movie* movie = Find(handle);
    if (!movie || track < 0 || track >= kTracks)
        return 0;
    std::lock_guard<std::mutex> guard(movie->lock);
    return movie->volumes[track];
}

int32_t MovieHasSound(int32_t handle)
{
    const Movie* movie = Find(handle);
    return movie && movie->audioDriver && movie->video.hasSound ? 1 : 0;
}
