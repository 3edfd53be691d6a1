// The high-score table and its window: a won scenario or a finished campaign is placed by its
// score, the player names the entry, and the window shows the campaign list (five entries) over
// the scenario list (ten), the new entry highlighted, while the narrator speaks every 20 seconds.
#include "Interface/HighScores.h"

#include "Economy/Player.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/PausingModal.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <cstdio>
#include <cstring>

namespace {

// The one copy in memory: Load and Add fill it from the file, and the open window draws straight
// from it.
SHighScoreTable gTable{};
// The list and row are kept when the highlight goes off; they count for drawing only while
// gbHighlight is set.
int32_t giLastList = 0;
int32_t giLastRow = 0;
bool gbHighlight = false;
// Set by the window's constructor and cleared by its destructor; the draw callback finds the
// window through it.
HighScoresWindow* gpHighScoresWindow = nullptr;

constexpr int32_t kFontNumbers[3] = {4, 3, 2};
constexpr int32_t kNamePromptText = 1179;
constexpr int32_t kNamePromptLength = 24;
constexpr int32_t kNoPlayerText = 3024;
constexpr const char* kNoSetupTitle = "---";

constexpr const char* kClips[] = {"060 HighScore_a", "060 HighScore_b", "060 HighScore_c", "060 HighScore_d"};

// Column places in 1600ths of the screen width.
constexpr float kUnit = 1.0f / 1600.0f;
constexpr int32_t kHeadingX[5] = {15, 465, 900, 1147, 1375};
constexpr int32_t kHeadingWidth[5] = {420, 420, 225, 195, 195};
constexpr int32_t kEntryX[5] = {30, 465, 900, 1140, 1375};
constexpr int32_t kEntryWidth[5] = {420, 420, 150, 150, 120};
// In the campaign block one wide column replaces columns 1 and 2. It runs from 465 to 1110 and so
// ends before the difficulty column at 1140.
constexpr int32_t kCampaignCountsX = 465;
constexpr int32_t kCampaignCountsWidth = 645;
// Heights are offsets from the top of the table control. The campaign headings lie at 0.1083 and
// the fifth entry at 0.3083, ending at 0.3333, clear of the scenario block at 0.4. The tenth
// scenario entry starts at 0.875. More rows or a larger gap would need new tops.
constexpr float kCampaignTop = 0.0333f;
constexpr float kScenarioTop = 0.4f;
constexpr float kHeadingsGap = 0.075f;
constexpr float kEntryGap = 0.04f;
constexpr float kLineHeight = 0.025f;
constexpr uint32_t kHeadingColour = 0xFFFFF799u;
constexpr uint32_t kHighlightColour = 0xFFFFFFFFu;
// The entries' colour 0xF799 carries no alpha byte; drawn opaque, or the entries would not show.
constexpr uint32_t kEntryColour = 0xFF00F799u;

struct DefaultEntry {
    int32_t list;
    const char* name;
    int32_t secondText; // 0: "XXX"
    int32_t difficulty;
    int32_t count2, count3, count4;
    int32_t medal;
};
// The resulting scores are 325 and 165 for the campaign entries and 70, 20 and 10 for the scenario
// entries.
constexpr DefaultEntry kDefaults[] = {
    {kCampaignList, "Hector Lanwick", 0, 1, 9, 6, 1, 1},
    {kCampaignList, "Silas Morrow", 0, 0, 7, 5, 4, 1},
    {kScenarioList, "Edwin Tallis", 1180, 1, 0, 0, 0, 2},
    {kScenarioList, "Rupert Ashdown", 1181, 0, 0, 0, 0, 1},
    {kScenarioList, "Felix Carrow", 1182, 0, 0, 0, 0, 0},
};

// The rows a list keeps: five for the campaign list, ten for the scenario list.
int32_t RowsKept(int32_t list)
{
    return list == kCampaignList ? kCampaignRowsKept : kHighScoreRows;
}

// The callback's arguments carry no window pointer, so it goes through the global and draws
// nothing when no window exists.
void DrawTableCallback(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    if (gpHighScoresWindow)
        gpHighScoresWindow->DrawTable(x, y, width, height);
}

// The scenario's title as the setup names it; a setup without one (a map started from a file the
// setup did not list) names it by its file name without folder and extension.
void SetupTitle(char (&title)[51])
{
    if (!gptGameSetup) {
        std::snprintf(title, sizeof title, "%s", kNoSetupTitle);
        return;
    }
    gptGameSetup->CopyTitle(title);
    if (title[0])
        return;
    char file[51];
    gptGameSetup->CopyFileName(file);
    const char* base = file;
    // Leaves base behind the last separator of either kind, or at the start when there is none.
    for (const char* p = file; *p; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    std::snprintf(title, sizeof title, "%s", base);
    // Only the last dot is cut, so "a.b.map" becomes "a.b".
    if (char* dot = std::strrchr(title, '.'))
        *dot = '\0';
}

// Difficulty 1 has a different text in each list. Values outside 0..2 share the default text,
// which matters because the file reader does not check the difficulty.
const char* DifficultyText(int32_t list, int32_t difficulty)
{
    switch (difficulty) {
    case 0: return GetText(1177);
    case 1: return GetText(list == kScenarioList ? 1960 : 34);
    case 2: return GetText(1178);
    default: return GetText(1963);
    }
}

// Every value other than 0 and 1 gets the text of medal 2.
const char* MedalText(int32_t medal)
{
    return GetText(medal == 0 ? 1174 : medal == 1 ? 1175 : 1176);
}

} // namespace

namespace HighScores {

SHighScoreTable& Table()
{
    return gTable;
}

// Only a missing file leads to the defaults. After a damaged one the table stays zeroed and the
// file is left alone until an Add that finds a place writes over it.
void Load()
{
    // The reader clears the table first: a missing file starts the defaults on an empty one.
    if (ReadHighScoreFile(kHighScoreFile, gTable) != HighScoreFileState::Missing)
        return;
    for (const DefaultEntry& entry : kDefaults) {
        const int32_t score =
            HighScoreOf(entry.list, entry.difficulty, entry.medal, entry.count2, entry.count3, entry.count4);
        // Each default is placed by its score, so the order of kDefaults does not matter among
        // different scores. The title is stored as text, not as its number, so a later change of
        // language does not alter the entry.
        InsertHighScore(gTable, entry.list, FindHighScorePlace(gTable, entry.list, score), entry.name,
                        entry.secondText ? GetText(entry.secondText) : "XXX", entry.difficulty, entry.medal,
                        entry.count2, entry.count3, entry.count4);
    }
    WriteHighScoreFile(kHighScoreFile, gTable);
}

// The steps depend on their order: the file is read afresh, the place is found in that table, and
// only then is the player asked, so nobody types a name for a result that gets no row. The row
// stays right only while gTable is unchanged, so nothing may load or add scores while the name
// dialog is open.
int32_t Add(int32_t list, const char* playerName, const char* second, int32_t difficulty, int32_t count2,
            int32_t count3, int32_t count4, int32_t medal, bool noPrompt)
{
    // Any value other than kCampaignList counts as the scenario list, which keeps the index into
    // the table's two lists in range.
    list = list == kCampaignList ? kCampaignList : kScenarioList;
    const int32_t score = HighScoreOf(list, difficulty, medal, count2, count3, count4);
    Load();
    const int32_t row = FindHighScorePlace(gTable, list, score);
    // A campaign score that would come sixth is refused here, although the table itself has room
    // for ten rows in each list.
    if (row >= RowsKept(list))
        return 0;
    // The dialog receives this buffer as its input text, with the player's name as the starting
    // value. Its result is not looked at, so the entry is recorded with whatever the buffer holds
    // afterwards.
    char name[kHighScoreNameLength + 1];
    std::snprintf(name, sizeof name, "%s", playerName ? playerName : "");
    if (!noPrompt)
        ShowMessageDialog(GetText(kNamePromptText), kDialogInput, name, kNamePromptLength);
    InsertHighScore(gTable, list, row, name, second, difficulty, medal, count2, count3, count4);
    WriteHighScoreFile(kHighScoreFile, gTable);
    // DrawBlock compares these with each row it draws. They are set only for a result that got a
    // place; a refused one leaves the earlier values.
    giLastList = list;
    giLastRow = row;
    gbHighlight = true;
    return row + 1;
}

// A negative difficulty means there is no result and the table is only shown.
void Show(int32_t difficulty, int32_t medal, int32_t keepHighlight)
{
    // A result to record reads the file through Add; only a plain showing reads it here.
    if (difficulty < 0)
        Load();
    // This must come before Add, which sets the flag again for a new entry; cleared afterwards,
    // the new entry would never be highlighted.
    if (!keepHighlight)
        gbHighlight = false;
    if (difficulty >= 0) {
        const Player* player = gptGameSession ? gptGameSession->GetCurrentPlayer() : nullptr;
        const char* name = player ? player->name : GetText(kNoPlayerText);
        const bool campaign = gptGameSetup && gptGameSetup->IsCampaign();
        // Indexed directly by progress, so slots 0 and 1 stay unused. Results 4, 4, 2 and 0 give
        // counts[4] = 2 and counts[2] = 1; the 0 is not counted.
        int32_t counts[5] = {};
        if (campaign)
            for (int32_t n = 0; n < GameSetup::kSeatCount; ++n) {
                const int32_t progress = gptGameSetup->CampaignResults()[n];
                if (progress >= 2 && progress <= 4)
                    ++counts[progress];
            }
        char title[51];
        SetupTitle(title);
        // Add loads the file even when the result gets no place, so the window below shows current
        // lists either way.
        Add(campaign ? kCampaignList : kScenarioList, name, title, difficulty, counts[2], counts[3], counts[4], medal,
            false);
        // At the end of a campaign the result is only recorded: the setup screen shows it next.
        if (gbCampaignFinished)
            return;
    }
    if (GetGameHost().HasGameWindow())
        GetGameHost().SetGameWindowMode(0, -1);
    if (!gptWindowManager)
        return;
    HighScoresWindow* window = CreateObject<HighScoresWindow>();
    if (!window)
        return;
    // The window is owned here and destroyed right after the modal run; its destructor also clears
    // the pointer used for drawing.
    RunPausingModal(window);
    DestroyObject(window);
}

int32_t GetHighlightList()
{
    return giLastList;
}

int32_t GetHighlightRow()
{
    return giLastRow;
}

bool IsHighlighted()
{
    return gbHighlight;
}

// Switching it on marks the entry added last; before any Add that is row 0 of the scenario list.
void SetHighlighted(bool on)
{
    gbHighlight = on;
}

} // namespace HighScores

// The layout is loaded before the draw callback is sent, because the message goes to a control of
// that layout. Fonts may stay null, and drawing allows for that.
HighScoresWindow::HighScoresWindow() : Window("HighScores.win")
{
    gpHighScoresWindow = this;
    if (gptPackSystem && gptPackSystem->HasFile("HighScores.win", 0, nullptr))
        LoadLayoutCentred("HighScores.win");
    if (gptPackSystem)
        for (int32_t n = 0; n < 3; ++n)
            mFonts[n] = gptPackSystem->GetFont(kFontNumbers[n]);
    // The 4 is the number of names in kClips and must change with it.
    mNarration.Open(kClips, 4, true, GetTickMs());
    // The cast to an integer hides the function's type from the compiler, so a change to
    // DrawTableCallback's parameters would not be reported here.
    SendControl(kImageSetDrawCallback, kTableControl, reinterpret_cast<intptr_t>(&DrawTableCallback), 0, 0);
}

HighScoresWindow::~HighScoresWindow()
{
    // The pointer is cleared only if it still names this window, so a window created later keeps
    // its own registration.
    if (gpHighScoresWindow == this)
        gpHighScoresWindow = nullptr;
    mNarration.Close();
    // Gives back each font taken in the constructor; the pointers are nulled so that nothing can
    // draw with a released font.
    if (gptPackSystem)
        for (Font*& font : mFonts) {
            if (font)
                gptPackSystem->ReleaseResource(font);
            font = nullptr;
        }
}

int32_t HighScoresWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventIdle:
        // The idle event drives the narration and is consumed only while there is a stream.
        if (!mNarration.HasStream())
            return kEventPassOn;
        mNarration.Tick(GetTickMs());
        return kEventConsumed;
    case kEventControlClicked: {
        const int32_t id = SourceControlId(event);
        if (id != kCloseButton)
            return kEventPassOn;
        // The click is turned into the close event in place and passed on, so the code that called
        // this handler sees the changed event. Returning it as consumed would hold back the
        // request to close.
        event.code = kEventCloseModal;
        event.id = id;
        return kEventPassOn;
    }
    default:
        return kEventPassOn;
    }
}

