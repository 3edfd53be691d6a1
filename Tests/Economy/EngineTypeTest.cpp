// Engine types: the ".car" and ".cgo" readers, the length from the length model, the shows-loads
// flag, the availability by year, month, modifiers and region, and the new-locomotive news.
#include "Economy/CargoTypeDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"

#include "Support/DebugLogCapture.h"
#include "Support/TypeFileWriter.h"
#include "Support/TypeFolder.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One name feeds the display, model, skin and base names, so a test can tell them apart by their
// endings. The base name is separate because it decides which ".cgo" companion is read and whether
// loads are shown. A car's empty weight is 20 unless a test changes it.
EngineTypeDef Car(const std::string& model, int32_t kind = kEngineKindCargoCar, const std::string& base = "")
{
    EngineTypeDef def;
    def.kind = kind;
    def.displayName = model + " display";
    def.modelName = model;
    def.skinName = model + "Skin";
    def.fileBaseName = base.empty() ? model : base;
    def.imageBagName = "2DRailVehicles.imb";
    def.emptyWeight = 20;
    return def;
}

// The name is the link to the engine: a test gives it the engine's model name, and the session
// then fills in the engine's locomotiveTypeId.
LocomotiveTypeDef Locomotive(const std::string& name)
{
    LocomotiveTypeDef def;
    def.name = name;
    return def;
}

// Takes the list by value and returns it one file longer, so calls can be nested to build a folder
// in one expression. The type of the definition picks the overload and with it the file writer.
TypeFileList With(TypeFileList files, const std::string& file, const EngineTypeDef& def)
{
    files.push_back({EnginePath(file), WriteEngineTypeFile(def)});
    return files;
}

TypeFileList With(TypeFileList files, const std::string& file, const LocomotiveTypeDef& def)
{
    files.push_back({EnginePath(file), WriteLocomotiveTypeFile(def)});
    return files;
}

// A length model whose two points lie `length` cells apart along the depth.
std::string LengthModel(float length)
{
    FileGroup group;
    FilePointSet points;
    // A cell is 92 model units deep. For a length of 1.5 the second point lies at 60 - 138 = -78,
    // and the distance of 138 / 92 gives 1.5 back.
    points.points = {{0, 60, 5}, {0, 60 - length * 92, 5}};
    group.pointSets = {points};
    return WriteModelFile(3, {group});
}

// Looks in the database of the session now set up. Callers use the result without a check, so the
// model must be among the files the session was given.
EngineType* EngineNamed(const char* model)
{
    return gptEngineTypeDB->GetType(gptEngineTypeDB->FindIdByModelName(model));
}

} // namespace

// The two versions differ in size by 60 bytes, 212 against 272. A file of version 1001 yields the
// placeholder "XXX" as its display name, while the remaining fields read the same.
TEST(EngineTypeFileTest, EachVersionReadsItsFieldsAndCargoCarsTheirCompanion)
{
    for (int32_t version : {1001, 1002}) {
        TempFolder folder;
        EngineTypeDef def = Car("Hopper", kEngineKindCargoCar, "CoalHopper");
        def.version = version;
        def.firstPicture = 12;
        def.firstYear = 1840;
        def.lastYear = 1950;
        def.emptyWeight = 18.5f;
        const std::string bytes = WriteEngineTypeFile(def);
        EXPECT_EQ(bytes.size(), version >= 1002 ? 272u : 212u);
        folder.Write("Data/EngineTypes/hopper.car", bytes);
        // The companion is found by the base name, CoalHopper, and not by the model name or the
        // name of the ".car" file. The three differ here so that a mix-up would fail.
        folder.Write("Data/EngineTypes/CoalHopper.cgo", WriteCargoCarFile(42.0f, "coal"));
        // Zeroed first, so that a field the reader leaves alone cannot pass by chance.
        EngineType type = {};
        ASSERT_EQ(ReadEngineTypeFile("Data/EngineTypes/hopper.car", type), TypeFileResult::kRead) << version;
        EXPECT_STREQ(type.displayName, version >= 1002 ? "Hopper display" : "XXX");
        EXPECT_STREQ(type.modelName, "Hopper");
        EXPECT_STREQ(type.skinName, "HopperSkin");
        EXPECT_STREQ(type.imageBagName, "2DRailVehicles.imb");
        EXPECT_EQ(type.firstPicture, 12);
        EXPECT_EQ(type.firstYear, 1840);
        EXPECT_EQ(type.lastYear, 1950);
        EXPECT_FLOAT_EQ(type.emptyWeight, 18.5f);
        EXPECT_FLOAT_EQ(type.loadedFigure, 42.0f) << "from the companion";
        // The key is written in lower case and stored in upper case.
        EXPECT_STREQ(type.cargoKey, "COAL");
        EXPECT_EQ(type.showsLoads, 1);
    }
}

