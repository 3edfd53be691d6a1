// Saved games: the quick save and its load, the layout of the file, the autosave, and the files
// that are refused, damaged anywhere, with the running game kept as it was.
#include "Support/SessionFixture.h"

#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/BlockCodec.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MessageDialog.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/SavedGameFile.h"
#include "World/SavedGameWriter.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The first offset where two files differ, or their common length when one is the start of the
// other and they are as long; -1 when they are the same.
int64_t FirstDifference(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return int64_t(i);
    // The shared part is equal: "abc" against "abcd" gives 3, two equal strings give -1.
    return a.size() == b.size() ? -1 : int64_t(n);
}

// The two settings that decide the layout of a save. Packing takes effect only together with the
// single file: under {0, 1} a named save is still written unpacked.
struct SaveSettings {
    int32_t singleFile;
    int32_t packed;
};

// Sets up a small running game with one player, the company he chairs, one city and a fixed date,
// and gives the tests helpers to save it, alter the bytes of the file and load it again.
class SavedGameTest : public ::testing::Test {
protected:
    SavedGameTest()
    {
        // Takes the fixture's own writer out, so that saves end up as files in the test folder,
        // where the tests read and alter them. The destructor puts it back.
        SetSavedGameWriter(nullptr);
        UseSettings({1, 1});
        gptGameSetup = &setup;
        setup.Reset();
        setup.SetNewGame(0);
        player = fixture.CreatePlayer(1, 250000.0);
        company = fixture.FoundCompany(player, 5000000, "Quick Lines");
        // The link is set by hand; the round trip expects GetCurrentCompany to find this company
        // again after a load.
        gpdPlayerDB->GetPlayer(player)->chairedCompany = company;
        session.SetCurrentPlayer(player);
        fixture.AddCity("Eastbrook", 120.0f);
        fixture.SetDate(1875, 6, 3, 11, 30);
        // As the running clock does: the weather spell and the era values follow the date.
        session.UpdateWeatherLight();
        session.UpdateEraFactor();
        session.UpdateSpeedScale();
        // A speed the tests recognise: 3 after a load shows that the saved value came back, 3
        // after a refused load that the running one was left alone.
        session.block.speed = 3;
        std::strcpy(session.singleplayerBriefing, "Link the coast.");
    }
    ~SavedGameTest() override
    {
        // The global points at the member `setup`, so it is cleared before that member is
        // destroyed.
        gptGameSetup = nullptr;
        SetSavedGameWriter(&fixture.Saves());
    }