// The control's width and height are not used: all places are fixed fractions added to its top
// left corner, so resizing the control does not scale the table.
void HighScoresWindow::DrawTable(float x, float y, float, float)
{
    DrawBlock(kCampaignList, x, y + kCampaignTop);
    DrawBlock(kScenarioList, x, y + kScenarioTop);
}

// Draws one list as a title, a line of headings and its entries. Both lists share the columns for
// name, difficulty and score and differ only in the middle.
void HighScoresWindow::DrawBlock(int32_t list, float x, float top)
{
    Font* headingFont = mFonts[0];
    Font* entryFont = mFonts[1];
    const bool campaign = list == kCampaignList;
    if (headingFont)
        headingFont->DrawText(GetText(campaign ? 1165 : 1166), x, top, 1.0f, kLineHeight, kHeadingColour, kAlignLeft,
                              kAlignTop, 0, 1.0f);
    const float headingsY = top + kHeadingsGap;
    if (entryFont) {
        // In the campaign block column 1 is skipped, so text 1168 appears only over the scenario
        // list, and column 2 takes the wide place.
        const int32_t headings[5] = {1167, 1168, campaign ? 1169 : 1170, 1171, 1172};
        for (int32_t column = 0; column < 5; ++column) {
            if (campaign && column == 1)
                continue;
            const bool wide = campaign && column == 2;
            entryFont->DrawText(GetText(headings[column]), x + float(wide ? kCampaignCountsX : kHeadingX[column]) * kUnit,
                                headingsY, float(wide ? kCampaignCountsWidth : kHeadingWidth[column]) * kUnit,
                                kLineHeight, kHeadingColour, kAlignCentre, kAlignTop, kTextUnderline, 1.0f);
        }
    }
    // Without the heading font only the title is left out; without the entry font neither headings
    // nor entries can be drawn.
    if (!entryFont)
        return;
    // The campaign count can rise above five, since an insertion pushes the fifth entry down to
    // the sixth row instead of dropping it. The limit hides such rows.
    const int32_t count = gTable.counts[list] < RowsKept(list) ? gTable.counts[list] : RowsKept(list);
    for (int32_t row = 0; row < count; ++row) {
        const SHighScoreEntry& entry = gTable.lists[list][row];
        // The + 1 puts row 0 one gap below the headings: the first scenario entry lies at 0.4 +
        // 0.075 + 0.04 = 0.515 below the control's top.
        const float lineY = headingsY + kEntryGap * float(row + 1);
        // The list must match as well as the row, or the same row would light up in both blocks.
        const bool highlighted = gbHighlight && giLastList == list && giLastRow == row;
        const uint32_t colour = highlighted ? kHighlightColour : kEntryColour;
        char number[16];
        std::snprintf(number, sizeof number, "%d", row + 1);
        char text[200];
        FormatText(text, sizeof text, "%1) %2", number, entry.name);
        entryFont->DrawText(text, x + float(kEntryX[0]) * kUnit, lineY, float(kEntryWidth[0]) * kUnit, kLineHeight,
                            colour, kAlignLeft, kAlignTop, 0, 1.0f);
        if (campaign) {
            char c4[16], c3[16], c2[16];
            std::snprintf(c4, sizeof c4, "%d", entry.count4);
            std::snprintf(c3, sizeof c3, "%d", entry.count3);
            std::snprintf(c2, sizeof c2, "%d", entry.count2);
            // The arguments go from progress 4 down to 2, so the first place in text 1173 receives
            // count4. A translated text has to keep to this numbering.
            FormatText(text, sizeof text, GetText(1173), c4, c3, c2);
            entryFont->DrawText(text, x + float(kCampaignCountsX) * kUnit, lineY, float(kCampaignCountsWidth) * kUnit,
                                kLineHeight, colour, kAlignCentre, kAlignTop, 0, 1.0f);
        } else {
            entryFont->DrawText(entry.second, x + float(kEntryX[1]) * kUnit, lineY, float(kEntryWidth[1]) * kUnit,
                                kLineHeight, colour, kAlignLeft, kAlignTop, 0, 1.0f);
            entryFont->DrawText(MedalText(entry.medal), x + float(kEntryX[2]) * kUnit, lineY,
                                float(kEntryWidth[2]) * kUnit, kLineHeight, colour, kAlignRight, kAlignTop, 0, 1.0f);
        }
        entryFont->DrawText(DifficultyText(list, entry.difficulty), x + float(kEntryX[3]) * kUnit, lineY,
                            float(kEntryWidth[3]) * kUnit, kLineHeight, colour, kAlignRight, kAlignTop, 0, 1.0f);
        // The buffer held the row number until now; that was already copied into the name's text,
        // so it can be used again for the score.
        std::snprintf(number, sizeof number, "%d", entry.score);
        entryFont->DrawText(number, x + float(kEntryX[4]) * kUnit, lineY, float(kEntryWidth[4]) * kUnit, kLineHeight,
                            colour, kAlignRight, kAlignTop, 0, 1.0f);
    }
}

HighScoresWindow* GetHighScoresWindow()
{
    return gpHighScoresWindow;
}
