/*
 * Turns arrays of 32-bit pixels into JPEG bytes and back through libjpeg, one row at a time by way
 * of a small sample buffer. The public functions own the vectors and the libjpeg objects, while
 * Encode, StartDecode and ReadRows hold the setjmp calls, so a fatal libjpeg error comes back as
 * an ordinary return value. Decoding takes two steps, StartDecode and then ReadRows, because the
 * pixel vector can be sized only once the header's dimensions are known and accepted.
 */
#include "Engine/Render/JpegCodec.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error through its error manager; it jumps back here instead of ending
// the process.
struct ErrorManager {
    // Must stay the first member: libjpeg keeps a pointer to this part only, and OnError casts it
    // back to the whole struct to reach `jump`.
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg does not expect this handler to return. The function that last filled `jump` must still
// be running when it is called.
void OnError(j_common_ptr info)
{
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Drops the text of libjpeg's warnings, which the standard manager would print to stderr. A
// warning alone does not stop the work.
void OnMessage(j_common_ptr) {}

// The standard manager with its fatal exit and its messages turned to ours.
jpeg_error_mgr* UseErrorManager(ErrorManager& errors)
{
    jpeg_error_mgr* manager = jpeg_std_error(&errors.base);
    // Set after jpeg_std_error, which fills in the handlers and would overwrite these two.
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    return manager;
}

// A destination that grows a vector.
struct VectorDestination {
    jpeg_destination_mgr base;
    std::vector<uint8_t>* out;
    size_t used;
};

constexpr size_t kChunk = 64 * 1024;

// Run by jpeg_start_compress. libjpeg writes straight into the vector's storage, so the vector is
// sized ahead of the data and cut back by TermDestination.
void InitDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
    dest->out->resize(kChunk);
    dest->used = 0;
    dest->base.next_output_byte = dest->out->data();
    dest->base.free_in_buffer = kChunk;
}

boolean EmptyBuffer(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
    // libjpeg asks only when the buffer is full.
    dest->used = dest->out->size();
    // Growing may move the storage, so the write pointer is taken afresh. After the first full
    // chunk `used` is 65536, the size becomes 131072 and writing goes on at byte 65536.
    dest->out->resize(dest->used + kChunk);
    dest->base.next_output_byte = dest->out->data() + dest->used;
    dest->base.free_in_buffer = kChunk;
    return TRUE;
}

// Run by jpeg_finish_compress; cuts off the unwritten tail. With a size of 131072 and 60000 bytes
// free, 71072 remain.
void TermDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<VectorDestination*>(info->dest);
    dest->out->resize(dest->out->size() - dest->base.free_in_buffer);
}

