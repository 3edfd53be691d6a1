// Cargo types: the ".cty" reader, the ids by sorted file names, price bands, special cargos,
// categories, availability and usage, and the saved cargo block.
#include "Economy/BuildingClassDB.h"
#include "Economy/CargoTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

#include "Support/DebugLogCapture.h"
#include "Support/TypeFileWriter.h"
#include "Support/TypeFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Files = TypeFileList;

// Sets just the name, price and version; every other field keeps the default from CargoTypeDef, so
// the tests using this helper don't depend on decay, years or pictures.
std::string CargoFile(const std::string& name, float price = 10000, int32_t version = 1002)
{
    CargoTypeDef def;
    def.version = version;
    def.name = name;
    def.basePrice = price;
    return WriteCargoTypeFile(def);
}

// An id without a type gives an empty string, so a wrong id shows up as a failed comparison and
// not as a null pointer being read.
std::string Name(int32_t id)
{
    const CargoType* type = gpdCargoTypeDB->GetType(id);
    return type ? type->name : "";
}

} // namespace

TEST(CargoTypeFileTest, EachVersionReadsItsFields)
{
    // The four bytes between sizes 58 and 62 are the load cell, which begins with version 1001.
    // The load part has its byte in all three layouts, but its value counts from 1002 on.
    struct Case {
        int32_t version;
        size_t size;
        uint8_t loadPart;   // as read
        int32_t loadCell;
    } cases[] = {
        {1000, 58, 0, 0},   // no cell; the load part means nothing yet
        {1001, 62, 0, 9},   // the cell; the load part still forced to 0
        {1002, 62, 5, 9},   // both
    };
    for (const Case& c : cases) {
        TempFolder folder;
        CargoTypeDef def;
        def.version = c.version;
        def.name = "Coal";
        def.basePrice = 20000;
        def.decayRate = 0.672f;
        // Load part, cell and year are all nonzero, so a field that was skipped or forced to 0
        // can't be mistaken for one that was read.
        def.loadPart = 5;
        def.firstYear = 1830;
        def.carKey = "hopper";
        def.loadCell = 9;
        const std::string bytes = WriteCargoTypeFile(def);
        ASSERT_EQ(bytes.size(), c.size) << c.version;
        // A 1000 file with bytes past offset 58 still reads none of them.
        folder.Write("coal.cty", bytes + std::string("\x07\0\0\0", 4));
        CargoType type = {};
        ASSERT_EQ(ReadCargoTypeFile("coal.cty", type), TypeFileResult::kRead) << c.version;
        // The unary plus makes a plain value of the field, so the assertion binds its reference to
        // that copy and not to the struct member.
        EXPECT_EQ(+type.version, c.version);
        EXPECT_STREQ(type.name, "Coal");
        EXPECT_FLOAT_EQ(+type.basePrice, 20000);
        EXPECT_EQ(+type.loadPart, c.loadPart) << c.version;
        // The extra bytes start with 7. A reader that took a cell from a version 1000 file would
        // give 7 here instead of 0.
        EXPECT_EQ(+type.loadCell, c.loadCell) << c.version;
        EXPECT_EQ(+type.firstYear, 1830);
        EXPECT_STREQ(type.carKey, "HOPPER") << "upper-cased on reading";
        // Retention is one minus the decay rate over 336: 0.672 / 336 is 0.002, so 0.998 remains.
        EXPECT_FLOAT_EQ(+type.dailyRetention, 1.0f - 0.672f / 336.0f);
    }
}

TEST(CargoTypeFileTest, AShortFileKeepsItsMissingFieldsZero)
{
    TempFolder folder;
    CargoTypeDef def;
    def.name = "Grain";
    def.basePrice = 1234;
    def.firstYear = 1850;
    def.carKey = "BOX";
    def.loadCell = 3;
    // A full file of this version has 62 bytes; 30 end inside the decay rate. Year, car key and
    // cell were all given nonzero values above, so zeros after the read show that they lay beyond
    // the cut. The decay rate itself is half present and isn't asserted.
    folder.Write("grain.cty", WriteCargoTypeFile(def).substr(0, 30)); // up to part of the decay rate
    CargoType type = {};
    // Running out of bytes still counts as kRead: a short file is accepted, not refused.
    ASSERT_EQ(ReadCargoTypeFile("grain.cty", type), TypeFileResult::kRead);
    EXPECT_STREQ(type.name, "Grain");
    EXPECT_FLOAT_EQ(+type.basePrice, 1234);
    EXPECT_EQ(+type.firstYear, 0);
    EXPECT_STREQ(type.carKey, "");
    EXPECT_EQ(+type.loadCell, 0);
}

