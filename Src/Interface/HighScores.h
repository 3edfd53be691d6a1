#pragma once
// The high scores: results added to "data\other\highscores.dat" and the modal window
// "HighScores.win" that shows both lists, with the narrator's clips while it is open.

#include "Engine/UI/Window.h"
#include "Interface/HighScoreTable.h"
#include "Interface/Narration.h"

#include <cstdint>

class Font;

namespace HighScores {

// The table the last Load, Add or Show read.
SHighScoreTable& Table();
// Reads the file into the table; a missing file is made first with the five default entries (no
// names asked). A damaged file leaves the table zeroed.
void Load();
// Adds a result to the list (kScenarioList or kCampaignList): asks for the player's name (unless
// `noPrompt`), writes the file and highlights the entry. The 1-based row it got, or 0 when it got
// no place (nothing is written then).
int32_t Add(int32_t list, const char* playerName, const char* second, int32_t difficulty, int32_t count2,
            int32_t count3, int32_t count4, int32_t medal, bool noPrompt);
// Records a result when the difficulty is 0 or more (outside the end of a campaign), then shows
// the window modally. Unless `keepHighlight`, no entry is highlighted but the one added now.
void Show(int32_t difficulty, int32_t medal, int32_t keepHighlight);

// The list and row (0-based) of the entry added last, and whether it is highlighted.
int32_t GetHighlightList();
int32_t GetHighlightRow();
bool IsHighlighted();
void SetHighlighted(bool on);

} // namespace HighScores

// "HighScores.win": the table drawn on control 47002, closed by 47001.
class HighScoresWindow : public Window {
public:
    static constexpr int32_t kCloseButton = 47001;
    static constexpr int32_t kTableControl = 47002;

    HighScoresWindow();
    ~HighScoresWindow() override;
    int32_t HandleEvent(UIEvent& event) override;

    void DrawTable(float x, float y, float width, float height);
    Narration& GetNarration() { return mNarration; }

private:
    void DrawBlock(int32_t list, float x, float top);

    Font* mFonts[3] = {}; // 4 headings, 3 entries, 2
    Narration mNarration;
};

// The window while it is open, else null.
HighScoresWindow* GetHighScoresWindow();
