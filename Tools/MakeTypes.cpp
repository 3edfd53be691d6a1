// Writes the sample game folder's type files from the readable description in Content/: the cargo
// types, building classes and types, engine and locomotive types, the models they name (a box per
// building and vehicle model, and each vehicle's length model) and the pictures of the image bags
// they name. It refuses a description the game could not start with: a locomotive without the
// engine type of its name, a tender that is not its locomotive's name and one letter, a building
// type whose class does not exist, a station style or kind without its type, port and warehouse
// classes without their flags, an image bag that is not in the game folder's sources.
//
//     make_types <description> <game folder>

#include "Economy/StationNames.h"

#include "Support/TypeFileWriter.h"
#include "Writers/ModelFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Model units per ground cell. Sizes in the description are in cells, so a vehicle of length 1
// becomes 92 units and gets its length points at +46 and -46.
constexpr float kCellUnits = 92.0f;

// One `[kind name]` block with its lines. The values stay a list rather than a map because recipe
// and grid keys repeat and their order counts. main keeps a copy beside most definitions so that
// checks made after the reading loop can still name the line.
struct Section {
    std::string kind;
    std::string name;
    int line = 0;
    std::vector<std::pair<std::string, std::string>> values; // in order, keys repeat (recipes, grid)
};

// Problems are collected instead of ending the run at the first one. main prints them all and
// returns before it touches the game folder, so a new check has to add its message before that
// point.
std::vector<std::string> gErrors;

void Error(const Section& section, const std::string& text)
{
    gErrors.push_back("line " + std::to_string(section.line) + " [" + section.kind + " " + section.name + "]: " + text);
}

// The carriage return counts as blank, so a description with Windows line ends, read in binary
// mode, parses the same way.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    // An all-blank text must leave here: substr with a start of npos would throw.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Used for names that may differ in case between sections, such as a type's class or a
// locomotive's model. Cargo names are compared exactly instead.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A text shorter than the prefix does not match, because its end already differs from the prefix's
// next letter.
bool StartsIgnoringCase(const std::string& text, const std::string& prefix)
{
    return strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// Splits the description into sections without judging kinds or keys; main does that. A semicolon
// starts a comment only at the beginning of a line, so one behind a value stays part of the value.
std::vector<Section> Parse(const std::string& text)
{
    std::vector<Section> sections;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        // Tested before the equals sign, so a header may contain one. First and last characters
        // differ, which means at least two characters and no wrap in `size() - 2` below.
        if (line.front() == '[' && line.back() == ']') {
            Section section;
            section.line = number;
            const std::string head = Trim(line.substr(1, line.size() - 2));
            // Only the first blank separates, so `[cargo Iron Ore]` gives the kind "cargo" and the
            // name "Iron Ore". Without a blank the whole head is the kind and the name stays
            // empty, which main reports.
            const size_t blank = head.find(' ');
            section.kind = head.substr(0, blank);
            section.name = blank == std::string::npos ? "" : Trim(head.substr(blank + 1));
            sections.push_back(section);
            continue;
        }
        // The first equals sign splits the line, so a value may hold further ones. Lines ahead of
        // the first header have no section to go to and are reported.
        const size_t equals = line.find('=');
        if (sections.empty() || equals == std::string::npos) {
            gErrors.push_back("line " + std::to_string(number) + ": not a section or a key = value line");
            continue;
        }
        sections.back().values.push_back({Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
    }
    return sections;
}

// The values of one key in order.
std::vector<std::string> All(const Section& section, const std::string& key)
{
    std::vector<std::string> values;
    for (const auto& [k, v] : section.values)
        if (k == key)
            values.push_back(v);
    return values;
}

// The last line wins when a key repeats. A key that is present with nothing behind it returns the
// empty text, not `otherwise`.
std::string Text(const Section& section, const std::string& key, const std::string& otherwise = "")
{
    const std::vector<std::string> values = All(section, key);
    return values.empty() ? otherwise : values.back();
}

// Reads blank-separated numbers and passes over a lone "x", so "2 x 3" gives {2, 3}. "2x3" is a
// single word that does not parse to its end and gives an empty list.
std::vector<float> Numbers(const std::string& text)
{
    std::vector<float> numbers;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word == "x")
            continue;
        char* end = nullptr;
        numbers.push_back(std::strtof(word.c_str(), &end));
        // One bad word voids the whole list; callers notice through the count, so no partial
        // result reaches them.
        if (!end || *end)
            return {};
    }
    return numbers;
}