TEST(CargoTypeFileTest, UnterminatedTextFieldsEndInsideTheirField)
{
    TempFolder folder;
    CargoTypeDef def;
    // Twenty letters fill the name field and leave no room for a terminator. The reader gives up
    // the last one for it, so 19 remain; the car key likewise goes from 21 to 20.
    def.name = std::string(20, 'N');
    def.carKey = std::string(21, 'k');
    folder.Write("long.cty", WriteCargoTypeFile(def));
    CargoType type = {};
    ASSERT_EQ(ReadCargoTypeFile("long.cty", type), TypeFileResult::kRead);
    EXPECT_EQ(std::string(type.name), std::string(19, 'N'));
    EXPECT_EQ(std::string(type.carKey), std::string(20, 'K'));
}

TEST(CargoTypeFileTest, PictureIndexesOutsideTheirTablesAreRefusedWithAMessage)
{
    // The highest accepted values are 32 for the load part and 64 for the cell, and the first case
    // uses both at once. Each refused case has one bad index beside a good one, so it shows which
    // limit was hit: 33 and 255 are too high for the part, 65 and -1 fall outside the cells.
    struct Case {
        uint8_t loadPart;
        int32_t loadCell;
        bool read;
    } cases[] = {{32, 64, true}, {33, 0, false}, {0, 65, false}, {0, -1, false}, {255, 1, false}};
    for (const Case& c : cases) {
        TempFolder folder;
        // A new capture for each case keeps the message of one refused file from satisfying the
        // check of the next.
        DebugLogCapture log;
        CargoTypeDef def;
        def.name = "Odd";
        def.loadPart = c.loadPart;
        def.loadCell = c.loadCell;
        folder.Write("odd.cty", WriteCargoTypeFile(def));
        CargoType type = {};
        EXPECT_EQ(ReadCargoTypeFile("odd.cty", type) == TypeFileResult::kRead, c.read)
            << int(c.loadPart) << " " << c.loadCell;
        // Compared with !c.read so that it tests both ways: a refusal must be logged, and an
        // accepted file must not log one.
        EXPECT_EQ(log.Text().find("Type file refused: odd.cty") != std::string::npos, !c.read);
    }
}

TEST(CargoTypeDBTest, IdsFollowTheNamesSortedIgnoringCaseWithTiesByBytes)
{
    // The files are listed out of order on purpose. Sorting gives A.cty, a.CTY, b.cty, c.cty, and
    // the ids count up from 1 in that order. The cargo names inside play no part: "Small ay" comes
    // before "Bee" because of its file name.
    auto fixture = SessionWith({
        {CargoPath("b.cty"), CargoFile("Bee")},
        {CargoPath("c.cty"), CargoFile("Sea")},
        {CargoPath("A.cty"), CargoFile("Ay")},
        {CargoPath("a.CTY"), CargoFile("Small ay")}, // differs only in case: after "A" by its bytes
        {CargoPath("notes.txt"), "not a cargo"},
    });
    // Four, not five: the text file is passed over, while the upper-case extension is accepted.
    // This has to be an ASSERT because the loop below uses the pointers for ids 1 to 4 unchecked.
    ASSERT_EQ(gpdCargoTypeDB->Count(), 4);
    EXPECT_EQ(Name(1), "Ay");
    EXPECT_EQ(Name(2), "Small ay");
    EXPECT_EQ(Name(3), "Bee");
    EXPECT_EQ(Name(4), "Sea");
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(+gpdCargoTypeDB->GetType(id)->id, id);
    // Lookup by name ignores case. Ids start at 1, which leaves 0 free to mean that no type has
    // the name.
    EXPECT_EQ(gpdCargoTypeDB->FindIdByName("sEA"), 4);
    EXPECT_EQ(gpdCargoTypeDB->FindIdByName("Nothing"), 0);
}

TEST(CargoTypeDBTest, OnlyFiftyTwoCargoTypesExist)
{
    Files files;
    // One file more than the limit. The two-digit numbers make the sorted order equal the counting
    // order, so file n gets id n + 1: C51 is the last one kept, with id 52, and C52 is dropped.
    for (int32_t n = 0; n < 53; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "C%02d", n);
        files.push_back({CargoPath(std::string(name) + ".cty"), CargoFile(name)});
    }
    auto fixture = SessionWith(files);
    EXPECT_EQ(gpdCargoTypeDB->Count(), 52);
    EXPECT_EQ(gpdCargoTypeDB->FindIdByName("C51"), 52);
    EXPECT_EQ(gpdCargoTypeDB->FindIdByName("C52"), 0);
}