    void UseSettings(SaveSettings s)
    {
        // Held at 0 for every layout, so that only the two given settings vary.
        gptWorld->Settings().jpegMapFormat = 0;
        gptWorld->Settings().singleSavedGameFile = s.singleFile;
        gptWorld->Settings().compressSavedGames = s.packed;
    }
    std::string QuickSave() const { return fixture.Folder().Read("saved games/Quicksave.gms"); }
    void WriteQuickSave(const std::string& bytes) { fixture.Folder().Write("saved games/Quicksave.gms", bytes); }
    // The header starts 8 bytes into the file, the first 4 of which are the version. It is copied
    // out, so the string's alignment does not matter; `bytes` must reach past the end of the
    // header.
    SGameHeader HeaderOf(const std::string& bytes) const
    {
        SGameHeader h{};
        std::memcpy(&h, bytes.data() + 8, sizeof h);
        return h;
    }
    int32_t QuickLoad()
    {
        // The answer is set before the load, because the question comes up inside LoadGameFile.
        // The return value is 1 for a loaded game and 0 for a refused one; `result` is not looked
        // at.
        fixture.Dialog().answer = 1010;
        int32_t result = -1;
        return session.LoadGameFile(nullptr, 1, &result);
    }
    // The quick save with an int32 written at `at` is refused with its message while the running
    // game (changed since that save) stays as it was and goes on.
    void ExpectDamagedQuickSaveRefused(std::string bytes, size_t at, int32_t value)
    {
        // `at` counts from the start of the file, unlike the offset of PutHeaderInt, and needs
        // four bytes left after it.
        std::memcpy(bytes.data() + at, &value, 4);
        ExpectRefusedAndTheGameKept(bytes);
    }
    // Saves the running game before and after the refused load and compares the two files, so a
    // change to any saved value shows up. Each call founds one more company and ends with a good
    // quick save in place of the damaged one, so calls can follow each other in a loop.
    void ExpectRefusedAndTheGameKept(const std::string& damaged)
    {
        WriteQuickSave(damaged);
        // Makes the running game differ from the damaged save; otherwise a load that went through
        // would leave the same company count.
        fixture.FoundCompany(0, 2000000, "Rival Lines");
        ASSERT_EQ(session.SaveGameFile("Before.gms", 0), 1);
        const std::string before = fixture.Folder().Read("saved games/Before.gms");
        // The pointers are kept as well as the count, since a rebuilt database could hold the same
        // number of companies.
        WorldMap* map = gptGameMap;
        CompanyDB* companies = gpdCompanyDB;
        const int32_t companyCount = gpdCompanyDB->Count();

        EXPECT_EQ(QuickLoad(), 0);
        EXPECT_STREQ(fixture.Dialog().lastText, "File error opening 'Quicksave.gms'");
        EXPECT_EQ(fixture.Host().lastScreen, -1);
        EXPECT_EQ(gptGameMap, map);
        EXPECT_EQ(gpdCompanyDB, companies);
        EXPECT_EQ(gpdCompanyDB->Count(), companyCount);
        EXPECT_EQ(session.GetSpeed(), 3);
        ASSERT_EQ(session.SaveGameFile("After.gms", 0), 1);
        EXPECT_EQ(FirstDifference(fixture.Folder().Read("saved games/After.gms"), before), -1);

        // The game still runs: its clock goes on, and it saves and loads again.
        const int32_t minutes = session.block.minutes;
        fixture.RunFrames(100, 3000);
        // The unary plus passes a copy of the value, as the gtest macros would otherwise bind a
        // reference to the field itself.
        EXPECT_GT(+session.block.minutes, minutes);
        // This overwrites the damaged quick save, so the load below reads a good file.
        ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
        ASSERT_EQ(QuickLoad(), 1);
        EXPECT_EQ(gpdCompanyDB->Count(), companyCount);
    }

    // The texts by their ids. The tests compare dialog texts with these exact words, %1 being
    // replaced by the file's name.
    SessionFixture fixture{{{310, "A new scenario"}, {385, "Load the quick save?"}, {386, "No quick save"},
                            {387, "Autosave"}, {3867, "File error opening '%1'"},
                            {3917, "'%1' already exists. Do you want to replace it?"}}};
    // Bound to the session of `fixture`, which therefore has to be declared first.
    GameSession& session = fixture.Session();
    GameSetup setup{};
    int32_t player = 0;
    int32_t company = 0;
};

// Runs the round trip once for each layout listed in the instantiation below.
class SavedGameRoundTripTest : public SavedGameTest, public ::testing::WithParamInterface<SaveSettings> {};

TEST_P(SavedGameRoundTripTest, AQuickSaveLoadsBackAndSavesAgainByteForByte)
{
    UseSettings(GetParam());
    // The game starts from its scenario file, as a new game does, and the camera's first frame
    // places the eye by the heading it read (loading normalises the heading by a rounding step).
    ASSERT_EQ(session.SaveGameFile("Scenario.gms", 0), 1);
    // Filled by the load but not checked; the return value tells whether the game started.
    int32_t started = 0;
    ASSERT_EQ(session.LoadGameFile("Scenario.gms", 4, &started), 1);
    gptGameCamera->UpdateEye();
    // Read again from the loaded session, so that the later comparison uses the player of the game
    // that is saved next.
    player = session.GetCurrentPlayerId();
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    const std::string first = QuickSave();
    // A file no longer than the body offset would hold no body, and comparing two such files would
    // prove little.
    ASSERT_GT(first.size(), size_t(kSavedGameBodyOffset));

    // The game goes on and changes; the quick load brings the saved one back.
    fixture.FoundCompany(0, 2000000, "Rival Lines");
    fixture.SetDate(1880, 1, 1);
    session.block.speed = 5;
    ASSERT_EQ(QuickLoad(), 1);
    // Rival Lines was founded after the save, so a count of 2 would mean the running game was
    // still there.
    EXPECT_EQ(gpdCompanyDB->Count(), 1);
    ASSERT_NE(session.GetCurrentCompany(), nullptr);
    EXPECT_STREQ(session.GetCurrentCompany()->name, "Quick Lines");
    EXPECT_EQ(session.GetCurrentPlayerId(), player);
    EXPECT_DOUBLE_EQ(+session.GetCurrentPlayer()->cash, 250000.0);
    ASSERT_EQ(gpdCityDB->Count(), 1);
    EXPECT_STREQ(gpdCityDB->GetCity(gpdCityDB->IdAt(0, 0))->name, "Eastbrook");
    EXPECT_EQ(int(session.GetDate().year), 1875);
    EXPECT_EQ(int(session.GetDate().month), 6);
    EXPECT_EQ(session.GetSpeed(), 3);
    EXPECT_STREQ(session.singleplayerBriefing, "Link the coast.");
    // Only the single file layouts forbid a picture beside the save; with {0, 0} this line passes
    // either way.
    EXPECT_FALSE(fixture.Folder().Exists("saved games/Quicksave_A.tga") && GetParam().singleFile);

    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    const std::string again = QuickSave();
    EXPECT_EQ(again.size(), first.size());
    // Equal bytes cover whatever the file holds, including values the checks above do not name.
    EXPECT_EQ(FirstDifference(again, first), -1);
}

