// Seeds of the map labels' block: labels of both kinds as the collection saves them, an empty
// block, and the damaged forms the tests refuse.
#include "Seeds/Seeds.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "World/LabelDB.h"

#include <cstring>

namespace {

std::string Saved(LabelDB& labels)
{
    const int32_t slot = OpenStream("labels.bin", kStreamWriteMemory, 1 << 16, 0);
    labels.Save(slot);
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return form;
}

} // namespace

SeedSet LabelBlockSeeds()
{
    World world;
    auto* labels = CreateObject<LabelDB>();
    gpdLabelDB = labels;
    const std::string empty = Saved(*labels);
    labels->AddLabel(3.0f, 4.0f, "Po River", 1);
    labels->AddLabel(20.25f, 8.0f, "Alps 100%", 0);
    const std::string two = Saved(*labels);
    const int32_t unended = labels->AddLabel(7.0f, 7.0f, "Ionian Sea", 2);
    std::memset(labels->GetLabel(unended)->text, 'z', sizeof(LabelRecord::text));
    const std::string full = Saved(*labels);
    gpdLabelDB = nullptr;
    DestroyObject(labels);
    return {
        {"empty", empty},
        {"two-labels", two},
        {"text-without-end", full},
        {"damaged-truncated", two.substr(0, two.size() / 2)},
        {"damaged-no-end-tag", two.substr(0, two.size() - 1)},
    };
}