TEST(CargoTypeDBTest, PriceBandsAndDerivedRates)
{
    // The lower edge of a band belongs to it: 190000 gives 1.6 and 0.5, while 189999 already falls
    // to 1.8 and 0.4. In the same way 50000 gives 2.0 and 0.2, and 49999.99 gives 2.2 and 0.1.
    // Cheaper cargos get the wider spread.
    struct Case {
        float price;
        float highest;
        float lowest;
    } cases[] = {{190000, 1.6f, 0.5f}, {189999, 1.8f, 0.4f}, {125000, 1.8f, 0.4f}, {50000, 2.0f, 0.2f},
                 {49999.99f, 2.2f, 0.1f}, {0, 2.2f, 0.1f}};
    Files files;
    for (size_t i = 0; i < std::size(cases); ++i)
        files.push_back({CargoPath("p" + std::to_string(i) + ".cty"), CargoFile("P" + std::to_string(i), cases[i].price)});
    auto fixture = SessionWith(files);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CargoType* type = gpdCargoTypeDB->GetType(gpdCargoTypeDB->FindIdByName(("P" + std::to_string(i)).c_str()));
        ASSERT_NE(type, nullptr);
        EXPECT_FLOAT_EQ(+type->highestPriceFactor, cases[i].highest) << cases[i].price;
        EXPECT_FLOAT_EQ(+type->lowestPriceFactor, cases[i].lowest) << cases[i].price;
        // The turnover factor is the same for all prices: half of 1.2400794, plus 1, or about
        // 1.62.
        EXPECT_FLOAT_EQ(+type->turnoverFactor, 1.0f + 0.5f * 0.00012400794f * 10000.0f);
    }
}

TEST(CargoTypeDBTest, SpecialCargosByNameIgnoringCase)
{
    auto fixture = SessionWith({
        {CargoPath("1.cty"), CargoFile("Coal")},
        {CargoPath("2.cty"), CargoFile("MAIL")},
        {CargoPath("3.cty"), CargoFile("passengers")},
    });
    EXPECT_EQ(gpdCargoTypeDB->GetMailId(), 2);
    EXPECT_EQ(gpdCargoTypeDB->GetMailId16(), 2);
    EXPECT_EQ(gpdCargoTypeDB->GetPassengerId(), 3);
    // The two getters report an absent type differently: -1 from the wide one, 0 from the 16-bit
    // one. A caller has to test for the value that belongs to the getter it uses.
    EXPECT_EQ(gpdCargoTypeDB->GetTroopId(), -1) << "no Troops type";
    EXPECT_EQ(gpdCargoTypeDB->GetTroopId16(), 0);
    EXPECT_EQ(gpdCargoTypeDB->GetSpecialKind(1), kNotSpecial);
    EXPECT_EQ(gpdCargoTypeDB->GetSpecialKind(2), kSpecialMail);
    EXPECT_EQ(gpdCargoTypeDB->GetSpecialKind(3), kSpecialPassengers);
    const CargoType* mail = gpdCargoTypeDB->GetType(2);
    EXPECT_TRUE(mail->mail && mail->special && !mail->passenger);

    // Categories: 901 freight never matches passengers, 902 never coal, 900 both.
    const CargoType* coal = gpdCargoTypeDB->GetType(1);
    const CargoType* passengers = gpdCargoTypeDB->GetType(3);
    // A category can also be a plain type id, which matches that one type: 1 is coal's own id, 3
    // is that of passengers.
    EXPECT_TRUE(coal->IsInCategory(1));
    EXPECT_FALSE(coal->IsInCategory(3));
    EXPECT_TRUE(coal->IsInCategory(kCargoCategoryFreight));
    EXPECT_FALSE(coal->IsInCategory(kCargoCategorySpecial));
    EXPECT_FALSE(passengers->IsInCategory(kCargoCategoryFreight));
    EXPECT_TRUE(passengers->IsInCategory(kCargoCategorySpecial));
    EXPECT_TRUE(coal->IsInCategory(kCargoCategoryAll));
    EXPECT_TRUE(passengers->IsInCategory(kCargoCategoryAll));
}

