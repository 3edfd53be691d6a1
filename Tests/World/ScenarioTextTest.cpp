/*
 * Exercises the text file that carries a map's wording out for translation and back in as
 * numbered, quoted lines. The tests first take the file name check and the record reader on their
 * own, then export and import through a session, and last the batch over a folder of maps. Import
 * writes straight into the session and the global databases, so the tests change those fields and
 * read them again. Both editor flags of the host have to be on before any export, import or batch,
 * and a refusal is reported through the dialog.
 */
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
#include "Support/SessionFixture.h"
#include "World/EventDB.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/LabelDB.h"
#include "World/ScenarioEvent.h"
#include "World/SavedGameWriter.h"
#include "World/ScenarioText.h"
#include "World/TerritoryDB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The placeholders are positional, so %2 may stand before %1. In entry 3700 the text holds a
// backslash and an n, and the batch test expects a real line break in its place.
const LanguageEntries kTexts = {
    {172, "Cannot open '%1'."},
    {3693, "Open the map editor first."},
    {3694, "Written to '%1'."},
    {3695, "Imported."},
    {3696, "Batch needs the editor."},
    {3697, "Loading"},
    {3698, "Saving"},
    {3699, "%2 of %1 maps imported."},
    {3700, " Failed:\\n"},
    {3701, "%1 words from %2 maps."},
    {310, "A new scenario"},
    {3867, "File error opening '%1'"},
};

class ScenarioTextTest : public ::testing::Test {
protected:
    // Export, import and batch refuse to work without the editor, so the tests begin with it open
    // and switch it off where the refusal is the subject.
    ScenarioTextTest()
    {
        session.Host().editorMode = true;
        session.Host().mapEditorOpen = true;
    }
    GameSession& Session() { return session.Session(); }
    // The exporter forms its names with a backslash while the test folder is addressed with a
    // slash; both have to lead to the same file.
    std::string File(const char* name) { return session.Folder().Read(std::string("MAPS/") + name + ".lng"); }

    SessionFixture session{kTexts};
};

// Builds the number at the start of a record: section 7, id 12 and part 3 give 7000123. The part
// has one digit, and ids from 100000 on would run into the next section.
std::string Number(int32_t section, int32_t id, int32_t part)
{
    return std::to_string(section * 1000000 + id * 10 + part);
}

// Collects what the reader yields. The cursor is carried from call to call, and lines that hold no
// record are skipped inside the reader, so false means the end of the text.
std::vector<ScenarioTextRecord> Records(const std::string& text)
{
    std::vector<char> bytes(text.begin(), text.end());
    std::vector<ScenarioTextRecord> records;
    size_t cursor = 0;
    ScenarioTextRecord record;
    while (ReadScenarioTextRecord(bytes, cursor, record))
        records.push_back(record);
    return records;
}

// Separators, a colon, a line break and names made of dots alone are refused, while dots inside a
// name are allowed. The length limit lies between 199 and 200 characters.
TEST(ScenarioTextFileNameTest, AMapNameCannotReachOutsideTheMapsFolder)
{
    struct Case {
        std::string name;
        const char* file; // null: refused
    };
    const Case cases[] = {
        {"Atlantic", "MAPS\\Atlantic.lng"},
        {"Great Plains 1.2", "MAPS\\Great Plains 1.2.lng"},
        {"a..b", "MAPS\\a..b.lng"},
        {"", nullptr},
        {"..", nullptr},
        {"...", nullptr},
        {"..\\game", nullptr},
        {"../game", nullptr},
        {"maps/other", nullptr},
        {"C:evil", nullptr},
        {"line\nbreak", nullptr},
        {std::string(199, 'm'), "MAPS\\"},
        {std::string(200, 'm'), nullptr},
    };
    for (const Case& c : cases) {
        // The buffer starts with a text so that the empty result shows that a refusal clears it.
        char file[400] = "unchanged";
        const bool formed = FormScenarioTextFileName(c.name.c_str(), file, int32_t(sizeof file));
        EXPECT_EQ(formed, c.file != nullptr) << c.name;
        if (c.file) {
            // Only the beginning is compared, which lets the case of 199 characters name just the
            // folder.
            EXPECT_EQ(std::string(file).rfind(c.file, 0), 0u) << c.name;
        } else {
            EXPECT_STREQ(file, "") << c.name;
        }
    }
    char small[12];
    // The full name "MAPS\Atlantic.lng" takes 17 characters and a terminator, and the buffer has
    // 12 bytes.
    EXPECT_FALSE(FormScenarioTextFileName("Atlantic", small, int32_t(sizeof small))) << "too long for the buffer";
}

