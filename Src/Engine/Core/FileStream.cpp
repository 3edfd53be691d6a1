/*
 * Serves byte streams from a fixed table of slots, addressed by index. OpenStream claims a slot
 * and prepares it for its mode: direct reads, a file loaded whole, a file read through a window, a
 * replacement file on disk, or a growing memory buffer. ReadStream and WriteStream branch on that
 * mode, and the tag, string and text helpers build on them. Writers are committed in CloseStream,
 * so its result decides whether the data was saved; TakeWrittenBytes instead hands a memory
 * writer's bytes to the caller.
 */
#include "Engine/Core/FileStream.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/TextHelpers.h"
#include "Platform/Os/Os.h"

#include <climits>
#include <cstdio>
#include <cstring>

FileSlot gFileSlots[kFileSlotCount];
int32_t giLoadProgressCounter = 0;
// While this is null, FormatOpenError uses its own English sentence.
void (*gpfnFormatOpenError)(char* text, int32_t size, const char* fileName) = nullptr;

namespace {

int32_t gSlotsInitialised = 0;

constexpr int32_t kMaxStringLength = 0x7FFF; // 15 bits: characters plus the zero
constexpr int32_t kMinGrowth = 100000;

// Null for a number out of range or a closed slot, so the public functions can be handed the -1 of
// a failed open.
FileSlot* OpenSlot(int32_t slot)
{
    if (slot < 0 || slot >= kFileSlotCount || !gFileSlots[slot].open)
        return nullptr;
    return &gFileSlots[slot];
}

// "File error opening '<name>'", in the words of the language file once it is loaded.
void FormatOpenError(char* text, int32_t size, const char* fileName)
{
    if (gpfnFormatOpenError)
        gpfnFormatOpenError(text, size, fileName);
    else
        std::snprintf(text, size_t(size), "File error opening '%s'", fileName ? fileName : "");
}

// The quiet counterpart of StreamCannotOpen: the message goes to the debug log and the caller
// returns its failure.
void LogCannotOpen(const char* fileName)
{
    char text[600];
    FormatOpenError(text, int32_t(sizeof text), fileName);
    LogLine(text);
}

// Frees what the slot holds and makes it free again.
void ClearSlot(FileSlot& s)
{
    if (s.replace)
        OsAbandonFileReplace(s.replace);
    // A disk writer's descriptor comes from its replace object, so only the two modes that opened
    // a file themselves close it here.
    if (s.descriptor >= 0 && (s.mode == kStreamReadDisk || s.mode == kStreamReadWindow))
        OsCloseFile(s.descriptor);
    FreeAndNull(s.buffer);
    FreeAndNull(s.fileName);
    // Zeroing also clears the open and reserved flags, which frees the slot; the pointers must be
    // released before this. The descriptor then goes to -1, since 0 is a valid one.
    std::memset(&s, 0, sizeof s);
    s.descriptor = -1;
}

// Reads the whole open file into the slot's buffer (mode 5). False when it cannot be held.
bool ReadWhole(FileSlot& s, int32_t fd)
{
    const int64_t length = OsFileLength(fd);
    // Capacity, data length and position are 32-bit, so a larger file is refused.
    if (length < 0 || length > INT32_MAX - 1)
        return false;
    s.buffer = static_cast<uint8_t*>(AllocateMemory(int32_t(length)));
    if (!s.buffer)
        return false;
    const int32_t got = OsReadFile(fd, s.buffer, int32_t(length));
    s.capacity = int32_t(length);
    s.dataLength = got > 0 ? got : 0; // a file that shrank meanwhile gives what is there
    return true;
}

// Refills the window of a mode-6 slot with the next bytes of the file; the rest is zeros.
void RefillWindow(FileSlot& s)
{
    // Past the end of the file the window is all zeros with windowValid 0, and reading on yields
    // zeros rather than stopping.
    std::memset(s.buffer, 0, size_t(kStreamWindowSize));
    const int32_t got = OsReadFile(s.descriptor, s.buffer, kStreamWindowSize);
    s.windowValid = got > 0 ? got : 0;
    s.position = 0;
}

// Fills all of `out` but returns only the bytes that came from the file: with 10 valid bytes left
// before the zeros, a request for 16 copies 16, moves the position by 16 and returns 10.
int32_t ReadWindow(FileSlot& s, uint8_t* out, int32_t count)
{
    int32_t delivered = 0;
    int32_t copied = 0;
    while (copied < count) {
        // Refilled only when another byte is wanted, so the position may rest at the window's end
        // between calls.
        if (s.position >= kStreamWindowSize)
            RefillWindow(s);
        int32_t chunk = kStreamWindowSize - s.position;
        if (chunk > count - copied)
            chunk = count - copied;
        std::memcpy(out + copied, s.buffer + s.position, size_t(chunk));
        // Negative once the position has passed the valid bytes, hence the test before adding.
        int32_t real = s.windowValid - s.position;
        if (real > chunk)
            real = chunk;
        if (real > 0)
            delivered += real;
        s.position += chunk;
        copied += chunk;
    }
    return delivered;
}

// Makes room for `count` more bytes at the position of a mode-4 slot: grows by a third of the
// capacity, at least 100,000 bytes, until it fits.
bool Reserve(FileSlot& s, int32_t count)
{
    // Summed in 64 bits so that a position near the limit cannot overflow.
    const int64_t needed = int64_t(s.position) + count;
    if (needed > INT32_MAX)
        return false;
    if (needed <= s.capacity && s.buffer)
        return true;
    // From an empty buffer, a need of 250,000 goes through 100,000 and 200,000 to 300,000; at
    // 900,000 the step is a third, 300,000.
    int64_t capacity = s.capacity;
    while (capacity < needed) {
        int64_t step = capacity / 3;
        if (step < kMinGrowth)
            step = kMinGrowth;
        capacity += step;
    }
    // Still enough, as the need was checked against the same limit above.
    if (capacity > INT32_MAX)
        capacity = INT32_MAX;
    auto* larger = static_cast<uint8_t*>(AllocateMemory(int32_t(capacity)));
    // The old buffer is untouched on failure, so the slot can still be closed normally.
    if (!larger)
        return false;
    if (s.buffer && s.dataLength > 0)
        std::memcpy(larger, s.buffer, size_t(s.dataLength));
    ReleaseMemory(s.buffer);
    s.buffer = larger;
    s.capacity = int32_t(capacity);
    return true;
}

// The first free slot, emptied and opened in the mode under the name: its number, kNoFreeSlot
// when every slot is in use, or -1 when the name cannot be kept.
constexpr int32_t kNoFreeSlot = -2;
int32_t ClaimSlot(const char* fileName, int32_t mode)
{
    int32_t slot = 0;
    while (slot < kFileSlotCount && gFileSlots[slot].reserved)
        ++slot;
    if (slot == kFileSlotCount) {
        LogLine("OpenStream: all file slots are in use");
        return kNoFreeSlot;
    }
    FileSlot& s = gFileSlots[slot];
    std::memset(&s, 0, sizeof s);
    s.descriptor = -1;
    s.mode = mode;
    s.open = 1;
    s.reserved = 1;
    AssignText(&s.fileName, fileName);
    // Without its name the slot is given back at once, or it would stay taken.
    if (!s.fileName) {
        ClearSlot(s);
        return -1;
    }
    return slot;
}

} // namespace