namespace {

// One recipe with just its output set. Coal Mine and Recycling Plant both come from here and
// differ in their names and outputs alone, so the different treatment of the plant below can't
// come from its category or the shape of its recipe.
BuildingClassDef IndustryMaking(const std::string& name, const std::string& output)
{
    BuildingClassDef def;
    def.name = name;
    def.category = 2;
    RecipeDef recipe;
    recipe.output = output;
    def.recipes = {recipe};
    return def;
}

} // namespace

TEST(CargoUsageTest, InUseAreTheSpecialCargosAndWhatAvailableIndustriesMake)
{
    BuildingClassDef barracks;
    barracks.name = "Barracks";
    barracks.category = 2;
    BuildingClassDef recycling = IndustryMaking("Recycling Plant", "Steel");
    auto fixture = SessionWith({
        {CargoPath("1.cty"), CargoFile("Passengers")},
        {CargoPath("2.cty"), CargoFile("Mail")},
        {CargoPath("3.cty"), CargoFile("Troops")},
        {CargoPath("4.cty"), CargoFile("Coal")},
        {CargoPath("5.cty"), CargoFile("Steel")},
        {CargoPath("6.cty"), CargoFile("Waste")},
        {BuildingPath("mine.bca"), WriteBuildingClassFile(IndustryMaking("Coal Mine", "Coal"))},
        {BuildingPath("barracks.bca"), WriteBuildingClassFile(barracks)},
        {BuildingPath("recycling.bca"), WriteBuildingClassFile(recycling)},
    });
    // Looks the type up again on each call and uses the pointer unchecked, so the name must be one
    // of the six loaded above.
    auto inUse = [](const char* name) { return +gpdCargoTypeDB->GetType(gpdCargoTypeDB->FindIdByName(name))->inUse; };
    // No industry is available before the scenario names it.
    EXPECT_EQ(inUse("Passengers"), 1);
    EXPECT_EQ(inUse("Mail"), 1);
    EXPECT_EQ(inUse("Troops"), 0);
    EXPECT_EQ(inUse("Coal"), 0);

    // No usage update is called by hand here: setting the availability must itself bring the inUse
    // flags up to date.
    gptGameSession->SetBuildingAvailability("Coal Mine", 1);
    EXPECT_EQ(inUse("Coal"), 1);
    EXPECT_EQ(inUse("Troops"), 0) << "troops need barracks";
    gptGameSession->SetBuildingAvailability("Barracks", 1);
    EXPECT_EQ(inUse("Troops"), 1);
    gptGameSession->SetBuildingAvailability("Recycling Plant", 1);
    EXPECT_EQ(inUse("Waste"), 1) << "a recycling plant makes the waste";
    EXPECT_EQ(inUse("Steel"), 0) << "and not its recipes' outputs";
    // Passengers, Mail, Coal, Troops and Waste; Steel is the sixth type and still unused.
    EXPECT_EQ(gpdCargoTypeDB->GetInUseCount(), 5);

    fixture->SetOption(GameOption::kAllCargo, 1);
    // After the option is changed, the test asks for the recount itself.
    gpdCargoTypeDB->UpdateCargoUsage(gptBuildingClassDB);
    EXPECT_EQ(inUse("Steel"), 1) << "the all-cargo option";
}

TEST(CargoAvailabilityTest, AvailableWhenInUseAndItsFirstYearHasCome)
{
    // Mail is a special cargo and in use without any industry, so the year alone decides whether
    // it is available.
    CargoTypeDef late;
    late.name = "Mail";
    late.firstYear = 1875;
    auto fixture = SessionWith({{CargoPath("mail.cty"), WriteCargoTypeFile(late)}});
    GameSession& session = fixture->Session();
    const CargoType* mail = gpdCargoTypeDB->GetType(1);
    ASSERT_EQ(+session.GetDate().year, 1871);
    EXPECT_FALSE(mail->IsAvailable());
    EXPECT_EQ(gpdCargoTypeDB->IsIdAvailable(1), 0);
    EXPECT_EQ(gpdCargoTypeDB->IsIdInUse(1), 1);

    session.SetClock(GetGameMinutes(1875, 1, 1, 0, 0));
    EXPECT_TRUE(mail->IsAvailable());
    // IsAvailable is asked straight after the clock moves, but the answers by id and the count are
    // read after this refresh.
    gpdCargoTypeDB->RefreshAvailability();
    EXPECT_EQ(gpdCargoTypeDB->IsIdAvailable(1), 1);
    EXPECT_EQ(gpdCargoTypeDB->GetAvailableCount(), 1);
    EXPECT_EQ(gpdCargoTypeDB->IsIdAvailable(0), 0) << "slot 0 stays empty";

    // While the years before the start are simulated, the start year counts.
    session.block.startDate = GameDate::Make(1874, 1, 1, 0, 0);
    session.preStart = 1;
    // The clock still says 1875, but the start year 1874 is the one compared, and it lies before
    // 1875.
    EXPECT_FALSE(mail->IsAvailable());
    session.preStart = 0;
}

