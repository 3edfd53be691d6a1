/*
 * Plays sound files piece by piece through four buffers per stream that go round on an OpenAL
 * source. AudioOpenStream finds a free slot, opens the decoder and fills the first buffers;
 * nothing sounds until the stream is started. From then on the worker thread calls ServiceStreams,
 * which refills played buffers and, once the decoder has ended and the queue has played out, marks
 * the stream done and calls its end callback. Callers and the worker share the slots under the
 * layer's lock.
 */
#include "Platform/Audio/Audio.h"

#include "Platform/Audio/AudioState.h"
#include "Platform/Os/Os.h"

#include <algorithm>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Decodes one buffer's worth into the buffer; false at the end of the file (or its damaged rest).
bool Fill(AudioStreamSlot& stream, ALuint buffer)
{
    if (stream.atEnd)
        return false;
    const int32_t channels = stream.decoder->Channels();
    stream.scratch.resize(size_t(stream.framesPerBuffer) * size_t(channels));
    const int32_t frames = stream.decoder->Read(stream.scratch.data(), stream.framesPerBuffer);
    // No frames means the end, a negative count means damage; either way the stream ends after
    // what is already queued.
    if (frames <= 0) {
        if (frames < 0)
            SetAudioError("the rest of the stream is damaged");
        stream.atEnd = true;
        return false;
    }
    // Only the frames really read are uploaded, so the last buffer may be shorter.
    alBufferData(buffer, stream.format, stream.scratch.data(), ALsizei(size_t(frames) * channels * sizeof(int16_t)),
                 stream.decoder->Rate());
    stream.framesDecoded += frames;
    return true;
}

// OpenAL objects are not freed by the slot's destructor, so this must run before a slot that has
// them is dropped.
void Destroy(AudioStreamSlot& stream)
{
    alSourceStop(stream.source);
    alSourcei(stream.source, AL_BUFFER, 0);
    alDeleteSources(1, &stream.source);
    alDeleteBuffers(kAudioStreamBuffers, stream.buffers);
}

void ServiceOne(AudioState& state, int32_t index)
{
    AudioStreamSlot& stream = *state.streams[index];
    if (!stream.started || stream.status == kAudioStatusDone)
        return;
    ALint processed = 0;
    alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
    // Each played buffer goes to the back of the queue with new sound. Once the file has ended
    // Fill refuses, the buffer stays off, and the queue shrinks to nothing.
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(stream.source, 1, &buffer);
        if (Fill(stream, buffer))
            alSourceQueueBuffers(stream.source, 1, &buffer);
    }
    ALint queued = 0;
    ALint alState = AL_STOPPED;
    alGetSourcei(stream.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(stream.source, AL_SOURCE_STATE, &alState);
    if (stream.atEnd && (queued == 0 || alState == AL_STOPPED)) {
        // Done is set first, which keeps the end from being reported twice. The callback may close
        // the stream, so the slot must not be touched after it.
        stream.status = kAudioStatusDone;
        if (stream.callback)
            stream.callback(index + 1);
        return;
    }
    // Ran dry before the decoder caught up (the machine stalled): play on.
    if (!stream.paused && alState != AL_PLAYING && queued > 0)
        alSourcePlay(stream.source);
}

} // namespace

AudioStreamSlot* FindStreamSlot(int32_t stream)
{
    AudioState& state = GetAudioState();
    if (stream < 1 || stream > kAudioMaxStreams)
        return nullptr;
    return state.streams[stream - 1].get();
}

