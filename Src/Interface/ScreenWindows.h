#pragma once
// The windows of the application's screens: new-game setup and main menu, intro video, loading,
// multiplayer lobby, credits and campaign. The game window is in GameWindow.h.

#include "Engine/UI/Window.h"
#include "Interface/CreditsText.h"
#include "Interface/Narration.h"
#include "Interface/SavedGameList.h"
#include "World/GameHeader.h"

#include <cstdint>
#include <string>
#include <vector>

class Font;
class ImageBag;

// The new-game setup screen and main menu (screen 2): its pages of control groups, and the choices
// of the next game it makes before it posts the screen switch that starts it.
class SetupWindow : public Window {
public:
    SetupWindow();
    ~SetupWindow() override;
    int32_t PreviewEvent(UIEvent& event) override;
    int32_t HandleEvent(UIEvent& event) override;

    // Shows the page's groups and hides the others; the page's entry actions.
    void SetPage(int32_t page);
    int32_t GetPage() const { return mPage; }
    int32_t GetDifficulty() const { return mDifficulty; }
    int32_t GetAiCount() const { return mAiCount; }
    int32_t GetStartYear() const { return mStartYear; }
    bool IsFileChosen() const { return mFileChosen != 0; }
    // The chosen file's name and display name (empty when none is chosen).
    const std::string& GetFileName() const { return mFileName; }
    const std::string& GetTitle() const { return mTitle; }
    // The entries of the page's list (empty on a page without one).
    const std::vector<SavedGameListEntry>& GetFileList() const { return mList; }
    // The seats the chosen map opens: 1 for seat 0, seat + 100 for another, 0 closed.
    const uint8_t* GetSeatState() const { return mSeatState; }
    // Chooses the file (null: none). Unless forced, choosing the chosen file again does nothing.
    void SelectMap(const char* fileName, const char* displayName, bool force);
    // The chosen file's thumbnail, kThumbnailSide x kThumbnailSide ARGB pixels (zero: none).
    const uint32_t* GetThumbnail() const { return mThumbnail; }
    // The rows of the sandbox page's hour and weather lists: 0 leaves the hour (the weather)
    // changing, row n fixes it at n - 1; the settings are saved. Row -1 and rows chosen while the
    // page fills its controls change nothing.
    void ChooseSandboxHour(int32_t row);
    void ChooseSandboxWeather(int32_t row);
    // A row of the seat list: the seat's mark (a human player's or a computer player's) and the
    // name of its opponent.
    void DrawSeatRow(int32_t seat, float x, float y, float width, float height, int32_t selected);
    // The setup screen while one is open, else null.
    static SetupWindow* GetOpen() { return openWindow; }

private:
    void RunPendingDemoStart();
    static SetupWindow* openWindow;
    void RefreshSandboxOptions();
    void SetLanguageFonts();
    void ShowThumbnail();
    void Start(int32_t control);
    void StepAiCount(int32_t step);
    void StepStartYear(int32_t step);
    void StartFromGrayscaleMap();
    // The page's list of files, built anew for its kind (0: none), its first entry chosen.
    void BuildList(int32_t kind);
    // The page's list control shows the entries, the chosen one selected.
    void FillFileList(int32_t listControl);
    void RefreshScenarioOptions();
    void SetControlText(int32_t id, const char* text);

    int32_t mPage = 0;
    int32_t mDifficulty = 1;
    int32_t mAiCount = 0;
    int32_t mHumanCount = 1;
    int32_t mStartYear = 0;
    int32_t mNewGame = 1;
    int32_t mFileChosen = 0;
    int32_t mListKind = 0;
    std::vector<SavedGameListEntry> mList;
    std::string mFileName;
    std::string mTitle;
    SGameHeader mHeader{};
    int32_t mHeaderValid = 0;
    int32_t mLowestAi = 0;
    int32_t mHighestAi = 0;
    uint8_t mSeatState[kHeaderSeatCount] = {};
    uint32_t* mThumbnail = nullptr;
    int32_t mRefreshing = 0;
    ImageBag* mSeatBag = nullptr;
    Font* mSeatFont = nullptr;
    // The demo start window waits for the first idle tick, when this screen is up behind it.
    int32_t mDemoStartPending = 0;
};

