// Locomotive types: the ".lco" reader and its two versions, the tables its values index, the links
// to the engine and tender types, the availability list, the closest locomotive and the value.
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Engine/Core/Misc.h"
#include "World/GameSession.h"

#include "Support/DebugLogCapture.h"
#include "Support/TypeFileWriter.h"
#include "Support/TypeFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The model name serves as file name and link key, while the display name gets " class" added so
// that a test can tell which of the two a lookup returned.
EngineTypeDef Engine(const std::string& model, int32_t kind, int32_t firstYear = 1830, int32_t lastYear = 2000,
                      float weight = 30)
{
    EngineTypeDef def;
    def.kind = kind;
    def.displayName = model + " class";
    def.modelName = model;
    def.fileBaseName = model;
    def.firstYear = firstYear;
    def.lastYear = lastYear;
    def.emptyWeight = weight;
    return def;
}

LocomotiveTypeDef Locomotive(const std::string& name, int32_t powerKind = 0)
{
    LocomotiveTypeDef def;
    def.name = name;
    def.powerKind = powerKind;
    return def;
}

// Engine types become .car files and locomotive types .lco files. A locomotive finds its engine by
// the shared name, so a test that wants a working locomotive lists both.
TypeFileList Files(const std::vector<EngineTypeDef>& engines, const std::vector<LocomotiveTypeDef>& locomotives)
{
    TypeFileList files;
    for (const EngineTypeDef& def : engines)
        files.push_back({EnginePath(def.modelName + ".car"), WriteEngineTypeFile(def)});
    for (const LocomotiveTypeDef& def : locomotives)
        files.push_back({EnginePath(def.name + ".lco"), WriteLocomotiveTypeFile(def)});
    return files;
}

// The lookup runs anew on each call, so checks of the available flag read the record as it stands
// after the latest update.
const LocomotiveType* Named(const char* name)
{
    return gptLocomotiveTypeDB->GetType(gptLocomotiveTypeDB->FindIdByName(name));
}

} // namespace

TEST(LocomotiveTypeFileTest, EachVersionReadsItsFields)
{
    // Both versions carry the same figures but differ in length, and only the 2005 pass gets the
    // two sounds back.
    for (int32_t version : {2004, 2005}) {
        TempFolder folder;
        LocomotiveTypeDef def = Locomotive("Rocket", 1);
        def.version = version;
        def.topSpeed = 95;
        def.weightFigure = 120;
        def.weightDivisor = 250;
        def.accelerationClass = 11;
        def.comfortClass = 3;
        def.reliabilityIndex = 6;
        def.baseValue = 70000;
        def.upkeep = 2499.995f;
        def.operatingCost = 2.25f;
        def.regionFlags[2] = 1;
        def.chugSound = 8;
        def.whistleSound = 9;
        const std::string bytes = WriteLocomotiveTypeFile(def);
        // The length is checked first, so a writer that ignored the version would fail here and
        // not later as a puzzling field value.
        EXPECT_EQ(bytes.size(), version == 2004 ? 145u : 91u);
        folder.Write("rocket.lco", bytes);
        // The record starts zeroed. The 2004 pass therefore expects sounds of 0 whether the reader
        // sets them or leaves them alone.
        LocomotiveType type = {};
        ASSERT_EQ(ReadLocomotiveTypeFile("rocket.lco", type), TypeFileResult::kRead) << version;
        EXPECT_STREQ(type.name, "Rocket");
        // The unary plus turns a field into a plain value, so the macro gets a temporary and no
        // reference to the field itself.
        EXPECT_FLOAT_EQ(+type.topSpeed, 95);
        EXPECT_FLOAT_EQ(+type.weightFigure, 120);
        EXPECT_FLOAT_EQ(+type.weightDivisor, 250);
        EXPECT_EQ(+type.accelerationClass, 11);
        EXPECT_EQ(+type.comfortClass, 3);
        EXPECT_EQ(+type.reliabilityIndex, 6);
        EXPECT_FLOAT_EQ(+type.baseValue, 70000);
        EXPECT_EQ(+type.powerKind, 1);
        // 2499.995 + 0.01 = 2500.005, whose integer part is 2500. Without the addition the figure
        // would be cut to 2499.
        EXPECT_EQ(+type.upkeepRating, 2500) << "the integer part of the figure + 0.01";
        EXPECT_FLOAT_EQ(+type.operatingCost, 2.25f);
        EXPECT_EQ(type.regionFlags[2], 1);
        EXPECT_EQ(+type.chugSound, version == 2004 ? 0 : 8);
        EXPECT_EQ(+type.whistleSound, version == 2004 ? 0 : 9);
    }
}