// The pair {0, 1} is not listed, as it gives an unpacked save just like {0, 0}.
INSTANTIATE_TEST_SUITE_P(Layouts, SavedGameRoundTripTest,
                         ::testing::Values(SaveSettings{1, 1}, SaveSettings{1, 0}, SaveSettings{0, 0}));

// Follows the offsets through a packed single file. The header gives the start of the thumbnail as
// it lies in the file, but the start of the picture as if the body were unpacked.
TEST_F(SavedGameTest, TheFileHoldsThePackedBodyThenTheThumbnailThenThePicture)
{
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    const std::string bytes = QuickSave();
    int32_t version = 0;
    std::memcpy(&version, bytes.data(), 4);
    EXPECT_EQ(version, 31000);
    const SGameHeader h = HeaderOf(bytes);
    EXPECT_EQ(+h.valid, 1);
    EXPECT_EQ(+h.packed, 1);
    EXPECT_EQ(+h.singleFile, 1);
    EXPECT_EQ(+h.mapWidth, gptGameMap->GetSizeX());
    SPackedBlockHeader block{};
    std::memcpy(&block, bytes.data() + kSavedGameBodyOffset, sizeof block);
    EXPECT_EQ(block.method, kPackMethodLzss);
    // The thumbnail follows the packed block directly. Nothing is added for the block's own
    // header, so packedSize counts that header too.
    EXPECT_EQ(h.thumbnailOffset, kSavedGameBodyOffset + int32_t(block.packedSize));
    // The thumbnail is a JPEG; the picture offset counts in the unpacked layout.
    ASSERT_LT(size_t(h.thumbnailOffset) + 2, bytes.size());
    // FF D8 opens a JPEG and FF D9 closes it, so these bytes check both ends of the thumbnail.
    EXPECT_EQ(uint8_t(bytes[size_t(h.thumbnailOffset)]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[size_t(h.thumbnailOffset) + 1]), 0xD8);
    // Taking away the unpacked size undoes the shift. With a body of 5000 bytes packed to 2000 and
    // a thumbnail of 300, the thumbnail starts 2000 after the body offset, while the picture
    // offset is 5300 after it, leaving 300.
    const int32_t thumbnailLength = h.pictureOffset - (kSavedGameBodyOffset + int32_t(block.unpackedSize));
    EXPECT_GT(thumbnailLength, 2);
    EXPECT_EQ(uint8_t(bytes[size_t(h.thumbnailOffset + thumbnailLength) - 1]), 0xD9);
    EXPECT_FALSE(fixture.Folder().Exists("saved games/Quicksave_A.tga"));
    // No temporary file may stay behind after a save that succeeded.
    EXPECT_FALSE(fixture.Folder().Exists("saved games/Quicksave.tmp"));
}

TEST_F(SavedGameTest, TheAutosaveIsNeverPackedAndTheNamedSaveKeepsItsDots)
{
    // Packing is switched on here, yet both headers below must say it was not done.
    UseSettings({0, 1});
    ASSERT_EQ(session.SaveGameFile(nullptr, 2), 1);
    const SGameHeader autosave = HeaderOf(fixture.Folder().Read("saved games/Autosave.gms"));
    EXPECT_EQ(+autosave.packed, 0);

    // Without the single file the picture stays beside the save, named from the final name with
    // its full stops made "_" (a texture's kind is read from the first full stop of its name); the
    // save loads back.
    ASSERT_EQ(session.SaveGameFile("a.b.gms", 0), 1);
    EXPECT_TRUE(fixture.Folder().Exists("saved games/a.b.gms"));
    EXPECT_TRUE(fixture.Folder().Exists("saved games/a_b_A.tga"));
    EXPECT_EQ(+HeaderOf(fixture.Folder().Read("saved games/a.b.gms")).packed, 0);
    int32_t loaded = 0;
    EXPECT_EQ(session.LoadGameFile("a.b.gms", 0, &loaded), 1);
}

