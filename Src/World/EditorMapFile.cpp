// An editor map's bytes taken apart and put together, version by version.
#include "World/EditorMapFile.h"

#include "World/TreeTypes.h"

#include <cstring>

namespace {

// The composer writes these tags, while the reader only steps over four bytes in each place, so a
// tag's value has no effect on reading.
constexpr int32_t kTagHeader = 12000, kTagHeaderEnd = 12001;
constexpr int32_t kTagDetail = 38001, kTagDetailEnd = 38002;
constexpr int32_t kTagEvents = 20001, kTagEventsEnd = 20002;
// Area bytes stored by versions 1009 to 1014. They are read into a buffer of sizeof(SScenarioArea)
// bytes, so this must never exceed that size.
constexpr int32_t kOldAreaBytes = 262857;
// Length of the leading part of such an older area that stays; everything behind it is zeroed.
constexpr int32_t kOldAreaKept = 713;
constexpr int32_t kPortCount = kPortRecordCount;
// Before version 1017 the kinds above this one were numbered two lower: a stored 19 becomes 21,
// while 18 stays 18.
constexpr int32_t kLastKindBeforeInsert = 18;
constexpr int32_t kMaxTreesPerCell = 6;
// Before version 1011 a city stores an index into this table instead of its size.
constexpr int32_t kCitySizes[5] = {50, 75, 100, 135, 175};
constexpr int32_t kTrailerTags = 4;

// The first version of each item.
enum : int32_t {
    // The numbers give the version that brought an item in, not its place in the file; the order
    // of the reads in ReadEditorMapImage decides that.
    kWithRiverAndCalm = 1003,
    kWithDetail = 1004,
    kWithTerritories = 1006,
    kWithLevelAndRiverBytes = 1007,
    kWithLocomotives = 1008,
    kWithArea = 1009,
    kWithPrices = 1010,
    kWithFloatCitySize = 1011,
    kWithLabels = 1012,
    kWithPorts = 1013,
    // The bitmap is stored in every version; from this one on its contents are kept rather than
    // cleared.
    kKeepsBlockBitmap = 1014,
    kWithWholeArea = 1015,
    kWithSecondClusterValue = 1016,
    kWithCurrentTreeKinds = 1017,
    kWithBriefing = 1018,
    kWithFlags = 1020,
    kWithEvents = 1021,
    kWithSettings = 1022,
    kWithCellShaping = 1024,
};

// Walks a byte range it does not own, so the bytes must outlive it. Values are copied as raw
// memory, which ties the format to the machine's byte order and to the packed structs of the
// header.
class Cursor {
public:
    Cursor(const uint8_t* bytes, size_t length) : mBytes(bytes), mLeft(length) {}

