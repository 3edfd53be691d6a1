/*
 * Holds the constant rows that give building classes their city limits and sounds, and turns a
 * class name into the number of its sound row. Names are the only link between a class and these
 * rows, so renaming a class or a row breaks the match without any error. Limits match by prefix,
 * so one "Port" row covers "Port00" to "Port11"; sounds match by whole name, and the lookup
 * shortens port and warehouse names first. The row counts are fixed in the header and must change
 * with the tables: too many rows do not compile, while too few leave zeroed rows with null names
 * at the end.
 */
#include "Economy/BuildingClassTables.h"

#include "Economy/TypeFiles.h"
#include "Engine/Core/TextHelpers.h"

// The last row whose prefix begins a class name sets that class's limit.
const CityLimitRow CityLimitTable[kCityLimitRowCount] = {
    {"AluminumMill", 2},     {"AutoPlant", 2},        {"Steel Mill", 2}, {"Nuclear Power Plant", 2},
    {"Port", 2},             {"Warehouse", 2},        {"Toy Factory", 2}, {"Plastics Factory", 2},
    {"Recycling Plant", 2},  {"Church", 2},           {"Cinema", 3},     {"Stadium", 2},
    {"Schoolhouse", 2},      {"Museum", 2},           {"RadioStation", 2},
};

