// Seeds of the rail cars' and the trains' blocks: empty blocks, a locomotive with its tender and
// two cargo cars, a car whose model block has the older body-only form, a train with a 30-character
// name and eight stops, and damaged forms.
#include "Seeds/Seeds.h"

#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Rail/CarDB.h"
#include "Rail/RailVehicleModel.h"
#include "Rail/TrainDB.h"

#include "Support/BlockStreams.h"
#include "Support/RailFuzzWorld.h"

#include <cstring>

namespace {

template <class Collection>
std::string Empty()
{
    Collection* collection = CreateObject<Collection>();
    const std::string block = SaveBlockToMemory(*collection);
    DestroyObject(collection);
    return block;
}

// The cars' block with the last car's model in the older form: a transform count that does not
// match, the body's six floats and words up to the closing tag.
std::string OldModelForm(const std::string& block)
{
    const int32_t transforms = RailVehicleModel::kTagTransforms;
    const size_t at = block.rfind(std::string(reinterpret_cast<const char*>(&transforms), 4));
    if (at == std::string::npos)
        return block;
    std::string old = block.substr(0, at + 4);
    const int32_t count = 999;
    const float body[6] = {460.0f, 3.0f, 470.0f, 0.0f, 1.5f, 0.0f};
    const int32_t words[3] = {7, 8, RailVehicleModel::kTagEnd};
    old.append(reinterpret_cast<const char*>(&count), 4);
    old.append(reinterpret_cast<const char*>(body), sizeof body);
    old.append(reinterpret_cast<const char*>(words), sizeof words);
    old.append(block.substr(block.size() - 4)); // the block's end tag
    return old;
}

} // namespace

SeedSet CarBlockSeeds()
{
    World world;
    EnsureRailFuzzTypes();
    const std::string train = RailFuzzCarBlock();
    std::string cycle = train;
    // The first car's link toward the head names the last car: a cycle.
    const size_t first = cycle.find("Engine");
    if (first != std::string::npos && first >= 874 - 846) {
        const int32_t last = 4;
        std::memcpy(&cycle[first - (874 - 846)], &last, 4);
    }
    std::string unknown = train;
    const size_t name = unknown.find("Tender");
    if (name != std::string::npos)
        std::memcpy(&unknown[name], "Ghost!", 6);
    const std::string empty = Empty<CarDB>();
    ReleaseRailFuzzTypes();
    return {
        {"empty", empty},
        {"locomotive-tender-two-cars", train},
        {"old-model-blocks", OldModelForm(train)},
        {"damaged-cycle", cycle},
        {"damaged-unknown-model", unknown},
        {"damaged-truncated", train.substr(0, train.size() / 2)},
    };
}

SeedSet TrainBlockSeeds()
{
    World world;
    EnsureRailFuzzTypes();
    const std::string trains = RailFuzzTrainBlock();
    std::string count = trains;
    const size_t name = count.find(std::string(30, 'T'));
    if (name != std::string::npos) {
        const int32_t many = 0x01000000;
        std::memcpy(&count[name - 105 + 4], &many, 4); // the stop count
    }
    std::string unclosed = trains;
    if (name != std::string::npos)
        unclosed[name + 30] = 'T';
    const std::string empty = Empty<TrainDB>();
    ReleaseRailFuzzTypes();
    return {
        {"empty", empty},
        {"thirty-character-name-eight-stops", trains},
        {"damaged-stop-count", count},
        {"damaged-name", unclosed},
        {"damaged-truncated", trains.substr(0, trains.size() - 7)},
    };
}
