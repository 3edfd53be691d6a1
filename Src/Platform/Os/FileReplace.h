#pragma once
// Writing a file whole: the bytes go to a temporary file beside the target, which is flushed to disk
// and then renamed over the target. A crash, a full disk or a failed write never leaves half a file
// under the target's name; the old file stays until the new one is complete.

#include <cstdint>

struct OsFileReplace;

// Starts a replacement of the named file (the program's own name, resolved through OsResolvePath).
// Null when the temporary file cannot be made (missing or read-only folder).
OsFileReplace* OsBeginFileReplace(const char* name);

// The descriptor of the temporary file.
int32_t OsFileReplaceDescriptor(const OsFileReplace* replace);

// Appends bytes. A failed write is remembered, and the commit then fails.
bool OsWriteFileReplace(OsFileReplace* replace, const void* data, int64_t length);

// Flushes, closes and renames the temporary file over the target; on any failure the temporary
// file is removed and the target left as it was. Frees the record and clears the pointer.
bool OsCommitFileReplace(OsFileReplace*& replace);

// Drops the temporary file; the target stays as it was. Frees the record and clears the pointer.
void OsAbandonFileReplace(OsFileReplace*& replace);

// The whole file in one call.
bool OsWriteFileWhole(const char* name, const void* data, int64_t length);
