/*
 * Turns each plain description into the bytes of its type file. A writer function appends
 * fixed-width fields to a FieldWriter one after another, so a field's offset is the sum of the
 * widths before it, and a change to one width or to the order moves everything behind it. Version
 * comparisons decide which later fields a file has. Nested parts, the recipes and the occupancy
 * grid, are built as strings of their own and then appended whole.
 */
#include "Support/TypeFileWriter.h"

#include <cstring>

namespace {

// Little-endian fields appended in file order.
class FieldWriter {
public:
    template <typename T>
    FieldWriter& Value(T value)
    {
        // The width in the file is the size of T, so a member's type in the header is part of the
        // format. Constants therefore name their type, as in Value<int32_t>(0).
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        mBytes.append(bytes, sizeof(T));
        return *this;
    }
    // The text cut to the field and padded with zeros.
    FieldWriter& Text(const std::string& text, size_t size)
    {
        // A text as long as its field leaves no closing zero: 20 characters in a 20-byte field
        // fill it completely.
        std::string field = text.substr(0, size);
        field.resize(size, '\0');
        mBytes += field;
        return *this;
    }
    FieldWriter& Bytes(const std::string& bytes)
    {
        mBytes += bytes;
        return *this;
    }
    FieldWriter& Zeros(size_t count)
    {
        mBytes.append(count, '\0');
        return *this;
    }
    const std::string& Result() const { return mBytes; }

private:
    std::string mBytes;
};

// A recipe takes 188 bytes however many inputs it has: 48 bytes up to and including the count,
// then five slots of 28.
std::string RecipeBytes(const RecipeDef& recipe)
{
    FieldWriter out;
    out.Value<int32_t>(recipe.noOutput ? 1 : 0).Value(recipe.q).Text(recipe.output, 20).Value<int32_t>(0);
    out.Value(recipe.firstYear).Value(recipe.lastYear).Value(recipe.onlyUpgraded).Value(recipe.onlyNotUpgraded);
    // The count is written independently of the slots: an inputCount of 7 with two inputs still
    // gives two filled slots and three empty ones.
    out.Value<int32_t>(recipe.inputCount != kCountOfList ? recipe.inputCount : int32_t(recipe.inputs.size()));
    for (size_t i = 0; i < 5; ++i) {
        // A filled slot is 20 + 4 + 4 bytes, the same 28 that an unused one takes in zeros.
        if (i < recipe.inputs.size())
            out.Text(recipe.inputs[i].first, 20).Value<int32_t>(0).Value(recipe.inputs[i].second);
        else
            out.Zeros(28);
    }
    return out.Result();
}

} // namespace

std::string WriteCargoTypeFile(const CargoTypeDef& def)
{
    FieldWriter out;
    out.Value(def.version).Text(def.name, 20).Value(def.basePrice).Value(def.decayRate).Value(def.loadPart);
    out.Value(def.firstYear).Text(def.carKey, 21);
    // The file has 58 bytes before version 1001 and 62 from then on.
    if (def.version >= 1001)
        out.Value(def.loadCell);
    return out.Result();
}

std::string WriteBuildingClassFile(const BuildingClassDef& def)
{
    FieldWriter out;
    out.Value(def.version).Text(def.name, 30).Value(def.baseCost).Value(def.firstYear).Value<int16_t>(0);
    out.Value(def.yearlyCapacity).Value<int32_t>(0).Value(def.category);
    // The recipes start at byte 55, right behind this count. An explicit recipeCount changes only
    // the number here; the loop below still writes the whole list.
    out.Value<int32_t>(def.recipeCount != kCountOfList ? def.recipeCount : int32_t(def.recipes.size()));
    for (const RecipeDef& recipe : def.recipes)
        out.Bytes(RecipeBytes(recipe));
    if (def.version >= 1005) {
        out.Value(def.placeable).Value(def.purchasable).Value(def.upgradeCost).Value(def.upgradeBonus);
        out.Value(def.upgradable).Text(def.displayKey.empty() ? def.name : def.displayKey, 61).Value(def.stationSize);
        for (int32_t weight : def.commercialWeights)
            out.Value(weight);
        for (const auto& pair : def.specialRates)
            out.Value(pair[0]).Value(pair[1]);
        out.Value(def.serviceFeeKind).Value(def.portFlag).Value(def.warehouseFlag);
        // The tail ends in padding that depends on the version, which makes it 131 bytes long for
        // 1005 to 1009 and 165 from 1010 on.
        out.Zeros(def.version >= 1010 ? 36 : 2);
    }
    return out.Result();
}