// Power kind, comfort and acceleration class refuse the whole file when out of range, with a
// reason in the log. A sound out of range does not: it becomes 0, the first entry, and not the
// nearest valid one.
TEST(LocomotiveTypeFileTest, ValuesThatIndexTablesAreCheckedSoundsClamped)
{
    // The accepted ranges are tested at both ends: the first row holds the highest valid value of
    // each field, and a chug of 9 or a whistle of 10 is one too many and reads as 0.
    struct Case {
        int32_t power, comfort, acceleration, chug, whistle;
        const char* refusal; // null: read
        int32_t chugRead, whistleRead;
    } cases[] = {
        {2, 3, 11, 8, 9, nullptr, 8, 9},
        {0, 0, 0, 9, 10, nullptr, 0, 0},
        {0, 0, 0, -1, -7, nullptr, 0, 0},
        {3, 0, 0, 0, 0, "power kind outside 0..2", 0, 0},
        {-1, 0, 0, 0, 0, "power kind outside 0..2", 0, 0},
        {0, 4, 0, 0, 0, "comfort class outside 0..3", 0, 0},
        {0, 0, 12, 0, 0, "acceleration class outside 0..11", 0, 0},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // A new capture for each case keeps the refusal text of an earlier case from satisfying a
        // later one.
        DebugLogCapture log;
        LocomotiveTypeDef def = Locomotive("Odd", c.power);
        def.comfortClass = c.comfort;
        def.accelerationClass = c.acceleration;
        def.chugSound = c.chug;
        def.whistleSound = c.whistle;
        folder.Write("odd.lco", WriteLocomotiveTypeFile(def));
        LocomotiveType type = {};
        const TypeFileResult result = ReadLocomotiveTypeFile("odd.lco", type);
        EXPECT_EQ(result == TypeFileResult::kRead, c.refusal == nullptr) << c.power << c.comfort << c.acceleration;
        if (c.refusal) {
            EXPECT_NE(log.Text().find(c.refusal), std::string::npos);
        } else {
            EXPECT_EQ(+type.chugSound, c.chugRead);
            EXPECT_EQ(+type.whistleSound, c.whistleRead);
        }
    }
    TempFolder folder;
    // 90 bytes is less than either version's length, 145 or 91, so the file is cut short whichever
    // version the writer used.
    folder.Write("short.lco", WriteLocomotiveTypeFile(Locomotive("Cut")).substr(0, 90));
    LocomotiveType type = {};
    EXPECT_EQ(ReadLocomotiveTypeFile("short.lco", type), TypeFileResult::kRefused);
    EXPECT_STREQ(GetChugSoundName(6), "chug_diesel_01.wav");
    EXPECT_STREQ(GetWhistleSoundName(0), "whistle_small_steam_01.wav");
    EXPECT_STREQ(GetWhistleSoundName(9), "whistle_electric_02.wav");
    // An index past the last whistle, 9, falls back to the name of entry 0.
    EXPECT_STREQ(GetWhistleSoundName(12), "whistle_small_steam_01.wav");
}