// A missing or empty value quietly gives the default, while a malformed one gives the default and
// an error. Callers cast the result to their integer fields, which cuts a fraction: 1850.7 becomes
// 1850.
float Number(const Section& section, const std::string& key, float otherwise)
{
    const std::string text = Text(section, key);
    if (text.empty())
        return otherwise;
    const std::vector<float> numbers = Numbers(text);
    if (numbers.size() != 1) {
        Error(section, "'" + key + "' is not one number: " + text);
        return otherwise;
    }
    return numbers[0];
}

// All or nothing: a wrong count is reported and replaced by `otherwise` as a whole. Callers index
// the result without looking at its size, so `otherwise` must hold `count` numbers too.
std::vector<float> NumbersOf(const Section& section, const std::string& key, size_t count, std::vector<float> otherwise)
{
    const std::string text = Text(section, key);
    if (text.empty())
        return otherwise;
    const std::vector<float> numbers = Numbers(text);
    if (numbers.size() != count) {
        Error(section, "'" + key + "' needs " + std::to_string(count) + " numbers: " + text);
        return otherwise;
    }
    return numbers;
}

// Blanks are dropped and case is kept. "Iron Ore" and "IronOre" therefore lead to the same path,
// which `add` in main reports as a second file.
std::string FileName(const std::string& name)
{
    std::string file;
    for (char c : name)
        if (c != ' ')
            file += c;
    return file;
}

// "amount cargo name" pairs separated by commas.
std::vector<std::pair<std::string, float>> CargoAmounts(const Section& section, const std::string& text)
{
    std::vector<std::pair<std::string, float>> amounts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        part = Trim(part);
        // The first blank ends the amount and the rest is the name: "2 Iron Ore" gives 2 of "Iron
        // Ore". A bad part is reported and left out, and the parts after it are still read.
        const size_t blank = part.find(' ');
        const std::string number = part.substr(0, blank);
        char* end = nullptr;
        const float amount = std::strtof(number.c_str(), &end);
        if (blank == std::string::npos || number.empty() || *end) {
            Error(section, "not an amount and a cargo: " + part);
            continue;
        }
        amounts.push_back({Trim(part.substr(blank + 1)), amount});
    }
    return amounts;
}

// The position in kNames is the stored number and also the index into kBuildingHeights and
// kBuildingColours, so the three lists must keep one order. The match is exact in case; an unknown
// word is reported and counts as house.
uint8_t Category(const Section& section)
{
    static const char* const kNames[] = {"house", "station", "industry", "commercial", "add-on"};
    const std::string text = Text(section, "category", "house");
    for (uint8_t n = 0; n < 5; ++n)
        if (text == kNames[n])
            return n;
    Error(section, "unknown category " + text);
    return 0;
}

// Takes the single-valued keys first, each with its default, then goes through the lines once more
// for the recipes. Whether the cargos exist is checked in main, when all sections have been read.
BuildingClassDef ClassOf(const Section& section)
{
    BuildingClassDef def;
    def.name = section.name;
    def.category = Category(section);
    def.baseCost = uint32_t(Number(section, "cost", 10000));
    def.firstYear = int16_t(Number(section, "first year", 1800));
    def.yearlyCapacity = Number(section, "capacity", 0);
    def.placeable = int32_t(Number(section, "placeable", 0));
    def.purchasable = int32_t(Number(section, "purchasable", 0));
    def.upgradable = int32_t(Number(section, "upgradable", 0));
    def.stationSize = uint8_t(Number(section, "station size", 0));
    def.portFlag = uint8_t(Number(section, "port", 0));
    def.warehouseFlag = uint8_t(Number(section, "warehouse", 0));
    def.displayKey = Text(section, "display", section.name);
    const std::vector<float> weights = NumbersOf(section, "weights", 5, {0, 0, 0, 0, 0});
    for (size_t i = 0; i < 5; ++i)
        def.commercialWeights[i] = int32_t(weights[i]);
    // The position in this list is the row in specialRates: "mail = 3 1" sets row 1 to 3 and 1.
    const char* const specials[3] = {"passengers", "mail", "troops"};
    for (int s = 0; s < 3; ++s) {
        const std::vector<float> rates = NumbersOf(section, specials[s], 2, {0, 0});
        def.specialRates[s][0] = rates[0];
        def.specialRates[s][1] = rates[1];
    }
    // Goes over the raw lines rather than one key at a time, so that recipes of the three kinds
    // stay in the order of the description.
    for (const auto& [key, value] : section.values) {
        RecipeDef recipe;
        if (key == "produce" || key == "process") {
            // For "process = 1 Steel from 2 Iron, 1 Coal" the part before " from " is the output,
            // Steel with q 1, and the rest gives two inputs. Without " from " the position is npos
            // and substr takes the whole value.
            const size_t from = value.find(" from ");
            const auto output = CargoAmounts(section, value.substr(0, from));
            if (output.size() != 1)
                continue;
            recipe.output = output[0].first;
            recipe.q = output[0].second;
            if (key == "process") {
                if (from == std::string::npos) {
                    Error(section, "a processing recipe without 'from': " + value);
                    continue;
                }
                // Six is the length of " from " with both its blanks.
                recipe.inputs = CargoAmounts(section, value.substr(from + 6));
            }
        } else if (key == "consume") {
            // The output name stays empty here; this flag keeps main's cargo check from looking it
            // up.
            recipe.noOutput = true;
            recipe.inputs = CargoAmounts(section, value);
        } else {
            continue;
        }
        if (recipe.inputs.size() > 5)
            Error(section, "a recipe takes at most five inputs");
        def.recipes.push_back(recipe);
    }
    return def;
}