// Runs from both opening functions, so no start-up call is needed; CloseAllStreams arms it again.
void InitFileSlots()
{
    if (gSlotsInitialised)
        return;
    std::memset(gFileSlots, 0, sizeof gFileSlots);
    for (FileSlot& s : gFileSlots)
        s.descriptor = -1;
    gSlotsInitialised = 1;
}

// Returns the slot number or -1. `bufferSize` counts only for kStreamWriteMemory. With `report`, a
// full table or a file that cannot be opened or loaded for reading goes to StreamCannotOpen;
// failures of the writing modes return -1 without it.
int32_t OpenStream(const char* fileName, int32_t mode, int32_t bufferSize, int32_t report)
{
    InitFileSlots();
    if (!fileName)
        return -1;
    if (mode != kStreamWriteDisk && mode != kStreamReadDisk && mode != kStreamWriteMemory &&
        mode != kStreamReadMemory && mode != kStreamReadWindow)
        return -1;

    const int32_t slot = ClaimSlot(fileName, mode);
    if (slot < 0) {
        if (slot == kNoFreeSlot && report)
            StreamCannotOpen(fileName);
        return -1;
    }
    FileSlot& s = gFileSlots[slot];

    switch (mode) {
    case kStreamWriteDisk:
        s.replace = OsBeginFileReplace(fileName);
        if (!s.replace) {
            LogCannotOpen(fileName);
            ClearSlot(s);
            return -1;
        }
        s.descriptor = OsFileReplaceDescriptor(s.replace);
        break;
    case kStreamWriteMemory:
        if (bufferSize < 0)
            bufferSize = 0;
        s.buffer = static_cast<uint8_t*>(AllocateMemory(bufferSize));
        if (!s.buffer) {
            ClearSlot(s);
            return -1;
        }
        s.capacity = bufferSize;
        break;
    default: {
        const int32_t fd = OsOpenFileRead(fileName);
        if (fd < 0) {
            // Cleared before the report, because that ends in FatalError.
            ClearSlot(s);
            if (report)
                StreamCannotOpen(fileName);
            return -1;
        }
        const int64_t length = OsFileLength(fd);
        // A file smaller than the window is loaded whole and the mode changed to match, so reads
        // at its end come back short instead of padded with zeros. An unknown length (negative)
        // also lands here and is refused by ReadWhole.
        if (mode == kStreamReadMemory || (mode == kStreamReadWindow && length < kStreamWindowSize)) {
            s.mode = kStreamReadMemory;
            const bool ok = ReadWhole(s, fd);
            OsCloseFile(fd);
            if (!ok) {
                LogCannotOpen(fileName);
                ClearSlot(s);
                if (report)
                    StreamCannotOpen(fileName);
                return -1;
            }
        } else if (mode == kStreamReadWindow) {
            // Stored before the allocation, so that ClearSlot closes the file if the buffer fails.
            s.descriptor = fd;
            s.buffer = static_cast<uint8_t*>(AllocateMemory(kStreamWindowSize));
            if (!s.buffer) {
                ClearSlot(s);
                return -1;
            }
            s.capacity = kStreamWindowSize;
            s.dataLength = kStreamWindowSize;
            // The first window must be loaded now: position 0 counts as unread data, and
            // ReadWindow refills only at the window's end.
            RefillWindow(s);
        } else {
            s.descriptor = fd;
        }
        break;
    }
    }
    return slot;
}

