// MicroLoadDB::Load over a fuzzed micro loads' block (the collection's saved form), read through
// a memory stream as a saved game reads it. A block is either refused, leaving no load, or read
// whole: every load carries its own id, names a special cargo and sits in at most one chain, and
// the loads save a block that reads back and saves to the same bytes.
#include "Economy/MicroLoadDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include "Support/BlockStreams.h"
#include "Support/FuzzSupport.h"

#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    WriteFuzzFile("data/loads.bin", data, size);
    MicroLoadDB* loads = CreateObject<MicroLoadDB>();
    const int32_t result = LoadBlockFromFile(*loads, "data\\loads.bin");
    if (result < 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(loads->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < loads->Count(); ++n) {
            const int32_t id = loads->IdAt(n, 0);
            const MicroLoad& load = *loads->GetLoad(id);
            FUZZ_CHECK(load.id == uint32_t(id));
            FUZZ_CHECK(load.slot <= 2);
            FUZZ_CHECK(load.train == 0 || load.holder == 0);
        }
        const std::string saved = SaveBlockToMemory(*loads);
        WriteFuzzFile("data/again.bin", saved);
        MicroLoadDB* again = CreateObject<MicroLoadDB>();
        FUZZ_CHECK(LoadBlockFromFile(*again, "data\\again.bin") == int32_t(saved.size()));
        FUZZ_CHECK(SaveBlockToMemory(*again) == saved);
        DestroyObject(again);
    }
    DestroyObject(loads);
    return 0;
}