// The intro video screen (screen 3): plays the pending movie on its movie control 49302 and hands
// over to the setup screen when it ends or a key is pressed.
class VideoWindow : public Window {
public:
    static constexpr int32_t kMovieControl = 49302;
    static constexpr int32_t kRatingBackdrop = 3420;
    static constexpr int32_t kRatingPicture = 3421;

    VideoWindow();
    ~VideoWindow() override;
    int32_t HandleEvent(UIEvent& event) override;
    // The movie ended (or was skipped): the setup screen and the front-end music. Runs once.
    void VideoDone();
    // Whether the rating picture shows now.
    bool IsRatingPictureShowing() const { return mRatingShowing != 0; }

private:
    int32_t mDone = 0;
    int32_t mRatingShowing = 0;
    int32_t mRatingMs = 0;
    int32_t mSkipAsked = 0;
};

// "LoadScreen.win" with its progress bar, control 34001, and a picture "LoadScreen%d.imb" other
// than the one of the last loading screen on the controls 34003..34005.
class LoadScreenWindow : public Window {
public:
    static constexpr int32_t kProgressBarId = 34001;
    static constexpr int32_t kPictureCount = 5;

    LoadScreenWindow();
    ~LoadScreenWindow() override;
    void SetExpectedSteps(float steps) { mExpectedSteps = steps; }
    float GetExpectedSteps() const { return mExpectedSteps; }
    // The picture 1..5 this screen shows.
    int32_t GetPicture() const { return mPicture; }

private:
    float mExpectedSteps = 0;
    int32_t mPicture = 0;
};

// The load screen window while it exists, else null.
extern LoadScreenWindow* gptLoadScreenWindow;
bool IsLoadScreenOpen();

// The credits screen (screen 6): the lines of the credits file scrolling up over changing pictures,
// then the logo; when the logo has left the screen, or at a key, the setup screen returns.
class CreditsWindow : public Window {
public:
    static constexpr int32_t kPictureControl = 3802;
    static constexpr int32_t kTextControl = 3803;
    static constexpr int32_t kPictureBags = 12;
    static constexpr int32_t kSkipMs = 20000;

    CreditsWindow();
    ~CreditsWindow() override;
    int32_t HandleEvent(UIEvent& event) override;

    const std::vector<CreditLine>& GetLines() const { return mLines; }
    // The top of the first line at the time (0.875 at the start, rising 0.05 a second); a time
    // before the start restarts the scroll.
    float GetFirstLineTop(int32_t nowMs);
    // The bottom of the logo below the last line, for a first line at `top`.
    float GetLogoBottom(float top, float width) const;
    int32_t GetStartMs() const { return mStartMs; }
    // The pictures shown (-1 for none) and the picture mode 0..2.
    int32_t GetPicture(int32_t n) const { return mPictures[n]; }
    int32_t GetPictureMode() const { return mPictureMode; }
    // The narrator's clips, each at most once a visit.
    Narration& GetNarration() { return mNarration; }

    void DrawLines(float x, float y, float width, float height);
    void DrawPictures(float x, float y, float width, float height);

private:
    // The height a line takes, its gap above it included.
    float LineHeight(const CreditLine& line, float width) const;
    void ChoosePictures(int32_t nowMs);
    float PictureWidth(int32_t picture) const;
    float PictureHeight(int32_t picture) const;

    std::vector<CreditLine> mLines;
    int32_t mStartMs = 0;
    ImageBag* mBags[kPictureBags] = {};
    int32_t mCoolDown[kPictureBags] = {};
    int32_t mPictures[2] = {-1, -1};
    int32_t mPictureMode = 0;
    int32_t mLastChangeMs = 0;
    Font* mFonts[3] = {};
    ImageBag* mLogos = nullptr;
    int32_t mSwitched = 0;
    Narration mNarration;
};