// A tender has to match the whole locomotive name and add exactly one letter. Each engine type has
// its own weight, so the sums below show which one was linked.
TEST(LocomotiveTypeDBTest, TheTenderIsTheLocomotivesNameAndOneLetterMore)
{
    LocomotiveTypeDef steamer = Locomotive("Steamer");
    steamer.weightFigure = 100;
    // StexmerT has the right length and last letter and stands before the real tender in the list,
    // so a match by length or by the first letters alone would take it.
    auto fixture = SessionWith(Files({Engine("Steamer", kEngineKindLocomotive, 1830, 2000, 40),
                                      Engine("StexmerT", kEngineKindTender, 1830, 2000, 99),
                                      Engine("SteamerT", kEngineKindTender, 1830, 2000, 15),
                                      Engine("Lonely", kEngineKindLocomotive)},
                                     {steamer, Locomotive("Lonely")}));
    const LocomotiveType* type = Named("Steamer");
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->tenderName, "SteamerT") << "a name that differs within the locomotive's is no tender";
    EXPECT_EQ(type->hasTender, 1);
    EXPECT_EQ(+type->tenderTypeId, gptEngineTypeDB->FindIdByModelName("SteamerT"));
    EXPECT_EQ(+type->engineTypeId, gptEngineTypeDB->FindIdByModelName("Steamer"));
    // Linking adds the tender's 15 and the engine's 40 to the figure of 100 from the file, which
    // makes 155; engineTenderWeight keeps the 55 on its own.
    EXPECT_FLOAT_EQ(+type->weightFigure, 100 + 15 + 40);
    EXPECT_FLOAT_EQ(+type->engineTenderWeight, 15 + 40);
    EXPECT_EQ(gptEngineTypeDB->GetType(type->engineTypeId)->locomotiveTypeId, +type->id);
    // The link back to the locomotive is set on the engine type only, so code that starts from a
    // tender type cannot find the locomotive through this field.
    EXPECT_EQ(gptEngineTypeDB->GetType(type->tenderTypeId)->locomotiveTypeId, 0) << "tenders keep 0";
    // The search ignores case and accepts either name of the pair.
    EXPECT_EQ(gptLocomotiveTypeDB->FindIdByName("steamert"), +type->id) << "found by its tender's name";
    EXPECT_EQ(Named("Lonely")->hasTender, 0);
    // Both getters return the engine type's display name; the plain model name would be "Steamer".
    EXPECT_STREQ(type->GetModelName(), "Steamer class");
    EXPECT_STREQ(type->GetDisplayName(), "Steamer class");
}

namespace {

// The hook is a bare function pointer without room for context, so the message has to be kept in a
// global.
std::string gFatalMessage;

void KeepFatalMessage(const char* message)
{
    // Assigning a null pointer to a std::string is undefined, so null is stored as an empty text.
    gFatalMessage = message ? message : "";
}

} // namespace

// With the hook in place AddType comes back to its caller. It has to return 0 and leave the table
// empty, so no half-linked type stays behind.
TEST(LocomotiveTypeDBTest, AMissingEngineOrTenderEndsTheProgram)
{
    auto fixture = SessionWith(Files({Engine("Steamer", kEngineKindLocomotive)}, {}), {}, false,
                               {{437, "engine %1/%2"}, {438, "tender %1 of %2"}});
    // The hook goes in after the session is built, so an error during the setup is not caught by
    // it.
    gpfnFatalErrorHook = KeepFatalMessage;
    LocomotiveType ghost = {};
    std::strcpy(ghost.name, "Ghost");
    EXPECT_EQ(gptLocomotiveTypeDB->AddType(ghost, gptEngineTypeDB), 0);
    EXPECT_EQ(gFatalMessage, "engine Ghost/Ghost");
    // This engine exists, so the check gets past it and only the named tender can be missing.
    LocomotiveType steamer = {};
    std::strcpy(steamer.name, "Steamer");
    std::strcpy(steamer.tenderName, "SteamerX");
    EXPECT_EQ(gptLocomotiveTypeDB->AddType(steamer, gptEngineTypeDB), 0);
    EXPECT_EQ(gFatalMessage, "tender SteamerX of Steamer");
    EXPECT_EQ(gptLocomotiveTypeDB->Count(), 0);
    // The hook is global. Left in place, it would swallow fatal errors raised by the tests that
    // follow.
    gpfnFatalErrorHook = nullptr;
}

