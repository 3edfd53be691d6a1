#pragma once
// The tutorial: 95 steps over the two tutorial maps, each a text panel in "Tutorial.win" with a
// picture, map arrows, a camera move and the control or state of the game it waits for. While it
// runs the rest of the interface asks it which control may be used.

#include <cstdint>
#include <string>

class Window;

// Set while the tutorial runs.
extern int32_t gbTutorialRunning;

// The tutorial runs.
bool IsTutorialActive();
// The only game-window button the current step allows (-1 when none); only meaningful while the
// tutorial runs.
int32_t GetTutorialAllowedId();
// The control whose use advances the current step (-1 none), and the one of the step before.
int32_t GetTutorialFlashId();
int32_t GetTutorialPreviousFlashId();
// The current row (-1 before the first) and its step (0 when none).
int32_t GetTutorialRow();
int32_t GetTutorialStep();
// The count of step panels shown.
int32_t GetTutorialPanelsShown();
// The current step's text as shown.
const std::string& GetTutorialText();

// What the steps ask of the game and of the windows they lead through. The game's own answers
// are the default; tests install their own.
class TutorialGame {
public:
    virtual ~TutorialGame() = default;
    virtual bool HasCompany();
    virtual std::string CompanyName();
    virtual int32_t CompanyLogo();
    virtual void SetCompanyNameAndLogo(const char* name, int32_t logo);
    // The logo of the company at position 1 of the company database (-1 without one), and changing it.
    virtual int32_t SecondCompanyLogo();
    virtual void SetSecondCompanyLogo(int32_t logo);
    virtual bool IsLedgerOpen();
    virtual bool StockWindowHasCompany();
    virtual bool ModalRunning();
    virtual bool TrackNear(float x, float y, float radius);
    virtual int32_t StationBuildings();
    virtual int32_t StationsOfKind3();
    virtual int32_t StationsOfKind4();
    virtual int32_t StationAddOns();
    virtual float CameraDistance();
    // The game's answers to the step's camera move and arrows.
    virtual void MoveCamera(float x, float y);
    virtual void BoundCameraDistance(float minimum, float maximum);
    virtual void PlaceArrow(int32_t slot, int32_t style, float x, float y, float height);
    virtual void RemoveArrows();
    // Loads the second tutorial map; false when it cannot be read (the load told the player).
    virtual bool LoadSecondMap();
    // Leaves the tutorial for the setup screen.
    virtual void LeaveToSetup();
    // The weather of a tutorial: clear while it runs.
    virtual void SetTutorialWeather(bool on);
};
// Installs the answers (null: the game's own).
void SetTutorialGame(TutorialGame* game);

// A tutorial map has been read: starts the tutorial at its first step (the second map at step
// 510). Nothing while the tutorial window exists.
void StartTutorial();
// The next step: its skips, its control, its sound and its panel; past the last row the end.
void AdvanceTutorial();
// Ends the tutorial and removes its window (not while the second map loads).
void EndTutorial();
// A control of the interface was used: the step that waits for it advances.
void TutorialControlUsed(int32_t id);
// A stop at the station is being added to a train's schedule: false refuses it (text 3587).
bool TutorialStopAdded(int32_t station);
// A train began a stop at a platform.
void TutorialTrainStopped();
// The blinking of the map overlay and the overview panel at steps 840, 850, 855 and 890 (the odd
// 350 ms periods of the clock), and the step queries of the cargo window (410), the trains (490)
// and the company list (60).
bool TutorialFlashes(int32_t nowMs);
bool TutorialAtStep(int32_t step);
// The panel's width for a text of that height measure: 0.3, widened by 0.03125 while the text is
// taller than 0.4625 at the width less 0.01875, as long as the width stays below 0.75.
float TutorialPanelWidth(float (*textHeight)(const char* text, float width, void* context), const char* text,
                         void* context);
// The tutorial window while it exists.
Window* GetTutorialWindow();
