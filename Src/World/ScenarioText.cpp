// Scenario text files: the export writes every player-visible text of the map as a numbered line;
// the import reads the lines back into the fields, each cut to its field. The file is untrusted:
// its size is bounded, numbers saturate, every text is cut to its field and ids that are not in
// use are skipped.
#include "World/ScenarioText.h"

#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/MessageDialog.h"
#include "Platform/Os/Os.h"
#include "World/EventDB.h"
#include "World/GameSession.h"
#include "World/LabelDB.h"
#include "World/ScenarioEvent.h"
#include "World/TerritoryDB.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <iterator>

// Numbered text lines carry a map's names, briefings and event texts out to the MAPS folder and
// back. Each number packs a section, an id and a part, so TextWriter::Record and ApplyRecord must
// change together, and so must the line break escape that Record writes and ReadScenarioTextRecord
// undoes. Export opens a stream, sends the sections through one TextWriter and closes it. Import
// loads the whole file, normalises some bytes, then walks a cursor over it and passes each record
// to ApplyRecord. Both work directly on the game session and the global databases, and both need
// the map editor active.
int32_t giScenarioTextBatchRunning = 0;

namespace {

// The longest path is "MAPS\" (5) + 199 + ".lng" (4) = 208 characters, which fits the callers'
// 300-byte buffers with its zero.
constexpr int32_t kMaxMapName = 199;
// Below this limit one more digit gives at most about 1.1e13, far inside int64. A run of digits
// that stays at the limit, 1,099,511,627,776, decodes to section 1,099,511.
constexpr int64_t kNumberLimit = int64_t(1) << 40;
// No field takes more than the briefings' 3,000 characters; a longer text is cut on the way in.
constexpr size_t kMaxRecordText = 8192;
constexpr float kWinLoseTextWidth = 0.31f;
constexpr int32_t kWinLoseTextLines = 6;

// The reader gives a leading semicolon no special meaning. These lines are passed over because
// none has a number followed by a double quote, so a new line here must keep to that.
const char* const kHeaderLines[] = {
    "; ",
    "; ",
    "; Scenario Text File, version 1.1",
    "; ",
    "; All text that needs translation begins with a number (i.e. 5000250),",
    "; followed by the actual text, enclosed in quotes",
    "; ",
    "; DO NOT CHANGE THE NUMBERS!",
    "; ",
    "; Note: Only text that can show up in the game is included in this file",
    "; There are some spots in the editor where comments can be placed or other",
    "; information only for the person editing the map is placed.  This is not",
    "; included here, since the average user will not see it.",
    "; ",
    "; ",
    "; Also Note: Text in the 'Events' section may contain literals that will be translated automatically",
    "; by the game into various pieces of context appropriate text.  Therefore, any text enclosed ",
    "; within brackets, such as [Company Name],  [Company Variable 3~~Connected/Unconnected],",
    "; [Current Game Year], etc., should NOT be translated - leave it exactly as is.",
    "; ",
    "; DO NOT use brackets [] in the translated text, unless they already appear in the English text.",
    "; Brackets [] have special meaning to the system and should not be used for ordinary text.",
    "; ",
    "; ",
    "; Lengths:",
    "; ",
    "; Note that an overly-long string will NEVER crash the game. However, it could be truncated,",
    "; depending on where it is to be shown.",
    "; ",
    "; * The map description is displayed in a tight space and must stay fairly short.",
    "; * The briefings appear in regular dialogs and can be as long as needed (regular dialogs",
    ";     appear in stretchable dialog boxes and will spill gracefully to multiple pages as needed)",
    "; * City names can be longer as needed - they're never shown in confined spaces",
    "; * Territory names appear in the tightly constricted company detail - territory list, and should be kept short.",
    "; * Station and company names can be moderately long (if too long, they may be truncated in listboxes.",
    "; * Events - most events use regular dialogs or choice dialogs and can be quite long (choices can be long, too).",
    "; * Events that appear as newspapers must stay fairly short to fit on the newspaper.",
    "; * Events that appear in the screen corner (upper left of screen) can be longer without problems.",
    "; * Events that appear in the ledger can be fairly long as long as the aggregate length appearing in ",
    ";     the ledger does not exceed one page (any more will be truncated.",
    "; * Win-Lose dialogs have a small space for text - keep these short.",
    "; ",
};

// Indexed by the event's presentation value. The order must agree with the tests in WriteEvents,
// where 1 is the choice dialog and 2 the newspaper.
const char* const kPresentationHeads[] = {
    "; Regular Dialog\r\n",
    "; Choice Dialog\r\n",
    "; Newspaper Headline/Subheadline\r\n",
    "; Screen Corner Message\r\n",
    "; Ledger Message\r\n",
};

// The file being written, with its word counter.
struct TextWriter {
    int32_t slot = -1;
    int32_t words = 0;