// Builds one type for one station style. The style replaces the first star in the name, model and
// group: with the style "Brick", "*Depot" becomes "BrickDepot". The class is taken as written, so
// the styles of one section share it.
BuildingTypeDef TypeOf(const Section& section, const std::string& style)
{
    auto expand = [&style](std::string text) {
        const size_t star = text.find('*');
        return star == std::string::npos ? text : text.substr(0, star) + style + text.substr(star + 1);
    };
    BuildingTypeDef def;
    def.typeName = expand(section.name);
    def.className = Text(section, "class");
    // Falls back to the section's name with its star, so each style gets a model of its own. A
    // model given explicitly in a starred section needs a star as well, or the second style's body
    // is reported as a second file.
    def.modelName = expand(Text(section, "model", section.name));
    def.secondName = expand(Text(section, "group"));
    const std::vector<float> size = NumbersOf(section, "size", 2, {1, 1});
    // The cast comes before the range check below, which therefore sees whole cells: 2.5 counts as
    // 2.
    def.width = uint8_t(size[0]);
    def.depth = uint8_t(size[1]);
    const std::vector<float> attach = NumbersOf(section, "attach", 2, {0, 0});
    def.attachX = int16_t(attach[0]);
    def.attachY = int16_t(attach[1]);
    // A station's platform run: its two ends, in 1/48 cells from the type's corner.
    if (!Text(section, "platform ends").empty()) {
        const std::vector<float> ends = NumbersOf(section, "platform ends", 4, {0, 0, 0, 0});
        // The four numbers are two pairs: "0 24 96 24" puts the first end at 0, 24 and the second
        // at 96, 24.
        for (int32_t end = 0; end < 2; ++end)
            def.attachPoints[end] = {1, int16_t(ends[size_t(2 * end)]), int16_t(ends[size_t(2 * end + 1)])};
    }
    def.sizeFactor = int32_t(Number(section, "families", 1));
    def.cropName = Text(section, "crop");
    def.subCells = All(section, "grid");
    if (def.width < 1 || def.width > 7 || def.depth < 1 || def.depth > 7)
        Error(section, "a side of 1 to 7 cells");
    if (!def.subCells.empty()) {
        // Each cell is divided 4 x 4, so a type 2 wide and 3 deep needs 12 rows of 8 digits. A
        // type without any grid line is accepted.
        bool fits = def.subCells.size() == size_t(def.depth) * 4;
        for (const std::string& row : def.subCells)
            fits = fits && row.size() == size_t(def.width) * 4 && row.find_first_not_of("01234") == std::string::npos;
        if (!fits)
            Error(section, "the grid needs depth x 4 rows of width x 4 digits 0..4");
    }
    return def;
}

// main and AddVehicleFamily branch on these numbers: 1 gets a cargo file and load models, 2 is
// matched with the locomotives, 3 is checked as a tender. An unknown word is reported and treated
// as a car.
int32_t EngineKind(const Section& section)
{
    const std::string kind = Text(section, "kind", "car");
    if (kind == "car")
        return 1;
    if (kind == "locomotive")
        return 2;
    if (kind == "tender")
        return 3;
    Error(section, "unknown kind " + kind);
    return 1;
}

// Building bodies by category (house, station, industry, commercial, add-on): height and colour.
constexpr float kBuildingHeights[5] = {30, 28, 45, 36, 32};
// Indexed by category like the heights. Red is the high byte and blue the low one, the order that
// Picture takes apart.
constexpr uint32_t kBuildingColours[5] = {0xC8B08C, 0x8C5A3C, 0x7C7C88, 0xB07850, 0x5A78A0};

