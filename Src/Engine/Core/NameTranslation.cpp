/*
 * Looks up a name's text number in a fixed table and swaps the name for the language file's text.
 * BuildNameIndex joins the data names, the scenario map titles and one extra title into
 * gNameTable, sorted by first letter, and notes each letter's stretch in gLetterIndex.
 * FindNameText scans only the stretch of the wanted name's letter, and TranslateName falls back to
 * its argument when the number or the text is lacking. The index is built on the first lookup if
 * nothing built it before, and the tables are shared by all callers.
 */
#include "Engine/Core/NameTranslation.h"

#include "Engine/Core/BuiltInTexts.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kFirstNameText = 3200;

// Names of buildings, cargo and rail vehicles as the data files spell them, texts 3200 to 3394.
constexpr const char* kDataNames[] = {
    "2-D-2", "Adler  2-2-2", "Alcohol", "Aluminum", "Aluminum Mill", "American 4-4-0", "Ammunition",
    "Atlantic 4-4-2", "Auto Carrier", "Auto Plant", "Automobiles", "Bakery", "Baldwin 0-6-0",
    "Barracks", "Bauxite", "Bauxite Mine", "Be 5/7", "Beuth 222", "Beuth 2-2-2", "Big Boy",
    "Big Boy 4-8-8-4", "Bio-Accelerator", "Boxcar", "Brenner E412", "Brewery", "C55 Deltic", "Caboose",
    "Camelback", "Camelback 0-6-0", "Cattle Ranch", "Challenger", "Challenger 4-6-6-4", "Cheese",
    "Chemical Plant", "Chemicals", "Church", "Cinema", "Class 01", "Class 01 4-6-2", "Class 103",
    "Class 132", "Class 500", "Class 500 4-6-0", "Class 6E", "Class 9100", "Class EF 66", "Clothing",
    "Coal", "Coal Mine", "Coffee", "Coffee Farm", "Commercial Building", "Consolidation",
    "Consolidation 2-8-0", "Corn", "Corn Farm", "Cotton", "Cotton Farm", "Covered Hopper", "Crampton",
    "Crampton 4-2-0", "Customs House", "Dairy Farm", "Dairy Processor", "DD 080-X", "DD40AX",
    "Department Store", "Diesel", "Dining Car", "Distillery", "Duke Class 4-4-0", "E18", "E428",
    "E60CP", "E-88", "Eight Wheeler 4-4-0", "Electric Plant", "EP-2 Bipolar", "ET22", "F3",
    "Fairlie 0-6-6-0", "Fertilizer", "Fertilizer Factory", "Firefly", "Firefly 2-2-2", "Flatbed",
    "FP45", "Fruit Orchard", "Furniture", "Furniture Factory", "Ge 6/6 Crocodile", "GG1", "Goods",
    "GP7", "Grain", "Grain Farm", "H10 2-8-2", "Hopper", "Hotel", "House", "HST 125", "Iron",
    "Iron Mine", "Kriegslok", "Kriegslok 2-10-0", "Large Station", "Livestock", "Logging Camp", "Logs",
    "Lumber", "Lumber Mill", "Mail", "Mail car", "Maintenance Facility", "Mallard", "Mallard 4-6-2",
    "Meat", "Meat Packing Plant", "Medium Station", "Military Depot", "Milk", "Munitions Factory",
    "Museum", "NA-90D", "Norris", "Norris 4-2-0", "Northern 4-8-4", "Nuclear Power Plant", "Oil",
    "Oil Refinery", "Oil Well", "Pike NX462", "Pacific 4-6-2", "Pacific 4-6-2 Tender", "Paper",
    "Paper Mill", "Passenger car", "Passengers", "Planet", "Planet 2-2-0", "Plastic",
    "Plastics Factory", "Port", "Post Office", "Produce", "Pulpwood", "Radio Station", "Re 6/6",
    "Recycling Plant", "Red Devil 4-8-4", "Refrigerated car", "Restaurant", "Retail", "Rice",
    "Rice Farm", "Rubber", "Rubber Farm", "S3", "S3 4-4-0", "School House", "Service Tower",
    "Shay (2-Truck)", "Sheep Farm", "Shinkansen Series 0", "Small Station", "Stadium", "Steel",
    "Steel Mill", "Stirling 4-2-2", "Stirling422", "Stockcar", "Sugar", "Sugar Farm", "Tanker",
    "Tavern", "Textile Mill", "Tire Factory", "Tires", "Tool And Die", "Toy Factory", "Toys",
    "Trans-Euro", "Troops", "Uranium", "Uranium Mine", "USA 103", "V200", "VL80T", "Warehouse",
    "Waste", "Weapons", "Weapons Factory", "Windmill", "Wool", "XXX",
};
// A name's place in the list is its text number less 3200, so "Alcohol" at index 2 is text 3202. A
// name added or removed in the middle would move the number of each one after it.
static_assert(std::size(kDataNames) == 195);

