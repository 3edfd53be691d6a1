// The scenario events' block of a saved game with fuzzed bytes, read through a memory stream as
// the saved-game reader reads it. A block that loads holds events of the record size whose texts
// end within their fields and whose lists can be walked, evaluated and scoped; its saved form
// loads back and saves again to the same bytes. One that does not load leaves no event.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "World/EventDB.h"

#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

namespace {

std::string SavedForm(EventDB& events)
{
    const int32_t out = OpenStream("events.sav", kStreamWriteMemory, 4096, 0);
    FUZZ_CHECK(out >= 0);
    events.Save(out);
    const FileSlot& slot = gFileSlots[out];
    std::string bytes(reinterpret_cast<const char*>(slot.buffer), size_t(slot.dataLength));
    ReleaseMemoryFile(out);
    return bytes;
}

int32_t LoadFrom(EventDB& events, const char* name)
{
    const int32_t in = OpenStream(name, kStreamReadMemory, 0, 0);
    FUZZ_CHECK(in >= 0);
    const int32_t result = events.Load(in);
    CloseStream(in);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    WriteFuzzFile("events.sav", data, size);
    auto* events = CreateObject<EventDB>();
    gpdEventDB = events;
    const int32_t result = LoadFrom(*events, "events.sav");
    if (result < 0) {
        FUZZ_CHECK(events->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < events->Count(); ++n) {
            ScenarioEvent* event = events->GetAtPosition(n, 2);
            FUZZ_CHECK(event != nullptr);
            FUZZ_CHECK(std::memchr(event->name, 0, sizeof event->name) != nullptr);
            FUZZ_CHECK(std::memchr(event->mainText, 0, sizeof event->mainText) != nullptr);
            for (const auto& text : event->texts)
                FUZZ_CHECK(std::memchr(text, 0, sizeof text) != nullptr);
            event->GetConditionScope();
            event->HasGameEndingEffect();
            event->NeedsAnyScope();
            for (int32_t list = 0; list < kEffectListCount; ++list)
                event->GetEffectScope(list, 1);
            char report[256];
            event->Validate(report, int32_t(sizeof report));
        }
        // The saved form is in number form, which reads back and saves to itself.
        const std::string saved = SavedForm(*events);
        WriteFuzzFile("again.sav", saved);
        auto* again = CreateObject<EventDB>();
        gpdEventDB = again;
        FUZZ_CHECK(LoadFrom(*again, "again.sav") == int32_t(saved.size()));
        const std::string twice = SavedForm(*again);
        WriteFuzzFile("twice.sav", twice);
        auto* third = CreateObject<EventDB>();
        gpdEventDB = third;
        FUZZ_CHECK(LoadFrom(*third, "twice.sav") == int32_t(twice.size()));
        FUZZ_CHECK(SavedForm(*third) == twice);
        DestroyObject(third);
        DestroyObject(again);
    }
    gpdEventDB = nullptr;
    DestroyObject(events);
    return 0;
}