    size_t Left() const { return mLeft; }
    // All or nothing: when too few bytes are left, neither `out` nor the position changes.
    bool Take(void* out, size_t count)
    {
        if (count > mLeft)
            return false;
        // An empty vector may hand over a null pointer, which memcpy must not receive even for
        // zero bytes.
        if (count)
            std::memcpy(out, mBytes, count);
        mBytes += count;
        mLeft -= count;
        return true;
    }
    template <typename T>
    bool Value(T& value)
    {
        return Take(&value, sizeof value);
    }
    bool Skip(size_t count)
    {
        if (count > mLeft)
            return false;
        mBytes += count;
        mLeft -= count;
        return true;
    }
    // A count of records of `recordBytes` each, bounded by the bytes left.
    bool Count(int32_t& count, size_t recordBytes)
    {
        // The sign is tested before the cast, and the product is taken in 64 bits so that a huge
        // count cannot wrap. With 100 bytes left after the count, two 34-byte records pass (68)
        // and three fail (102). The count's own four bytes stay consumed on a failed bound.
        return Value(count) && count >= 0 && uint64_t(count) * recordBytes <= mLeft;
    }
    template <typename T>
    bool Records(std::vector<T>& out, int32_t count)
    {
        // Tested before the resize, so a bad count cannot cause a large allocation. T must be a
        // plain type whose memory layout is the file's.
        if (count < 0 || uint64_t(count) * sizeof(T) > mLeft)
            return false;
        out.resize(size_t(count));
        return Take(out.data(), sizeof(T) * size_t(count));
    }

private:
    const uint8_t* mBytes;
    size_t mLeft;
};

// Returns false in every case, so a caller can set the reason and leave in one statement. Only the
// pointer is kept, hence the use of string literals.
bool Fail(const char*& why, const char* reason)
{
    why = reason;
    return false;
}

// Gives up the last byte of a fixed field, because a name from the file may fill it without a
// terminator: a 41-byte name keeps at most 40 characters. The size must be at least 1.
void Terminate(char* text, size_t size)
{
    text[size - 1] = 0;
}

// Appends to its vector, or without one only counts the bytes (so the file is sized first).
class Writer {
public:
    explicit Writer(std::vector<uint8_t>* out) : mOut(out) {}
    void Bytes(const void* data, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        // Counted in both modes, so a counting pass and a writing pass over the same image give
        // the same size.
        mSize += count;
        if (mOut)
            mOut->insert(mOut->end(), p, p + count);
    }
    template <typename T>
    void Value(const T& value)
    {
        Bytes(&value, sizeof value);
    }
    void Zeros(size_t count)
    {
        mSize += count;
        if (mOut)
            mOut->insert(mOut->end(), count, 0);
    }
    size_t Size() const { return mSize; }
    // Writes a 32-bit count and then the raw records, the form that Cursor's Count followed by
    // Records takes back.
    template <typename T>
    void Records(const std::vector<T>& records)
    {
        Value(int32_t(records.size()));
        Bytes(records.data(), sizeof(T) * records.size());
    }

private:
    std::vector<uint8_t>* mOut;
    size_t mSize = 0;
};

bool ReadCells(Cursor& in, EditorMapImage& image, const char*& why)
{
    const int32_t v = image.version;
    const size_t cells = size_t(image.width) * size_t(image.height);
    // 1 byte for plain water; river and calm make 3, the level and two river bytes 6, the five
    // shaping bytes 11. These sums must match the reads in the loop.
    const size_t perCell = v >= kWithCellShaping ? 11 : v >= kWithLevelAndRiverBytes ? 6 : v >= kWithRiverAndCalm ? 3 : 1;
    // One test for all cells, which is why the results of the single reads below can be ignored.
    if (cells * perCell > in.Left())
        return Fail(why, "the file ends in the cell records");
    image.cells.assign(cells, EditorMapCell{});
    for (EditorMapCell& cell : image.cells) {
        // Set ahead of the reads, so it remains for versions before 1024 and is overwritten from
        // 1024 on.
        cell.speedClass = 3;
        in.Value(cell.plainWater);
        if (v >= kWithRiverAndCalm)
            in.Value(cell.river);
        // Versions 1003 to 1006 have no river bytes. Both stay zero, so the flow rule at the end
        // of the loop clears the river byte of their cells.
        if (v >= kWithLevelAndRiverBytes) {
            in.Value(cell.levelWater);
            in.Value(cell.riverByteA);
            in.Value(cell.riverByteB);
        }
        // Calm was there before the level and river bytes but is stored behind them, so this
        // cannot be merged with the river read above.
        if (v >= kWithRiverAndCalm)
            in.Value(cell.calm);
        if (v >= kWithCellShaping) {
            in.Value(cell.steep);
            in.Value(cell.speedClass);
            in.Value(cell.direction);
            in.Value(cell.shapingBack);
            in.Value(cell.shapingFront);
            if (cell.speedClass > 7 || cell.direction > 7)
                return Fail(why, "a cell's river speed class or direction is out of range");
        }
        // Up to 1022 a river cell needs a flow; from 1023 on the river byte alone makes one.
        if (cell.river && v <= kWithSettings && !cell.riverByteA && !cell.riverByteB)
            cell.river = 0;
    }
    return true;
}

bool ReadCities(Cursor& in, EditorMapImage& image, const char*& why)
{
    const int32_t v = image.version;
    // The size of a city without buildings, 65 bytes or 69 with the port number. It bounds the
    // count before the vector is sized, as the real lengths depend on each city's building list.
    const size_t fixed = 41 + 4 + 4 + 4 + 4 + 4 + (v >= kWithPorts ? 4 : 0) + 4;
    int32_t count = 0;
    if (!in.Count(count, fixed))
        return Fail(why, "the city count is beyond the file");
    image.cities.assign(size_t(count), EditorMapCity{});
    for (EditorMapCity& city : image.cities) {
        in.Take(city.name, sizeof city.name);
        Terminate(city.name, sizeof city.name);
        in.Value(city.tileX);
        in.Value(city.tileY);
        in.Value(city.kind);
        in.Value(city.zoneCount);
        if (v >= kWithFloatCitySize) {
            in.Value(city.size);
        } else {
            int32_t index = 0;
            in.Value(index);
            // Must come before the table lookup. Index 3, for example, gives a size of 135.
            if (index < 0 || index > 4)
                return Fail(why, "a city's size index is out of range");
            city.size = float(kCitySizes[index]);
        }
        if (v >= kWithPorts)
            in.Value(city.portNumber);
        int32_t entries = 0;
        if (!in.Count(entries, sizeof(EditorMapBuildingEntry)) || !in.Records(city.buildings, entries))
            return Fail(why, "a city's building list is beyond the file");
        for (EditorMapBuildingEntry& entry : city.buildings)
            Terminate(entry.name, sizeof entry.name);
    }
    return true;
}

bool ReadTrees(Cursor& in, EditorMapImage& image, const char*& why)
{
    const size_t cells = size_t(image.width) * size_t(image.height);
    if (!in.Records(image.trees, int32_t(cells)))
        return Fail(why, "the file ends in the trees");
    for (EditorMapTree& tree : image.trees) {
        // The shift has to come before the range check, which works on the current numbering. It
        // must run only once per tree, since a shifted kind looks like any other.
        if (image.version < kWithCurrentTreeKinds && tree.kind > kLastKindBeforeInsert)
            tree.kind = uint8_t(tree.kind + 2);
        if (tree.count > kMaxTreesPerCell)
            return Fail(why, "a cell holds more than six trees");
        // An empty cell is reset to zeros and skips the type check, so whatever kind or variant it
        // had stored does no harm to the load.
        if (tree.count == 0) {
            tree = EditorMapTree{};
            continue;
        }
        if (tree.kind >= trees::kKinds || tree.variant >= trees::kStages)
            return Fail(why, "a cell's tree type is out of range");
    }
    return true;
}

} // namespace

