#pragma once
// The map editor's detail window ("EditorDetail.win"): one modal dialog, run at layer 20 with the
// game paused, for what is not painted on the terrain: the scenario's description and dates, its
// cities and territories, player seats and opponents, economy rates, locomotive and industry
// availability, options, ports, computer players and events, and eight report pages that check
// the map. A list on the left shows one of the 20 pages; each page's controls are the layout's
// control group 20000 + page. Every change is written into the session or its record at once.
//
// Callbacks of the controls (plain functions) reach the window through gptEditorDetail, which is
// set while the window exists.

#include "Editor/EditorWindow.h"

#include <cstdint>
#include <string>

class Font;
class ImageBag;

constexpr int32_t kEditorDetailPages = 20;

// What the window keeps between its openings, for the run of the program.
struct EditorDetailMemory {
    int32_t lastPage = 0;
    int32_t currentCity = 0;
    int32_t cityShownLast = 0;
    int32_t currentTerritory = 1;
    int32_t territoryShownLast = 1;
    int32_t currentPort = 0;
    int32_t cityTablePage = 0;
    int32_t lastEvent = -1;
    int32_t lastEventsView = 0;
    int32_t showSingleBriefing = 1;
    // The event editors' check boxes of basic variables and basic effects only.
    int32_t basicVariablesOnly = 0;
    int32_t basicEffectsOnly = 0;
};
EditorDetailMemory& GetEditorDetailMemory();

class EditorDetailWindow : public EditorWindow {
public:
    static constexpr int32_t kCloseButton = 19001;
    static constexpr int32_t kPageList = 19002;
    static constexpr int32_t kMessageLine = 19004;
    static constexpr int32_t kCityCaption = 19012;
    static constexpr int32_t kFirstGroup = 20000;

    EditorDetailWindow();
    // Gives back the fonts and portraits and lets the building classes take their availability
    // from the session's list again.
    ~EditorDetailWindow() override;

    // Loads the layout, fills the page list and shows the page (-1: the page shown last).
    void Build(int32_t page, int32_t argument);
    // Shows the page with its argument (a city id for page 1, a territory id for page 2); nothing
    // while the switch guard is up. The events page stores its event when it is left.
    void ShowPage(int32_t page, int32_t argument);
    // The close button ends the modal loop; everything else goes to the current page.
    int32_t HandleEvent(UIEvent& event) override;

    int32_t GetPage() const { return mPage; }

    // What the pages share besides the editor window's control helpers: the message line, the
    // controls' places, and the fonts (1, 2, 3) and portrait bags (0..40) the window holds.
    void ShowMessage(const std::string& text);
    // Command 179: y of the control in 1200ths of the screen, relative to the window.
    void PlaceAtY(int32_t id, int32_t y);
    void SetSliderPosition(int32_t id, int32_t position);
    Font* GetPageFont(int32_t number) const;
    ImageBag* GetPortrait(int32_t number) const;

    // A check box in a list's row (the list's row callback), a part of the list: the id, at its place
    // in the row, set to the state, the value kept in its user word.
    void AddRowCheckBox(Control* list, int32_t id, float x, float y, int32_t checked, int32_t value);
    // A page switch asked for while an event is being handled, carried out after it.
    void RequestPage(int32_t page) { mRequestedPage = page; }

    // The state of the open window that the pages share.
    int32_t currentSeat = 0;
    int32_t currentEvent = -1;
    int32_t eventTerritoryChoice = 0;
    int32_t effectTargetTerritory = 0;
    int32_t eventCount = 0;
    int32_t selectedConditionRow = -1;
    int32_t selectedEffectRow = -1;
    int32_t effectListSlot = 0;
    // Set while a page fills its controls, so that the change callbacks this sets off write nothing.
    int32_t fillingDescription = 0;
    int32_t fillingCity = 0;
    int32_t fillingEconomy = 0;
    int32_t fillingPorts = 0;
    // The report pages' figures are computed once per showing.
    int32_t mapChecksReady = 0;
    int32_t terrainReady = 0;
    int32_t statisticsReady = 0;

private:
    void AddPageList();
    void ApplyLanguageLayout();

    int32_t mPage = 0;
    int32_t mSwitchGuard = 0;
    int32_t mRequestedPage = -1;
    Font* mFonts[3] = {};
    ImageBag* mPortraits[41] = {};
};

extern EditorDetailWindow* gptEditorDetail;

// The one way in: opens the window on the page (-1: the page shown last) with its argument (a
// city id for page 1, a territory id for page 2, ignored elsewhere), runs it until it is closed
// and frees it.
void OpenEditorDetail(int32_t page, int32_t argument);
// The page shown last (0 at the start of the run).
int32_t GetEditorDetailPage();
bool IsEditorDetailOpen();