// With equal sizes the prefix comparison covers the whole text.
bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && StartsIgnoringCase(a, b);
}

// A box of the cells' size and the height, standing on the ground, centred.
std::string BoxModel(float width, float depth, float height)
{
    // Both are half extents on the ground. The local `z` is the model's second coordinate; height
    // is the third, so depth runs along the second axis.
    const float x = width / 2, z = depth / 2;
    FileMesh mesh;
    mesh.points = {{-x, -z, 0}, {x, -z, 0}, {x, z, 0}, {-x, z, 0},
                   {-x, -z, height}, {x, -z, height}, {x, z, height}, {-x, z, height}};
    // Points 0 to 3 are the bottom corners and 4 to 7 lie above them in the same order. Each face
    // is cut along the diagonal from its first corner: {0, 1, 2, 3} gives the triangles 0-1-2 and
    // 0-2-3.
    const uint32_t faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& face : faces) {
        mesh.triangles.push_back(FileTriangle{{face[0], face[1], face[2]}});
        mesh.triangles.push_back(FileTriangle{{face[0], face[2], face[3]}});
    }
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// The two length points of a vehicle, `length` cells apart along its depth.
std::string LengthModel(float length)
{
    FilePointSet points;
    // The points lie evenly about the centre with the positive end first: a length of 2 gives +92
    // and -92.
    points.points = {{0, length * kCellUnits / 2, 0}, {0, -length * kCellUnits / 2, 0}};
    FileGroup group;
    group.pointSets = {points};
    return WriteModelFile(3, {group});
}

// An uncompressed 32-bit TGA picture: a colour with a darker frame.
std::string Picture(int width, int height, uint32_t rgb)
{
    // The TGA header is 18 bytes. The fields left at zero mean no identification text, no colour
    // map and an origin of 0, 0, so the pixels follow the header directly.
    std::string bytes(18, '\0');
    bytes[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first: a width of 256 becomes 0 and 1.
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bytes[16] = 32;
    bytes[17] = 8; // eight alpha bits, rows from the bottom
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Lines every 32 columns and 16 rows, plus the last column and row. An 8 x 8 picture
            // only gets its border, while a 256 x 64 one is divided into tiles.
            const bool frame = x % 32 == 0 || y % 16 == 0 || x == width - 1 || y == height - 1;
            // Halves the three channels in one shift: 0x5070A0 becomes 0x283850. The mask removes
            // the bit that falls from one channel into the next; without it 0x010000 would turn
            // into green 0x80.
            const uint32_t c = frame ? (rgb >> 1) & 0x7F7F7F : rgb;
            // TGA stores blue, green, red, alpha, so the low byte goes first; the alpha is fully
            // opaque.
            bytes += char(c & 0xFF);
            bytes += char(c >> 8 & 0xFF);
            bytes += char(c >> 16 & 0xFF);
            bytes += char(0xFF);
        }
    }
    return bytes;
}

