/*
 * Wraps POSIX file descriptors for whole reads and writes, seeking and existence tests.
 * OsOpenFileRead hands out a descriptor that the caller must give back to OsCloseFile; -1 stands
 * for no file, and the other calls accept it and fail or do nothing.
 */
#include "Platform/Os/Os.h"


#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int32_t OsOpenFileRead(const char* name)
{
    if (!name || !*name)
        return -1;
    const int fd = open(OsResolvePath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // open also succeeds on a directory, so anything but a regular file is closed again and
    // refused.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Loops because read may return less than asked. A result below count means end of file, or an
// error after some bytes had arrived; -1 means nothing was read.
int32_t OsReadFile(int32_t descriptor, void* destination, int32_t count)
{
    if (descriptor < 0 || !destination || count <= 0)
        return count == 0 ? 0 : -1;
    char* out = static_cast<char*>(destination);
    int32_t done = 0;
    while (done < count) {
        const ssize_t n = read(descriptor, out + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        if (n == 0)
            break;
        done += int32_t(n);
    }
    return done;
}

// False can still leave part of the data written, as the count done is not reported.
bool OsWriteFile(int32_t descriptor, const void* source, int64_t count)
{
    if (descriptor < 0 || count < 0 || (count > 0 && !source))
        return false;
    const char* in = static_cast<const char*>(source);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = write(descriptor, in + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        done += n;
    }
    return true;
}

int64_t OsFileLength(int32_t descriptor)
{
    struct stat st;
    if (descriptor < 0 || fstat(descriptor, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

bool OsSeekFile(int32_t descriptor, int64_t offset)
{
    return descriptor >= 0 && offset >= 0 && lseek(descriptor, off_t(offset), SEEK_SET) == off_t(offset);
}

int64_t OsFilePosition(int32_t descriptor)
{
    return descriptor >= 0 ? int64_t(lseek(descriptor, 0, SEEK_CUR)) : -1;
}

void OsCloseFile(int32_t descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
}

// Tests by opening, so a file that exists but cannot be read counts as missing.
bool OsFileExists(const char* name)
{
    const int32_t fd = OsOpenFileRead(name);
    if (fd < 0)
        return false;
    OsCloseFile(fd);
    return true;
}