// The longjmp target must not share a frame with objects that have destructors.
bool Encode(jpeg_compress_struct& info, ErrorManager& errors, const uint32_t* argb, int32_t width,
            int32_t height, int32_t quality, JSAMPLE* row)
{
    // A fatal error in the calls below returns here with 1. Both ways out destroy `info`, so
    // EncodeJpeg must not.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set first; it also sets a default quality, so the quality
    // call comes after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which moves the loop on.
    while (info.next_scanline < info.image_height) {
        const uint32_t* source = argb + size_t(info.next_scanline) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            row[x * 3 + 0] = JSAMPLE((source[x] >> 16) & 0xFF);
            row[x * 3 + 1] = JSAMPLE((source[x] >> 8) & 0xFF);
            row[x * 3 + 2] = JSAMPLE(source[x] & 0xFF);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Reads the header and checks the size; the picture is read by ReadRows.
JpegDecodeResult StartDecode(jpeg_decompress_struct& info, ErrorManager& errors, const uint8_t* bytes,
                             size_t length, int32_t maxWidth, int32_t maxHeight, int32_t& width, int32_t& height)
{
    // On failure `info` is left as it is; DecodeJpegWithin destroys it whatever the result.
    if (setjmp(errors.jump))
        return JpegDecodeResult::Failed;
    jpeg_mem_src(&info, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return JpegDecodeResult::Failed;
    if (info.image_width == 0 || info.image_height == 0)
        return JpegDecodeResult::Failed;
    // Tested before jpeg_start_decompress, which allocates libjpeg's working buffers for the
    // picture.
    if (info.image_width > JDIMENSION(maxWidth) || info.image_height > JDIMENSION(maxHeight))
        return JpegDecodeResult::TooLarge;
    // Grey pictures stay at one sample per pixel. One that libjpeg cannot convert to RGB, such as
    // CMYK, raises an error and ends as Failed.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    width = int32_t(info.output_width);
    height = int32_t(info.output_height);
    return JpegDecodeResult::Decoded;
}

// The longjmp target must not share a frame with objects that have destructors.
bool ReadRows(jpeg_decompress_struct& info, ErrorManager& errors, uint32_t* argb, JSAMPLE* row)
{
    // The jump is set anew, since the one StartDecode filled ended when that function returned.
    if (setjmp(errors.jump))
        return false;
    const int32_t width = int32_t(info.output_width);
    const bool grey = info.output_components == 1;
    while (info.output_scanline < info.output_height) {
        uint32_t* target = argb + size_t(info.output_scanline) * size_t(width);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            return false;
        for (int32_t x = 0; x < width; ++x) {
            // A grey sample of 0x40 becomes the word 0xFF404040.
            const uint32_t r = grey ? row[x] : row[x * 3];
            const uint32_t g = grey ? row[x] : row[x * 3 + 1];
            const uint32_t b = grey ? row[x] : row[x * 3 + 2];
            target[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool EncodeJpeg(const uint32_t* argb, int32_t width, int32_t height, int32_t quality, std::vector<uint8_t>& out)
{
    out.clear();
    if (!argb || width <= 0 || height <= 0 || width > 65500 || height > 65500)
        return false;
    // Lives here and not in Encode, so that a longjmp does not skip its destructor.
    std::vector<JSAMPLE> row(size_t(width) * 3u);
    jpeg_compress_struct info{};
    ErrorManager errors{};
    // Comes before jpeg_create_compress, which already reports its errors through this pointer.
    info.err = UseErrorManager(errors);
    jpeg_create_compress(&info);
    VectorDestination dest{};
    dest.out = &out;
    dest.base.init_destination = InitDestination;
    dest.base.empty_output_buffer = EmptyBuffer;
    dest.base.term_destination = TermDestination;
    info.dest = &dest.base;
    if (!Encode(info, errors, argb, width, height, quality, row.data())) {
        // An error midway leaves part of a stream in `out`.
        out.clear();
        return false;
    }
    return true;
}

JpegDecodeResult DecodeJpegWithin(const uint8_t* bytes, size_t length, int32_t maxWidth, int32_t maxHeight,
                                  std::vector<uint32_t>& argb, int32_t& width, int32_t& height)
{
    argb.clear();
    width = height = 0;
    if (!bytes || length == 0)
        return JpegDecodeResult::Failed;
    maxWidth = maxWidth < kMaxJpegSide ? maxWidth : kMaxJpegSide;
    maxHeight = maxHeight < kMaxJpegSide ? maxHeight : kMaxJpegSide;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = UseErrorManager(errors);
    jpeg_create_decompress(&info);
    JpegDecodeResult result = StartDecode(info, errors, bytes, length, maxWidth, maxHeight, width, height);
    if (result == JpegDecodeResult::Decoded) {
        argb.resize(size_t(width) * size_t(height));
        // Three samples per pixel is the widest case; a grey row fills only the first third.
        std::vector<JSAMPLE> row(size_t(width) * 3u);
        if (!ReadRows(info, errors, argb.data(), row.data()))
            result = JpegDecodeResult::Failed;
    }
    jpeg_destroy_decompress(&info);
    // ReadRows may have filled some rows before failing, and the sizes are already set by then, so
    // all three outputs are reset.
    if (result != JpegDecodeResult::Decoded) {
        argb.clear();
        width = height = 0;
    }
    return result;
}

// TooLarge and Failed both become false here; call DecodeJpegWithin to tell them apart.
bool DecodeJpeg(const uint8_t* bytes, size_t length, std::vector<uint32_t>& argb, int32_t& width, int32_t& height)
{
    return DecodeJpegWithin(bytes, length, kMaxJpegSide, kMaxJpegSide, argb, width, height) ==
           JpegDecodeResult::Decoded;
}
