// The ".pk4" directory reader over a fuzzed pack in "Data\2D\", opened by the pack system as the
// game opens its packs, with FatalError trapped. A pack taken without complaint must give every
// entry's bytes back, through the pack reads and through the stdio stream, and no read may pass
// the end of its entry.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackEntry.h"
#include "Engine/Core/PackSystem.h"

#include "Support/FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

// The entries as the directory describes them, the last of an id winning as in the lookup; none
// when the pack is damaged.
std::optional<std::map<int32_t, std::string>> ExpectedEntries(const uint8_t* data, size_t size)
{
    std::map<int32_t, std::string> entries;
    SPackFileHeader header;
    if (size < sizeof header)
        return std::nullopt;
    std::memcpy(&header, data, sizeof header);
    const int64_t stride = PackEntryStride(header.version);
    const int64_t dataStart = int64_t(sizeof header) + int64_t(header.entryCount) * stride;
    if (header.version < kPackOldestVersion || header.entryCount < 0 || dataStart > int64_t(size))
        return std::nullopt;
    for (int32_t i = 0; i < header.entryCount; ++i) {
        SPackEntry entry;
        std::memcpy(&entry, data + sizeof header + size_t(i) * size_t(stride), sizeof entry);
        if (entry.size < 0 || entry.offset < 0 || dataStart + entry.offset + entry.size > int64_t(size))
            return std::nullopt;
        entries[entry.id].assign(reinterpret_cast<const char*>(data + dataStart + entry.offset), size_t(entry.size));
    }
    return entries;
}

std::string ReadThroughPacks(PackSystem& packs, int32_t id, int32_t size)
{
    std::string bytes(size_t(size), '\0');
    packs.OpenEntry(id, 0);
    packs.PushPosition();
    packs.Read(bytes.data(), size);
    packs.PopPosition();
    return bytes;
}

std::string ReadThroughStdio(PackSystem& packs, int32_t id)
{
    std::string bytes;
    FILE* stream = packs.OpenStdioFile(id);
    FUZZ_CHECK(stream != nullptr);
    char chunk[256];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.append(chunk, got);
    return bytes;
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("Data/2D/fuzz.pk4", data, size);
    const int32_t packFileId = PackSystem::HashName("fuzz.pk4"); // the pack is a loose file too
    const auto expected = ExpectedEntries(data, size);

    FatalErrorTrap trap;
    PackSystem* packs = CreateObject<PackSystem>();
    FUZZ_CHECK(packs != nullptr);
    FUZZ_CHECK((trap.Count() > 0) == !expected.has_value());
    if (!expected) {
        // The entries taken before the damage was found must still read safely.
        int32_t version = 0;
        if (size >= 4)
            std::memcpy(&version, data, 4);
        const int64_t stride = PackEntryStride(version);
        for (size_t at = 8; at + sizeof(SPackEntry) <= size; at += size_t(stride)) {
            int32_t id;
            std::memcpy(&id, data + at, 4);
            if (id != packFileId && packs->Contains(id, 0) == kLookupPackEntry)
                ReadThroughPacks(*packs, id, packs->GetEntrySize(id));
        }
        DestroyObject(packs);
        return 0;
    }

    for (const auto& [id, bytes] : *expected) {
        if (id == packFileId)
            continue;
        FUZZ_CHECK(packs->Contains(id, 0) == kLookupPackEntry);
        FUZZ_CHECK(packs->GetEntrySize(id) == int32_t(bytes.size()));
        FUZZ_CHECK(ReadThroughPacks(*packs, id, int32_t(bytes.size())) == bytes);
        FUZZ_CHECK(ReadThroughStdio(*packs, id) == bytes);

        // One byte past the end of the entry is refused, and so is a start past it.
        const int32_t before = trap.Count();
        char extra[1];
        packs->OpenEntry(id, int32_t(bytes.size()));
        packs->Read(extra, 1);
        FUZZ_CHECK(trap.Count() == before + 1);
        packs->OpenEntry(id, int32_t(bytes.size()) + 1);
        FUZZ_CHECK(trap.Count() == before + 2);
    }
    DestroyObject(packs);
    return 0;
}
