#pragma once
// The ten numbered file streams through which every file the program writes, and most it reads
// outside the packs, goes. A slot is opened on a file name in one of a few modes and then addressed
// by its number. On top of raw reads and writes: int32 section tags and length-prefixed strings.
//
// Files that are written (modes 0 and 4) go to a temporary file first and replace the named file
// only when the stream closes successfully, so a failed save never destroys the previous one.

#include <cstdint>
#include <vector>

struct OsFileReplace;

constexpr int32_t kFileSlotCount = 10;
constexpr int32_t kStreamWindowSize = 200000;

enum StreamMode : int32_t {
    kStreamWriteDisk = 0,   // writes go straight to the file
    kStreamReadDisk = 1,    // reads come straight from the file
    kStreamWriteMemory = 4, // composed in memory, written in one piece on closing
    kStreamReadMemory = 5,  // the whole file in memory
    kStreamReadWindow = 6,  // a sliding 200,000-byte window over a large file (mode 5 when smaller)
};

struct FileSlot {
    int32_t open;
    int32_t reserved;   // the slot holds a name (and perhaps a buffer)
    int32_t descriptor; // modes 0, 1, 6
    int32_t mode;
    int32_t capacity;   // bytes allocated for the buffer
    int32_t dataLength; // bytes of valid data in the buffer
    int32_t position;   // read or write position in the buffer
    uint8_t* buffer;    // modes 4, 5, 6
    char* fileName;     // heap copy of the name given to OpenStream
    int32_t windowValid; // mode 6: bytes of the window that came from the file
    int32_t failed;      // modes 0 and 4: a write was lost, the file must not replace the old one
    OsFileReplace* replace; // mode 0: the temporary file being written
};

extern FileSlot gFileSlots[kFileSlotCount];

// Process-wide counter of the section tags skipped while a saved game or map loads; the loading
// screen resets it and draws its progress bar from it.
extern int32_t giLoadProgressCounter;

// Words the "cannot open" log entry and fatal message are written in; the language module fills
// the slot with its text for "File error opening '%1'" when it loads. Empty: the built-in words.
extern void (*gpfnFormatOpenError)(char* text, int32_t size, const char* fileName);

// Zeroes the ten slots, once per process (until CloseAllStreams).
void InitFileSlots();

// Opens a slot on the named file. Result: the slot number 0..9, or -1 when the file cannot be
// opened (or all ten slots are in use). A file that cannot be opened for reading ends the program
// when `report` is set; one that cannot be opened for writing never does: the caller gets -1 and
// tells the player. `bufferSize` is the first buffer size of mode 4.
int32_t OpenStream(const char* fileName, int32_t mode, int32_t bufferSize, int32_t report);

// Closes the slot by its mode and frees its name. Result: 1, or 0 when a written file could not
// be completed (it then did not replace the old file).
int32_t CloseStream(int32_t slot);

// Copies up to `count` bytes. Result: the bytes that came from the file (short at its end, so a
// loader can refuse a truncated file), -1 for a slot that is not open. In mode 6 the bytes asked
// for past the end of the file are zeros.
int32_t ReadStream(int32_t slot, void* destination, int32_t count);

// Writes in modes 0 and 4 (other modes ignore it). Result: the bytes written, -1 on failure.
int32_t WriteStream(int32_t slot, const void* source, int32_t count);

int32_t WriteStreamTag(int32_t slot, int32_t value);
// Reads 4 bytes and drops them; with `progress` set first adds 1 to the load progress counter.
int32_t SkipStreamTag(int32_t slot, int32_t progress);

// Length-prefixed strings: the length L counts the characters and the zero; L <= 127 is one byte,
// else two bytes (L >> 8) | 0x80 and L & 0xFF; a null string is the single byte 0. Strings longer
// than 32,766 characters are cut to that length.
int32_t WriteStreamString(int32_t slot, const char* text);
// Frees the old string and reads one into a new heap block (null for the null mark), always
// zero-terminated. Result: bytes read.
int32_t ReadStreamString(int32_t slot, char** text);
// The same for a stored record that must hold its string whole: at most `maxLength` (the zero
// included; the null mark is always taken). Result: bytes read, or -1, with *text null, when the
// stream ends inside the string or its length is above the bound.
int32_t ReadStreamStringBounded(int32_t slot, char** text, int32_t maxLength);
// The characters without zero and without prefix.
int32_t WriteStreamText(int32_t slot, const char* text);

int32_t GetStreamFileSize(int32_t slot);
// Bytes a reading slot (modes 1, 5 and 6) still holds after its position, so a loader can refuse
// a count before it allocates for it; -1 for another mode or a slot that is not open.
int64_t GetStreamBytesLeft(int32_t slot);
int32_t GetStreamDescriptor(int32_t slot);
int32_t GetStreamDataLength(int32_t slot);

// Opens a slot in mode 5 over bytes already in memory (a file checked or unpacked before it is
// read); the slot keeps its own copy. Result: the slot, or -1 when no slot or memory is free.
int32_t OpenMemoryStream(const char* name, const void* data, int32_t length);
// Takes what a mode-4 slot holds and frees the slot without writing any file: the caller composes
// the file from the bytes. False (bytes empty) for a slot of another mode or a lost write.
bool TakeWrittenBytes(int32_t slot, std::vector<uint8_t>& bytes);

// Closes the slot when it is open and frees whatever name and buffer it still holds.
void ReleaseMemoryFile(int32_t slot);
// ReleaseMemoryFile on every slot; the table counts as not initialised afterwards.
void CloseAllStreams();

// 1 when the file can be opened read-only, else 0.
int32_t FileLayerExists(const char* fileName);

// Ends the program with text 3867, %1 the file name.
void StreamCannotOpen(const char* fileName);
