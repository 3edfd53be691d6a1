/*
 * Lays out a pack in memory in two passes over the entries: first the directory behind the header,
 * then the data in the same order, which is what makes the running offsets true.
 */
#include "Support/Pk4Writer.h"

#include "Engine/Core/PackEntry.h"
#include "Engine/Core/PackSystem.h"

#include <cstring>

namespace {

void Append(std::string& out, const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), size);
}

} // namespace

std::string BuildPk4(const std::vector<Pk4Entry>& entries, int32_t version)
{
    std::string out;
    const SPackFileHeader header = {version, int32_t(entries.size())};
    Append(out, &header, sizeof header);
    const int32_t stride = PackEntryStride(version);
    int32_t offset = 0;
    for (const Pk4Entry& e : entries) {
        SPackEntry entry = {e.id ? *e.id : PackSystem::HashName(e.name.c_str()), int32_t(e.data.size()),
                            offset, e.kind};
        Append(out, &entry, sizeof entry);
        out.append(size_t(stride) - sizeof entry, '\0');
        // Offsets count from the start of the data area: data of 5, 7 and 2 bytes get 0, 5 and 12.
        offset += int32_t(e.data.size());
    }
    for (const Pk4Entry& e : entries)
        out += e.data;
    return out;
}
