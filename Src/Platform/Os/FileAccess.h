#pragma once
// Reading files by the program's own names (resolved through OsResolvePath), on descriptors.
// Only regular files count: a folder of the same name neither exists nor opens.

#include <cstdint>

// A read-only descriptor, or -1 when the name is no readable regular file.
int32_t OsOpenFileRead(const char* name);

// Reads up to `count` bytes, retrying short reads: the bytes read, 0 at the end, -1 on an error
// before anything was read.
int32_t OsReadFile(int32_t descriptor, void* destination, int32_t count);

// Writes all bytes: true when every byte reached the file.
bool OsWriteFile(int32_t descriptor, const void* source, int64_t count);

// Length of the open file, or -1.
int64_t OsFileLength(int32_t descriptor);

void OsCloseFile(int32_t descriptor);

// True when the name opens read-only as a regular file.
bool OsFileExists(const char* name);