// Heights and detail values sit on cell corners, one more than the cells each way: 16 by 16 cells
// have 17 x 17 = 289 vertices.
int64_t EditorMapVertexCount(int32_t width, int32_t height)
{
    return (int64_t(width) + 1) * (int64_t(height) + 1);
}

// Four sub-cells a side make 16 bits per cell, so the result is two bytes per cell: 512 for a 16
// by 16 map.
int64_t EditorMapBitmapBytes(int32_t width, int32_t height)
{
    return (int64_t(width) * 4 * int64_t(height) * 4 + 7) / 8;
}

// A side that is not a multiple of four gets one more cluster: 16 cells give 4, 17 give 5 and 1023
// give 256.
int32_t EditorMapClusterSide(int32_t cells)
{
    // The world map has (W + 2) / 4 clusters a side for a terrain of W = cells + 1.
    return (cells + 3) / 4;
}

// Asks for the category of the kind's first stage, as the types are numbered kStages to a kind.
// The composer below copies image.trees as they are, so leaving such kinds out is up to whoever
// fills the image.
bool IsTreeKindLeftOutOfMaps(int32_t kind)
{
    return trees::CategoryOfType(kind * trees::kStages) != trees::kWild;
}

// Reads strictly in file order, since each item starts where the one before it ended. After a
// failure the image holds whatever was read so far and must not be used. On success `version` is
// still the file's own, though the items have the current layout.
bool ReadEditorMapImage(const uint8_t* bytes, size_t length, EditorMapImage& image, const char*& why)
{
    image = EditorMapImage{};
    // A null pointer counts as an empty input and fails at the version.
    Cursor in(bytes, bytes ? length : 0);
    int32_t& v = image.version;
    if (!in.Value(v))
        return Fail(why, "the file is shorter than its version");
    if (v < kOldestEditorMapVersion || v > kEditorMapVersion)
        return Fail(why, "the version is not one of an editor map");

    if (v >= kWithArea) {
        const size_t stored = v >= kWithWholeArea ? sizeof(SScenarioArea) : size_t(kOldAreaBytes);
        // Sized in full and zeroed first, so a shorter stored area leaves a zero tail.
        image.area.assign(sizeof(SScenarioArea), 0);
        if (!in.Skip(4) || !in.Take(image.area.data(), stored) || !in.Skip(4))
            return Fail(why, "the file ends in the scenario header");
        // The older area must be read whole to reach the next item, but only its first 713 bytes
        // survive.
        if (v < kWithWholeArea)
            std::memset(image.area.data() + kOldAreaKept, 0, image.area.size() - kOldAreaKept);
        image.hasArea = true;
    }

    if (!in.Value(image.width) || !in.Value(image.height))
        return Fail(why, "the file ends before the map size");
    // Must precede all size arithmetic. At the largest side, 1023, there are 1,048,576 vertices,
    // so the later casts to int32_t lose nothing.
    if (image.width < kMinEditorMapSide || image.height < kMinEditorMapSide || image.width > kMaxEditorMapSide || image.height > kMaxEditorMapSide)
        return Fail(why, "the map size is outside the map limits");
    const size_t vertices = size_t(EditorMapVertexCount(image.width, image.height));
    const size_t cells = size_t(image.width) * size_t(image.height);

    if (v >= kWithDetail) {
        // Four layers of one byte per vertex plus the two tags, tested together so the reads below
        // need no checks.
        if (vertices * 4 + 8 > in.Left())
            return Fail(why, "the file ends in the detail layers");
        in.Skip(4);
        for (std::vector<uint8_t>& layer : image.detail)
            in.Records(layer, int32_t(vertices));
        in.Skip(4);
        image.hasDetail = true;
    }
    if (!in.Records(image.heights, int32_t(vertices)))
        return Fail(why, "the file ends in the heights");
    // ReadCells has already set the reason.
    if (!ReadCells(in, image, why))
        return false;
    if (v >= kWithPorts) {
        // The file stores no count for the ports; their number is fixed.
        if (!in.Records(image.ports, kPortCount))
            return Fail(why, "the file ends in the port records");
        for (EditorMapPort& port : image.ports) {
            Terminate(port.name, sizeof port.name);
            for (SPortTradeEntry& trade : port.trades) {
                Terminate(trade.cargoA, sizeof trade.cargoA);
                Terminate(trade.cargoB, sizeof trade.cargoB);
            }
        }
        image.hasPorts = true;
    }

    if (!in.Value(image.colorWidth) || !in.Value(image.colorHeight))
        return Fail(why, "the file ends before the colour map");
    // With both sides at most 4096 the product below is at most 16,777,216 and cannot overflow.
    if (image.colorWidth < 1 || image.colorHeight < 1 || image.colorWidth > kMaxEditorColorMapSide ||
        image.colorHeight > kMaxEditorColorMapSide)
        return Fail(why, "the colour map size is outside its limits");
    if (!in.Records(image.colors, image.colorWidth * image.colorHeight))
        return Fail(why, "the file ends in the colour map");

    if (v >= kWithTerritories) {
        int32_t count = 0;
        if (!in.Records(image.cellTerritories, int32_t(cells)))
            return Fail(why, "the file ends in the territory bytes");
        // A fixed limit, because the length of the territory list is only stored after these
        // bytes.
        for (uint8_t id : image.cellTerritories)
            if (id > 31)
                return Fail(why, "a cell's territory id is out of range");
        if (!in.Count(count, sizeof(EditorMapTerritory)) || count > 31 || !in.Records(image.territories, count))
            return Fail(why, "the territory count is out of range");
        for (EditorMapTerritory& territory : image.territories)
            Terminate(territory.name, sizeof territory.name);
        image.hasTerritories = true;
    }

    // Shared by the lists below, each of which reads its own count into it.
    int32_t count = 0;
    if (!in.Count(count, sizeof(EditorMapAvailability30)) || !in.Records(image.buildingAvailability, count))
        return Fail(why, "the building availability count is beyond the file");
    for (EditorMapAvailability30& entry : image.buildingAvailability)
        Terminate(entry.name, sizeof entry.name);
    if (v >= kWithLocomotives) {
        if (!in.Count(count, sizeof(EditorMapAvailability61)) || !in.Records(image.locomotiveAvailability, count))
            return Fail(why, "the locomotive availability count is beyond the file");
        for (EditorMapAvailability61& entry : image.locomotiveAvailability)
            Terminate(entry.name, sizeof entry.name);
        image.hasLocomotives = true;
    }
    if (v >= kWithPrices) {
        if (!in.Value(image.startPriceFactor) || !in.Take(image.inflationRates, sizeof image.inflationRates))
            return Fail(why, "the file ends in the prices");
        image.hasPrices = true;
    }
    if (!ReadCities(in, image, why))
        return false;
    if (v >= kWithBriefing) {
        if (!in.Take(image.briefing, sizeof image.briefing))
            return Fail(why, "the file ends in the briefing");
        Terminate(image.briefing, sizeof image.briefing);
        image.hasBriefing = true;
    }
    if (v >= kWithLabels) {
        if (!in.Count(count, sizeof(EditorMapLabel)) || !in.Records(image.labels, count))
            return Fail(why, "the label count is beyond the file");
        for (EditorMapLabel& label : image.labels)
            Terminate(label.name, sizeof label.name);
        image.hasLabels = true;
    }
    if (v >= kWithFlags) {
        if (!in.Take(image.flags, sizeof image.flags) || !in.Value(image.scenarioNumber))
            return Fail(why, "the file ends in the scenario flags");
        image.hasFlags = true;
    }

    // Read in every version, even where it is cleared right after, because the clusters follow it.
    if (!in.Records(image.blockBitmap, int32_t(EditorMapBitmapBytes(image.width, image.height))))
        return Fail(why, "the file ends in the block bitmap");
    if (v < kKeepsBlockBitmap)
        std::fill(image.blockBitmap.begin(), image.blockBitmap.end(), uint8_t(0));

    const size_t clusters =
        size_t(EditorMapClusterSide(image.width)) * size_t(EditorMapClusterSide(image.height));
    // The image keeps two values per cluster whatever the version; with one stored value the
    // second stays 0 from the assign below.
    const size_t perCluster = v >= kWithSecondClusterValue ? 2 : 1;
    if (clusters * perCluster * 4 > in.Left())
        return Fail(why, "the file ends in the cluster bytes");
    image.clusters.assign(clusters * 2, 0);
    for (size_t n = 0; n < clusters; ++n) {
        in.Value(image.clusters[2 * n]);
        if (perCluster == 2)
            in.Value(image.clusters[2 * n + 1]);
        if (image.clusters[2 * n] < 0 || image.clusters[2 * n] > 255 || image.clusters[2 * n + 1] < 0 ||
            image.clusters[2 * n + 1] > 255)
            return Fail(why, "a cluster value is not a byte");
    }
    if (!ReadTrees(in, image, why))
        return false;

    if (v >= kWithEvents) {
        // The events carry no length, so they are taken as everything up to the trailer: the end
        // tag and, from 1022 on, the two settings. With 112 bytes left after the start tag, a
        // version 1024 file has 112 - 12 = 100 event bytes. The test below keeps that subtraction
        // from wrapping.
        const size_t trailer = kTrailerTags + (v >= kWithSettings ? 8 : 0);
        if (!in.Skip(4) || in.Left() < trailer)
            return Fail(why, "the file ends before the scenario events");
        image.events.resize(in.Left() - trailer);
        in.Take(image.events.data(), image.events.size());
        in.Skip(4);
        image.hasEvents = true;
    }
    if (v >= kWithSettings) {
        if (!in.Value(image.settingA) || !in.Value(image.settingB))
            return Fail(why, "the file ends in the settings");
        image.hasSettings = true;
    }
    return true;
}