    void Put(const char* text) { WriteStreamText(slot, text); }

    // The number is section * 1000000 + id * 10 + part: section 5, id 25, part 0 gives 5000250.
    // The part must stay below 10 and the id below 100000, or they carry into the next field and
    // ApplyRecord reads another target.
    void Record(int32_t section, int32_t id, int32_t part, const char* text)
    {
        std::string copy;
        const size_t length = std::strlen(text);
        // A lone line feed grows from one character to two, so twice the length is the worst case
        // for the escaped copy.
        copy.reserve(length * 2 + 50);
        for (size_t n = 0; n < length; ++n) {
            // A record must stay on one line because the reader ends a text at the line feed. A CR
            // LF pair becomes a single escape, a lone LF does too, and a lone CR is dropped.
            if (text[n] == '\r' && n + 1 < length && text[n + 1] == '\n') {
                copy += "\\n";
                ++n;
            } else if (text[n] == '\n') {
                copy += "\\n";
            } else if (text[n] != '\r') {
                copy += text[n];
            }
        }
        bool inWord = false;
        // Counted on the escaped copy, a word is a run of bytes from 65 to 127. Digits, blanks,
        // apostrophes and bytes above 127 end a run, so "Don't stop 2" counts as three: Don, t,
        // stop.
        for (unsigned char c : copy) {
            const bool letter = c >= 65 && c <= 127;
            if (letter && !inWord)
                ++words;
            inWord = letter;
        }
        char number[32];
        FormatNumber(number, int32_t(sizeof number), 8,
                     double(int64_t(section) * 1000000 + int64_t(id) * 10 + part), 0, 0, 0);
        Put(number);
        Put("   \"");
        Put(copy.c_str());
        Put("\"\r\n");
    }
};

bool HasLandAndIsTopLevel(const Territory& territory)
{
    // This filters the export alone; ApplyRecord renames any territory whose id is in use.
    return territory.topLevel == 1 && territory.cellCount > 0;
}

void ShowScenarioText(int32_t number, const char* argument = nullptr)
{
    char text[1024];
    FormatText(text, int32_t(sizeof text), GetText(number), argument);
    ShowMessageDialog(text, kDialogOk);
}

bool EditorReady()
{
    return gptGameSession && IsMapEditorActive();
}

// Visits the entries in the collection's position order, not by id, and skips ids that are not in
// use. A null collection gives no steps, so its section is written with a heading and no records.
// A return inside a step ends that entry only.
template <typename Step>
void ForEachAtPosition(flexarray* collection, Step step)
{
    for (int32_t n = 0; collection && n < collection->Count(); ++n) {
        const int32_t id = collection->IdAt(n, 0);
        if (collection->IsUsed(id))
            step(id);
    }
}

void WriteEvents(TextWriter& out, const char* mapName)
{
    if (!gpdEventDB)
        return;
    Font* font = gptGameSession ? gptGameSession->fonts[0] : nullptr;
    // Events go out in id order from 1, unlike the other sections, which follow position order.
    for (int32_t id = 1; id < gpdEventDB->Capacity(); ++id) {
        ScenarioEvent* event = gpdEventDB->IsUsed(id) ? gpdEventDB->GetEvent(id) : nullptr;
        if (!event)
            continue;
        // The texts are terminated and trimmed in the event itself, so an export alters the loaded
        // map. This has to come before the line count and the empty tests below, which read the
        // trimmed text.
        event->mainText[ScenarioEvent::kMainTextLength] = '\0';
        TrimText(event->mainText, 1);
        for (auto& text : event->texts) {
            text[ScenarioEvent::kTextLength] = '\0';
            TrimText(text, 1);
        }
        const bool ending = event->HasGameEndingEffect() != 0;
        // A text of more than six lines at the win-lose width is only logged; it is still exported
        // in full. Without a session font the measurement is skipped.
        if (ending && font) {
            const int32_t lines = font->CountLines(event->mainText, kWinLoseTextWidth);
            if (lines > kWinLoseTextLines) {
                char name[ScenarioEvent::kNameLength + 1];
                CopyTextBounded(name, event->name, ScenarioEvent::kNameLength);
                char line[1400];
                std::snprintf(line, sizeof line, "Map '%30s' Event '%30s'  Length %d  Text '%s'", mapName, name, lines,
                              event->mainText);
                LogLine(line);
            }
        }
        // An event without a main text is left out entirely, even when its other texts are filled.
        if (!event->mainText[0])
            continue;
        // A game-ending effect decides the heading before the presentation does. A presentation
        // outside the heading table gets no heading, but its main text is still written.
        const int32_t presentation = event->presentation;
        if (ending)
            out.Put("; Win-Lose Dialog\r\n");
        else if (presentation >= 0 && presentation < int32_t(std::size(kPresentationHeads)))
            out.Put(kPresentationHeads[presentation]);
        out.Record(kScenarioTextEvent, id, 1, event->mainText);
        // Part 1 is the main text and part n + 2 is texts[n]. A newspaper adds texts[0] as part 2,
        // while a choice dialog starts at texts[1], which is part 3. Other presentations export
        // the main text alone.
        if (presentation == 2 && event->texts[0][0])
            out.Record(kScenarioTextEvent, id, 2, event->texts[0]);
        if (presentation == 1)
            for (int32_t n = 1; n < ScenarioEvent::kTextCount; ++n)
                if (event->texts[n][0])
                    out.Record(kScenarioTextEvent, id, 2 + n, event->texts[n]);
        out.Put("\r\n");
    }
}

// Copies the text into a field of `capacity` characters (the field holds one more for the zero).
void Store(char* field, int32_t capacity, const std::string& text)
{
    CopyTextBounded(field, text.c_str(), capacity);
}

// Stores one record in the field its number names and returns whether it found a target. It uses
// the session without testing it, so the caller must make sure there is one. The description and
// briefings ignore id and part, and only events look at the part.
bool ApplyRecord(const ScenarioTextRecord& record)
{
    // Division rounds toward zero, so a small negative number would otherwise decode as section 0.
    if (record.number < 0)
        return false;
    // The reverse of TextWriter::Record: 5000123 gives section 5, id 123 / 10 = 12 and part 3. The
    // id cannot exceed 99999, so narrowing it to 32 bits loses nothing.
    const int64_t section = record.number / 1000000;
    const int64_t idWide = (record.number % 1000000) / 10;
    const int32_t part = int32_t(record.number % 10);
    const int32_t id = int32_t(idWide);
    GameSession* session = gptGameSession;
    switch (section) {
    case kScenarioTextDescription:
        Store(session->scenarioArea.header.description, int32_t(sizeof session->scenarioArea.header.description) - 1,
              record.text);
        return true;
    case kScenarioTextBriefingSingle:
        Store(session->singleplayerBriefing, GameSession::kBriefingSize - 1, record.text);
        return true;
    case kScenarioTextBriefingMulti:
        Store(session->multiplayerBriefing, GameSession::kBriefingSize - 1, record.text);
        return true;
    case kScenarioTextTerritory:
        if (gpdTerritoryDB && gpdTerritoryDB->IsUsed(id))
            if (Territory* territory = gpdTerritoryDB->GetTerritory(id)) {
                Store(territory->name, Territory::kNameLength, record.text);
                return true;
            }
        return false;
    case kScenarioTextCity:
        if (gpdCityDB && gpdCityDB->IsUsed(id))
            if (City* city = gpdCityDB->GetCity(id)) {
                Store(city->name, int32_t(sizeof city->name) - 1, record.text);
                return true;
            }
        return false;
    case kScenarioTextEvent: {
        ScenarioEvent* event = gpdEventDB && gpdEventDB->IsUsed(id) ? gpdEventDB->GetEvent(id) : nullptr;
        // Parts 2 to 6 land in texts[0] to texts[4]. The presentation is not consulted, so a part
        // the export would not write for this event is stored all the same.
        if (!event || part < 1 || part > 6)
            return false;
        if (part == 1)
            Store(event->mainText, ScenarioEvent::kMainTextLength, record.text);
        else
            Store(event->texts[part - 2], ScenarioEvent::kTextLength, record.text);
        return true;
    }
    case kScenarioTextCompany:
        if (Company* company = FindCompany(id)) {
            Store(company->name, int32_t(sizeof company->name) - 1, record.text);
            return true;
        }
        return false;
    case kScenarioTextStation:
        if (gpdStationDB && gpdStationDB->IsUsed(id))
            if (Station* station = gpdStationDB->GetStation(id)) {
                Store(station->name, int32_t(sizeof station->name) - 1, record.text);
                return true;
            }
        return false;
    case kScenarioTextLabel:
        if (gpdLabelDB && gpdLabelDB->IsUsed(id))
            if (LabelRecord* label = gpdLabelDB->GetLabel(id)) {
                Store(label->text, LabelMarker::kTextLength, record.text);
                return true;
            }
        return false;
    default:
        return false;
    }
}

} // namespace