// A record needs a number, an opening quote and at least two characters of text. The text runs to
// the last quote of the line, so quotes inside it need no escape.
TEST(ScenarioTextRecordTest, RecordLinesAndWhatIsSkipped)
{
    struct Case {
        const char* what;
        std::string text;
        // An empty list means that the line is skipped. Numbers are 64 bits wide because overlong
        // ones stop at 2^40, far above the values below 8000000 that sections 2 to 7 use, so they
        // cannot wrap round into a valid field.
        std::vector<std::pair<int64_t, std::string>> records;
    };
    const Case cases[] = {
        {"a plain record", "5000250   \"Lowlands\"\r\n", {{5000250, "Lowlands"}}},
        {"blanks after the closing quote", "6000010   \"Old Town\"  \t \r\n", {{6000010, "Old Town"}}},
        {"no closing quote: to the end of the line, CR included", "6000010   \"Old Town\r\n", {{6000010, "Old Town\r"}}},
        {"a quote inside the text", "7000011   \"say \"hi\" now\"\r\n", {{7000011, "say \"hi\" now"}}},
        {"a line break escape", "3000000   \"one\\ntwo\"\r\n", {{3000000, "one\ntwo"}}},
        {"a text of one character", "6000010   \"x\"\r\n", {}},
        {"an empty text", "6000010   \"\"\r\n", {}},
        {"a comment with digits but no quote", "; Scenario Text File, version 1.1\r\n", {}},
        {"a quote without a number", "; \"quoted\"\r\n", {}},
        {"only the first number counts", "abc 12 x 34 \"text\"\n", {{12, "text"}}},
        {"bare LF and CR line ends, blank lines",
         "5000010 \"A1\"\n\n\r\r5000020 \"B2\"\r",
         {{5000010, "A1"}, {5000020, "B2"}}},
        {"a number of many digits saturates", "99999999999999999999999 \"big\"\r\n", {{int64_t(1) << 40, "big"}}},
        {"the end of the buffer inside a text", "5000010 \"open", {{5000010, "open"}}},
    };
    for (const Case& c : cases) {
        const std::vector<ScenarioTextRecord> records = Records(c.text);
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(records.size(), c.records.size()) << c.what;
        for (size_t n = 0; n < records.size(); ++n) {
            EXPECT_EQ(records[n].number, c.records[n].first) << c.what;
            EXPECT_EQ(records[n].text, c.records[n].second) << c.what;
        }
    }
}

TEST_F(ScenarioTextTest, WithoutTheMapEditorNothingIsWrittenOrRead)
{
    // One of the two host flags is enough to block the work; editorMode stays on.
    session.Host().mapEditorOpen = false;
    EXPECT_EQ(ExportScenarioText("Atlantic", 1), 0);
    EXPECT_STREQ(session.Dialog().lastText, "Open the map editor first.");
    EXPECT_FALSE(session.Folder().Exists("MAPS/Atlantic.lng"));
    // The file is there and readable, so the result 0 comes from the closed editor and not from a
    // missing file.
    session.Folder().Write("MAPS/Atlantic.lng", "2000000   \"Changed\"\r\n");
    EXPECT_EQ(ImportScenarioText("Atlantic", 1), 0);
    EXPECT_STRNE(Session().scenarioArea.header.description, "Changed");
    ScenarioTextBatch(0);
    EXPECT_STREQ(session.Dialog().lastText, "Batch needs the editor.");
}

