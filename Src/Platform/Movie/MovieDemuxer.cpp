// The demuxer of the movie layer: the container read through our own input over a file descriptor or
// a memory copy, with its kind found from the content (no file name is handed to the probe) and held
// to the containers and codecs a movie of the game may use.
#include "Platform/Movie/Movie.h"
#include "Platform/Movie/MovieSource.h"

#include "Platform/Os/Os.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace {

// Open builds a chain: a Reader over a descriptor or shared memory bytes, an I/O context whose
// callbacks call that Reader, and a format context that pulls its data through both. FindStream
// and OpenDecoder then work on the opened format, so Open has to succeed before a decoder is asked
// for. Accepted names are applied twice, as whitelists inside the library and again by OpenDecoder
// on the decoder it found. The chain is taken down from the format inwards, with the Reader
// outliving both contexts. A failed Open leaves its partial state for the destructor.
constexpr int kIoBufferBytes = 64 * 1024;
constexpr const char* kAcceptedFormats = "bink,avi";
constexpr const char* kAcceptedCodecs = "binkvideo,binkaudio_rdft,binkaudio_dct,rawvideo,pcm_u8,pcm_s16le";

// True when the name is one of the comma-separated names of the list.
bool InList(const char* list, const char* name)
{
    // Whole names are compared, length first, so "bink" does not match "binkvideo". Looking for
    // "avi" in "bink,avi" skips the four-letter entry, steps past the comma and matches the
    // second.
    const size_t length = std::strlen(name);
    for (const char* at = list; *at;) {
        const char* end = std::strchr(at, ',');
        const size_t size = end ? size_t(end - at) : std::strlen(at);
        if (size == length && std::strncmp(at, name, length) == 0)
            return true;
        if (!end)
            break;
        at = end + 1;
    }
    return false;
}

} // namespace

// The bytes behind one demuxer: a descriptor of the file, or the memory copy with a position.
struct MovieDemuxer::Reader {
    // Stays -1 for a memory movie, which is how the destructor knows there is nothing to close.
    int32_t descriptor = -1;
    int64_t length = 0;
    // Kept for a file as well, because Seek works out SEEK_CUR from it; it must move together with
    // the descriptor's own offset.
    int64_t position = 0;
    std::shared_ptr<const std::vector<uint8_t>> bytes;

    ~Reader()
    {
        if (descriptor >= 0)
            OsCloseFile(descriptor);
    }

    // Gives the library up to size bytes from the current position. A short count is a normal
    // answer; the end must be reported as AVERROR_EOF, since a custom read callback may not return
    // 0 for it.
    static int Read(void* opaque, uint8_t* buffer, int size)
    {
        auto* reader = static_cast<Reader*>(opaque);
        if (size <= 0)
            return AVERROR(EINVAL);
        if (reader->bytes) {
            const int64_t left = reader->length - reader->position;
            if (left <= 0)
                return AVERROR_EOF;
            // Near the end the request is cut to what is left: 100 bytes left of a 65536 byte
            // request copies 100, and the next call reports the end.
            const int count = int(std::min<int64_t>(left, size));
            std::memcpy(buffer, reader->bytes->data() + reader->position, size_t(count));
            reader->position += count;
            return count;
        }
        const int32_t count = OsReadFile(reader->descriptor, buffer, size);
        if (count < 0)
            return AVERROR(EIO);
        if (count == 0)
            return AVERROR_EOF;
        reader->position += count;
        return count;
    }

    // Moves the read position, or tells the length for AVSEEK_SIZE without moving. With a length
    // of 1000, SEEK_END and -16 give 984; a target of exactly 1000 is allowed and the next read
    // reports the end.
    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* reader = static_cast<Reader*>(opaque);
        // The force flag can be combined with the whence value, so it is masked off before the
        // comparisons.
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return reader->length;
        int64_t target = offset;
        if (whence == SEEK_CUR)
            target = reader->position + offset;
        else if (whence == SEEK_END)
            target = reader->length + offset;
        else if (whence != SEEK_SET)
            return AVERROR(EINVAL);
        if (target < 0 || target > reader->length)
            return AVERROR(EINVAL);
        // The descriptor moves first; position is changed after that succeeds, so a failed seek
        // leaves it as it was.
        if (!reader->bytes && !OsSeekFile(reader->descriptor, target))
            return AVERROR(EIO);
        reader->position = target;
        return target;
    }
};

