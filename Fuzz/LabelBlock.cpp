// LabelDB::Load over a fuzzed map-label block (tags 21001..21003 with each label's object block),
// read through a memory stream as a saved game reads it. A block is either refused, leaving no
// label, or read whole: every record is a whole label with its marker, its text ends within the
// record, and the labels save a block that reads back and saves to the same bytes.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "World/LabelDB.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    static World world;
    WriteFuzzFile("data/labels.bin", data, size);
    LabelDB* labels = CreateObject<LabelDB>();
    gpdLabelDB = labels;
    const int32_t result = LoadBlockFromFile(*labels, "data\\labels.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(labels->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < labels->Count(); ++n) {
            const int32_t id = labels->IdAt(n, 0);
            FUZZ_CHECK(labels->GetLength(id) == int32_t(sizeof(LabelRecord)));
            FUZZ_CHECK(labels->GetMarker(id) != nullptr);
            FUZZ_CHECK(std::memchr(labels->GetLabel(id)->text, 0, sizeof(LabelRecord::text)) != nullptr);
        }
        const std::string saved = SaveBlockToMemory(*labels);
        WriteFuzzFile("data/again.bin", saved);
        LabelDB* again = CreateObject<LabelDB>();
        FUZZ_CHECK(LoadBlockFromFile(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(again->Count() == labels->Count());
        FUZZ_CHECK(SaveBlockToMemory(*again) == saved);
        DestroyObject(again);
    }
    gpdLabelDB = nullptr;
    DestroyObject(labels);
    return 0;
}