// A box `size` across standing at (x, depth, height), its group origin there: a part of a vehicle.
std::string PlacedBox(float x, float depth, float height, float size)
{
    // The shape has four corners at `height` and a single tip `size` above their middle, so it is
    // a pyramid. For a height of 22 and a size of 16 the corners lie 8 units out and the tip is at
    // 38.
    const float h = size / 2;
    FileMesh mesh;
    mesh.points = {{x - h, depth - h, height}, {x + h, depth - h, height}, {x + h, depth + h, height},
                   {x - h, depth + h, height}, {x, depth, height + size}};
    mesh.triangles = {FileTriangle{{0, 1, 4}}, FileTriangle{{1, 2, 4}}, FileTriangle{{2, 3, 4}},
                      FileTriangle{{3, 0, 4}}, FileTriangle{{0, 2, 1}}, FileTriangle{{0, 3, 2}}};
    FileGroup group;
    // The points above already include this position; they are not given relative to the origin.
    group.origin = {x, depth, height};
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// The two track points of a vehicle: the front truck's, then the back one's, along its depth.
std::string TrackPointModel(float frontUnits, float backUnits)
{
    // The back distance is passed as a positive number and negated here.
    FilePointSet points;
    points.points = {{0, frontUnits, 0}, {0, -backUnits, 0}};
    FileGroup group;
    group.pointSets = {points};
    return WriteModelFile(3, {group});
}

// The family of model files of a rail vehicle: its body, track points and textures; trucks with
// their bogies; for a steam locomotive drive wheels with coupling bars, connecting rods and
// pistons; for a cargo car the icon of its load and the load's model.
void AddVehicleFamily(std::map<std::string, std::string>& files, const std::string& model, int32_t kind,
                      const std::string& family, float length)
{
    // The entries go straight into `files`, without main's check for a second file. main calls
    // this once per model name, so a family is not built twice.
    const std::string base = "Data/3D/" + model;
    const float depth = length * kCellUnits;
    // The trucks sit 32 percent of the length from the centre: 29.44 units for a vehicle of length
    // 1. The track points use the same distance, so the two must change together.
    const float truck = depth * 0.32f;
    files[base + "_Body.3dv"] = BoxModel(20, depth * 0.9f, kind == 2 ? 30 : 22);
    files[base + "_TrackPoint.3dv"] = TrackPointModel(truck, truck);
    // The family changes the colour of locomotives only; tenders and cars have one colour each.
    const uint32_t colour = kind == 2 ? (family == "electric" ? 0x3C6E50 : 0x3A3A40) : kind == 3 ? 0x4A4038 : 0x8A5A3A;
    files[base + "_C.tga"] = Picture(8, 8, colour);
    files[base + "_A.tga"] = Picture(8, 8, colour);
    for (int32_t n = 1; n <= 2; ++n) {
        // Number 1 is the front truck, on the positive side. Its bogies lie 4 units before and
        // behind it: at 33.44 and 25.44 for a length of 1.
        const float at = n == 1 ? truck : -truck;
        const std::string part = base + "_Truck" + std::to_string(n);
        files[part + ".3dv"] = PlacedBox(0, at, 2, 8);
        files[part + "Bogie1.3dv"] = PlacedBox(0, at + 4, 3, 10);
        files[part + "Bogie2.3dv"] = PlacedBox(0, at - 4, 3, 10);
    }
    if (kind == 2 && family == "steam") {
        for (int32_t n = 1; n <= 2; ++n) {
            // The two wheels lie unevenly about the centre: at 11.04 and -7.36 for a length of 1.
            // Bars and rods follow 3 units ahead of their wheel, pistons 30 percent of the length
            // ahead.
            const float at = depth * (n == 1 ? 0.12f : -0.08f);
            const std::string number = std::to_string(n);
            files[base + "_Drivewheel" + number + ".3dv"] = PlacedBox(10, at, 8, 16);
            files[base + "_Couplingbar" + number + ".3dv"] = PlacedBox(11, at + 3, 9, 3);
            files[base + "_Connectingrod" + number + ".3dv"] = PlacedBox(12, at + 3, 9, 3);
            files[base + "_Piston" + number + ".3dv"] = PlacedBox(12, at + depth * 0.3f, 10, 4);
        }
    }
    if (kind == 1) {
        // The load's place follows the body height of 22 set above: the load model starts at the
        // body's top and the icon one unit over it.
        files[base + "_CargoIcon1.3dv"] = PlacedBox(0, 0, 23, 12);
        files[base + "_CargoModel02.3dv"] = PlacedBox(0, 0, 22, 16);
    }
}


// Writes beside the target and then renames, so a failed write leaves the earlier file as it was.
// An error in making the folder is not looked at here, because opening the file then fails and is
// reported.
bool WriteWhole(const fs::path& path, const std::string& bytes)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    // The stream's block has ended, so its buffer is flushed and the file closed before it takes
    // the target's name.
    fs::rename(temporary, path, error);
    return !error;
}

} // namespace