std::string MovieErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

MovieDemuxer::MovieDemuxer() = default;

MovieDemuxer::~MovieDemuxer()
{
    // The custom I/O flag keeps this call from closing mIo, which is why it is released separately
    // below.
    if (format)
        avformat_close_input(&format);
    if (mIo) {
        // The buffer is taken from the context, not from the pointer Open allocated, because the
        // library may have replaced it. It goes first, as avio_context_free does not free it.
        av_freep(&mIo->buffer);
        avio_context_free(&mIo);
    }
}

bool MovieDemuxer::Open(const MovieSource& source, std::string& reason)
{
    // The library's own bound on one block; set before anything of it allocates.
    static const bool bounded = [] {
        // The bound is process-wide and comes to 4096 * 4096 * 4 * 2 = 134217728 bytes. The static
        // initializer runs it once, even when demuxers are opened from several threads.
        av_max_alloc(size_t(kMovieLargestBlock));
        return true;
    }();
    (void)bounded;
    mReader = std::make_unique<Reader>();
    if (source.bytes) {
        mReader->bytes = source.bytes;
        mReader->length = int64_t(source.bytes->size());
    } else {
        mReader->descriptor = OsOpenFileRead(source.fileName.c_str());
        if (mReader->descriptor < 0) {
            reason = "the file cannot be opened";
            return false;
        }
        mReader->length = OsFileLength(mReader->descriptor);
    }
    if (mReader->length <= 0) {
        reason = "the file is empty";
        return false;
    }

    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    // The 0 and the null write callback make the context read-only. The Reader is passed as a raw
    // pointer, so it must stay at its address while mIo lives.
    mIo = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 0, mReader.get(), &Reader::Read, nullptr, &Reader::Seek)
                 : nullptr;
    if (!mIo) {
        av_free(buffer);
        reason = "out of memory";
        return false;
    }
    format = avformat_alloc_context();
    if (!format) {
        reason = "out of memory";
        return false;
    }
    format->pb = mIo;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The library frees these strings with the context, so they are av_strdup copies and not the
    // constants themselves.
    format->format_whitelist = av_strdup(kAcceptedFormats);
    format->codec_whitelist = av_strdup(kAcceptedCodecs);
    // No name goes to the probe: the kind is told by the bytes alone.
    int result = avformat_open_input(&format, "", nullptr, nullptr);
    if (result < 0) {
        // avformat_open_input frees the context on failure.
        format = nullptr;
        reason = "not a movie (" + MovieErrorText(result) + ")";
        return false;
    }
    result = avformat_find_stream_info(format, nullptr);
    if (result < 0) {
        reason = "damaged stream list (" + MovieErrorText(result) + ")";
        return false;
    }
    return true;
}

int32_t MovieDemuxer::FindStream(AVMediaType kind) const
{
    // Testing format inside the condition makes the answer -1 when no container is open.
    for (unsigned i = 0; format && i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == kind)
            return int32_t(i);
    }
    return -1;
}

AVCodecContext* MovieDemuxer::OpenDecoder(int32_t stream, std::string& reason) const
{
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    // The lookup goes by codec id and may yield a decoder with another name for the same id, so
    // the name itself is checked.
    if (!codec || !InList(kAcceptedCodecs, codec->name)) {
        reason = std::string("a codec that is not accepted (") + (codec ? codec->name : "unknown") + ")";
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) {
        reason = "out of memory";
        return nullptr;
    }
    int result = avcodec_parameters_to_context(context, parameters);
    if (result >= 0) {
        // One thread keeps decoding on the caller's thread.
        context->thread_count = 1;
        context->codec_whitelist = av_strdup(kAcceptedCodecs);
        result = avcodec_open2(context, codec, nullptr);
    }
    if (result < 0) {
        reason = "the decoder refused the stream (" + MovieErrorText(result) + ")";
        // Also frees the whitelist copy and sets the pointer to null; on success the caller owns
        // the context and must free it.
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}