// Builds MAPS\name.lng and returns false for a name it refuses. A usable output buffer is emptied
// first, so a refusal does not leave an old path in it.
bool FormScenarioTextFileName(const char* mapName, char* fileName, int32_t capacity)
{
    if (fileName && capacity > 0)
        fileName[0] = '\0';
    if (!mapName || !fileName)
        return false;
    // The scan stops after 200 characters, so an overlong name is found without reading it to its
    // end.
    const size_t length = strnlen(mapName, kMaxMapName + 1);
    if (length == 0 || length > size_t(kMaxMapName))
        return false;
    // Names such as "." and ".." are made of dots alone and have a special meaning in paths.
    bool onlyDots = true;
    for (size_t n = 0; n < length; ++n) {
        const unsigned char c = static_cast<unsigned char>(mapName[n]);
        // Separators and the colon are refused so that the name stays a single file name directly
        // under MAPS.
        if (c < 32 || c == '\\' || c == '/' || c == ':')
            return false;
        if (c != '.')
            onlyDots = false;
    }
    if (onlyDots)
        return false;
    // snprintf returns the length it needed, not what it wrote, so a result of capacity or more
    // means the path was cut. It is then cleared instead of being used half finished.
    const int written = std::snprintf(fileName, size_t(capacity), "MAPS\\%s.lng", mapName);
    if (written < 0 || written >= capacity) {
        fileName[0] = '\0';
        return false;
    }
    return true;
}