// Returns 1 only when nothing failed; a slot that is not open gives 0. The slot is freed either
// way, and its number may go to the next stream opened.
int32_t CloseStream(int32_t slot)
{
    FileSlot* s = OpenSlot(slot);
    if (!s)
        return 0;
    int32_t result = 1;
    if (s->mode == kStreamWriteDisk) {
        if (!OsCommitFileReplace(s->replace) || s->failed)
            result = 0;
    } else if (s->mode == kStreamWriteMemory) {
        // A memory writer touches the disk only here, and not at all after a failed write.
        if (s->failed || !OsWriteFileWhole(s->fileName, s->buffer, s->dataLength))
            result = 0;
    }
    if (!result)
        LogCannotOpen(s->fileName);
    ClearSlot(*s);
    return result;
}

// Returns the bytes read, 0 at the end, or -1 for a closed slot or bad arguments. A count below
// the request means the data ran out, in window mode too, though there the rest of the destination
// is zeroed.
int32_t ReadStream(int32_t slot, void* destination, int32_t count)
{
    FileSlot* s = OpenSlot(slot);
    if (!s || count < 0 || (count > 0 && !destination))
        return -1;
    if (count == 0)
        return 0;
    auto* out = static_cast<uint8_t*>(destination);
    switch (s->mode) {
    case kStreamReadDisk:
        return OsReadFile(s->descriptor, out, count);
    case kStreamWriteMemory:
    case kStreamReadMemory: {
        int32_t n = s->dataLength - s->position;
        if (n > count)
            n = count;
        if (n <= 0)
            return 0;
        std::memcpy(out, s->buffer + s->position, size_t(n));
        s->position += n;
        return n;
    }
    case kStreamReadWindow:
        return ReadWindow(*s, out, count);
    default:
        return 0;
    }
}

// Returns the count, 0 in a reading mode, or -1. A failure sets `failed` for good, so a caller may
// ignore single results and rely on CloseStream or TakeWrittenBytes to tell.
int32_t WriteStream(int32_t slot, const void* source, int32_t count)
{
    FileSlot* s = OpenSlot(slot);
    if (!s || count < 0 || (count > 0 && !source))
        return -1;
    if (s->mode == kStreamWriteDisk) {
        if (!OsWriteFileReplace(s->replace, source, count)) {
            s->failed = 1;
            return -1;
        }
        return count;
    }
    if (s->mode != kStreamWriteMemory)
        return 0;
    if (count == 0)
        return 0;
    if (!Reserve(*s, count)) {
        s->failed = 1;
        return -1;
    }
    std::memcpy(s->buffer + s->position, source, size_t(count));
    s->position += count;
    // Only writing past the end extends the data; overwriting earlier bytes keeps what follows.
    if (s->dataLength < s->position)
        s->dataLength = s->position;
    return count;
}