// The campaign screen (screen 7): four rooms in which the sixteen scenarios hang as buttons, the
// movie control for the rooms' loops and transitions and the narrator. It runs at 640 x 480.
class CampaignWindow : public Window {
public:
    static constexpr int32_t kMovieControl = 50001;
    static constexpr int32_t kFirstScenario = 50002;
    static constexpr int32_t kFirstRoomButton = 50018;
    static constexpr int32_t kLastRoomButton = 50023;
    static constexpr int32_t kFirstRoomGroup = 50024;
    static constexpr int32_t kFirstRoomHighlight = 50028;
    static constexpr int32_t kFirstMarker = 50034;
    static constexpr int32_t kFirstProgress = 50050;
    static constexpr int32_t kCaption = 50066;
    static constexpr int32_t kFirstExit = 50067;
    static constexpr int32_t kLastExit = 50070;
    static constexpr int32_t kFan = 50075;
    // Room 5: a scenario has been started, the next refresh enters it.
    static constexpr int32_t kStartedRoom = 5;
    // A second press or a key this soon after the start enters the game at once.
    static constexpr int32_t kQuickStartMs = 500;

    CampaignWindow();
    ~CampaignWindow() override;
    int32_t HandleEvent(UIEvent& event) override;

    // Shows the room, its markers and progress; with the narrate flag its loop and the narrator's
    // answer to the visit. In room 5 it enters the slot's scenario instead.
    void Refresh();
    // The flag asks the next refresh to play the room's loop and narrate; the movie's end (or at
    // once, for the opening) runs it.
    void SetNarrate(bool on) { mNarrate = on ? 1 : 0; }

    int32_t GetRoom() const { return mRoom; }
    bool IsStarting() const { return mStarting != 0; }
    bool HasIntroduction() const { return mIntroduction != 0; }
    int32_t GetChatterStep() const { return mChatterStep; }
    int32_t GetReactionStep() const { return mReactionStep; }
    bool IsFanOn() const { return mFanSample != 0 || mFanHovered != 0; }

    // The hover callbacks of the scenario buttons, the room buttons, the exits and the fan.
    static void OnScenarioHover(int32_t id, int32_t already, int32_t entering, float, float, int32_t, int32_t);
    static void OnRoomHover(int32_t id, int32_t already, int32_t entering, float, float, int32_t, int32_t);
    static void OnExitHover(int32_t id, int32_t already, int32_t entering, float, float, int32_t, int32_t);
    static void OnFanHover(int32_t id, int32_t already, int32_t entering, float, float, int32_t, int32_t);
    static void OnMovieEnd();
    // The one campaign screen while it is open, else null.
    static CampaignWindow* GetOpen() { return openWindow; }

    // Set while a campaign scenario that this screen started is being entered (the screen switch
    // then keeps the music playing).
    static int32_t startedFlag;

private:
    static CampaignWindow* openWindow;
    int32_t Press(int32_t id);
    void PressScenario(int32_t slot);
    void PressRoom(int32_t id);
    void EnterScenario();
    void PlayMovie(int32_t number);
    void SetCaption(const char* text);
    // Text 2979 (current) or 2980 (other) of a slot, filled with its progress text and title.
    std::string ScenarioText(int32_t slot, int32_t text) const;
    void NarrateVisit();
    void HintRoom(int32_t now);
    int32_t IdleNarrator(int32_t now);
    void PlayNextChatter();
    void FanOn();
    void FanOff();

    int32_t mRoom = 0;
    int32_t mNarrate = 0;
    int32_t mIntroduction = 0;
    int32_t mStarting = 0;
    int32_t mClipPlaying = 0;
    int32_t mPrefersSnoring = 0;
    int32_t mChatterClip = 0;
    int32_t mLastHintMs = 0;
    int32_t mHinted = 0;
    int32_t mStartMs = 0;
    int32_t mChatterStep = 0;
    int32_t mReactionStep = 0;
    int32_t mLastActivityMs = 0;
    int32_t mSnoreToggle = 0;
    int32_t mSlotAtOpening = 0;
    int32_t mRefreshing = 0;
    int32_t mFanSample = 0;
    int32_t mFanHovered = 0;
    int32_t mFanStartMs = 0;
    int32_t mFanCount = 0;
};
