/*
 * Replaces a file in one step by writing a hidden sibling and renaming it over the target. The
 * record made by OsBeginFileReplace carries the descriptor, both paths and a failure flag through
 * any number of writes. It must end in one commit or abandon, which closes the descriptor, frees
 * the record and nulls the caller's pointer. OsWriteFileWhole runs that sequence in one call.
 */
#include "Platform/Os/Os.h"


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

struct OsFileReplace {
    int descriptor = -1;
    // Once set it stays set, so a later successful write cannot hide a gap in the data.
    bool failed = false;
    std::string target;
    std::string temporary;
};

OsFileReplace* OsBeginFileReplace(const char* name)
{
    if (!name || !*name)
        return nullptr;
    auto* replace = new OsFileReplace;
    replace->target = OsResolvePath(name);

    // The temporary file lives in the target's folder, so the rename stays on one file system, and
    // is hidden, so that folder listings by extension never see it.
    const size_t slash = replace->target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : replace->target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? replace->target : replace->target.substr(slash + 1);
    // A target "data/log.txt" gives "data/.log.txt.tmp-XXXXXX"; mkstemp overwrites the six X's in
    // place, so the string then holds the real name that commit and abandon need.
    replace->temporary = folder + "." + base + ".tmp-XXXXXX";
    replace->descriptor = mkstemp(replace->temporary.data());
    if (replace->descriptor < 0) {
        delete replace;
        return nullptr;
    }
    // mkstemp makes the file private; keep the mode of the file being replaced, else the usual one.
    struct stat st;
    const mode_t mode = stat(replace->target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    fchmod(replace->descriptor, mode);
    return replace;
}

int32_t OsFileReplaceDescriptor(const OsFileReplace* replace)
{
    return replace ? replace->descriptor : -1;
}

bool OsWriteFileReplace(OsFileReplace* replace, const void* data, int64_t length)
{
    if (!replace)
        return false;
    if (replace->failed)
        return false;
    if (!OsWriteFile(replace->descriptor, data, length))
        replace->failed = true;
    return !replace->failed;
}

bool OsCommitFileReplace(OsFileReplace*& replace)
{
    if (!replace)
        return false;
    bool ok = !replace->failed;
    // The calls stand left of "&& ok" so that they run even after a failed write: the descriptor
    // is closed in every case.
    ok = fsync(replace->descriptor) == 0 && ok;
    ok = close(replace->descriptor) == 0 && ok;
    if (ok)
        ok = rename(replace->temporary.c_str(), replace->target.c_str()) == 0;
    if (!ok)
        unlink(replace->temporary.c_str());
    delete replace;
    replace = nullptr;
    return ok;
}

void OsAbandonFileReplace(OsFileReplace*& replace)
{
    if (!replace)
        return;
    close(replace->descriptor);
    unlink(replace->temporary.c_str());
    delete replace;
    replace = nullptr;
}

bool OsWriteFileWhole(const char* name, const void* data, int64_t length)
{
    OsFileReplace* replace = OsBeginFileReplace(name);
    if (!replace)
        return false;
    // The result can be ignored: the failed flag makes the commit return false and remove the
    // temporary file.
    OsWriteFileReplace(replace, data, length);
    return OsCommitFileReplace(replace);
}

bool OsDeleteFile(const char* name)
{
    if (!name || !*name)
        return false;
    const std::string path = OsResolvePath(name);
    return !path.empty() && unlink(path.c_str()) == 0;
}
