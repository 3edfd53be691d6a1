// Stand-in: loose files of the data directories only; the real pack system replaces it.
#include "Engine/Core/PackSystem.h"

#include "Engine/Core/Misc.h"
#include "Platform/Os/PathResolver.h"

#include <dirent.h>

#include <cstring>
#include <string>

PackSystem* gptPackSystem = nullptr;

struct PackSystem::LooseFile {
    int32_t id;
    int32_t size;
    std::string path;
    LooseFile* next;
};

namespace {

const char* const kDataDirectories[] = {
    ".\\Data\\2D\\",           ".\\Data\\3D\\",       ".\\Data\\GrayscaleMaps\\", ".\\Data\\Sound\\",
    ".\\Data\\BuildingTypes\\", ".\\Data\\CargoTypes\\", ".\\Data\\EngineTypes\\",  ".\\Data\\Other\\",
    ".\\Data\\FennicExtraContent\\", ".\\Data\\UserExtraContent\\", ".\\Maps\\", ".\\Saved Games\\",
    ".\\Data\\Tutorial\\",
};

} // namespace

PackSystem::PackSystem()
{
    for (const char* directory : kDataDirectories) {
        const std::string host = OsResolvePath(directory);
        DIR* dir = opendir(host.c_str());
        if (!dir)
            continue;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string path = host + "/" + entry->d_name;
            FILE* file = std::fopen(path.c_str(), "rb");
            if (!file)
                continue;
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            std::fclose(file);
            mFiles = new LooseFile{HashName(entry->d_name), int32_t(size), path, mFiles};
        }
        closedir(dir);
    }
}

PackSystem::~PackSystem()
{
    if (mCurrent)
        std::fclose(mCurrent);
    while (LooseFile* file = mFiles) {
        mFiles = file->next;
        delete file;
    }
    if (gptPackSystem == this)
        gptPackSystem = nullptr;
}

int32_t PackSystem::HashName(const char* name)
{
    uint32_t h = 7;
    for (const char* p = name; p && *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        const int32_t u = int8_t(c);
        h = h * 1103515246u + uint32_t(u) + uint32_t(int32_t(h) >> 16) + 12345u;
    }
    return int32_t(h);
}

PackSystem::LooseFile* PackSystem::Find(int32_t id) const
{
    for (LooseFile* file = mFiles; file; file = file->next)
        if (file->id == id)
            return file;
    return nullptr;
}

int32_t PackSystem::HasFile(const char* name, int32_t fatal, const char* extension)
{
    std::string full = name ? name : "";
    if (extension)
        full += extension;
    const int32_t known = Find(HashName(full.c_str())) ? 1 : 0;
    if (!known && fatal)
        FatalError("File not found");
    return known;
}

int32_t PackSystem::GetEntrySize(int32_t id)
{
    const LooseFile* file = Find(id);
    if (!file)
        FatalError("File not found");
    return file ? file->size : 0;
}

void PackSystem::OpenEntry(int32_t id, int32_t offset)
{
    if (mCurrent) {
        std::fclose(mCurrent);
        mCurrent = nullptr;
    }
    const LooseFile* file = Find(id);
    if (file)
        mCurrent = std::fopen(file->path.c_str(), "rb");
    if (!mCurrent) {
        FatalError("File error opening a data file");
        return;
    }
    std::fseek(mCurrent, offset, SEEK_SET);
}

int32_t PackSystem::Read(void* destination, int32_t count)
{
    if (!mCurrent || count < 0 || std::fread(destination, 1, size_t(count), mCurrent) != size_t(count)) {
        FatalError("Read error in a data file");
        return 0;
    }
    return count;
}