// Returns the number of words written, or 0 on failure. The message that the editor is not ready
// appears even when showMessage is 0; the other messages obey it.
int32_t ExportScenarioText(const char* mapName, int32_t showMessage)
{
    if (!EditorReady()) {
        ShowScenarioText(3693);
        return 0;
    }
    char fileName[300];
    if (!FormScenarioTextFileName(mapName, fileName, int32_t(sizeof fileName))) {
        if (showMessage)
            ShowScenarioText(172, mapName ? mapName : "");
        return 0;
    }
    TextWriter out;
    OsCreateFolders("MAPS");
    out.slot = OpenStream(fileName, kStreamWriteMemory, 5000, 1);
    if (out.slot < 0) {
        if (showMessage)
            ShowScenarioText(172, fileName);
        return 0;
    }
    for (const char* line : kHeaderLines) {
        out.Put(line);
        out.Put("\r\n");
    }
    out.Put("\r\n\r\n; Filename: '");
    out.Put(mapName);
    out.Put(".gmp'\r\n\r\n");

    GameSession& session = *gptGameSession;
    out.Put("\r\n\r\n; Map Description\r\n");
    // Record measures its text with strlen, so it needs a terminated string. The description and
    // the names are copied to local buffers for that, while the briefings get their zero written
    // into the session.
    char description[sizeof session.scenarioArea.header.description];
    CopyTextBounded(description, session.scenarioArea.header.description, int32_t(sizeof description) - 1);
    out.Record(kScenarioTextDescription, 0, 0, description);
    out.Put("\r\n\r\n; Map Briefing (Single Player)\r\n");
    session.singleplayerBriefing[GameSession::kBriefingSize - 1] = '\0';
    out.Record(kScenarioTextBriefingSingle, 0, 0, session.singleplayerBriefing);
    out.Put("\r\n\r\n; Map Briefing (Multi Player, if applicable)\r\n");
    session.multiplayerBriefing[GameSession::kBriefingSize - 1] = '\0';
    out.Record(kScenarioTextBriefingMulti, 0, 0, session.multiplayerBriefing);

    out.Put("\r\n\r\n; Territories/Countries\r\n");
    ForEachAtPosition(gpdTerritoryDB, [&](int32_t id) {
        Territory* territory = gpdTerritoryDB->GetTerritory(id);
        if (!territory || !HasLandAndIsTopLevel(*territory))
            return;
        char name[Territory::kNameLength + 1];
        CopyTextBounded(name, territory->name, Territory::kNameLength);
        out.Record(kScenarioTextTerritory, id, 0, name);
    });
    out.Put("\r\n\r\n; Cities\r\n");
    ForEachAtPosition(gpdCityDB, [&](int32_t id) {
        City* city = gpdCityDB->GetCity(id);
        if (!city || city->IsPlaceholder())
            return;
        char name[sizeof city->name];
        CopyTextBounded(name, city->name, int32_t(sizeof name) - 1);
        out.Record(kScenarioTextCity, id, 0, name);
    });
    out.Put("\r\n\r\n;Geographic Labels\r\n");
    ForEachAtPosition(gpdLabelDB, [&](int32_t id) {
        char text[LabelMarker::kTextLength + 1];
        gpdLabelDB->GetText(id, text, int32_t(sizeof text));
        out.Record(kScenarioTextLabel, id, 0, text);
    });
    out.Put("\r\n\r\n; Stations (If any)\r\n");
    ForEachAtPosition(gpdStationDB, [&](int32_t id) {
        Station* station = gpdStationDB->GetStation(id);
        if (!station)
            return;
        char name[sizeof station->name];
        CopyTextBounded(name, station->name, int32_t(sizeof name) - 1);
        out.Record(kScenarioTextStation, id, 0, name);
    });
    out.Put("\r\n\r\n; Companies (If any)\r\n");
    ForEachAtPosition(gpdCompanyDB, [&](int32_t id) {
        Company* company = FindCompany(id);
        // Inactive companies are not exported. The import makes no such test and renames whatever
        // FindCompany returns for the id.
        if (!company || !company->active)
            return;
        char name[sizeof company->name];
        CopyTextBounded(name, company->name, int32_t(sizeof name) - 1);
        out.Record(kScenarioTextCompany, id, 0, name);
    });
    out.Put("\r\n\r\n; Events - \r\n");
    WriteEvents(out, mapName);

    char count[100];
    std::snprintf(count, sizeof count, "; Non-Comment Word Count = %d words.\r\n", out.words);
    out.Put(count);
    // Individual writes are not checked; a failed close is what turns the export into a failure,
    // so the success message must wait for it.
    if (!CloseStream(out.slot)) {
        if (showMessage)
            ShowScenarioText(172, fileName);
        return 0;
    }
    if (showMessage)
        ShowScenarioText(3694, fileName);
    return out.words;
}