TEST(SavedGamePictureNameTest, TheFullStopsOfTheFilesNameBecomeUnderscores)
{
    // Only the last extension is dropped and only full stops in the file's own name change:
    // "old.games" keeps its own, "a..b" becomes "a__b", and a name without an extension just gets
    // "_A.tga". Both kinds of slash end the folder part.
    struct Case {
        const char* path;
        const char* picture;
    };
    for (const Case& c : {Case{"saved games\\Coast.gms", "saved games\\Coast_A.tga"},
                          Case{"saved games\\week.2.gms", "saved games\\week_2_A.tga"},
                          Case{"old.games\\a..b.gmx", "old.games\\a__b_A.tga"},
                          Case{"maps/plain", "maps/plain_A.tga"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SavedGamePictureName(c.path), c.picture);
    }
}

// A name is the file's name as given: a percent sign or a placeholder in it stays.
TEST_F(SavedGameTest, ANamedSaveKeepsThePercentSignsOfItsName)
{
    UseSettings({0, 1});
    // "%1" is also the placeholder of the message texts, and "%%" would shrink to one sign if the
    // name were taken as a format. Both must reach the folder unchanged.
    for (const char* name : {"Half%1.gms", "Full 100%%.gms"}) {
        ASSERT_EQ(session.SaveGameFile(name, 0), 1) << name;
        EXPECT_TRUE(fixture.Folder().Exists(std::string("saved games/") + name)) << name;
    }
}

TEST_F(SavedGameTest, AWriteThatFailsIsReportedAndLeavesNoFile)
{
    // A folder standing at the path of the save makes the write fail, as no file can take its
    // place.
    std::filesystem::create_directories(fixture.Folder().File("saved games/Quicksave.gms"));
    EXPECT_EQ(session.SaveGameFile(nullptr, 1), 0);
    // The failed save must not have removed what stood there.
    EXPECT_TRUE(std::filesystem::is_directory(fixture.Folder().File("saved games/Quicksave.gms")));
}

TEST_F(SavedGameTest, AQuickLoadWithoutAQuickSaveSaysSoAndLoadsNothing)
{
    // No quick save has been written in this test, so the load has to stop before it touches the
    // map.
    WorldMap* map = gptGameMap;
    EXPECT_EQ(QuickLoad(), 0);
    EXPECT_STREQ(fixture.Dialog().lastText, "No quick save");
    EXPECT_EQ(gptGameMap, map);
}

// A save or load without a name asks the save and load dialog for one; only a typed name that is
// already a file asks before that file is replaced.
TEST_F(SavedGameTest, ASaveWithoutANameTakesTheDialogsNameAndAsksBeforeReplacingATypedOne)
{
    // One way through the dialog: its state, the player's choice and answer, and what must follow
    // from them.
    struct Case {
        const char* what;
        bool requesterOpen;
        int32_t choice;
        bool fileThere;
        int32_t answer; // to the replace question
        int32_t result;
        bool asked;
        bool written;
    };
    // When the player declines to replace the file, the save returns the dialog's answer itself,
    // not 0. With the dialog already open it returns 1, although nothing is requested or written.
    const Case cases[] = {
        {"nothing chosen", false, kChoseNothing, false, kDialogButtonFirst, 0, false, false},
        {"a new typed name", false, kChoseTypedName, false, kDialogButtonFirst, 1, false, true},
        {"a typed name of a file, replaced", false, kChoseTypedName, true, kDialogButtonFirst, 1, true, true},
        {"a typed name of a file, kept", false, kChoseTypedName, true, kDialogButtonClosed, kDialogButtonClosed, true,
         false},
        {"a listed file", false, kChoseListedFile, true, kDialogButtonClosed, 1, false, true},
        {"the dialog already open", true, kChoseTypedName, false, kDialogButtonFirst, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the folder, so a file written by the case before cannot count
        // as already there.
        std::filesystem::remove_all(fixture.Folder().File("saved games"));
        if (c.fileThere)
            fixture.Folder().Write("saved games/Harbour Run.gms", "old");
        fixture.Dialog().Reset();
        fixture.Dialog().answer = c.answer;
        fixture.Host().fileRequests.clear();
        fixture.Host().fileRequesterOpen = c.requesterOpen;
        fixture.Host().fileChoice = c.choice;
        fixture.Host().fileAnswer = "Harbour Run.gms";

        EXPECT_EQ(session.SaveGameFile(nullptr, 0), c.result);
        // One request of kind 0, a plain game's save, or none while the dialog is already open.
        EXPECT_EQ(fixture.Host().fileRequests, c.requesterOpen ? std::vector<int32_t>{} : std::vector<int32_t>{0});
        EXPECT_EQ(fixture.Dialog().shownCount, c.asked ? 1 : 0);
        if (c.asked) {
            // The question shows the name without its extension.
            EXPECT_STREQ(fixture.Dialog().lastText, "'Harbour Run' already exists. Do you want to replace it?");
        }
        const bool there = fixture.Folder().Exists("saved games/Harbour Run.gms");
        // The old file holds just "old", so any other content means the save replaced it.
        const bool written = there && fixture.Folder().Read("saved games/Harbour Run.gms") != "old";
        EXPECT_EQ(written, c.written);
    }
    // The host outlives the loop's last case, which left the dialog marked as open.
    fixture.Host().fileRequesterOpen = false;
}

// The dialog's kind follows the game: a campaign and a sandbox game save and load their own files.
TEST_F(SavedGameTest, TheDialogsKindFollowsTheGame)
{
    // The flags of a game and the dialog kinds expected for a save and for a load.
    struct Case {
        const char* what;
        bool campaign;
        bool sandbox;
        bool editor;
        int32_t saveKind;
        int32_t loadKind;
    };
    // For the three kinds of game the load kind is the save kind plus 8; the editor does not
    // follow this and uses 3 and 4.
    for (const Case& c : {Case{"a game", false, false, false, 0, 8}, Case{"a campaign", true, false, false, 1, 9},
                          Case{"a sandbox", false, true, false, 2, 10}, Case{"the editor", false, false, true, 3, 4}}) {
        SCOPED_TRACE(c.what);
        setup.SetCampaign(c.campaign);
        setup.SetSandbox(c.sandbox);
        fixture.Host().editorMode = c.editor;
        fixture.Host().mapEditorOpen = c.editor;
        fixture.Host().fileRequests.clear();
        // With nothing chosen both calls return 0 and touch no file, leaving only the recorded
        // requests to compare.
        fixture.Host().fileChoice = kChoseNothing;
        EXPECT_EQ(session.SaveGameFile(nullptr, 0), 0);
        int32_t result = -1;
        EXPECT_EQ(session.LoadGameFile(nullptr, 0, &result), 0);
        // The save was asked for first, so its kind comes first.
        EXPECT_EQ(fixture.Host().fileRequests, (std::vector<int32_t>{c.saveKind, c.loadKind}));
    }
    fixture.Host().editorMode = fixture.Host().mapEditorOpen = false;
}

TEST_F(SavedGameTest, ALoadWithoutANameReadsTheFileTheDialogChose)
{
    ASSERT_EQ(session.SaveGameFile("Chosen.gms", 0), 1);
    // Moves the speed away from the saved 3; otherwise the check after the load would pass without
    // one.
    session.block.speed = 1;
    fixture.Host().fileChoice = kChoseListedFile;
    fixture.Host().fileAnswer = "Chosen.gms";
    int32_t result = -1;
    ASSERT_EQ(gptGameSession->LoadGameFile(nullptr, 0, &result), 1);
    EXPECT_EQ(+gptGameSession->block.speed, 3) << "the saved game's speed came back";

    fixture.Host().fileRequesterOpen = true;
    EXPECT_EQ(gptGameSession->LoadGameFile(nullptr, 0, &result), 0) << "nothing while the dialog runs";
    fixture.Host().fileRequesterOpen = false;
}

// A damaged file: what is done to the bytes of a good quick save.
struct Damage {
    // Becomes part of the test's name, so it must be unique and made of characters gtest accepts
    // there.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*apply)(std::string& bytes);
};

// `offset` counts within the header, and the 8 bytes before the header are added here. The tests
// use 24 for the thumbnail offset and 28 for the picture offset.
void PutHeaderInt(std::string& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + 8 + offset, &value, 4);
}

// Each entry breaks one thing in a packed single file, the layout the fixture sets by default. The
// changes are made from the file's own size and offsets, so they do not depend on how large the
// save turned out.
const Damage kDamages[] = {
    {"ShorterThanTheHeader", [](std::string& b) { b.resize(600); }},
    {"TruncatedInTheBody",
     [](std::string& b) {
         int32_t thumbnail;
         std::memcpy(&thumbnail, b.data() + 8 + 24, 4);
         // Cuts 100 bytes before the thumbnail, so the end of the body is lost along with
         // everything after it.
         b.resize(size_t(thumbnail) - 100);
     }},
    {"ThumbnailOffsetPastTheEnd", [](std::string& b) { PutHeaderInt(b, 24, int32_t(b.size()) + 10); }},
    {"ThumbnailOffsetInsideTheHeader", [](std::string& b) { PutHeaderInt(b, 24, 100); }},
    {"PackedSizePastTheThumbnail",
     [](std::string& b) {
         // The packed size is the second 32-bit value of the block's header. The thumbnail starts
         // right where the block ends, so 64 more bytes make the block run into it.
         uint32_t size;
         std::memcpy(&size, b.data() + kSavedGameBodyOffset + 4, 4);
         size += 64;
         std::memcpy(b.data() + kSavedGameBodyOffset + 4, &size, 4);
     }},
    {"PackedDataDamaged",
     [](std::string& b) {
         // Overwrites 360 bytes, from 40 to 399 of the body. The sizes at the start of the block
         // stay as they were, so the damage lies in the data and not in the lengths.
         for (size_t n = kSavedGameBodyOffset + 40; n < kSavedGameBodyOffset + 400; ++n)
             b[n] = char(0xA5);
     }},
    {"PictureOffsetPastTheEnd", [](std::string& b) { PutHeaderInt(b, 28, int32_t(b.size()) + 1000); }},
};

class SavedGameRefusalTest : public SavedGameTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SavedGameRefusalTest, ADamagedFileIsRefusedWithAMessageAndTheGameGoesOn)
{
    // The damage is applied to a save that was written properly, so the refusal can only come from
    // the change.
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    std::string bytes = QuickSave();
    GetParam().apply(bytes);
    WriteQuickSave(bytes);