// The start of the base name decides, whatever its case: StockCar, STOCK and mailvan show no
// loads. "Sto" is too short to match and falls under the default of showing them.
TEST(EngineTypeFileTest, ShowsLoadsUnlessTheBaseNameSaysOtherwise)
{
    struct Case {
        const char* base;
        uint8_t shows;
    } cases[] = {{"StockCar", 0}, {"STOCK", 0}, {"flatbed", 0}, {"Auto", 0}, {"PassCoach", 0}, {"mailvan", 0},
                 {"Freight", 1}, {"Sto", 1}, {"Box", 1}};
    for (const Case& c : cases) {
        TempFolder folder;
        folder.Write("x.car", WriteEngineTypeFile(Car("X", kEngineKindCargoCar, c.base)));
        EngineType type = {};
        ASSERT_EQ(ReadEngineTypeFile("x.car", type), TypeFileResult::kRead);
        EXPECT_EQ(type.showsLoads, c.shows) << c.base;
        // A missing companion does not refuse the car. It is read with a loaded figure of 0 and an
        // empty cargo key.
        EXPECT_FLOAT_EQ(type.loadedFigure, 0.0f) << "no companion: no loaded figure";
        EXPECT_STREQ(type.cargoKey, "");
    }
}

TEST(EngineTypeFileTest, OtherKindsCopyTheirWeightAndDamagedFilesAreRefused)
{
    TempFolder folder;
    folder.Write("loco.car", WriteEngineTypeFile(Car("Loco", kEngineKindLocomotive)));
    // One byte less than the 272 of a full file. The reader reports this as refused, and a file
    // that does not exist as not opened, so callers can tell the two apart.
    folder.Write("short.car", WriteEngineTypeFile(Car("Short")).substr(0, 271));
    // This file really exists where "../Elsewhere" would lead from the engine folder. The empty
    // key below thus shows that the name was turned down, not that nothing was there.
    folder.Write("Data/Elsewhere.cgo", WriteCargoCarFile(9, "KEY"));
    folder.Write("escape.car", WriteEngineTypeFile(Car("Escape", kEngineKindCargoCar, "../Elsewhere")));
    EngineType loco = {};
    ASSERT_EQ(ReadEngineTypeFile("loco.car", loco), TypeFileResult::kRead);
    // A locomotive has no cargo companion, so its loaded figure is its empty weight of 20.
    EXPECT_FLOAT_EQ(loco.loadedFigure, 20.0f);
    EngineType cut = {};
    EXPECT_EQ(ReadEngineTypeFile("short.car", cut), TypeFileResult::kRefused);
    EXPECT_EQ(ReadEngineTypeFile("missing.car", cut), TypeFileResult::kNotOpened);
    // A companion name that leaves the folder opens nothing outside it.
    EngineType escape = {};
    ASSERT_EQ(ReadEngineTypeFile("escape.car", escape), TypeFileResult::kRead);
    EXPECT_STREQ(escape.cargoKey, "");
}