// Reads the next line holding a number and, after it, a quoted text; lines without both are
// skipped. On true the cursor rests at that line's end, and the next call steps over the break. On
// false the bytes are used up and the record is unchanged.
bool ReadScenarioTextRecord(const std::vector<char>& bytes, size_t& cursor, ScenarioTextRecord& record)
{
    const size_t size = bytes.size();
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (cursor < size) {
        bool haveNumber = false, haveText = false;
        int64_t number = 0;
        size_t textStart = 0, textEnd = 0;
        size_t n = cursor;
        while (n < size && bytes[n] != '\n' && bytes[n] != '\r') {
            const char c = bytes[n];
            // Only the first run of digits on the line counts, wherever it stands before the
            // quote. The continue is needed because the inner loop has already moved n past the
            // digits.
            if (isDigit(c) && !haveNumber) {
                haveNumber = true;
                for (; n < size && isDigit(bytes[n]); ++n)
                    number = number < kNumberLimit ? number * 10 + (bytes[n] - '0') : kNumberLimit;
                continue;
            }
            if (c == '"') {
                textStart = n + 1;
                size_t end = textStart;
                // Only a line feed ends a quoted text, so the CR of a CR LF pair is still included
                // here and is dropped with the trailing blanks.
                while (end < size && bytes[end] != '\n')
                    ++end;
                // The closing quote is the last one followed only by blanks and control bytes.
                size_t last = end;
                // The cast keeps bytes above 127 from comparing as negative and being trimmed as
                // blanks.
                while (last > textStart && static_cast<unsigned char>(bytes[last - 1]) <= 32)
                    --last;
                // Quotes inside the text survive: in 5000250 "Say "go"" the last quote closes it
                // and the text is Say "go". If the line does not end in a quote, the text runs to
                // the end of the line.
                textEnd = last > textStart && bytes[last - 1] == '"' ? last - 1 : end;
                haveText = true;
                n = end;
                break;
            }
            ++n;
        }
        // A text under two bytes does not make a record, so an empty pair of quotes leaves the
        // field as it was instead of clearing it.
        if (haveNumber && haveText && textEnd >= textStart + 2) {
            record.number = number;
            record.text.clear();
            const size_t stop = std::min(textEnd, textStart + kMaxRecordText);
            for (size_t k = textStart; k < stop; ++k) {
                // The test against stop keeps the look-ahead inside the text, so a backslash as
                // its last byte is copied as it is. The export wrote CR LF and LF alike as this
                // escape, so both return as a plain LF.
                if (bytes[k] == '\\' && k + 1 < stop && bytes[k + 1] == 'n') {
                    record.text += '\n';
                    ++k;
                } else {
                    record.text += bytes[k];
                }
            }
            cursor = n;
            return true;
        }
        // Skipping the line break is what moves the cursor on when the line was empty; without it
        // the outer loop would not end.
        cursor = n;
        while (cursor < size && (bytes[cursor] == '\r' || bytes[cursor] == '\n'))
            ++cursor;
    }
    return false;
}