    fixture.FoundCompany(0, 2000000, "Rival Lines");
    WorldMap* map = gptGameMap;
    CompanyDB* companies = gpdCompanyDB;
    EXPECT_EQ(QuickLoad(), 0);
    EXPECT_STREQ(fixture.Dialog().lastText, "File error opening 'Quicksave.gms'");
    EXPECT_EQ(gptGameMap, map);
    EXPECT_EQ(gpdCompanyDB, companies);
    // The company from the setup and Rival Lines; the damaged save holds only the first.
    EXPECT_EQ(gpdCompanyDB->Count(), 2);
    EXPECT_EQ(fixture.Host().lastScreen, -1);
}

INSTANTIATE_TEST_SUITE_P(Damages, SavedGameRefusalTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(SavedGameTest, DamageInsideABlockIsRefusedAndTheRunningGameKept)
{
    // Unpacked, so that a cut at a given length falls inside the body's own blocks and not in
    // packed data.
    UseSettings({1, 0});
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    const std::string whole = QuickSave();
    const SGameHeader h = HeaderOf(whole);
    // The thumbnail and the picture, put back unchanged behind each shortened body.
    const std::string tail = whole.substr(size_t(h.thumbnailOffset));
    // Bodies cut short at several blocks (the session block, the world map, later databases), the
    // file's offsets still agreeing.
    for (const int32_t body : {1000, 30000, h.thumbnailOffset - kSavedGameBodyOffset - 600}) {
        SCOPED_TRACE(body);
        // The last length is worked out from the file and would be negative for a very small one.
        ASSERT_GT(body, 0);
        std::string bytes = whole.substr(0, size_t(kSavedGameBodyOffset + body));
        // The thumbnail now starts where the shortened body ends, and the picture keeps its
        // distance from it. With a body of 1000 the thumbnail offset is the body offset plus 1000,
        // so the header fits the file and only reading the blocks can find what is lacking.
        PutHeaderInt(bytes, 24, int32_t(bytes.size()));
        PutHeaderInt(bytes, 28, int32_t(bytes.size()) + (h.pictureOffset - h.thumbnailOffset));
        ExpectRefusedAndTheGameKept(bytes + tail);
    }
}

// Track laid by runs and committed, with a junction, a doubled stretch and an undone build,
// saves, loads and saves again byte for byte.
TEST_F(SavedGameTest, LaidAndCommittedTrackSavesLoadsAndSavesAgainByteForByte)
{
    UseSettings({1, 0});
    auto lay = [&](float x0, float y0, float x1, float y1, int32_t startPiece, int32_t endPiece, bool doubled) {
        // Reset for each run, so that PushUndo records the charge of this run alone.
        gpdTrackDB->laying.chargedInBuild = 0.0f;
        TrackRunRequest request = {x0, y0, x1, y1, company, uint8_t(kRunBuild), uint8_t(doubled), startPiece,
                                   endPiece, 0};
        gpdTrackDB->LayRun(request);
        gpdTrackDB->PushUndo(gpdTrackDB->laying.chargedInBuild, company);
        // LayRun writes the pieces it used into the request; the caller needs them to start the
        // next run from this one.
        return request;
    };
    const TrackRunRequest trunk = lay(4.0f, 6.5f, 14.0f, 6.5f, -1, -1, false);
    ASSERT_GT(gpdTrackDB->Count(), 20);
    // Starts from the trunk's end piece, which is given by its id.
    lay(0.0f, 0.0f, 16.0f, 10.5f, trunk.endPiece, -1, false);
    gpdTrackDB->CommitBuildAction();
    // This run is laid after the commit, so the undo below takes back only it and not the
    // committed track.
    lay(9.0f, 3.0f, 14.0f, 3.0f, -1, -1, false);
    gpdTrackDB->UndoBuildAction(-1);
    const TrackPiece* start = gpdTrackDB->GetPiece(trunk.startPiece);
    ASSERT_NE(start, nullptr);
    // The neighbour of the trunk's first piece. An end of -1 is open, so the other end holds the
    // link, whichever way round the piece was laid.
    const int32_t second = start->end0 != -1 ? start->end0 : start->end1;
    ASSERT_NE(second, -1);
    lay(0.0f, 0.0f, 12.0f, 6.5f, second, -1, true);
    gpdTrackDB->CommitBuildAction();

    // The game is first loaded as a scenario and the eye placed, as in the round trip test, so
    // that the two quick saves compared below start from the same state.
    ASSERT_EQ(session.SaveGameFile("Scenario.gms", 0), 1);
    int32_t started = 0;
    ASSERT_EQ(session.LoadGameFile("Scenario.gms", 4, &started), 1);
    gptGameCamera->UpdateEye();
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    const std::string first = QuickSave();
    const int32_t pieces = gpdTrackDB->Count();
    ASSERT_EQ(QuickLoad(), 1);
    EXPECT_EQ(gpdTrackDB->Count(), pieces);
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    EXPECT_EQ(FirstDifference(QuickSave(), first), -1);
}

// The track comes back from a saved game; a track block with a link to a missing piece is
// refused like any damage inside a block.
TEST_F(SavedGameTest, TheTrackComesBackAndADamagedTrackBlockIsRefused)
{
    // Unpacked, so that the piece can be found in the file by its bytes.
    UseSettings({1, 0});
    const int32_t a = gpdTrackDB->AddPiece(6.0f, 6.0f, 0.0f, kTrackCommitted, company, kTrackStyleSingle, 1);
    // Placed 0.362 further along x, next to the first piece, so the two can be joined end to end.
    const int32_t b = gpdTrackDB->AddPiece(6.362f, 6.0f, 0.0f, kTrackCommitted, company, kTrackStyleSingle, 1);
    ASSERT_TRUE(gpdTrackDB->ConnectPieces(a, b, true, true));
    // Copied before the load, which replaces the track database that GetPiece points into.
    float corners[4][3];
    std::memcpy(corners, gpdTrackDB->GetPiece(a)->section.corners, sizeof corners);
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    std::string bytes = QuickSave();

    ASSERT_EQ(QuickLoad(), 1);
    ASSERT_EQ(gpdTrackDB->Count(), 2);
    EXPECT_EQ(+gpdTrackDB->GetPiece(a)->end1, b);
    EXPECT_EQ(+gpdTrackDB->GetPiece(b)->owner, company);
    EXPECT_EQ(gpdTrackDB->countSingle, 2);

    // Piece a's image, found by its corners; its open end 0 now names a piece that is not there.
    const std::string key(reinterpret_cast<const char*>(corners), sizeof corners);
    const size_t at = bytes.find(key);
    ASSERT_NE(at, std::string::npos);
    // Steps back from the corners to the start of their section record. The next line counts the
    // piece's fields from there too, which holds as long as the section is the first member of
    // TrackPiece.
    const size_t image = at - offsetof(TrackSectionRecord, corners);
    ExpectDamagedQuickSaveRefused(bytes, image + offsetof(TrackPiece, end0), 77);
    ASSERT_NE(gpdTrackDB, nullptr);
    // The helper ended with a save and a load of its own, so this also shows the track surviving
    // that second round.
    EXPECT_EQ(gpdTrackDB->Count(), 2);
    EXPECT_EQ(+gpdTrackDB->GetPiece(a)->end1, b);
}

// The track lines come back from a saved game; a line block whose line names a missing end piece
// is refused like any damage inside a block.
TEST_F(SavedGameTest, TheTrackLinesComeBackAndADamagedLineBlockIsRefused)
{
    UseSettings({1, 0});
    std::vector<int32_t> ids;
    // Lays three pieces in a row and joins each to the one before, so only the first and the last
    // have an open end.
    for (int32_t n = 0; n < 3; ++n) {
        ids.push_back(gpdTrackDB->AddPiece(6.0f + 0.362f * float(n), 6.0f, 0.0f, kTrackCommitted, company,
                                           kTrackStyleSingle, 1));
        if (n > 0) {
            ASSERT_TRUE(gpdTrackDB->ConnectPieces(ids[size_t(n) - 1], ids.back(), true, true));
        }
    }
    // Started from the middle piece, the line has to grow both ways; the checks after the load
    // find the last piece on it and the first connected to the last.
    const int32_t lineId = gpdTrackLineDB->BuildLineFrom(ids[1]);
    ASSERT_GT(lineId, 0);
    ASSERT_TRUE(gpdTrackLineDB->AreLinesConnected(lineId, lineId));
    // Taken by value before the save, to be compared with the loaded line and to serve as the
    // search key in the file.
    const TrackLine line = *gpdTrackLineDB->GetLine(lineId);
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    std::string bytes = QuickSave();

    ASSERT_EQ(QuickLoad(), 1);
    ASSERT_EQ(gpdTrackLineDB->Count(), 1);
    ASSERT_NE(gpdTrackLineDB->GetLine(lineId), nullptr);
    // Compares the whole record, so every byte of the line has to come back, under the same id.
    EXPECT_EQ(std::memcmp(gpdTrackLineDB->GetLine(lineId), &line, sizeof line), 0);
    EXPECT_EQ(+gpdTrackDB->GetPiece(ids[2])->line, lineId);
    EXPECT_TRUE(gpdTrackDB->GetPiece(ids[0])->IsConnectedTo(ids[2]));

    const std::string key(reinterpret_cast<const char*>(&line), sizeof line);
    const size_t at = bytes.find(key);
    ASSERT_NE(at, std::string::npos);
    // The key is the complete line, so the field's offset counts directly from the place found. 77
    // is the id of no piece here.
    ExpectDamagedQuickSaveRefused(bytes, at + offsetof(TrackLine, endA), 77);
    ASSERT_NE(gpdTrackLineDB, nullptr);
    EXPECT_EQ(gpdTrackLineDB->Count(), 1);
    EXPECT_EQ(std::memcmp(gpdTrackLineDB->GetLine(lineId), &line, sizeof line), 0);
}

TEST_F(SavedGameTest, TheHeaderReaderTakesOnlyTheCurrentVersion)
{
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    SGameHeader header{};
    EXPECT_EQ(session.ReadGameFileHeader("Quicksave.gms", &header), 1);
    EXPECT_EQ(+header.mapWidth, gptGameMap->GetSizeX());
    std::string bytes = QuickSave();
    // Only the version changes, from 31000 to 9700; header and body stay whole, so the refusal
    // rests on the version alone.
    const int32_t old = 9700;
    std::memcpy(bytes.data(), &old, 4);
    WriteQuickSave(bytes);
    EXPECT_EQ(session.ReadGameFileHeader("Quicksave.gms", &header), 0);
}

} // namespace