int32_t WriteStreamTag(int32_t slot, int32_t value)
{
    // Lowest byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return WriteStream(slot, bytes, 4);
}

// Reads four bytes and drops them without comparing the tag; 4 means it was there. The progress
// count rises even if the read fails.
int32_t SkipStreamTag(int32_t slot, int32_t progress)
{
    if (progress)
        ++giLoadProgressCounter;
    uint8_t bytes[4];
    return ReadStream(slot, bytes, 4);
}

// Writes a length that includes the zero, then the characters and the zero. Null is the single
// byte 0, while the empty text is 1, 0, so the two stay distinct. Returns the bytes written.
int32_t WriteStreamString(int32_t slot, const char* text)
{
    if (!text) {
        const uint8_t zero = 0;
        return WriteStream(slot, &zero, 1);
    }
    size_t characters = std::strlen(text);
    // Cuts the text to 32,766 characters, so the length with its zero fits in 15 bits.
    if (characters > size_t(kMaxStringLength - 1))
        characters = size_t(kMaxStringLength - 1);
    const int32_t length = int32_t(characters) + 1;
    uint8_t prefix[2];
    int32_t prefixLength = 1;
    if (length <= 127) {
        prefix[0] = uint8_t(length);
    } else {
        // High byte first, its top bit marking the long form: 300 characters give length 301 =
        // 0x12D, written as 81 2D.
        prefix[0] = uint8_t((length >> 8) | 0x80);
        prefix[1] = uint8_t(length & 0xFF);
        prefixLength = 2;
    }
    int32_t written = WriteStream(slot, prefix, prefixLength);
    if (written < 0)
        return -1;
    const int32_t body = WriteStream(slot, text, int32_t(characters));
    const uint8_t zero = 0;
    const int32_t end = WriteStream(slot, &zero, 1);
    if (body < 0 || end < 0)
        return -1;
    return written + body + end;
}

// The strict reader: a short read, a length above `maxLength` (zero included) or a failed
// allocation returns -1 with the text null. Otherwise it returns the bytes consumed, 1 for a
// stored null.
int32_t ReadStreamStringBounded(int32_t slot, char** text, int32_t maxLength)
{
    if (!text)
        return -1;
    // The old string is released first, so `*text` must be null or a block from the same
    // allocator.
    FreeAndNull(*text);
    uint8_t prefix[2] = {0, 0};
    if (ReadStream(slot, prefix, 1) != 1)
        return -1;
    if (prefix[0] == 0)
        return 1;
    int32_t got = 1;
    int32_t length = prefix[0];
    if (prefix[0] > 127) {
        if (ReadStream(slot, prefix + 1, 1) != 1)
            return -1;
        got = 2;
        length = ((prefix[0] & 0x7F) << 8) | prefix[1];
        if (length == 0)
            return got;
    }
    if (length > maxLength)
        return -1;
    char* block = static_cast<char*>(AllocateMemory(length));
    if (!block)
        return -1;
    // Also catches a truncated file in window mode, as ReadWindow does not count its padding.
    if (ReadStream(slot, block, length) != length) {
        ReleaseMemory(block);
        return -1;
    }
    // The stored last byte is not relied on to be zero.
    block[length - 1] = 0;
    *text = block;
    return got + length;
}

// The lenient reader: it keeps whatever part of a string the stream still holds and returns the
// bytes read. A null text can thus mean a stored null, the end of the stream or a failure.
int32_t ReadStreamString(int32_t slot, char** text)
{
    if (!text)
        return -1;
    FreeAndNull(*text);
    uint8_t first = 0;
    int32_t got = ReadStream(slot, &first, 1);
    if (got <= 0 || first == 0)
        return got;
    int32_t length = first;
    if (first > 127) {
        uint8_t second = 0;
        const int32_t more = ReadStream(slot, &second, 1);
        if (more <= 0)
            return got;
        got += more;
        length = ((first & 0x7F) << 8) | second;
        if (length == 0)
            return got;
    }
    char* block = static_cast<char*>(AllocateMemory(length));
    if (!block)
        return got;
    const int32_t body = ReadStream(slot, block, length);
    const int32_t real = body > 0 ? body : 0;
    // A truncated or damaged file must still leave a terminated string.
    std::memset(block + real, 0, size_t(length - real));
    block[length - 1] = 0;
    *text = block;
    return got + real;
}