TEST(CargoBlockTest, TheSavedBlockRoundTripsBetweenItsTags)
{
    auto fixture = SessionWith({
        {CargoPath("1.cty"), CargoFile("Passengers")},
        {CargoPath("2.cty"), CargoFile("Coal", 60000)},
    });
    CargoType* coal = gpdCargoTypeDB->GetType(2);
    // Waiting goes 12.5 - 2.5 - 1.0 = 9.0. The weighted production is 12.5 * 3.0 = 37.5, and
    // neither consumption nor decay lowers it.
    coal->AddProduced(12.5f, 3.0f);
    coal->RemoveConsumed(2.5f);
    coal->RemoveDecayed(1.0f);
    EXPECT_FLOAT_EQ(+coal->waiting, 9.0f);
    EXPECT_FLOAT_EQ(+coal->valueWeightedProduction, 37.5f);

    const int32_t out = OpenStream("cargo.sav", kStreamWriteMemory, 4096, 1);
    ASSERT_GE(out, 0);
    gpdCargoTypeDB->Save(out);
    // The stream is closed before the file is read back from the folder.
    ASSERT_EQ(CloseStream(out), 1);
    const std::string saved = fixture->Folder().Read("cargo.sav");
    int32_t tag = 0;
    std::memcpy(&tag, saved.data(), 4);
    EXPECT_EQ(tag, 27001);
    std::memcpy(&tag, saved.data() + saved.size() - 4, 4);
    EXPECT_EQ(tag, 27002);

    // Resets the amounts first, so the 9.0 and 1.0 found after loading can come from nowhere but
    // the saved block. The types are fetched again by id from here on instead of through the
    // earlier pointer.
    gpdCargoTypeDB->Reload();
    EXPECT_FLOAT_EQ(+gpdCargoTypeDB->GetType(2)->waiting, 0.0f) << "fresh from the files";
    const int32_t in = OpenStream("cargo.sav", kStreamReadMemory, 0, 1);
    // Load returns the number of bytes it took, which must be the whole block with both tags.
    EXPECT_EQ(gpdCargoTypeDB->Load(in), int32_t(saved.size()));
    CloseStream(in);
    EXPECT_FLOAT_EQ(+gpdCargoTypeDB->GetType(2)->waiting, 9.0f);
    EXPECT_FLOAT_EQ(+gpdCargoTypeDB->GetType(2)->lost, 1.0f);
    EXPECT_EQ(gpdCargoTypeDB->GetPassengerId(), 1);

    // Saved again, the block is the same bytes.
    const int32_t again = OpenStream("again.sav", kStreamWriteMemory, 4096, 1);
    // Comparing all the bytes also covers fields that no assertion above names.
    gpdCargoTypeDB->Save(again);
    CloseStream(again);
    EXPECT_EQ(fixture->Folder().Read("again.sav"), saved);
}

TEST(CargoBlockTest, ADamagedBlockLeavesNoCargoTypes)
{
    auto fixture = SessionWith({{CargoPath("1.cty"), CargoFile("Coal")}});
    const int32_t out = OpenStream("cargo.sav", kStreamWriteMemory, 4096, 1);
    gpdCargoTypeDB->Save(out);
    CloseStream(out);
    const std::string saved = fixture->Folder().Read("cargo.sav");
    // Cuts off the closing tag and 26 bytes before it.
    fixture->Folder().Write("short.sav", saved.substr(0, saved.size() - 30));
    const int32_t in = OpenStream("short.sav", kStreamReadMemory, 0, 1);
    EXPECT_EQ(gpdCargoTypeDB->Load(in), -1);
    CloseStream(in);
    // Coal was loaded before the attempt, so a failed load doesn't fall back to the earlier types;
    // the database is left empty.
    EXPECT_EQ(gpdCargoTypeDB->Count(), 0);
}