// Changes the buffer in place, then applies its records in file order, so the later of two records
// with the same number wins. Returns how many found a target.
int32_t ApplyScenarioTextBytes(std::vector<char>& bytes)
{
    for (char& c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        // A zero byte becomes a line end, so it cannot cut a stored text short. Typographic
        // quotes, as a word processor may insert them, become plain ones because the reader knows
        // only the plain double quote as a delimiter.
        if (u == 0)
            c = '\n';
        else if (u == 147 || u == 148)
            c = '"';
        else if (u == 145 || u == 146 || u == 96)
            c = '\'';
    }
    // ApplyRecord relies on this test, since it writes to the session without one of its own.
    if (!gptGameSession)
        return 0;
    int32_t applied = 0;
    size_t cursor = 0;
    ScenarioTextRecord record;
    while (ReadScenarioTextRecord(bytes, cursor, record))
        applied += ApplyRecord(record) ? 1 : 0;
    return applied;
}

// Returns 1 once the file has been read completely, even if no record found a target, and 0
// otherwise. The fields are not touched until the whole file is in memory, so a failed read leaves
// the map as it was.
int32_t ImportScenarioText(const char* mapName, int32_t showMessage)
{
    if (!EditorReady()) {
        ShowScenarioText(3693);
        return 0;
    }
    char fileName[300];
    const bool named = FormScenarioTextFileName(mapName, fileName, int32_t(sizeof fileName));
    const int32_t slot = named ? OpenStream(fileName, kStreamReadMemory, 200000, 0) : -1;
    if (slot < 0) {
        // With a refused name there is no path to show, so the message falls back to the map name,
        // or to an empty text when that is null.
        if (showMessage)
            ShowScenarioText(172, named ? fileName : (mapName ? mapName : ""));
        return 0;
    }
    const int32_t length = GetStreamDataLength(slot);
    // The length is checked before the buffer is allocated, because a negative value cast to
    // size_t would ask for an enormous one.
    if (length < 0 || length > kScenarioTextMaxFile) {
        CloseStream(slot);
        if (showMessage)
            ShowScenarioText(172, fileName);
        return 0;
    }
    std::vector<char> bytes(static_cast<size_t>(length));
    // An empty file skips the read and passes the length test below, so it counts as an import
    // that changes nothing.
    const int32_t read = length ? ReadStream(slot, bytes.data(), length) : 0;
    CloseStream(slot);
    if (read != length) {
        if (showMessage)
            ShowScenarioText(172, fileName);
        return 0;
    }
    ApplyScenarioTextBytes(bytes);
    if (showMessage)
        ShowScenarioText(3695);
    return 1;
}