// A type that carries region flags needs at least one of them set in the session as well. The list
// is keyed by the display name, here "Western class", and the type's available flag follows it.
TEST(LocomotiveAvailabilityTest, RegionFlagsEnterTheListOnlyWhereTheSessionHasThem)
{
    LocomotiveTypeDef western = Locomotive("Western");
    western.regionFlags[1] = 1;
    auto fixture = SessionWith(Files({Engine("Western", kEngineKindLocomotive)}, {western}));
    GameSession& session = fixture->Session();
    // The session marks every model at creation; start again from an empty list.
    session.ResetDefaults(0);
    gptLocomotiveTypeDB->UpdateAvailability();
    EXPECT_EQ(session.GetLocomotiveAvailability("Western class"), 0) << "no session region: nothing added";
    EXPECT_EQ(Named("Western")->available, 0);
    session.block.regionFlags[0] = 1;
    gptLocomotiveTypeDB->UpdateAvailability();
    EXPECT_EQ(Named("Western")->available, 0) << "another region";
    session.block.regionFlags[1] = 1;
    gptLocomotiveTypeDB->UpdateAvailability();
    EXPECT_EQ(session.GetLocomotiveAvailability("Western class"), 1);
    EXPECT_EQ(Named("Western")->available, 1);
    // The list drives the flag, also when set from outside.
    session.block.regionFlags[1] = 0;
    // The region is switched off first so that it cannot put the model back. Setting the entry, in
    // any mix of case, changes the type's flag without a call to UpdateAvailability.
    session.SetLocomotiveAvailability("western CLASS", 0);
    EXPECT_EQ(Named("Western")->available, 0);
}

// The lowest score wins: the years between the first year and now, plus 50 for a retired type, 500
// for one not yet built and 2000 for one that is unavailable.
TEST(LocomotiveChoiceTest, TheClosestAvailableLocomotiveOfTheYear)
{
    // Volt has the first year closest to 1871, a distance of 1 against Mid's 6, so it would win
    // the first case if power kind 2 were not left out.
    auto fixture = SessionWith(Files({Engine("Old", kEngineKindLocomotive, 1830, 1860),
                                      Engine("Mid", kEngineKindLocomotive, 1865, 1950),
                                      Engine("New", kEngineKindLocomotive, 1890, 1990),
                                      Engine("Volt", kEngineKindLocomotive, 1870, 2000)},
                                     {Locomotive("Old"), Locomotive("Mid"), Locomotive("New"), Locomotive("Volt", 2)}));
    GameSession& session = fixture->Session();
    struct Case {
        int32_t year;
        const char* best;
    } cases[] = {
        {1871, "Mid"}, // 6, against Old's 41 + 50 (retired) + 2000 (unavailable) and New's 19 + 500 + 2000
        {1850, "Old"}, // 20, against Mid's 15 + 500 + 2000; the electric one never counts
        {1950, "New"}, // 60, against Mid's 85
    };
    for (const Case& c : cases) {
        // Only the clock changes between the cases, so the choice has to follow the date without
        // an explicit update of the availability.
        session.SetClock(GetGameMinutes(c.year, 7, 1, 0, 0));
        EXPECT_EQ(gptLocomotiveTypeDB->FindClosestAvailable(), gptLocomotiveTypeDB->FindIdByName(c.best)) << c.year;
    }
}

TEST(LocomotiveChoiceTest, WithOnlyElectricTypesTheFirstTypeIfThereIsOne)
{
    {
        // The inner block ends this session before the next one starts, since both are reached
        // through the same global table pointers.
        auto fixture = SessionWith(Files({Engine("Volt", kEngineKindLocomotive)}, {Locomotive("Volt", 2)}));
        EXPECT_EQ(gptLocomotiveTypeDB->FindClosestAvailable(), 1) << "type 1 exists";
    }
    auto fixture = SessionWith({});
    EXPECT_EQ(gptLocomotiveTypeDB->FindClosestAvailable(), 0) << "no type at all names none";
}

// Modifiers are percentages and each multiplies the value in turn: 1000 * 1.1 * 0.5 * 2 = 1100.
// Adding them up to 60 % would give 1600.
TEST(LocomotiveValueTest, TheValueFollowsTheModifiersOfPowerKindAndId)
{
    LocomotiveTypeDef diesel = Locomotive("Diesel", 1);
    diesel.baseValue = 1000;
    auto fixture = SessionWith(Files({Engine("Diesel", kEngineKindLocomotive)}, {diesel}));
    GameSession& session = fixture->Session();
    const LocomotiveType* type = Named("Diesel");
    EXPECT_FLOAT_EQ(type->GetModifiedValue(0, 0), 1000);
    session.block.modifiers[69] = 10;
    session.block.modifiers[71] = -50;
    // The slot for a single type is 352 plus its id, so it moves with the order in which types are
    // loaded.
    session.block.modifiers[352 + type->id] = 100;
    EXPECT_FLOAT_EQ(type->GetModifiedValue(0, 0), 1000 * 1.1f * 0.5f * 2.0f);
}