std::string OccupancyGridBytes(const BuildingTypeDef& def)
{
    const size_t r = def.resolution;
    const size_t columns = size_t(def.width) * r;
    const size_t rows = size_t(def.depth) * r;
    // At least 1, since a resolution below 4 would otherwise make the divisions below divide by
    // zero. A resolution of 48 gives sub-cells of 12 samples.
    const size_t sub = r / 4 ? r / 4 : 1;
    std::string grid(size_t(def.width) * def.depth * r * r / 2, '\0');
    for (size_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < columns; ++x) {
            uint8_t value = 1;
            if (!def.subCells.empty()) {
                const size_t subRow = y / sub;
                const size_t subColumn = x / sub;
                // Rows and columns the description leaves out read as '0'. The conditional yields
                // a temporary string, which the const reference keeps alive for this pass.
                const std::string& line = subRow < def.subCells.size() ? def.subCells[subRow] : std::string();
                const char c = subColumn < line.size() ? line[subColumn] : '0';
                // Digits above 9 are lower-case letters: 'c' becomes 12.
                value = uint8_t(c >= 'a' ? c - 'a' + 10 : c - '0');
            }
            // Cells in row order, each r x r samples in row order, two samples a byte, high first.
            const size_t cell = (y / r) * def.width + x / r;
            // With width 2 and resolution 48, x = 50 and y = 1 lie in cell 1: 2304 + 48 + 2 =
            // 2354, the high half of byte 1177.
            const size_t index = cell * r * r + (y % r) * r + x % r;
            // An odd number of samples has no byte for the last one: 25 samples get 12 bytes, and
            // sample 24 is skipped.
            if (index / 2 >= grid.size())
                continue;
            uint8_t& byte = reinterpret_cast<uint8_t&>(grid[index / 2]);
            byte |= index % 2 == 0 ? uint8_t(value << 4) : uint8_t(value & 0x0F);
        }
    }
    return grid;
}

std::string WriteBuildingTypeFile(const BuildingTypeDef& def)
{
    FieldWriter out;
    out.Value(def.version).Text(def.typeName, 30).Text(def.className, 30).Text(def.modelName, 30).Zeros(30);
    out.Text(def.secondName, 30).Zeros(30).Value(def.width).Value(def.depth).Value(def.resolution);
    out.Value<int32_t>(0).Value<int32_t>(0).Value(def.regionMask).Value<int32_t>(0).Value(def.attachX).Value(def.attachY);
    // The grid starts at byte 207. A raw grid is taken at its own length, so a wrong size shifts
    // the tail.
    out.Bytes(def.rawGrid.empty() ? OccupancyGridBytes(def) : def.rawGrid);
    if (def.version >= 1001) {
        out.Value<int32_t>(0).Value(def.notInPlacementList);
        // The size factor is written once from version 1001 on, but its place moves: directly here
        // up to 1002, behind the attach points in 1003, behind the crop name from 1004.
        if (def.version <= 1002)
            out.Value(def.sizeFactor);
        if (def.version >= 1003) {
            // Written member by member, a point takes 5 bytes; copying the struct whole would
            // bring its padding into the file.
            for (const AttachPointDef& point : def.attachPoints)
                out.Value(point.enabled).Value(point.x).Value(point.y);
        }
        if (def.version == 1003)
            out.Value(def.sizeFactor);
        if (def.version >= 1004)
            out.Text(def.cropName, 30).Value(def.sizeFactor);
        out.Zeros(46);
    }
    return out.Result();
}

std::string WriteEngineTypeFile(const EngineTypeDef& def)
{
    FieldWriter out;
    out.Value(def.version).Value(def.kind).Value<int32_t>(0);
    // This field shifts all that follow by 60 bytes: the file has 212 bytes without it and 272
    // with it.
    if (def.version >= 1002)
        out.Text(def.displayName, 60);
    out.Text(def.fileBaseName, 60).Text(def.modelName, 30).Text(def.skinName, 30).Text(def.imageBagName, 60);
    out.Value(def.firstPicture).Zeros(2).Value(def.firstYear).Zeros(2).Value(def.lastYear).Value(def.emptyWeight);
    return out.Result();
}

std::string WriteCargoCarFile(float loadedFigure, const std::string& cargoKey)
{
    FieldWriter out;
    out.Value(loadedFigure).Text(cargoKey, 21);
    return out.Result();
}

std::string WriteLocomotiveTypeFile(const LocomotiveTypeDef& def)
{
    FieldWriter out;
    out.Value(def.version).Text(def.name, 30).Value(def.topSpeed).Value(def.weightFigure).Value(def.weightDivisor);
    out.Zeros(4).Zeros(1).Value(def.accelerationClass).Value(def.comfortClass).Value(def.reliabilityIndex);
    out.Value(def.baseValue).Value(def.powerKind).Value(def.upkeep).Value(def.operatingCost);
    out.Value(def.regionFlags[0]).Value(def.regionFlags[1]).Value(def.regionFlags[2]).Zeros(1);
    // Both forms follow the same 83 bytes, but the tails differ in length: 8 bytes with the
    // sounds, 62 zeros without.
    if (def.version >= 2005)
        out.Value(def.chugSound).Value(def.whistleSound);
    else
        out.Zeros(62);
    return out.Result();
}