// Class name, sound key, ambient loop, its range factor and volume, random sounds, their volume,
// range factor and chance.
const BuildingSoundRow BuildingSoundTable[kBuildingSoundRowCount] = {
    {"AluminumMill", "aluminum_mill", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"AutoPlant", "auto_plant", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Bakery", "bakery", 1, 1.0f, 1.0f, 1, 1.0f, 1.0f, 1.0f},
    {"Barracks", "barracks", 1, 0.7f, 1.0f, 1, 0.9f, 1.1f, 0.4f},
    {"Bauxite Mine", "bauxite_mine", 1, 1.0f, 1.0f, 1, 1.0f, 1.0f, 1.0f},
    {"Brewery", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Chemical Plant", "chemical_plant", 1, 1.0f, 1.0f, 1, 1.0f, 1.0f, 1.0f},
    {"Church", "church", 0, 1.0f, 1.0f, 1, 1.0f, 1.6f, 0.3f},
    {"Cinema", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Coal Mine", "coal_mine", 1, 0.85f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Commercial", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"CustomsHouse", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"DairyProcessor", "dairy_processor", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"DepartmentStore", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Distillery", "distillery", 1, 0.8f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Dummy", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Electric Plant", "electric_power_plant", 1, 0.5f, 1.0f, 1, 0.7f, 1.0f, 1.0f},
    {"Farm Corn", "farm_corn", 0, 1.0f, 1.0f, 2, 1.0f, 1.0f, 1.0f},
    {"Farm Orchard", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Farm Rubber", "farm_rubber", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"FarmCattle", "farm_cattle", 1, 1.0f, 1.0f, 1, 1.0f, 1.0f, 1.0f},
    {"FarmCoffee", "farm_coffee", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"FarmCotton", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"FarmDairy", "farm_dairy", 1, 1.0f, 1.0f, 2, 1.0f, 1.0f, 1.0f},
    {"FarmGrain", "farm_grain", 0, 1.0f, 1.0f, 2, 1.0f, 1.0f, 1.0f},
    {"FarmRice", "farm_rice", 1, 1.0f, 1.0f, 1, 1.0f, 1.0f, 1.0f},
    {"FarmSheep", "farm_sheep", 1, 1.0f, 1.0f, 2, 1.0f, 1.0f, 1.0f},
    {"FarmSugar", "farm_sugar", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Fertilizer Factory", "fertilizer_factory", 1, 1.15f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Furniture Factory", "furniture_factory", 1, 1.0f, 1.0f, 1, 1.1f, 1.0f, 1.3f},
    {"Hotel", "hotel", 0, 1.0f, 1.0f, 1, 2.0f, 1.0f, 1.0f},
    {"House", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Iron Mine", "iron_mine", 1, 1.0f, 1.0f, 1, 1.0f, 1.0f, 1.0f},
    {"Large Station", "station", 1, 1.0f, 1.0f, 2, 1.0f, 1.0f, 0.6f},
    {"Logging Camp", "Logging_camp", 1, 1.0f, 1.0f, 2, 1.0f, 1.0f, 1.0f},
    {"Lumber Mill", "lumber_mill", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Maintenance Facility", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Meat Packing Plant", "meat_packing_plant", 1, 1.0f, 1.0f, 2, 1.0f, 1.0f, 1.0f},
    {"Medium Station", "station", 1, 0.88f, 0.9f, 2, 0.9f, 0.9f, 0.6f},
    {"Military Depot", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Munitions Factory", "munitions_factory", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Museum", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Nuclear Power Plant", "nuclear_power_plant", 1, 0.9f, 1.0f, 1, 1.8f, 1.0f, 1.6f},
    {"Oil Refinery", "oil_refinery", 1, 1.55f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Oil Well", "oil_well", 1, 0.95f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"PaperMill", "paper_mill", 1, 0.85f, 1.0f, 1, 1.0f, 1.0f, 1.0f},
    {"Plastics Factory", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Port", "port", 1, 1.7f, 1.0f, 1, 1.7f, 1.0f, 1.0f},
    {"PostOffice", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"RadioStation", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Recycling Plant", "recycling_plant", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Restaurant", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Retail", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Saloon", "saloon", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"SchoolHouse", "school_house", 1, 1.3f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Service Tower", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Small Station", "station", 1, 0.75f, 0.8f, 2, 0.8f, 0.8f, 0.6f},
    {"Stadium", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Steel Mill", "steel_mill", 1, 1.1f, 1.0f, 1, 1.1f, 1.0f, 1.0f},
    {"Textile Mill", "textile_mill", 1, 0.9f, 1.0f, 1, 1.5f, 1.0f, 1.0f},
    {"Tire Factory", "tire_factory", 1, 0.9f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Tool And Die", "tool_and_die", 1, 1.0f, 1.0f, 1, 1.0f, 1.0f, 0.3f},
    {"Toy Factory", "toy_factory", 1, 0.9f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Uranium Mine", "uranium_mine", 1, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
    {"Warehouse", "warehouse", 0, 1.0f, 1.0f, 1, 1.0f, 1.0f, 1.0f},
    {"Weapons Factory", "weapons_factory", 1, 0.55f, 1.0f, 1, 1.7f, 1.0f, 0.5f},
    {"Windmill", "", 0, 1.0f, 1.0f, 0, 1.0f, 1.0f, 1.0f},
};

// Gives a row number for BuildingSoundTable, so inserting or moving rows changes the results. A
// row being found does not mean that the class makes a sound: "Brewery" gives 5, a row with no
// ambient loop and no random sounds.
int32_t FindBuildingSoundRow(const char* className)
{
    // A missing name is answered like an unknown one, before the prefix tests read it.
    if (!className)
        return -1;
    const char* key = className;
    // Numbered clones have no rows of their own, so "Port07" is looked up as "port" and finds row
    // 47, and "Warehouse03" finds row 64. No other row begins with either word, so the shortening
    // hides none. All other classes need their whole name: "Farm Corn" finds row 17, but
    // "FarmCorn" without the space finds nothing.
    if (StartsWithIgnoringCase(className, "port"))
        key = "port";
    else if (StartsWithIgnoringCase(className, "warehouse"))
        key = "warehouse";
    // A plain scan from the top that does not depend on the alphabetical order of the rows. The
    // names are all different, so at most one row can match.
    for (int32_t row = 0; row < kBuildingSoundRowCount; ++row) {
        // Ignoring case matters here: the key is lower case for ports and warehouses while the
        // rows are capitalised, and "Schoolhouse", as the limit table spells it, still finds the
        // "SchoolHouse" row.
        if (CompareTextIgnoringCase(BuildingSoundTable[row].className, key) == 0)
            return row;
    }
    // The same value that BuildingClass::ReadFile puts in soundIndex before the lookup. It must be
    // tested before it is used as an index.
    return -1;
}