// Covers the three outcomes: a model with both points gives their distance, while a model without
// points and a missing model both fall back to a length of 1.
TEST(EngineTypeDBTest, TheLengthComesFromTheLengthModel)
{
    TypeFileList files = With(With(With({}, "a.car", Car("Long")), "b.car", Car("Bare")), "c.car", Car("Lost"));
    files.push_back({"Data/3D/Long_LengthPoint.3dv", LengthModel(1.5f)});
    files.push_back({"Data/3D/Bare_LengthPoint.3dv", WriteModelFile(3, {})});
    auto fixture = SessionWith(files, {}, true, {{201, "no points %1 %2"}, {202, "missing %1 %2"}});
    EXPECT_NEAR(EngineNamed("Long")->length, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(EngineNamed("Bare")->length, 1.0f);
    EXPECT_FLOAT_EQ(EngineNamed("Lost")->length, 1.0f);
    // The reasons go to the log.
    DebugLogCapture log;
    // The session loaded its types before the capture began, so the types are added a second time
    // to bring the messages into the log. A copy is passed, which keeps the argument apart from
    // the database's own entry.
    EngineType again = *EngineNamed("Lost");
    gptEngineTypeDB->AddType(again);
    again = *EngineNamed("Bare");
    gptEngineTypeDB->AddType(again);
    // %1 is the model name and %2 the file name, formed from the model name and
    // "_LengthPoint.3dv".
    EXPECT_NE(log.Text().find("missing Lost Lost_LengthPoint.3dv"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("no points Bare Bare_LengthPoint.3dv"), std::string::npos);
}

namespace {

// Engines of three kinds with a locomotive type for the locomotive, all of the years 1850..1900.
TypeFileList Vehicles()
{
    EngineTypeDef locomotive = Car("Steamer", kEngineKindLocomotive);
    EngineTypeDef tender = Car("SteamerT", kEngineKindTender);
    EngineTypeDef car = Car("Hopper");
    // The loop goes over pointers because a braced list of the objects would hold copies, and the
    // years would be set on those.
    for (EngineTypeDef* def : {&locomotive, &tender, &car}) {
        def->firstYear = 1850;
        def->lastYear = 1900;
    }
    return With(With(With(With({}, "a.car", locomotive), "b.car", tender), "c.car", car), "steamer.lco",
                Locomotive("Steamer"));
}

} // namespace

TEST(EngineAvailabilityTest, LocomotivesAppearInJuneOfTheirFirstYearCarsInJanuary)
{
    auto fixture = SessionWith(Vehicles());
    GameSession& session = fixture->Session();
    const EngineType* locomotive = EngineNamed("Steamer");
    const EngineType* car = EngineNamed("Hopper");
    ASSERT_NE(locomotive->locomotiveTypeId, 0);
    // Without this the locomotive rows below would fail for another reason than the date: a
    // locomotive also needs its type to be marked available.
    ASSERT_EQ(gptLocomotiveTypeDB->GetType(locomotive->locomotiveTypeId)->available, 1)
        << "the session marked every model available";
    struct Case {
        int32_t year, month;
        // The rows sit on both sides of each limit. In 1850 the car is there from January, the
        // locomotive from June; both last through December 1900, as the last year counts in full.
        bool locomotive, car;
    } cases[] = {{1849, 12, false, false}, {1850, 1, false, true}, {1850, 5, false, true},
                 {1850, 6, true, true},    {1900, 12, true, true}, {1901, 1, false, false}};
    for (const Case& c : cases) {
        session.SetClock(GetGameMinutes(c.year, c.month, 1, 0, 0));
        EXPECT_EQ(locomotive->IsAvailable(0, 0), c.locomotive) << c.year << "/" << c.month;
        EXPECT_EQ(car->IsAvailable(0, 0), c.car) << c.year << "/" << c.month;
    }
    session.SetClock(GetGameMinutes(1860, 1, 1, 0, 0));
    EXPECT_EQ(gptEngineTypeDB->FindCurrentOfKind(kEngineKindCargoCar), gptEngineTypeDB->FindIdByModelName("Hopper"));
    // No vehicle here is of kind 0, and the search answers with id 0 when it finds nothing.
    EXPECT_EQ(gptEngineTypeDB->FindCurrentOfKind(0), 0);
}

// In 1825 a car of 1830 is already available, since the year is raised to 1830 before the
// comparison. A game set earlier would otherwise have no cars at all.
TEST(EngineAvailabilityTest, BeforeEighteenThirtyEveryYearCountsAsEighteenThirty)
{
    EngineTypeDef early = Car("Early");
    early.firstYear = 1830;
    auto fixture = SessionWith(With({}, "early.car", early));
    fixture->Session().SetClock(GetGameMinutes(1825, 3, 1, 0, 0));
    EXPECT_TRUE(EngineNamed("Early")->IsAvailable(0, 0));
}

// One locomotive is taken through the rules in order, and the state carries over from block to
// block. When adding a step, check which modifiers, flags and clock setting the steps before it
// left behind.
TEST(EngineAvailabilityTest, ModifiersOptionsAndRegionsEnableLocomotives)
{
    auto fixture = SessionWith(Vehicles());
    GameSession& session = fixture->Session();
    session.SetClock(GetGameMinutes(1860, 1, 1, 0, 0));
    const EngineType* engine = EngineNamed("Steamer");
    // Not const, because the test later changes the type's available mark and region flags in
    // place.
    LocomotiveType* locomotive = gptLocomotiveTypeDB->GetType(engine->locomotiveTypeId);
    EXPECT_TRUE(engine->IsAvailable(0, 0));

    // A negative modifier of its power kind takes it away; one by its id decides alone.
    session.block.modifiers[454] = -10;
    EXPECT_FALSE(engine->IsAvailable(0, 0));
    // Modifiers for single locomotives start at slot 251 plus the id, so id 1 uses slot 252. The
    // -10 of the power kind is still set, which shows that the id's modifier overrides it.
    session.block.modifiers[251 + locomotive->id] = 5;
    session.SetClock(GetGameMinutes(1840, 1, 1, 0, 0));
    EXPECT_TRUE(engine->IsAvailable(0, 0)) << "no year test after the id's modifier";
    // Its sign works the other way too: within its years and marked available, the locomotive is
    // still withdrawn.
    session.block.modifiers[251 + locomotive->id] = -5;
    session.SetClock(GetGameMinutes(1860, 1, 1, 0, 0));
    EXPECT_FALSE(engine->IsAvailable(0, 0));
    session.block.modifiers[251 + locomotive->id] = 0;
    session.block.modifiers[454] = 0;

    // Not in the availability list: a positive power-kind sum enables it where the regions allow.
    locomotive->available = 0;
    EXPECT_FALSE(engine->IsAvailable(0, 0));
    session.block.modifiers[454] = 20;
    EXPECT_TRUE(engine->IsAvailable(0, 0)) << "no session region set";
    // As soon as the session has a region set, the locomotive must share one. With no region set,
    // as in the check before, the modifier alone was enough.
    session.block.regionFlags[1] = 1;
    EXPECT_FALSE(engine->IsAvailable(0, 0)) << "the locomotive runs in none of the session's regions";
    locomotive->regionFlags[1] = 1;
    EXPECT_TRUE(engine->IsAvailable(0, 0));
    // The regions now match, so this shows that they allow a locomotive but do not enable it.
    session.block.modifiers[454] = 0;
    EXPECT_FALSE(engine->IsAvailable(0, 0));

    // Options that open every locomotive, without the year test.
    session.SetClock(GetGameMinutes(1840, 1, 1, 0, 0));
    // The locomotive is unmarked, without a modifier and ten years early at this point, so the
    // option alone opens it. The cheat flag is then tested alone in the same way.
    fixture->SetOption(GameOption::kIgnoreLocomotiveDates, 1);
    EXPECT_TRUE(engine->IsAvailable(0, 0));
    fixture->SetOption(GameOption::kIgnoreLocomotiveDates, 0);
    session.block.cheatFlags[kCheatAllLocomotives] = 1;
    EXPECT_TRUE(engine->IsAvailable(0, 0));
    session.block.cheatFlags[kCheatAllLocomotives] = 0;
    EXPECT_FALSE(engine->IsAvailable(0, 0));
}

// The announcement works by the month on the clock. June 1850 is when the locomotive first becomes
// available, and June 1904 brings a news item although the locomotive's years ended in 1900.
TEST(LocomotiveNewsTest, NewLocomotivesAreAnnouncedAndNineteenOFourBringsNews)
{
    auto fixture = SessionWith(Vehicles(), {}, false, {{203, "Electric news"}, {204, "Electric text"}});
    GameSession& session = fixture->Session();
    session.SetClock(GetGameMinutes(1850, 6, 1, 0, 0));
    gptEngineTypeDB->AnnounceNewLocomotives();
    int32_t notices = 0;
    for (const PendingNotice* notice = session.GetNoticeQueue(); notice; notice = notice->next) {
        EXPECT_EQ(notice->kind, kNoticeDialog);
        // The notice carries the id of the locomotive type, not that of the engine type.
        EXPECT_EQ(notice->parameters[0], EngineNamed("Steamer")->locomotiveTypeId);
        ++notices;
    }
    EXPECT_EQ(notices, 1) << "the locomotive, not its tender or the car";

    // Counted beforehand, so that whatever is already in the history does not matter.
    const int32_t items = gptMessageHistory->Count();
    session.SetClock(GetGameMinutes(1904, 6, 1, 0, 0));
    gptEngineTypeDB->AnnounceNewLocomotives();
    ASSERT_EQ(gptMessageHistory->Count(), items + 1);
    EXPECT_STREQ(gptMessageHistory->GetNewest()->headline, "Electric news");
    EXPECT_STREQ(gptMessageHistory->GetNewest()->text, "Electric text");
    // The clock still stands at June 1904, so the flag is the one difference from the call before.
    session.preStart = 1;
    gptEngineTypeDB->AnnounceNewLocomotives();
    EXPECT_EQ(gptMessageHistory->Count(), items + 1) << "nothing while the years before the start run";
    session.preStart = 0;
}

// Keys are matched without regard to case, "coal" with "COAL". Troops have no car of their own key
// and take the one keyed "passenger". A cargo whose key no car has gets the first car instead of
// none.
TEST(CargoCarTest, ACargoFindsTheCarOfItsKeyTroopsThePassengerCar)
{
    EngineTypeDef hopper = Car("Hopper");
    // The model is Coach but the base name is PassCoach, so its companion has to be stored under
    // PassCoach.cgo.
    EngineTypeDef coach = Car("Coach", kEngineKindCargoCar, "PassCoach");
    TypeFileList files = With(With({}, "a.car", hopper), "b.car", coach);
    files.push_back({EnginePath("Hopper.cgo"), WriteCargoCarFile(30, "COAL")});
    files.push_back({EnginePath("PassCoach.cgo"), WriteCargoCarFile(2, "passenger")});
    CargoTypeDef coal, troops, grain;
    coal.name = "Coal";
    coal.carKey = "coal";
    troops.name = "Troops";
    troops.carKey = "TROOP";
    grain.name = "Grain";
    grain.carKey = "GRAIN";
    files.push_back({CargoPath("1.cty"), WriteCargoTypeFile(coal)});
    files.push_back({CargoPath("2.cty"), WriteCargoTypeFile(troops)});
    files.push_back({CargoPath("3.cty"), WriteCargoTypeFile(grain)});
    auto fixture = SessionWith(files);
    EXPECT_EQ(gpdCargoTypeDB->GetType(1)->FindCarModel(), gptEngineTypeDB->FindIdByModelName("Hopper"));
    EXPECT_EQ(gpdCargoTypeDB->GetType(2)->FindCarModel(), gptEngineTypeDB->FindIdByModelName("Coach"));
    EXPECT_EQ(gpdCargoTypeDB->GetType(3)->FindCarModel(), gptEngineTypeDB->FindIdByModelName("Hopper"))
        << "no grain car: the first car";
}