namespace {

// Must put out the items in the order in which ReadEditorMapImage takes them for version 1024; a
// change to one needs the same change in the other. ComposeEditorMap runs it twice, so it must not
// depend on anything but the image.
void WriteEditorMapParts(const EditorMapImage& image, Writer& w)
{
    // The constant, not image.version, which may still be that of an older file.
    w.Value(kEditorMapVersion);
    w.Value(kTagHeader);
    if (image.area.size() == sizeof(SScenarioArea))
        w.Bytes(image.area.data(), image.area.size());
    else
        w.Zeros(sizeof(SScenarioArea));
    w.Value(kTagHeaderEnd);
    w.Value(image.width);
    w.Value(image.height);
    const size_t vertices = size_t(EditorMapVertexCount(image.width, image.height));
    w.Value(kTagDetail);
    for (const std::vector<uint8_t>& layer : image.detail) {
        // A layer of any other size is replaced by zeros, so the bytes behind it keep their place.
        if (layer.size() == vertices)
            w.Bytes(layer.data(), vertices);
        else
            w.Zeros(vertices);
    }
    w.Value(kTagDetailEnd);
    // Heights, cells, colours, territory bytes, bitmap, clusters and trees are written without a
    // count. A vector of the wrong length would shift every item after it.
    w.Bytes(image.heights.data(), sizeof(float) * image.heights.size());
    w.Bytes(image.cells.data(), sizeof(EditorMapCell) * image.cells.size());
    if (image.ports.size() == size_t(kPortCount))
        w.Bytes(image.ports.data(), sizeof(EditorMapPort) * image.ports.size());
    else
        w.Zeros(sizeof(EditorMapPort) * kPortCount);
    w.Value(image.colorWidth);
    w.Value(image.colorHeight);
    w.Bytes(image.colors.data(), sizeof(uint32_t) * image.colors.size());
    w.Bytes(image.cellTerritories.data(), image.cellTerritories.size());
    w.Records(image.territories);
    w.Records(image.buildingAvailability);
    w.Records(image.locomotiveAvailability);
    w.Value(image.startPriceFactor);
    w.Bytes(image.inflationRates, sizeof image.inflationRates);
    // A city owns a vector, so it cannot go out as raw memory like the other records; its fields
    // are written one by one in the order ReadCities expects.
    w.Value(int32_t(image.cities.size()));
    for (const EditorMapCity& city : image.cities) {
        w.Bytes(city.name, sizeof city.name);
        w.Value(city.tileX);
        w.Value(city.tileY);
        w.Value(city.kind);
        w.Value(city.zoneCount);
        w.Value(city.size);
        w.Value(city.portNumber);
        w.Records(city.buildings);
    }
    w.Bytes(image.briefing, sizeof image.briefing);
    w.Records(image.labels);
    w.Bytes(image.flags, sizeof image.flags);
    w.Value(image.scenarioNumber);
    w.Bytes(image.blockBitmap.data(), image.blockBitmap.size());
    for (int32_t value : image.clusters)
        w.Value(value);
    w.Bytes(image.trees.data(), sizeof(EditorMapTree) * image.trees.size());
    w.Value(kTagEvents);
    w.Bytes(image.events.data(), image.events.size());
    w.Value(kTagEventsEnd);
    // The settings must stay last, as the reader finds the end of the events by counting back from
    // the end of the file.
    w.Value(image.settingA);
    w.Value(image.settingB);
}

} // namespace

void ComposeEditorMap(const EditorMapImage& image, std::vector<uint8_t>& out)
{
    // The first pass only counts, so the buffer is reserved once and does not grow while the
    // second pass fills it. Earlier contents of `out` are dropped.
    Writer size(nullptr);
    WriteEditorMapParts(image, size);
    out.clear();
    out.reserve(size.Size());
    Writer w(&out);
    WriteEditorMapParts(image, w);
}