constexpr int32_t kHeartlandText = 4007;
constexpr const char* kHeartland = "Heartland, USA";
// 195 data names and the one extra title leave 28 of the 224 places for map titles.
static_assert(std::size(kDataNames) + kScenarioMapTitleCount + 1 == kNameTableSize);

struct NameEntry {
    const char* name;
    int32_t text;
};

// The table grouped by the upper-case first letter (anything outside A..Z in the A group), each
// group in list order, and the first and last entry of every letter.
NameEntry gNameTable[kNameTableSize];
NameLetterRange gLetterIndex[26];
int32_t gIndexBuilt = 0;

// Digits and signs give 0, so "2-D-2" is filed and searched under A. Building and searching must
// both use this rule, or such names would not be found.
int32_t LetterOf(const char* name)
{
    const uint8_t c = ToUpperChar(uint8_t(name[0]));
    return c >= 'A' && c <= 'Z' ? c - 'A' : 0;
}

bool SameIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (ToUpperChar(uint8_t(*a)) != ToUpperChar(uint8_t(*b)))
            return false;
    }
    // At least one text has ended here, so the two characters are equal only if both have, and
    // "Coal" does not match "Coal Mine".
    return *a == *b;
}

} // namespace

void BuildNameIndex()
{
    NameEntry all[kNameTableSize];
    int32_t n = 0;
    for (int32_t i = 0; i < int32_t(std::size(kDataNames)); ++i)
        all[n++] = {kDataNames[i], kFirstNameText + i};
    for (int32_t i = 0; i < kScenarioMapTitleCount; ++i)
        all[n++] = {kScenarioMapTitles[i], kFirstScenarioMapTitle + i};
    all[n++] = {kHeartland, kHeartlandText};

    // A stable sort keeps the list order inside a letter, so of two equal names the one listed
    // first is found.
    std::stable_sort(all, all + n, [](const NameEntry& a, const NameEntry& b) {
        return LetterOf(a.name) < LetterOf(b.name);
    });
    for (NameLetterRange& range : gLetterIndex)
        range = {-1, -2};
    for (int32_t i = 0; i < n; ++i) {
        gNameTable[i] = all[i];
        NameLetterRange& range = gLetterIndex[LetterOf(all[i].name)];
        if (range.first < 0)
            range.first = i;
        range.last = i;
    }
    gIndexBuilt = 1;
}

NameLetterRange GetNameLetterRange(int32_t letter)
{
    if (!gIndexBuilt)
        BuildNameIndex();
    return letter >= 0 && letter < 26 ? gLetterIndex[letter] : NameLetterRange{-1, -2};
}

int32_t FindNameText(const char* name)
{
    if (!name || !*name)
        return 0;
    const NameLetterRange range = GetNameLetterRange(LetterOf(name));
    // The name is not empty here, so name[1] is at worst its terminator. Comparing the second
    // character first spares a full comparison for names that differ there.
    const uint8_t second = ToUpperChar(uint8_t(name[1]));
    // An absent letter's first of -1 fails the test at once.
    for (int32_t i = range.first; i >= 0 && i <= range.last; ++i) {
        const NameEntry& e = gNameTable[i];
        if (ToUpperChar(uint8_t(e.name[1])) == second && SameIgnoringCase(e.name, name))
            return e.text;
    }
    return 0;
}

// The result may be the argument itself, so it lives no longer than that text does. A null name
// gives the empty text.
const char* TranslateName(const char* name)
{
    if (!name)
        return "";
    const int32_t text = FindNameText(name);
    if (text && HasText(text))
        return GetText(text);
    return name;
}