// Writes bare characters with neither length nor zero, so the string readers cannot read them
// back; null writes nothing.
int32_t WriteStreamText(int32_t slot, const char* text)
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX))
        return -1;
    return WriteStream(slot, text, int32_t(length));
}

int32_t GetStreamFileSize(int32_t slot)
{
    FileSlot* s = OpenSlot(slot);
    if (!s)
        return 0;
    // Asks the file itself, so in window mode this is the full size and not the window's.
    if (s->descriptor >= 0) {
        const int64_t length = OsFileLength(s->descriptor);
        return length < 0 ? 0 : length > INT32_MAX ? INT32_MAX : int32_t(length);
    }
    return s->mode == kStreamReadMemory ? s->dataLength : 0;
}

int64_t GetStreamBytesLeft(int32_t slot)
{
    FileSlot* s = OpenSlot(slot);
    if (!s)
        return -1;
    switch (s->mode) {
    case kStreamReadMemory:
        return s->dataLength > s->position ? int64_t(s->dataLength) - s->position : 0;
    case kStreamReadDisk:
    case kStreamReadWindow: {
        const int64_t length = OsFileLength(s->descriptor);
        const int64_t at = OsFilePosition(s->descriptor);
        if (length < 0 || at < 0)
            return -1;
        // The window's bytes still to deliver, then what the file holds past it.
        const int64_t inWindow = s->mode == kStreamReadWindow && s->windowValid > s->position
                                     ? int64_t(s->windowValid) - s->position
                                     : 0;
        // The descriptor already stands past the window: 600 unread valid bytes in it and 5,000 in
        // the file after it make 5,600.
        return inWindow + (length > at ? length - at : 0);
    }
    default:
        return -1;
    }
}

// The slot keeps ownership and the caller must not close it; memory modes give -1.
int32_t GetStreamDescriptor(int32_t slot)
{
    FileSlot* s = OpenSlot(slot);
    return s ? s->descriptor : -1;
}

// In window mode this is the window size; GetStreamFileSize gives the file's length.
int32_t GetStreamDataLength(int32_t slot)
{
    FileSlot* s = OpenSlot(slot);
    return s ? s->dataLength : 0;
}

// Opens a reading stream over a copy of the data, so the caller may free its own at once; the name
// is only a label and no file is touched.
int32_t OpenMemoryStream(const char* name, const void* data, int32_t length)
{
    InitFileSlots();
    if (!name || length < 0 || (length > 0 && !data))
        return -1;
    const int32_t slot = ClaimSlot(name, kStreamReadMemory);
    if (slot < 0)
        return -1;
    FileSlot& s = gFileSlots[slot];
    // At least one byte is requested, so that a null result means failure even for empty data.
    s.buffer = static_cast<uint8_t*>(AllocateMemory(length > 0 ? length : 1));
    if (!s.buffer) {
        ClearSlot(s);
        return -1;
    }
    if (length > 0)
        std::memcpy(s.buffer, data, size_t(length));
    s.capacity = length;
    s.dataLength = length;
    return slot;
}

// Ends a memory writer without writing its file. The slot is released in any mode, even when the
// result is false, and the bytes are then empty.
bool TakeWrittenBytes(int32_t slot, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    FileSlot* s = OpenSlot(slot);
    if (!s)
        return false;
    const bool ok = s->mode == kStreamWriteMemory && !s->failed;
    if (ok && s->dataLength > 0)
        bytes.assign(s->buffer, s->buffer + s->dataLength);
    ClearSlot(*s);
    return ok;
}

void ReleaseMemoryFile(int32_t slot)
{
    if (slot < 0 || slot >= kFileSlotCount)
        return;
    if (gFileSlots[slot].open)
        CloseStream(slot);
    // CloseStream has already cleared an open slot, so this frees one that is reserved but not
    // open.
    if (gFileSlots[slot].reserved)
        ClearSlot(gFileSlots[slot]);
}

void CloseAllStreams()
{
    if (!gSlotsInitialised)
        return;
    // Writers still open are committed as in CloseStream, but their results are dropped, so data
    // that matters should be closed by its owner first.
    for (int32_t slot = 0; slot < kFileSlotCount; ++slot)
        ReleaseMemoryFile(slot);
    gSlotsInitialised = 0;
}

int32_t FileLayerExists(const char* fileName)
{
    return OsFileExists(fileName) ? 1 : 0;
}

void StreamCannotOpen(const char* fileName)
{
    char text[600];
    FormatOpenError(text, int32_t(sizeof text), fileName);
    FatalError(text);
}