// Works in phases: read the description, build every type and vehicle file in memory, check the
// sections against each other, and only then remove old type files and write. Returns 2 for wrong
// usage, 1 for a faulty description or a failed read or write, 0 when done.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_types <description> <game folder>\n");
        return 2;
    }
    const fs::path description = argv[1];
    const fs::path game = argv[2];
    std::ifstream in(description, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_types: cannot read %s\n", description.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<Section> sections = Parse(text.str());

    // The station styles, each once.
    std::vector<std::string> styles;
    for (const char* style : StationStyle) {
        // A style listed twice would expand each starred type twice and make `add` report a second
        // file.
        bool seen = false;
        for (const std::string& s : styles)
            seen = seen || s == style;
        if (!seen)
            styles.push_back(style);
    }

    // Nothing is written while this fills. The removal of old type files at the end also uses its
    // keys to tell which files stay.
    std::map<std::string, std::string> files; // path below the game folder -> bytes
    // For paths that belong to one section. Files meant to be shared, such as a house group's
    // texture, are assigned directly instead.
    auto add = [&files](const Section& section, const std::string& path, const std::string& bytes) {
        if (files.count(path))
            Error(section, "a second file " + path);
        files[path] = bytes;
    };
    std::set<std::string> cargos;
    std::vector<BuildingClassDef> classes;
    std::vector<std::pair<Section, BuildingTypeDef>> types;
    std::vector<std::pair<Section, EngineTypeDef>> engines;
    // The length by model name; it also marks the models whose files are already made.
    std::map<std::string, float> lengths;
    std::vector<std::pair<Section, LocomotiveTypeDef>> locomotives;

    for (const Section& section : sections) {
        if (section.name.empty()) {
            Error(section, "a section without a name");
            continue;
        }
        if (section.kind == "cargo") {
            CargoTypeDef def;
            def.name = section.name;
            def.basePrice = Number(section, "price", 10000);
            def.decayRate = Number(section, "decay", 0.1f);
            def.firstYear = int32_t(Number(section, "first year", 1800));
            def.carKey = Text(section, "car key");
            def.loadPart = uint8_t(Number(section, "load part", 0));
            def.loadCell = int32_t(Number(section, "load cell", 0));
            // The name is measured with its blanks, as it is stored; only the file name drops
            // them.
            if (def.name.size() > 19 || def.loadPart > 32 || def.loadCell < 0 || def.loadCell > 64)
                Error(section, "a name of at most 19 letters, a load part up to 32 and a load cell up to 64");
            // Recipes are looked up here letter for letter, so they must spell a cargo with the
            // same case and blanks.
            cargos.insert(def.name);
            add(section, "Data/CargoTypes/" + FileName(def.name) + ".cty", WriteCargoTypeFile(def));
        } else if (section.kind == "class") {
            const BuildingClassDef def = ClassOf(section);
            // Goes by the beginning of the name in any case, so a class called "Portrait Studio"
            // would need the port flag too.
            if ((StartsIgnoringCase(def.name, "port") && !def.portFlag) ||
                (StartsIgnoringCase(def.name, "warehouse") && !def.warehouseFlag))
                Error(section, "a Port or Warehouse class carries its flag");
            classes.push_back(def);
            add(section, "Data/BuildingTypes/" + FileName(def.name) + ".bca", WriteBuildingClassFile(def));
        } else if (section.kind == "type") {
            const bool perStyle = section.name.find('*') != std::string::npos;
            // A name without a star makes one pass with an empty style, a starred one makes a pass
            // per style.
            for (const std::string& style : perStyle ? styles : std::vector<std::string>{""}) {
                const BuildingTypeDef def = TypeOf(section, style);
                types.push_back({section, def});
                add(section, "Data/BuildingTypes/" + FileName(def.typeName) + ".bty", WriteBuildingTypeFile(def));
                // The world object's body, its texture (one per house group), and the upgrade of
                // an upgradable class: a taller block on top.
                const BuildingClassDef* klass = nullptr;
                // Only classes read so far are searched, so a class has to stand above its types
                // in the description. Otherwise the type gets the height and colour of a house and
                // no upgrade model, although the later check for the class passes.
                for (const BuildingClassDef& candidate : classes)
                    if (EqualIgnoringCase(candidate.name, def.className))
                        klass = &candidate;
                const uint8_t category = klass ? klass->category : 0;
                // The body covers 80 percent of the footprint each way: 2 cells are 184 units and
                // give a box 147.2 wide.
                add(section, "Data/3D/" + def.modelName + "_Body.3dv",
                    BoxModel(def.width * kCellUnits * 0.8f, def.depth * kCellUnits * 0.8f, kBuildingHeights[category % 5]));
                const std::string texture = def.secondName.empty() ? def.modelName : def.secondName;
                // Assigned without `add` because the types of one group share this picture; the
                // last type read decides its colour.
                files["Data/3D/" + texture + "_A.tga"] = Picture(8, 8, kBuildingColours[category % 5]);
                // This box also starts at the ground, but at 75 units it rises through the body,
                // whose height is at most 45.
                if (klass && klass->upgradable)
                    add(section, "Data/3D/" + def.modelName + "_Upgrade1.3dv",
                        BoxModel(def.width * kCellUnits * 0.3f, def.depth * kCellUnits * 0.3f, 75));
            }
        } else if (section.kind == "car") {
            EngineTypeDef def;
            def.kind = EngineKind(section);
            def.displayName = Text(section, "display", section.name);
            def.modelName = Text(section, "model", section.name);
            def.skinName = def.modelName;
            def.fileBaseName = section.name;
            def.imageBagName = Text(section, "bag", "2DRailVehicles.imb");
            def.firstPicture = int32_t(Number(section, "picture", 0));
            const std::vector<float> years = NumbersOf(section, "years", 2, {1800, 2100});
            def.firstYear = int32_t(years[0]);
            def.lastYear = int32_t(years[1]);
            def.emptyWeight = Number(section, "weight", 10);
            const float length = Number(section, "length", 1);
            engines.push_back({section, def});
            add(section, "Data/EngineTypes/" + FileName(section.name) + ".car", WriteEngineTypeFile(def));
            if (def.kind == 1) {
                const std::string load = Text(section, "load");
                // "20 Coal" gives the figure 20 and the key "Coal". A missing load has no blank
                // either and ends in the same error.
                const size_t blank = load.find(' ');
                if (blank == std::string::npos)
                    Error(section, "a cargo car names its load: figure and cargo key");
                else
                    add(section, "Data/EngineTypes/" + def.fileBaseName + ".cgo",
                        WriteCargoCarFile(std::strtof(load.substr(0, blank).c_str(), nullptr), Trim(load.substr(blank + 1))));
            }
            // Several cars may share a model. The first one read decides its length, kind and
            // family; without this test the next would be reported for a second file.
            if (!lengths.count(def.modelName)) {
                lengths[def.modelName] = length;
                add(section, "Data/3D/" + def.modelName + "_LengthPoint.3dv", LengthModel(length));
                add(section, "Data/3D/" + def.modelName + ".3dv", BoxModel(20, length * kCellUnits, 30));
                AddVehicleFamily(files, def.modelName, def.kind, Text(section, "family", ""), length);
            }
            // Looked up beside the description, not in the game folder. The tool does not create
            // or copy the bag.
            if (!fs::exists(description.parent_path() / "2D" / def.imageBagName))
                Error(section, "the image bag " + def.imageBagName + " is not in the sources' 2D folder");
        } else if (section.kind == "locomotive") {
            LocomotiveTypeDef def;
            def.name = section.name;
            def.topSpeed = Number(section, "speed", 60);
            def.weightFigure = Number(section, "weight", 100);
            def.weightDivisor = Number(section, "divisor", 300);
            def.accelerationClass = int32_t(Number(section, "acceleration", 0));
            def.comfortClass = int32_t(Number(section, "comfort", 0));
            def.reliabilityIndex = int32_t(Number(section, "reliability", 0));
            def.baseValue = Number(section, "value", 50000);
            def.powerKind = int32_t(Number(section, "power", 0));
            def.upkeep = Number(section, "upkeep", 1000);
            def.operatingCost = Number(section, "operating", 1);
            // Three numbers or none: a shorter list is reported and no region is set.
            const std::vector<float> regions = NumbersOf(section, "regions", 3, {0, 0, 0});
            for (int r = 0; r < 3; ++r)
                def.regionFlags[r] = uint8_t(regions[size_t(r)]);
            def.chugSound = int32_t(Number(section, "chug", 0));
            def.whistleSound = int32_t(Number(section, "whistle", 0));
            if (def.powerKind < 0 || def.powerKind > 2 || def.comfortClass < 0 || def.comfortClass > 3 ||
                def.accelerationClass < 0 || def.accelerationClass > 11)
                Error(section, "a power kind 0..2, a comfort class 0..3 and an acceleration class 0..11");
            locomotives.push_back({section, def});
            add(section, "Data/EngineTypes/" + FileName(def.name) + ".lco", WriteLocomotiveTypeFile(def));
        } else {
            Error(section, "unknown kind of section");
        }
    }

    // The rules without which the game ends while it loads its types.
    auto classExists = [&classes](const std::string& name) {
        for (const BuildingClassDef& def : classes) {
            if (SameIgnoringCase(def.name, name))
                return true;
            // A type whose class name begins with "port" is satisfied by any class carrying the
            // port flag, whatever that class is called; warehouses below work the same way. This
            // is why such classes may not lack their flag.
            if (StartsIgnoringCase(name, "port") && def.portFlag)
                return true;
            if (StartsIgnoringCase(name, "warehouse") && def.warehouseFlag)
                return true;
        }
        return false;
    };
    // Runs after all sections are read, so the order of sections does not matter here. A starred
    // type reports a missing class once per style.
    for (const auto& [section, def] : types)
        if (!classExists(def.className))
            Error(section, "the class " + def.className + " does not exist");
    for (const BuildingClassDef& def : classes) {
        for (const RecipeDef& recipe : def.recipes) {
            // A recipe without output is skipped here, but its inputs are still checked.
            if (!recipe.noOutput && !cargos.count(recipe.output))
                gErrors.push_back("class " + def.name + ": no cargo " + recipe.output);
            for (const auto& input : recipe.inputs)
                if (!cargos.count(input.first))
                    gErrors.push_back("class " + def.name + ": no cargo " + input.first);
        }
    }
    auto typeExists = [&types](const std::string& name) {
        for (const auto& entry : types)
            if (SameIgnoringCase(entry.second.typeName, name))
                return true;
        return false;
    };
    // Every style needs a type for every station kind, named style then kind with nothing between.
    // A starred type whose name is "*" and the kind covers all styles at once.
    for (const std::string& style : styles)
        for (const char* kind : StationKindName)
            if (!typeExists(style + kind))
                gErrors.push_back("no station type " + style + kind);
    // These two carry no style in front, so one type each is enough.
    for (const char* alone : {"ServiceTower", "Maintenance"})
        if (!typeExists(alone))
            gErrors.push_back(std::string("no station type ") + alone);
    for (const auto& [section, def] : locomotives) {
        bool engine = false;
        // The locomotive's name is compared with the engine type's model name, not with its
        // section or display name, and only engine types of kind 2 count.
        for (const auto& entry : engines)
            engine = engine || (entry.second.kind == 2 && SameIgnoringCase(entry.second.modelName, def.name));
        if (!engine)
            Error(section, "no locomotive engine type of the model name " + def.name);
    }
    for (const auto& [section, def] : engines) {
        if (def.kind != 3)
            continue;
        bool locomotive = false;
        for (const auto& entry : locomotives) {
            const std::string& name = entry.second.name;
            // Here too the model name counts: for a locomotive "Comet" the model "CometT" passes,
            // while "Comet" and "CometTT" do not. The last character may be any.
            locomotive = locomotive || (def.modelName.size() == name.size() + 1 && StartsIgnoringCase(def.modelName, name));
        }
        if (!locomotive)
            Error(section, "a tender's name is its locomotive's name and one letter");
    }
    if (cargos.size() > 52)
        gErrors.push_back("more than 52 cargo types");
    if (!fs::exists(description.parent_path() / "2D" / "2DDefaultBuilding.imb"))
        gErrors.push_back("no 2D/2DDefaultBuilding.imb beside the description");
    // The last stop before the game folder changes: up to here everything was only built in
    // memory, so a faulty description leaves the folder as it was.
    if (!gErrors.empty()) {
        for (const std::string& error : gErrors)
            std::fprintf(stderr, "%s: %s\n", description.c_str(), error.c_str());
        return 1;
    }

    // The pictures of the image bags: the first level of each bag's texture.
    files["Data/2D/2DDefaultBuilding_A.tga"] = Picture(64, 64, 0xB08850);
    files["Data/2D/2DRailVehicles_A.tga"] = Picture(256, 64, 0x5070A0);
    // The atlases of the cargo cars' load icons and load models.
    files["Data/3D/CargoIcons_A.tga"] = Picture(64, 64, 0xC0A060);
    files["Data/3D/CargoModels_A.tga"] = Picture(64, 64, 0x806040);

    // Type files of earlier descriptions go; everything else in the game folder stays.
    for (const char* folder : {"Data/CargoTypes", "Data/BuildingTypes", "Data/EngineTypes"}) {
        // With an error code, a folder that does not exist yet gives an empty loop instead of an
        // exception, as in a first run.
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(game / folder, error)) {
            const std::string extension = entry.path().extension().string();
            // Built with a plain slash like the keys of `files`, so that the lookup below can
            // match.
            const std::string relative = std::string(folder) + "/" + entry.path().filename().string();
            static const std::set<std::string> kTypeExtensions = {".cty", ".bca", ".bty", ".car", ".cgo", ".lco"};
            // Only the six type extensions are removed, and only where this run writes no file of
            // that name. Models and pictures from earlier descriptions remain.
            if (kTypeExtensions.count(extension) && !files.count(relative))
                fs::remove(entry.path(), error);
        }
    }
    // Stops at the first failure. Files written before it stay, and the old type files are already
    // gone by then; running the tool again builds and writes the whole set anew.
    for (const auto& [path, bytes] : files) {
        if (!WriteWhole(game / path, bytes)) {
            std::fprintf(stderr, "make_types: cannot write %s\n", (game / path).c_str());
            return 1;
        }
    }
    return 0;
}