// Fills one field of each kind, adds texts that must be left out, checks the exported lines and
// the word count, and then spoils the fields to see the import restore them.
TEST_F(ScenarioTextTest, TheTextsOfAMapGoOutAndComeBack)
{
    std::strcpy(Session().scenarioArea.header.description, "Rails across the sea");
    // The briefing mixes both kinds of line end. Each is written as the same two-character escape
    // and comes back as a bare line feed.
    std::strcpy(Session().singleplayerBriefing, "First line\r\nSecond line\nThird");
    std::strcpy(Session().multiplayerBriefing, "Race");
    const int32_t land = session.AddTerritory();
    std::strcpy(gpdTerritoryDB->GetTerritory(land)->name, "Lowlands");
    // A territory is exported when it is top level and has cells. The next two each miss one of
    // these conditions.
    gpdTerritoryDB->GetTerritory(land)->topLevel = 1;
    gpdTerritoryDB->GetTerritory(land)->cellCount = 10;
    const int32_t sub = session.AddTerritory();
    std::strcpy(gpdTerritoryDB->GetTerritory(sub)->name, "Sub");
    gpdTerritoryDB->GetTerritory(sub)->cellCount = 10;
    const int32_t sea = session.AddTerritory();
    std::strcpy(gpdTerritoryDB->GetTerritory(sea)->name, "Sea");
    gpdTerritoryDB->GetTerritory(sea)->topLevel = 1;
    const int32_t city = session.AddCity("Harbour", 100.0f);
    const int32_t label = gpdLabelDB->AddLabel(3.0f, 3.0f, "Cape", 0);
    const int32_t company = session.FoundCompany(0, 1000000, "Sea Lines");
    const int32_t station = session.AddStation(company, city, 0, 1900);
    std::strcpy(gpdStationDB->GetStation(station)->name, "Quay");
    const int32_t choice = gpdEventDB->AddEvent("choice", 1);
    ScenarioEvent* event = gpdEventDB->GetEvent(choice);
    // The blanks and the line end around the main text are trimmed on export, so the import gives
    // back "Pick one" without them.
    std::strcpy(event->mainText, "  Pick one  \r\n");
    // In the record number texts[n] becomes part n + 2, so "Yes" has part 3 and "No" has part 4.
    // Part 1 is the main text.
    std::strcpy(event->texts[1], "Yes");
    std::strcpy(event->texts[2], "No");
    std::strcpy(event->texts[0], "headline unused by a choice");
    event->presentation = 1;
    const int32_t silent = gpdEventDB->AddEvent("silent", 2);
    // A label alone is not exported: an event with an empty main text yields no record at all.
    std::strcpy(gpdEventDB->GetEvent(silent)->texts[1], "Choice without a text");
    gpdEventDB->GetEvent(silent)->presentation = 1;

    const int32_t words = ExportScenarioText("Atlantic", 1);
    EXPECT_STREQ(session.Dialog().lastText, "Written to 'MAPS\\Atlantic.lng'.");
    const std::string file = File("Atlantic");
    ASSERT_FALSE(file.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(file.rfind("; \r\n; \r\n; Scenario Text File, version 1.1\r\n", 0), 0u);
    EXPECT_NE(file.find("; Filename: 'Atlantic.gmp'\r\n"), std::string::npos);
    EXPECT_NE(file.find("3000000   \"First line\\nSecond line\\nThird\"\r\n"), std::string::npos);
    EXPECT_NE(file.find(Number(5, land, 0) + "   \"Lowlands\""), std::string::npos);
    EXPECT_EQ(file.find("\"Sub\""), std::string::npos) << "a sub-territory is left out";
    EXPECT_EQ(file.find("\"Sea\""), std::string::npos) << "so is a territory without land";
    EXPECT_NE(file.find(";Geographic Labels\r\n"), std::string::npos);
    // One joined string checks the order of the records and the blank line after them, which
    // separate searches would miss.
    EXPECT_NE(file.find("; Choice Dialog\r\n" + Number(7, choice, 1) + "   \"Pick one\"\r\n" + Number(7, choice, 3) +
                        "   \"Yes\"\r\n" + Number(7, choice, 4) + "   \"No\"\r\n\r\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find("headline unused"), std::string::npos);
    EXPECT_EQ(file.find("Choice without a text"), std::string::npos) << "no main text, no record";
    // Description 4 words, briefings 3 + 1 (the escape joins "line\nSecond"), names 1 + 1 + 1 + 1
    // + 2, the event 2 + 1 + 1.
    EXPECT_EQ(words, 18);
    // The total in the file equals the returned one: 4 + 4 + 6 + 4. The texts left out add nothing
    // to it.
    EXPECT_NE(file.find("; Non-Comment Word Count = 18 words.\r\n"), std::string::npos);

    // Everything changed, then read back.
    std::strcpy(Session().scenarioArea.header.description, "x");
    // The placeholder differs from every exported text, so a match after the import proves that
    // the field was written.
    std::strcpy(Session().singleplayerBriefing, "x");
    std::strcpy(gpdTerritoryDB->GetTerritory(land)->name, "x");
    std::strcpy(gpdCityDB->GetCity(city)->name, "x");
    std::strcpy(gpdLabelDB->GetLabel(label)->text, "x");
    std::strcpy(FindCompany(company)->name, "x");
    std::strcpy(gpdStationDB->GetStation(station)->name, "x");
    std::strcpy(event->mainText, "x");
    std::strcpy(event->texts[2], "x");
    // The event pointer taken before the import is used again afterwards, which relies on the
    // import changing events in place and not rebuilding them.
    EXPECT_EQ(ImportScenarioText("Atlantic", 1), 1);
    EXPECT_STREQ(session.Dialog().lastText, "Imported.");
    EXPECT_STREQ(Session().scenarioArea.header.description, "Rails across the sea");
    EXPECT_STREQ(Session().singleplayerBriefing, "First line\nSecond line\nThird");
    EXPECT_STREQ(gpdTerritoryDB->GetTerritory(land)->name, "Lowlands");
    EXPECT_STREQ(gpdCityDB->GetCity(city)->name, "Harbour");
    EXPECT_STREQ(gpdLabelDB->GetLabel(label)->text, "Cape");
    EXPECT_STREQ(FindCompany(company)->name, "Sea Lines");
    EXPECT_STREQ(gpdStationDB->GetStation(station)->name, "Quay");
    EXPECT_STREQ(event->mainText, "Pick one");
    EXPECT_STREQ(event->texts[2], "No");
}

// Mixes usable records with ones that name nothing. Import skips what it cannot place and goes on,
// so the result is still 1.
TEST_F(ScenarioTextTest, ADamagedFileChangesOnlyTheFieldsItNamesAndCutsLongTexts)
{
    const int32_t city = session.AddCity("Harbour", 100.0f);
    const int32_t event = gpdEventDB->AddEvent("e", 1);
    std::strcpy(gpdEventDB->GetEvent(event)->texts[4], "kept");
    std::string file = "; header 12 without quotes\r\n";
    char line[200];
    std::snprintf(line, sizeof line, "%d   \"%s\"\r\n", 6000000 + city * 10, std::string(300, 'c').c_str());
    file += line;
    std::snprintf(line, sizeof line, "%d   \"\x93quoted\x94 \x91it\x92s\x60\"\r\n", 2000000);
    file += line;
    // The explicit length carries the zero byte into the string; built from the pointer alone, it
    // would end at "with".
    file += std::string("3000000   \"with\0zero\"\r\n", 24);
    // The last digit 7 names no text of an event, so the record must not spill into a neighbouring
    // field such as texts[4].
    std::snprintf(line, sizeof line, "%d   \"bad part\"\r\n", 7000000 + event * 10 + 7);
    file += line;
    // The number is well formed and splits into section 6, id 999 and part 0, but no such city
    // exists.
    file += "6009990   \"no such city\"\r\n";
    file += "99000000   \"no such section\"\r\n";
    file += "2000000 \"";
    file += std::string(5000, 'd');
    file += "\r\n";
    // These bytes have no line end and include a zero, so the reader also has to stop properly on
    // a tail that is not text.
    file += std::string("\xff\xfe\x00\x01", 4);
    session.Folder().Write("MAPS/Damaged.lng", file);

    EXPECT_EQ(ImportScenarioText("Damaged", 0), 1);
    // The field keeps 39 characters, which leaves room for the terminator.
    EXPECT_EQ(std::string(gpdCityDB->GetCity(city)->name), std::string(39, 'c')) << "cut to the field";
    EXPECT_EQ(std::string(Session().scenarioArea.header.description), std::string(600, 'd'))
        << "the last record wins, cut to 600";
    EXPECT_STREQ(Session().singleplayerBriefing, "with") << "a zero byte reads as a line end";
    EXPECT_STREQ(gpdEventDB->GetEvent(event)->texts[4], "kept") << "event part 7 is ignored";

    // Typographic quotes in the Windows code page and the backtick are turned into plain ones. The
    // closing quote of the record is still found, as it is the last plain one on the line.
    session.Folder().Write("MAPS/Quotes.lng", "2000000   \"\x93quoted\x94 \x91it\x92s\x60\"\r\n");
    EXPECT_EQ(ImportScenarioText("Quotes", 0), 1);
    EXPECT_STREQ(Session().scenarioArea.header.description, "\"quoted\" 'it's'");

    // Clearing the dialog makes sure that the text checked next comes from this import.
    session.Dialog().Reset();
    EXPECT_EQ(ImportScenarioText("Missing", 1), 0);
    EXPECT_STREQ(session.Dialog().lastText, "Cannot open 'MAPS\\Missing.lng'.");
    EXPECT_EQ(ImportScenarioText("..\\game", 1), 0) << "a name outside the folder is never opened";
}

} // namespace

namespace {

// Lets the batch save real map files: the fixture's own writer is taken out for the length of a
// test and a game setup is supplied.
class ScenarioTextBatchTest : public ScenarioTextTest {
protected:
    ScenarioTextBatchTest()
    {
        setup.Reset();
        setup.SetNewGame(0);
        // The global points at a member of this object, so the destructor has to clear it before
        // the member goes away.
        gptGameSetup = &setup;
        SetSavedGameWriter(nullptr);
        session.Host().SetFileKind(1);
    }
    ~ScenarioTextBatchTest() override
    {
        // This body runs before the base class destroys the session, so the session's writer still
        // exists when it is put back.
        SetSavedGameWriter(&session.Saves());
        gptGameSetup = nullptr;
    }
    GameSetup setup;
};

// Argument 0 exports and 1 imports. The steps build on each other: the saved map feeds the export,
// and the edited text file feeds the import.
TEST_F(ScenarioTextBatchTest, EveryMapOfTheFolderIsExportedThenImportedAndSaved)
{
    std::strcpy(Session().scenarioArea.header.description, "Island hopping");
    ASSERT_EQ(Session().SaveGameFile("Island.gmp", 0), 1);
    // The count of 1 in the report shows that files other than maps are passed over.
    session.Folder().Write("maps/notes.txt", "not a map");

    ScenarioTextBatch(0);
    EXPECT_STREQ(session.Dialog().lastText, "2 words from 1 maps.");
    // The maps folder exists, so the text file goes into it whatever the letter case.
    const std::string exported = session.Folder().Read("maps/Island.lng");
    EXPECT_NE(exported.find("2000000   \"Island hopping\"\r\n"), std::string::npos);

    session.Folder().Write("maps/Island.lng", "2000000   \"Isole\"\r\n");
    ScenarioTextBatch(1);
    EXPECT_STREQ(session.Dialog().lastText, "1 of 1 maps imported.");
    SGameHeader header{};
    // The header is read from the file and not from the session, because an import that changed
    // only the session would look the same there.
    ASSERT_EQ(Session().ReadGameFileHeader("Island.gmp", &header), 1);
    EXPECT_STREQ(header.description, "Isole") << "the map was saved with the imported text";

    session.Folder().Write("maps/Lost.gmp", "damaged");
    ScenarioTextBatch(1);
    // A map that cannot be loaded does not end the batch; its name is listed on a line of its own
    // after the counts.
    EXPECT_NE(std::string(session.Dialog().lastText).find("Failed:\nLost.gmp\n"), std::string::npos)
        << session.Dialog().lastText;
}

} // namespace