int32_t AudioOpenStream(int32_t driver, const char* fileName, int32_t bufferBytes)
{
    AudioState& state = GetAudioState();
    Guard hold(state.mutex);
    if (!driver || !state.device) {
        SetAudioError("no digital driver is open");
        return 0;
    }
    if (!fileName || !*fileName) {
        SetAudioError("no file name");
        return 0;
    }
    int32_t index = 0;
    while (index < kAudioMaxStreams && state.streams[index])
        ++index;
    if (index == kAudioMaxStreams) {
        SetAudioError("every stream is in use");
        return 0;
    }

    std::string reason;
    std::unique_ptr<StreamDecoder> decoder = OpenStreamDecoder(OsResolvePath(fileName), &reason);
    if (!decoder) {
        SetAudioError(std::string(fileName) + ": " + reason);
        return 0;
    }
    auto stream = std::make_unique<AudioStreamSlot>();
    stream->decoder = std::move(decoder);
    const int32_t channels = stream->decoder->Channels();
    stream->format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const int32_t frameBytes = 2 * channels;
    // For stereo, 262144 bytes give 262144 / 4 buffers / 4 bytes = 16384 frames. Small, zero or
    // negative sizes are raised to 4096 frames, about 93 ms at 44100 Hz against a worker period of
    // 10 ms.
    stream->framesPerBuffer = std::max(4096, std::max(bufferBytes, 0) / kAudioStreamBuffers / frameBytes);

    alGetError();
    alGenSources(1, &stream->source);
    if (alGetError() != AL_NO_ERROR) {
        SetAudioError("the output grants no more voices");
        return 0;
    }
    alGenBuffers(kAudioStreamBuffers, stream->buffers);
    alSourcei(stream->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(stream->source, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(stream->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(stream->source, AL_GAIN, stream->volume);

    int32_t filled = 0;
    // A short file may fill only two of the four, and just those are queued.
    while (filled < kAudioStreamBuffers && Fill(*stream, stream->buffers[filled]))
        ++filled;
    if (filled == 0) {
        SetAudioError(std::string(fileName) + ": the file holds no sound");
        Destroy(*stream);
        return 0;
    }
    alSourceQueueBuffers(stream->source, filled, stream->buffers);
    state.streams[index] = std::move(stream);
    return index + 1;
}

void AudioCloseStream(int32_t handle)
{
    if (LockedStream stream{handle}) {
        Destroy(*stream);
        // The slot is gone after this, so the accessor must not be used again.
        stream.state.streams[handle - 1].reset();
    }
}

void CloseAllStreams(AudioState& state)
{
    for (int32_t i = 0; i < kAudioMaxStreams; ++i) {
        if (state.streams[i]) {
            Destroy(*state.streams[i]);
            state.streams[i].reset();
        }
    }
}

void AudioStartStream(int32_t handle)
{
    const LockedStream stream(handle);
    // A finished stream cannot be started again; it has to be opened anew.
    if (!stream || stream->status == kAudioStatusDone)
        return;
    stream->started = true;
    stream->paused = false;
    stream->status = kAudioStatusPlaying;
    alSourcePlay(stream->source);
}

void AudioPauseStream(int32_t handle, int32_t pause)
{
    const LockedStream stream(handle);
    if (!stream || stream->status == kAudioStatusDone)
        return;
    if (pause) {
        if (stream->status == kAudioStatusPlaying)
            alSourcePause(stream->source);
        // The paused flag keeps ServiceOne from taking the silent source for one that ran dry and
        // playing it again.
        stream->paused = true;
        stream->status = kAudioStatusStopped;
    } else if (stream->status == kAudioStatusStopped) {
        // Resuming a stream that was never started starts it, as its first buffers are already
        // queued.
        stream->started = true;
        stream->paused = false;
        stream->status = kAudioStatusPlaying;
        alSourcePlay(stream->source);
    }
}

int32_t AudioStreamStatus(int32_t handle)
{
    const LockedStream stream(handle);
    return stream ? stream->status : kAudioStatusFree;
}

void AudioSetStreamVolume(int32_t handle, float volume)
{
    if (LockedStream stream{handle}) {
        stream->volume = std::clamp(volume, 0.0f, 1.0f);
        alSourcef(stream->source, AL_GAIN, stream->volume);
    }
}

float AudioStreamVolume(int32_t handle)
{
    const LockedStream stream(handle);
    return stream ? stream->volume : 0.0f;
}

void AudioSetStreamEndCallback(int32_t handle, AudioStreamEndCallback callback)
{
    if (LockedStream stream{handle})
        stream->callback = callback;
}

// Counts what has been decoded, not what has been heard: it is already above 0 when the stream
// opens.
int64_t AudioStreamFramesDecoded(int32_t handle)
{
    const LockedStream stream(handle);
    return stream ? stream->framesDecoded : 0;
}

int32_t AudioStreamRate(int32_t handle)
{
    const LockedStream stream(handle);
    return stream ? stream->decoder->Rate() : 0;
}

void ServiceStreams(AudioState& state)
{
    if (!state.device)
        return;
    for (int32_t i = 0; i < kAudioMaxStreams; ++i) {
        // An end callback may close its own stream.
        if (state.streams[i])
            ServiceOne(state, i);
    }
}
