// flexarray::Load over a fuzzed saved form, read through a memory stream as saved games are. The
// first byte picks the collection's layout (and whether an older, shorter record is read); the
// rest is the saved form. A form that loads must leave a collection that works: its orders walk,
// a record can be added and removed, and it saves to a form that loads back to the same form.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/FlexArray.h"

#include "Support/FuzzSupport.h"

#include <string>

namespace {

struct Layout {
    int32_t fixed;
    int32_t recordSize;
    int32_t orders[3];
    int32_t storedRecordSize;
};

// Fixed records with every order, with none, an older short record, and variable records.
constexpr Layout kLayouts[] = {
    {1, 8, {1, 1, 1}, 0},
    {1, 4, {0, 0, 0}, 0},
    {1, 12, {1, 0, 0}, 4},
    {0, 6, {1, 1, 0}, 0},
};

std::string SaveToMemory(flexarray& collection)
{
    const int32_t slot = OpenStream("data\\saved.bin", kStreamWriteMemory, 1024, 0);
    FUZZ_CHECK(slot >= 0);
    FUZZ_CHECK(collection.Save(slot, 0) == collection.Capacity());
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return form;
}

int32_t LoadFrom(flexarray& collection, const std::string& name, int32_t storedRecordSize)
{
    const int32_t slot = OpenStream(name.c_str(), kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t result = collection.Load(slot, storedRecordSize);
    CloseStream(slot);
    return result;
}

void Exercise(flexarray& collection)
{
    const int32_t count = collection.Count();
    for (int32_t order = 0; order < kFlexOrderCount; ++order) {
        if (!collection.HasOrder(order))
            continue;
        for (int32_t n = 0; n < count; ++n) {
            const int32_t id = collection.IdAt(n, order);
            FUZZ_CHECK(collection.IsUsed(id));
            FUZZ_CHECK(collection.GetById(id) != nullptr);
            FUZZ_CHECK(collection.PositionOf(id, order) == n);
        }
        FUZZ_CHECK(collection.IdAt(count, order) == 0);
    }
    // A growth step the form may carry (up to the largest capacity) can ask for much memory on
    // the next add, as it would in the game; the add is tried for modest steps only.
    if (collection.GrowthStep() > 4096)
        return;
    const uint8_t record[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const int32_t id = collection.AddRecord(record, collection.IsFixed() ? 0 : 5, 3, 4);
    FUZZ_CHECK(id > 0 && collection.Count() == count + 1);
    collection.RemoveRecord(id);
    FUZZ_CHECK(collection.Count() == count);
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    const Layout& layout = kLayouts[data[0] % (sizeof kLayouts / sizeof kLayouts[0])];
    WriteFuzzFile("data/form.bin", data + 1, size - 1);

    flexarray loaded(layout.fixed, layout.recordSize, 4, 4, layout.orders[0], layout.orders[1], layout.orders[2]);
    const int32_t result = LoadFrom(loaded, "data\\form.bin", layout.storedRecordSize);
    if (result < 0) {
        FUZZ_CHECK(loaded.Count() == 0 && loaded.RecordSize() == layout.recordSize);
        Exercise(loaded);
        return 0;
    }
    FUZZ_CHECK(result <= int32_t(size - 1));
    Exercise(loaded);

    const std::string form = SaveToMemory(loaded);
    WriteFuzzFile("data/again.bin", form);
    flexarray again(layout.fixed, layout.recordSize, 4, 4, layout.orders[0], layout.orders[1], layout.orders[2]);
    FUZZ_CHECK(LoadFrom(again, "data\\again.bin", 0) == int32_t(form.size()));
    FUZZ_CHECK(SaveToMemory(again) == form);
    return 0;
}
