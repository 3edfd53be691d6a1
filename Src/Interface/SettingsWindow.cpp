/*
 * Runs the modal settings window: it fills the controls of the chosen tab from the stored values
 * and writes each accepted change back. Values live in the game settings and the engine settings,
 * both addressed by byte offset, and in the detail channels of the settings host. Control
 * callbacks are plain functions, so they reach the window through one file-level pointer. Filling
 * can set off the same callbacks as the player does, so `mFilling` is raised around it and the
 * change handlers then store nothing. Tables tie simple boxes, lists and sliders to their
 * settings; other controls have cases of their own.
 */
#include "Interface/SettingsWindow.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/EngineSettings.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameUppermostWindow.h"
#include "Interface/GameWindow.h"
#include "Interface/PausingModal.h"
#include "Interface/SettingsChoices.h"
#include "Interface/SettingsHost.h"
#include "Rail/TrackDB.h"
#include "World/AmbientSound.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/WorldMap.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kLayout = "SettingsWindow.win";
constexpr int32_t kFontNumber = 1;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
// Shown in the key column for an action whose key text is empty.
constexpr int32_t kUnboundText = 2878;
constexpr int32_t kOffText = 8;
constexpr int32_t kNoCompressionText = 3604;
constexpr int32_t kCompressionRestartText = 3605;
constexpr int32_t kAntialiasQuestionText = 3606;
constexpr int32_t kNoAntialiasText = 3607;
constexpr int32_t kAntialiasStillOffText = 3731;
constexpr int32_t kQuestionKind = 3;
// Game option set to 1 once the antialiasing question has been put, so the question comes up a
// single time.
constexpr int32_t kAntialiasAskedOption = 609;
// A cursor change blocks the next one for this long; when the switch is done, the shorter settle
// time below replaces what is left of it.
constexpr int32_t kCursorPauseMs = 1000;
constexpr int32_t kCursorSettleMs = 60;
constexpr int32_t kDefaultOverlayMode = 21;
constexpr const char* kSoftwareProvider = "RAD Game Tools RSX 3D Audio";
constexpr const char* kHardwareProvider = "DirectSound3D Hardware Support";
// Detail levels run from 0 to 20, which makes 21 slider positions.
constexpr int32_t kDetailLevelCount = 21;
constexpr int32_t kTrackLayingMode = 12;
constexpr int32_t kMessagesTab = 10;
// The key list's columns: the key text, then the action's name.
constexpr float kKeyColumnX = 0.003125f;
constexpr float kNameColumnX = 0.1f;
constexpr float kNameColumnWidth = 0.253125f;

// Control ids.
enum : int32_t {
    // The label of a slider has the slider's id plus one (30025 has its label at 30026), and
    // `OnSliderChanged` relies on that, so the gaps after sliders are taken.
    kSkipIntroBox = 30020,
    kYearReportBox = 30021,
    kCameraModeList = 30022,
    kInvertZoomBox = 30023,
    kAutosaveList = 30024,
    kSoundVolume = 30025,
    kMusicVolume = 30027,
    kVoiceVolume = 30029,
    kSpeakerList = 30031,
    kHardwareSoundBox = 30032,
    kProviderList = 30033,
    kDisplayModeList = 30035,
    kFullscreenBox = 30036,
    kAntialiasBox = 30037,
    kGroundFilterBox = 30038,
    kDisplayPresetList = 30039,
    kGammaSlider = 30040,
    kGammaLabel = 30041,
    kShadowList = 30042,
    kParticleList = 30043,
    kTerrainDetailBox = 30044,
    kObjectPresetList = 30047,
    kTreeSliderA = 30048,
    kTreeSliderB = 30050,
    kTerrainPresetList = 30057,
    kTextureChoiceList = 30067,
    kMipMapList = 30068,
    kMipBiasBox = 30069,
    kRefreshBox = 30072,
    kCursorBox = 30076,
    kScrollSpeed = 30077,
    kZoomSpeed = 30079,
    kKeySpeed = 30081,
    kRightRotatesBox = 30084,
    kRightPansBox = 30085,
    kDetailFlagBox = 30086,
    kFixedHourList = 30087,
    kFixedWeatherList = 30088,
    kTrainLogoList = 30097,
    kDefaultOverlayBox = 30105,
    kCapturedCursorBox = 30106,
    kCardQuirkBox = 30107,
    kCloseTrackViewBox = 30108,
    kLightingBox = 30101,
    kMapBarBox = 30099,
    kTreeDistanceSlider = 30102,
    kTreeDistanceLabel = 30103,
};

// Where a check box keeps its setting.
enum class Stored : uint8_t {
    kGameInt,     // an int32 of the game settings
    kEngineByte,  // a byte of the engine settings
    kEngineInt,   // an int32 of the engine settings
    kDetail,      // a detail channel (0 or 1)
};
// Which file a change writes.
enum class Saved : uint8_t { kGame, kEngine };

// Describes a check box that needs little more than a stored value. `OnCheckChanged` looks here
// first and returns after handling a match, so a box listed in the table does not reach the switch
// of special cases.
struct OptionBox {
    int32_t box;
    int32_t tab;
    Stored stored;
    int32_t offset; // byte offset, or the detail channel
    bool inverted;  // the box shows NOT the setting
    // Independent of where the value lives: `kCardQuirkBox` keeps an engine int but is saved
    // through the game settings.
    Saved saved;
};

// Offsets are bytes into packed blocks, so many are odd numbers and neighbouring entries can be
// four bytes apart, as 507, 511 and 515 are. A wrong `stored` kind would read or overwrite the
// bytes of the next setting.
constexpr OptionBox kBoxes[] = {
    {30098, 0, Stored::kGameInt, 499, false, Saved::kGame},
    {kDefaultOverlayBox, 0, Stored::kGameInt, 604, false, Saved::kGame},
    {kCloseTrackViewBox, 0, Stored::kGameInt, 665, false, Saved::kGame},
    {kSkipIntroBox, 0, Stored::kGameInt, 56, false, Saved::kGame},
    {kCardQuirkBox, 0, Stored::kEngineInt, 184, false, Saved::kGame},
    {kLightingBox, 2, Stored::kGameInt, 595, false, Saved::kGame},
    {30056, 4, Stored::kEngineByte, 46, false, Saved::kEngine},
    {30070, 5, Stored::kEngineByte, 30, false, Saved::kEngine},
    {30071, 5, Stored::kEngineByte, 89, false, Saved::kEngine},
    {kDetailFlagBox, 5, Stored::kDetail, 12, false, Saved::kEngine},
    {kTerrainDetailBox, 6, Stored::kEngineByte, 97, false, Saved::kEngine},
    {30045, 6, Stored::kEngineByte, 95, false, Saved::kEngine},
    {30046, 6, Stored::kEngineInt, 13, false, Saved::kEngine},
    {kInvertZoomBox, 9, Stored::kEngineByte, 77, false, Saved::kEngine},
    {kMapBarBox, 9, Stored::kGameInt, 531, false, Saved::kGame},
    {30100, 9, Stored::kGameInt, 539, false, Saved::kGame},
    {kYearReportBox, 10, Stored::kGameInt, 136, false, Saved::kGame},
    {30092, 10, Stored::kGameInt, 507, true, Saved::kGame},
    {30093, 10, Stored::kGameInt, 511, true, Saved::kGame},
    {30094, 10, Stored::kGameInt, 515, true, Saved::kGame},
    {30095, 10, Stored::kGameInt, 519, true, Saved::kGame},
    {30096, 10, Stored::kGameInt, 523, true, Saved::kGame},
    {30089, 11, Stored::kGameInt, 471, false, Saved::kGame},
    {30091, 11, Stored::kGameInt, 475, false, Saved::kGame},
    {30090, 11, Stored::kGameInt, 467, true, Saved::kGame},
};

// A list whose row is an int32 of the game settings (values 0..n-1).
struct OptionList {
    int32_t list;
    int32_t offset;
    // A stored value outside 0..rows-1 is shown as row 0; with 6 rows, a stored 6 falls back to
    // the first.
    int32_t rows;
};
constexpr OptionList kOptionLists[] = {{kAutosaveList, 132, 6}, {kTrainLogoList, 447, 3}};

// A slider that sets a detail channel (position = level 0..20); its label is the next id.
struct DetailSlider {
    int32_t slider;
    int32_t tab;
    int32_t channel;
    // The preset list on the same tab, whose row is worked out again after the slider has moved.
    int32_t presetList;
};
// The two tree sliders share channel 7. `OnSliderChanged` moves the other one along, so both show
// the same level.
constexpr DetailSlider kDetailSliders[] = {
    {30062, 3, 6, kTerrainPresetList}, {30058, 3, 4, kTerrainPresetList}, {30060, 3, 5, kTerrainPresetList},
    {30064, 3, 3, kTerrainPresetList}, {30054, 4, 8, kObjectPresetList},  {30052, 4, 9, kObjectPresetList},
    {kTreeSliderA, 4, 7, kObjectPresetList}, {kTreeSliderB, 4, 7, kObjectPresetList},
};

// The three volumes: engine offset, the sound system's channel and the factor of that channel.
struct VolumeSlider {
    int32_t slider;
    int32_t offset;
    int32_t channel;
    // Applied on the way to the sound system and not stored: music at position 5 stores 0.5 and
    // plays at 0.5 * 0.24 = 0.12.
    float factor;
};
constexpr VolumeSlider kVolumeSliders[] = {
    {kSoundVolume, 112, 2, 1.0f}, {kMusicVolume, 116, 0, 0.24f}, {kVoiceVolume, 120, 1, 0.8f}};

// The camera speeds: slider and game settings offset.
constexpr int32_t kSpeedSliders[3][2] = {{kScrollSpeed, 164}, {kZoomSpeed, 168}, {kKeySpeed, 172}};

// Indexed by tab number, which is also the row in the tab list and the number `FillTab` switches
// on; the three must stay in step.
constexpr int32_t kTabTexts[SettingsWindow::kTabCount] = {1362, 1363, 1364, 1365, 1366, 1367,
                                                          1368, 1369, 1370, 1371, 1372, 1373};
// Indented tabs hang under the nearest earlier tab that is not indented, so 3 to 6 become children
// of 2.
constexpr bool kTabIndented[SettingsWindow::kTabCount] = {false, false, false, true,  true,  true,
                                                          true,  false, false, false, false, false};

// The open window, claimed by the constructor and given up by the destructor. It also serves as
// the answer to whether the window is open.
SettingsWindow* gpWindow = nullptr;
// Set by `RequestClose` and used up by the next idle event, which does the closing.
bool gCloseRequested = false;
// Tick time before which `ChangeCursor` turns a change down.
int32_t gNextCursorChangeMs = 0;

// The engine settings read and written by byte offset, as the block is stored.
uint8_t* EngineBytes()
{
    // Null while there is no world; reads through the helpers below then give zero and writes are
    // dropped.
    return gptWorld ? reinterpret_cast<uint8_t*>(&gptWorld->Settings()) : nullptr;
}

// Copies the bytes out because the offsets need not be aligned: the int32 at 41 covers bytes 41 to
// 44. An offset that is negative or runs past the end of the block gives a zero value.
template <typename T>
T EngineValue(int32_t offset)
{
    T value{};
    if (uint8_t* bytes = EngineBytes(); bytes && offset >= 0 && offset + int32_t(sizeof(T)) <= int32_t(sizeof(EngineSettings)))
        std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// The size of `T` decides how many bytes change, so `T` must match the stored field: writing a
// one-byte flag as an int32 would also overwrite the three bytes after it. Out of range, nothing
// is written.
template <typename T>
void SetEngineValue(int32_t offset, T value)
{
    if (uint8_t* bytes = EngineBytes(); bytes && offset >= 0 && offset + int32_t(sizeof(T)) <= int32_t(sizeof(EngineSettings)))
        std::memcpy(bytes + offset, &value, sizeof value);
}

int32_t GameOption(int32_t offset)
{
    return GetGameHost().ReadGameOption(offset);
}

void SetGameOption(int32_t offset, int32_t value)
{
    GetGameHost().WriteGameOption(offset, value);
}

void SaveGame()
{
    GetGameHost().SaveSettings(1);
}

// Without a world there are no engine settings to write, and the call does nothing.
void SaveEngine()
{
    if (gptWorld)
        gptWorld->SaveSettings();
}

void Save(Saved saved)
{
    if (saved == Saved::kGame)
        SaveGame();
    else
        SaveEngine();
}

bool InTrackLayingMode()
{
    return gptGameWindow && gptGameWindow->GetMode() == kTrackLayingMode;
}

// Gives the setting as stored; turning it round for an inverted box is left to `FillBoxes`.
int32_t ReadBox(const OptionBox& box)
{
    switch (box.stored) {
    case Stored::kGameInt: return GameOption(box.offset);
    case Stored::kEngineByte: return EngineValue<uint8_t>(box.offset);
    case Stored::kEngineInt: return EngineValue<int32_t>(box.offset);
    case Stored::kDetail: return GetSettingsHost().GetDetailLevel(box.offset);
    }
    // Not reached for the four listed kinds; it completes the function for the compiler.
    return 0;
}

// Changes the setting in place and leaves the saving to the caller, which follows up with `Save`.
// `value` is the stored sense, with any inversion already undone.
void WriteBox(const OptionBox& box, int32_t value)
{
    switch (box.stored) {
    case Stored::kGameInt: SetGameOption(box.offset, value); break;
    // `OnCheckChanged` passes 0 or 1, so the narrowing to a byte loses nothing.
    case Stored::kEngineByte: SetEngineValue<uint8_t>(box.offset, uint8_t(value)); break;
    case Stored::kEngineInt: SetEngineValue<int32_t>(box.offset, value); break;
    case Stored::kDetail: GetSettingsHost().SetDetailLevel(box.offset, value); break;
    }
}

// Null is a normal answer: it marks a box that `OnCheckChanged` handles in its own switch.
const OptionBox* FindBox(int32_t id)
{
    for (const OptionBox& box : kBoxes)
        if (box.box == id)
            return &box;
    return nullptr;
}

const DetailSlider* FindDetailSlider(int32_t id)
{
    for (const DetailSlider& slider : kDetailSliders)
        if (slider.slider == id)
            return &slider;
    return nullptr;
}

// The settings of the box's own that reach past storing it.
void AfterBox(int32_t id, bool on)
{
    // `on` is the new stored value, already written by `WriteBox`, so whatever is rebuilt here
    // runs with the new setting in place.
    switch (id) {
    case kDefaultOverlayBox:
        if (!gptGameMap)
            return;
        // Switching off removes the overlay only if the default one is showing; an overlay of
        // another mode stays. Switching on brings it up only when no overlay is showing and the
        // player is laying track.
        if (!on && gptGameMap->GetOverlayModeShown() == kDefaultOverlayMode) {
            gptGameMap->DisableDefaultOverlay();
            gptGameMap->ClearOverlay();
        } else if (on && gptGameMap->GetOverlayModeShown() == 0 && InTrackLayingMode()) {
            gptGameMap->DisableDefaultOverlay();
            // Covers the whole map, from 0, 0 to its full size.
            gptGameMap->SetOverlay(kDefaultOverlayMode, 0, 0, 0, nullptr, 0, 0, gptGameMap->GetSizeX(),
                                   gptGameMap->GetSizeY());
        }
        return;
    case kCloseTrackViewBox:
        // Outside a running session the choice is only stored, as there is no track to show
        // differently.
        if (gptGameSession && gpdTrackDB) {
            if (on)
                gpdTrackDB->BeginCloseView();
            else
                gpdTrackDB->EndCloseView();
        }
        return;
    case kLightingBox:
        GetSettingsHost().BuildDaylightTable();
        if (gptGameWindow)
            gptGameWindow->SetLightingScheme(uint8_t(on ? 1 : 0), 0);
        return;
    case kTerrainDetailBox:
        // Only switching off rebuilds the ground texture here; switching on just stores the
        // setting.
        if (!on && gptGameMap)
            gptGameMap->RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
        return;
    case kMapBarBox:
        if (gptGameWindow)
            gptGameWindow->ShowControlGroup2041(uint8_t(on ? 1 : 0));
        return;
    default:
        return;
    }
}

// The list's callback brings a row and a value but not the list it came from, so each list gets an
// instance of its own with the id built in.
template <int32_t Id>
void ListCallback(int32_t row, int32_t value)
{
    if (gpWindow)
        gpWindow->OnListChanged(Id, row, value);
}

// Tabs are added to the list in order from 0, so the row is used as the tab number.
void TabCallback(int32_t row, int32_t)
{
    if (gpWindow)
        gpWindow->SelectTab(row);
}

// One function is enough for the sliders, because the callback receives the slider and can ask for
// its id.
void SliderMoved(Slider* slider, int32_t position)
{
    if (gpWindow && slider)
        gpWindow->OnSliderChanged(slider->GetId(), position);
}

// Passes on `value`, the index into `mHotkeyRows` that `FillHotkeys` gave the row, and leaves the
// first argument unused.
void HotkeyRowCallback(int32_t, int32_t value, float x, float y, float width, float height, int32_t selected)
{
    if (gpWindow)
        gpWindow->DrawHotkeyRow(value, x, y, width, height, selected);
}

// Expands to one message per id, in the order given. The inner cast checks the function against
// the list's callback type before the pointer becomes a plain integer, where a wrong signature
// would no longer be noticed.
template <int32_t... Ids>
void SetListCallbacks(SettingsWindow& window)
{
    (window.SendControl(kListSetSelectionCallback, Ids,
                        reinterpret_cast<intptr_t>(static_cast<ListSelectionCallback>(&ListCallback<Ids>)), 0, 0),
     ...);
}

} // namespace

// Claims `gpWindow` before the callbacks are installed, since they drop a notification when that
// pointer is null. A second instance would leave the first one's claim alone.
SettingsWindow::SettingsWindow() : Window(kLayout)
{
    if (!gpWindow)
        gpWindow = this;
    LoadLayoutCentred(kLayout);
    if (gptPackSystem)
        mFont = gptPackSystem->GetFont(kFontNumber);
    // The sandbox tab is the last in the tables, so leaving it out outside a sandbox game only
    // means stopping one short.
    const int32_t tabs = gptGameSetup && gptGameSetup->IsSandbox() ? kTabCount : kTabCount - 1;
    if (auto* list = dynamic_cast<ListBox*>(FindControl(kTabList))) {
        // Holds the last tab that was not indented. It moves on after tab 2 has been filled in, so
        // tabs 3 to 6 all get parent 2.
        int32_t parent = 0;
        for (int32_t t = 0; t < tabs; ++t) {
            ListItem item;
            // `ListItem` takes a pointer to non-const text; this code does not write through it.
            item.text = const_cast<char*>(GetText(kTabTexts[t]));
            item.value = t;
            item.hasParent = kTabIndented[t] ? 1 : 0;
            item.parent = parent;
            item.expanded = 1;
            if (!kTabIndented[t])
                parent = t;
            list->AddItem(item);
        }
    }
    SendControl(kListSetSelectionCallback, kTabList,
                reinterpret_cast<intptr_t>(static_cast<ListSelectionCallback>(&TabCallback)), 0, 0);
    // Five positions, 0 to 4, to match the levels of channel 13 that the slider shows in reverse.
    SendControl(kSliderSetCount, kTreeDistanceSlider, 5, 0, 0);
    // A list missing here would still fill but its changes would not arrive at `OnListChanged`.
    // The key list is registered too, though selecting a row there stores nothing; the row is read
    // later by `RebindKey`.
    SetListCallbacks<kAutosaveList, kTrainLogoList, kProviderList, kSpeakerList, kDisplayModeList,
                     kDisplayPresetList, kTerrainPresetList, kObjectPresetList, kTextureChoiceList, kMipMapList,
                     kShadowList, kParticleList, kCameraModeList, kFixedHourList, kFixedWeatherList, kHotkeyList>(*this);
    // Key rows are drawn by this window because each one has two columns.
    SendControl(kListSetRowDrawCallback, kHotkeyList,
                reinterpret_cast<intptr_t>(static_cast<ListRowDrawCallback>(&HotkeyRowCallback)), 0, 0);
    const intptr_t slider = reinterpret_cast<intptr_t>(static_cast<SliderCallback>(&SliderMoved));
    for (const VolumeSlider& volume : kVolumeSliders)
        SendControl(kSliderSetChangeCallback, volume.slider, slider, 0, 0);
    for (const DetailSlider& detail : kDetailSliders)
        SendControl(kSliderSetChangeCallback, detail.slider, slider, 0, 0);
    for (const auto& speed : kSpeedSliders)
        SendControl(kSliderSetChangeCallback, speed[0], slider, 0, 0);
    SendControl(kSliderSetChangeCallback, kGammaSlider, slider, 0, 0);
    SendControl(kSliderSetChangeCallback, kTreeDistanceSlider, slider, 0, 0);
}

SettingsWindow::~SettingsWindow()
{
    mHotkeyRows.clear();
    // Releases the keyboard only if this window still holds it, as when it is closed while the key
    // tab is showing.
    if (mKeyboardCaptured && gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
    mKeyboardCaptured = false;
    // The font came from the pack system and goes back there; it is not deleted here.
    if (mFont && gptPackSystem)
        gptPackSystem->ReleaseResource(mFont);
    mFont = nullptr;
    // Only the instance that claimed the pointer clears it. Afterwards callbacks find null and do
    // nothing, and `Open` can run again.
    if (gpWindow == this)
        gpWindow = nullptr;
}

// Does not return until the window has closed, since `RunPausingModal` runs it to the end. With a
// window already open, or no window manager, it does nothing.
void SettingsWindow::Open()
{
    if (gpWindow || !gptWindowManager)
        return;
    // A request left over from before must not close the new window on its first idle event.
    gCloseRequested = false;
    auto* window = CreateObject<SettingsWindow>();
    if (!window)
        return;
    // The row is only the highlight in the list; the direct call to `SelectTab` makes sure that
    // the page itself is filled.
    window->SelectRow(kTabList, kFirstTab);
    window->SelectTab(kFirstTab);
    RunPausingModal(window);
    // The key tab may have changed bindings while the window was up, so the camera reads them
    // again.
    if (gptGameCamera)
        gptGameCamera->LoadKeyBindings();
    DestroyObject(window);
}

// Raises a flag and leaves the window alone, because the caller may be anywhere while the modal
// loop still uses the object. With no window open the flag stays down.
void SettingsWindow::RequestClose()
{
    if (gpWindow)
        gCloseRequested = true;
}

// ---- Small control helpers ----------------------------------------------------------------------

void SettingsWindow::ClearList(int32_t list)
{
    SendControl(kListRemoveAll, list, 0, 0, 0);
}

void SettingsWindow::AddRow(int32_t list, const char* text, int32_t value, const char* help)
{
    SendControl(kListAddText, list, reinterpret_cast<intptr_t>(text), value, reinterpret_cast<intptr_t>(help));
}

// Replaces the list's rows, with the value of each equal to its index. `helps` may be null;
// otherwise it needs `count` entries like `texts`.
void SettingsWindow::AddTextRows(int32_t list, const int32_t* texts, int32_t count, const int32_t* helps)
{
    ClearList(list);
    for (int32_t i = 0; i < count; ++i)
        AddRow(list, GetText(texts[i]), i, helps ? GetText(helps[i]) : nullptr);
}

void SettingsWindow::SelectRow(int32_t list, int32_t row)
{
    SendControl(kListSelect, list, row, 0, 0);
}

void SettingsWindow::SetChecked(int32_t box, bool on)
{
    SendControl(kCheckBoxSetChecked, box, on ? 1 : 0, 0, 0);
}

// An id that is missing or belongs to something other than a check box counts as unchecked.
bool SettingsWindow::IsChecked(int32_t box) const
{
    const auto* check = dynamic_cast<const CheckBox*>(FindControl(box));
    return check && check->IsChecked();
}

void SettingsWindow::SetEnabled(int32_t id, bool on)
{
    SendControl(on ? kCommandSetState : kCommandClearState, id, kStateEnabled, 0, 0);
}

// Pass a count of 0 or less to leave the slider's number of positions as it is. Otherwise the
// count goes first, so that the position is set on the new scale.
void SettingsWindow::SetSlider(int32_t slider, int32_t count, int32_t position)
{
    if (count > 0)
        SendControl(kSliderSetCount, slider, count, 0, 0);
    // The callback fills the label; the filling flag keeps it from changing the setting.
    SendControl(kSliderSetPositionAndNotify, slider, position, 0, 0);
}

void SettingsWindow::SetLabel(int32_t id, const char* text)
{
    SendControl(kTextSet, id, reinterpret_cast<intptr_t>(text), 0, 0);
}

// ---- Tabs ---------------------------------------------------------------------------------------

void SettingsWindow::SelectTab(int32_t tab)
{
    // Leaves the current tab standing when the list reports no valid row, such as -1.
    if (tab < 0 || tab >= kTabCount)
        return;
    mTab = tab;
    for (int32_t t = 0; t < kTabCount; ++t)
        if (t != tab)
            SendControl(kCommandClearGroupBits, kFirstTabGroup + t, 3, 0, 0);
    // `FillSound` may have put this group in place of the sound tab's own, so it is cleared on
    // every change of tab.
    SendControl(kCommandClearGroupBits, kNoSoundGroup, 3, 0, 0);
    SendControl(kCommandSetGroupBits, kFirstTabGroup + tab, 3, 0, 0);
    // Let go of whichever tab comes next; if that is the key tab, `FillHotkeys` captures the
    // keyboard again.
    if (mKeyboardCaptured && gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
    mKeyboardCaptured = false;
    // Without this, setting the controls below could count as changes by the player and write
    // half-filled pages back to the settings.
    mFilling = true;
    FillTab(tab);
    mFilling = false;
}

// Boxes from the table come first, then whatever is special to the tab. Tab 10 has nothing but
// table boxes and so needs no case.
void SettingsWindow::FillTab(int32_t tab)
{
    FillBoxes(tab);
    switch (tab) {
    case 0: FillGeneral(); break;
    case 1: FillSound(); break;
    case 2: FillDisplay(); break;
    case 3:
    case 4: FillDetailSliders(tab); break;
    case 5: FillTextures(); break;
    case 6: FillEffects(); break;
    case 7: FillHotkeys(); break;
    case 8: FillCameraSpeeds(); break;
    case 9: FillCamera(); break;
    case 11: FillSandbox(); break;
    default: break;
    }
}

void SettingsWindow::FillBoxes(int32_t tab)
{
    for (const OptionBox& box : kBoxes) {
        if (box.tab != tab)
            continue;
        const int32_t value = ReadBox(box);
        // For an inverted box a stored 1 gives true != true and shows no tick, while a stored 0
        // shows one.
        SetChecked(box.box, (value != 0) != box.inverted);
        // A pop-up's box is offered once the pop-up has been switched off.
        if (tab == kMessagesTab && box.inverted)
            SendControl(value ? kCommandSetState : kCommandClearState, box.box, kStateVisible, 0, 0);
    }
}

void SettingsWindow::FillGeneral()
{
    static constexpr int32_t kAutosaveTexts[6] = {1209, 1379, 1380, 1381, 1382, 1383};
    static constexpr int32_t kLogoTexts[3] = {1209, 1384, 236};
    static constexpr int32_t kLogoHelps[3] = {1385, 1386, 1387};
    // Both lists need their rows before the loop below can select one.
    AddTextRows(kAutosaveList, kAutosaveTexts, 6);
    AddTextRows(kTrainLogoList, kLogoTexts, 3, kLogoHelps);
    for (const OptionList& list : kOptionLists) {
        const int32_t value = GameOption(list.offset);
        // A value out of range changes only what is shown; the setting keeps it until the player
        // picks a row.
        SelectRow(list.list, value >= 0 && value < list.rows ? value : 0);
    }
}

void SettingsWindow::FillSound()
{
    SoundSystem* sound = gptSoundSystem;
    // With no sound system, or one that lists no provider, the tab's group gives way to the one
    // for missing sound and nothing is filled.
    if (!sound || !sound->EnumerateProvider(0)) {
        SendControl(kCommandClearGroupBits, kFirstTabGroup + 1, 3, 0, 0);
        SendControl(kCommandSetGroupBits, kNoSoundGroup, 3, 0, 0);
        return;
    }
    ClearList(kProviderList);
    // The list ends at the first null name. Row and provider index are the same number, which
    // `OnProviderChanged` depends on.
    for (int32_t i = 0; const char* name = sound->EnumerateProvider(i); ++i)
        AddRow(kProviderList, name, i);
    SelectRow(kProviderList, sound->GetProviderIndex());
    SetChecked(kHardwareSoundBox, sound->GetProviderInfo(sound->GetProviderIndex()) == 0);
    ClearList(kSpeakerList);
    // This first row carries the value 99 and the six after it 0 to 5, so row and value differ in
    // this list.
    AddRow(kSpeakerList, GetText(1412), 99);
    for (int32_t i = 0; i < 6; ++i)
        AddRow(kSpeakerList, GetText(1406 + i), i);
    // Row 0 is chosen first, then the stored type is looked up by value: type 2 sits in row 3.
    SelectRow(kSpeakerList, 0);
    SendControl(kListSelectValue, kSpeakerList, EngineValue<int32_t>(128), 0, 0);
    // Volumes are stored from 0 to 1 and shown in tenths, hence 11 positions. Adding 0.5 rounds to
    // the nearest, so a 0.7 held as slightly less still gives 7.
    for (const VolumeSlider& volume : kVolumeSliders)
        SetSlider(volume.slider, 11, int32_t(EngineValue<float>(volume.offset) * 10.0f + 0.5f));
}

void SettingsWindow::FillDisplayModes()
{
    ClearList(kDisplayModeList);
    if (!gptWorld)
        return;
    const World& world = *gptWorld;
    // The choice depends on whether the game runs in a window, and on the desktop's size.
    const auto modes = OfferedDisplayModes(world.GetDisplayModes(), world.GetDisplayModeCount(), !world.IsFullscreen(),
                                           world.GetDesktopWidth(), world.GetDesktopHeight());
    // Stays at the first row if the present size is not among the modes offered.
    int32_t current = 0;
    for (size_t i = 0; i < modes.size(); ++i) {
        // Two ints of at most 11 characters, the x and the terminator take 24 bytes, so the text
        // fits.
        char text[32];
        std::snprintf(text, sizeof text, "%dx%d", modes[i].width, modes[i].height);
        // The value packs width and height into one int, which `OnListChanged` takes apart again.
        AddRow(kDisplayModeList, text, modes[i].Value());
        if (modes[i].width == world.GetDisplayWidth() && modes[i].height == world.GetDisplayHeight())
            current = int32_t(i);
    }
    SelectRow(kDisplayModeList, current);
}

// Also used to show the true state after a cursor, full-screen or preset change, so each caller
// raises `mFilling` around it.
void SettingsWindow::FillDisplay()
{
    const bool fullscreen = gptWorld && gptWorld->IsFullscreen();
    SetChecked(kFullscreenBox, fullscreen);
    // These controls can be used only in full screen.
    for (int32_t id : {int32_t(kAntialiasBox), int32_t(kRefreshBox), int32_t(kGammaSlider), int32_t(kGammaLabel), 30073})
        SetEnabled(id, fullscreen);
    FillDisplayModes();
    ClearList(kDisplayPresetList);
    for (int32_t row = 0; row < kDetailPresetRowCount; ++row)
        AddRow(kDisplayPresetList, GetText(DetailPresetText(row)), row);
    SelectRow(kDisplayPresetList, PresetRowOfDetailValue(GetSettingsHost().GetDetailLevel(0)));
    const MouseCursor* cursor = gptMouseCursor;
    // Capture mode counts as the program's own pointer too. The second box refines the first, so
    // it is enabled only while the first is ticked.
    const bool ownCursor = cursor && (cursor->IsSoftware() || cursor->IsCaptureMode());
    SetChecked(kCursorBox, ownCursor);
    SetChecked(kCapturedCursorBox, cursor && cursor->IsCaptureMode());
    SetEnabled(kCapturedCursorBox, ownCursor);
    // The world keeps this as an "off" flag, so the box shows its opposite; without a world it is
    // clear.
    SetChecked(kGroundFilterBox, gptWorld && !gptWorld->groundFilteringOff);
    SetChecked(kAntialiasBox, gptWorld && gptWorld->Settings().antialiasing);
    SetChecked(kRefreshBox, gptWorld && gptWorld->GetDefaultRefreshFlag());
}

void SettingsWindow::FillDetailSliders(int32_t tab)
{
    const int32_t presetList = tab == 3 ? kTerrainPresetList : kObjectPresetList;
    ClearList(presetList);
    for (int32_t row = 0; row < kDetailPresetRowCount; ++row)
        AddRow(presetList, GetText(DetailPresetText(row)), row);
    // Channel 2 stands for the terrain group and channel 1 for the object group, matching the
    // channels `OnPresetChanged` sets.
    SelectRow(presetList, PresetRowOfDetailValue(GetSettingsHost().GetDetailLevel(tab == 3 ? 2 : 1)));
    for (const DetailSlider& slider : kDetailSliders)
        if (slider.tab == tab)
            SetSlider(slider.slider, kDetailLevelCount, GetSettingsHost().GetDetailLevel(slider.channel));
    if (tab == 4) {
        const int32_t level = GetSettingsHost().GetDetailLevel(13);
        // The slider runs against the level: level 4 is position 0 and level 1 is position 3. A
        // level outside 0..4 is shown at 0.
        SetSlider(kTreeDistanceSlider, 5, level >= 0 && level <= 4 ? 4 - level : 0);
    }
}

void SettingsWindow::FillTextures()
{
    static constexpr int32_t kChoiceTexts[3] = {3608, 3609, 3610};
    static constexpr int32_t kChoiceHelps[3] = {3611, 3612, 3613};
    static constexpr int32_t kMipTexts[3] = {1388, 1389, 1390};
    AddTextRows(kTextureChoiceList, kChoiceTexts, 3, kChoiceHelps);
    AddTextRows(kMipMapList, kMipTexts, 3);
    const int32_t choice = EngineValue<int32_t>(172);
    SelectRow(kTextureChoiceList, choice >= 0 && choice < 3 ? choice : 0);
    const int32_t mip = EngineValue<int32_t>(41);
    SelectRow(kMipMapList, mip >= 0 && mip < 3 ? mip : 0);
    // Comparing floats exactly works because `OnCheckChanged` writes 0.5 or 0, and both are exact
    // in binary. Other stored values show no tick.
    SetChecked(kMipBiasBox, EngineValue<float>(37) == 0.5f);
}

void SettingsWindow::FillEffects()
{
    static constexpr int32_t kShadowTexts[5] = {8, 1393, 1394, 1395, 1396};
    static constexpr int32_t kParticleTexts[4] = {760, 1398, 1399, 34};
    AddTextRows(kShadowList, kShadowTexts, 5);
    AddTextRows(kParticleList, kParticleTexts, 4);
    const int32_t shadows = GetSettingsHost().GetDetailLevel(10);
    SelectRow(kShadowList, shadows >= 0 && shadows < 5 ? shadows : 0);
    const int32_t particles = GetSettingsHost().GetDetailLevel(11);
    SelectRow(kParticleList, particles >= 0 && particles < 4 ? particles : 0);
    // The gamma controls follow full screen here as well as in `FillDisplay`.
    const bool fullscreen = gptWorld && gptWorld->IsFullscreen();
    SetEnabled(kGammaSlider, fullscreen);
    SetEnabled(kGammaLabel, fullscreen);
    const float gamma = EngineValue<float>(47);
    // Positions are steps of 0.05 starting at 0.5, rounded to the nearest: gamma 1.0 gives 0.5 /
    // 0.05 = 10.
    int32_t position = int32_t((gamma - 0.5f) / 0.05f + 0.5f);
    // A stored gamma outside the 31 positions is shown at 10, which is 1.0.
    SetSlider(kGammaSlider, 31, position >= 0 && position <= 30 ? position : 10);
}

void SettingsWindow::FillHotkeys()
{
    // This runs again after each rebind, so the flag keeps the keyboard from being captured twice.
    // `SelectTab` or the destructor releases it.
    if (!mKeyboardCaptured && gptWindowManager) {
        gptWindowManager->CaptureKeyboard();
        mKeyboardCaptured = true;
    }
    const auto* list = dynamic_cast<const ListBox*>(FindControl(kHotkeyList));
    // Read before the list is emptied, so that the same action is still selected after a rebind.
    const int32_t selected = list ? list->GetSelected() : -1;
    mHotkeyRows.clear();
    // Takes entries until the null that ends them. They are copied, so the text can be altered
    // below without touching the bindings themselves.
    while (const HotkeyListEntry* entry = Hotkeys::NextInOrder())
        mHotkeyRows.push_back(*entry);
    ClearList(kHotkeyList);
    for (size_t i = 0; i < mHotkeyRows.size(); ++i) {
        HotkeyListEntry& row = mHotkeyRows[i];
        if (!row.keyText[0])
            std::snprintf(row.keyText, sizeof row.keyText, "%s", GetText(kUnboundText));
        // The index becomes the row's value and comes back in `DrawHotkeyRow`, so the vector must
        // keep its order for as long as these rows are in the list.
        AddRow(kHotkeyList, row.name, int32_t(i));
    }
    if (selected >= 0)
        SelectRow(kHotkeyList, selected);
}

void SettingsWindow::FillCameraSpeeds()
{
    for (const auto& speed : kSpeedSliders) {
        const int32_t position = GameOption(speed[1]);
        SetSlider(speed[0], kCameraSpeedCount, position >= 0 && position < kCameraSpeedCount ? position : 0);
    }
    // One setting drives both boxes, so exactly one of them is ticked.
    const bool rotates = GameOption(176) != 0;
    SetChecked(kRightRotatesBox, rotates);
    SetChecked(kRightPansBox, !rotates);
}

void SettingsWindow::FillCamera()
{
    static constexpr int32_t kModeTexts[4] = {1375, 1376, 1377, 1378};
    static constexpr int32_t kModeHelps[4] = {3856, 3857, 3858, 3859};
    AddTextRows(kCameraModeList, kModeTexts, 4, kModeHelps);
    const int32_t mode = GameOption(156);
    // Modes above 3 are shown as the last row and negative ones as the first.
    SelectRow(kCameraModeList, mode >= 3 ? 3 : (mode < 0 ? 0 : mode));
}

void SettingsWindow::FillSandbox()
{
    ClearList(kFixedHourList);
    // Row 0 means no fixed hour and row h + 1 means hour h, which makes 25 rows for 24 hours.
    for (int32_t i = 0; i <= 24; ++i)
        AddRow(kFixedHourList, GetText(2694 + i), i);
    ClearList(kFixedWeatherList);
    for (int32_t i = 0; i <= 9; ++i)
        AddRow(kFixedWeatherList, GetText(2719 + i), i);
    const int32_t hour = GameOption(455);
    // A flag and an hour are stored separately: flag 1 with hour 13 selects row 14. With the flag
    // at 0 the hour is ignored.
    SelectRow(kFixedHourList, GameOption(451) && hour >= 0 && hour < 24 ? hour + 1 : 0);
    const int32_t weather = GameOption(463);
    // Built like the hour, with nine kinds of weather, 0 to 8, in rows 1 to 9.
    SelectRow(kFixedWeatherList, GameOption(459) && weather >= 0 && weather < 9 ? weather + 1 : 0);
}

// ---- Changes ------------------------------------------------------------------------------------

void SettingsWindow::OnListChanged(int32_t list, int32_t row, int32_t value)
{
    // Drops what filling sets off, and reports of no selection.
    if (mFilling || row < 0)
        return;
    SettingsHost& host = GetSettingsHost();
    switch (list) {
    case kAutosaveList:
    case kTrainLogoList:
        for (const OptionList& option : kOptionLists)
            if (option.list == list)
                SetGameOption(option.offset, row);
        SaveGame();
        return;
    case kProviderList: OnProviderChanged(row); return;
    // Goes by `value`, because row 0 carries 99 here.
    case kSpeakerList:
        if (gptSoundSystem)
            gptSoundSystem->SetSpeakerType(value, 0);
        SetEngineValue<int32_t>(128, value);
        SaveGame();
        return;
    case kDisplayModeList: {
        if (!gptWorld)
            return;
        // Width is the upper 16 bits and height the lower: 67109632 is 1024 * 65536 + 768, so 1024
        // by 768.
        const int32_t width = value >> 16, height = value & 0xFFFF;
        // Picking the size already in use does not switch the mode again.
        if (width != gptWorld->GetDisplayWidth() || height != gptWorld->GetDisplayHeight())
            gptWorld->ChangeDisplayMode(width, height, gptWorld->IsFullscreen(), 1);
        SaveEngine();
        return;
    }
    case kDisplayPresetList:
    case kTerrainPresetList:
    case kObjectPresetList: OnPresetChanged(list, row); return;
    case kTextureChoiceList: OnTextureChoice(row); return;
    case kMipMapList:
        SetEngineValue<int32_t>(41, row);
        SaveEngine();
        return;
    case kShadowList:
        host.SetDetailLevel(10, row);
        SaveGame();
        return;
    case kParticleList:
        host.SetDetailLevel(11, row);
        SaveGame();
        return;
    case kCameraModeList:
        // Stored for later and also handed to the host, so that it takes effect now.
        SetGameOption(156, row);
        host.SetCameraMode(row);
        SaveGame();
        return;
    case kFixedHourList:
        // The reverse of `FillSandbox`: row 14 stores flag 1 and hour 13, while row 0 clears both.
        SetGameOption(451, row > 0 ? 1 : 0);
        SetGameOption(455, row > 0 ? row - 1 : 0);
        SaveGame();
        return;
    case kFixedWeatherList:
        SetGameOption(459, row > 0 ? 1 : 0);
        SetGameOption(463, row > 0 ? row - 1 : 0);
        SaveGame();
        return;
    default: return;
    }
}

void SettingsWindow::OnPresetChanged(int32_t list, int32_t row)
{
    const int32_t value = DetailValueOfPresetRow(row);
    if (value < 0)
        return; // the custom row is what the sliders make; choosing it changes nothing
    // Channel 0 sets the whole detail range, 1 the object group and 2 the terrain group.
    const int32_t channel = list == kDisplayPresetList ? 0 : (list == kObjectPresetList ? 1 : 2);
    GetSettingsHost().SetDetailLevel(channel, value);
    // A preset moves the channels behind the sliders, so the page is filled again to show them.
    // `SetDetailLevel` has already written the file.
    mFilling = true;
    if (list == kDisplayPresetList) {
        FillDisplay();
    } else {
        FillDetailSliders(list == kTerrainPresetList ? 3 : 4);
    }
    mFilling = false;
}

void SettingsWindow::OnProviderChanged(int32_t row)
{
    SoundSystem* sound = gptSoundSystem;
    if (!sound)
        return;
    sound->SelectProviderByIndex(row);
    mFilling = true;
    // The sound system may settle on a provider other than the one asked for; the list then goes
    // back to the one in use.
    if (sound->GetProviderIndex() != row)
        SelectRow(kProviderList, sound->GetProviderIndex());
    SetChecked(kHardwareSoundBox, sound->GetProviderInfo(sound->GetProviderIndex()) == 0);
    mFilling = false;
    // Stores the provider actually in use, not the row picked.
    SetEngineValue<int32_t>(124, sound->GetProviderIndex());
    RestartSounds();
    SaveEngine();
}

void SettingsWindow::OnTextureChoice(int32_t row)
{
    // `mTextureBusy` keeps a selection that arrives while one of the dialogs below is up from
    // starting this over. Picking the row already stored needs no message.
    if (mTextureBusy || row == EngineValue<int32_t>(172))
        return;
    mTextureBusy = true;
    // Rows 1 and 2 need texture compression. Without it the list returns to row 0 and the picked
    // row is not stored.
    if (row > 0 && !(gptWorld && gptWorld->hasTextureCompression)) {
        mFilling = true;
        SelectRow(kTextureChoiceList, 0);
        mFilling = false;
        ShowMessageDialog(GetText(kNoCompressionText), kDialogOk);
    } else {
        // The message appears only during a running session; the choice is stored either way.
        if (gptGameSession)
            ShowMessageDialog(GetText(kCompressionRestartText), kDialogOk);
        SetEngineValue<int32_t>(172, row);
    }
    SaveGame();
    mTextureBusy = false;
}

void SettingsWindow::RestartSounds()
{
    // Ambient sound is started again only if it was running, so a silent game stays silent.
    if (gptGameSession && AmbientSound::IsStarted()) {
        AmbientSound::Stop();
        AmbientSound::Start();
    }
    GetSettingsHost().NextMusicTrack();
    if (Scene* scene = GetWorldScene())
        scene->RestartEmitters();
}

// Each branch sets the label before looking at `mFilling`, which is how labels get their text when
// a tab is filled. Only past that check is the setting changed.
void SettingsWindow::OnSliderChanged(int32_t slider, int32_t position)
{
    char text[16];
    for (const VolumeSlider& volume : kVolumeSliders) {
        if (volume.slider != slider)
            continue;
        SetLabel(slider + 1, VolumeLabel(position, GetText(kOffText)).c_str());
        if (mFilling)
            return;
        // Turns the position back into the stored scale: 7 becomes 0.7, and `FillSound` makes it 7
        // again.
        const float value = float(position) * 0.1f;
        SetEngineValue<float>(volume.offset, value);
        if (gptSoundSystem)
            gptSoundSystem->SetVolume(value * volume.factor, volume.channel);
        SaveEngine();
        return;
    }
    for (const auto& speed : kSpeedSliders) {
        if (speed[0] != slider)
            continue;
        // Only the scroll speed passes the text for off; the other two pass null.
        SetLabel(slider + 1, CameraSpeedLabel(position, slider == kScrollSpeed ? GetText(kOffText) : nullptr).c_str());
        if (mFilling)
            return;
        // Read before the new position is stored, as it is needed to tell whether the speed
        // crosses zero. Going from 3 to 0 refreshes the top window, going from 3 to 5 does not.
        const bool wasOff = GameOption(speed[1]) == 0;
        SetGameOption(speed[1], position);
        // The edge areas of the top window show while their speed is not 0.
        if (wasOff != (position == 0) && gptGameUppermostWindow)
            gptGameUppermostWindow->Refresh();
        SaveGame();
        return;
    }
    if (const DetailSlider* detail = FindDetailSlider(slider)) {
        std::snprintf(text, sizeof text, "%d", position);
        SetLabel(slider + 1, text);
        if (mFilling)
            return;
        if (slider == kTreeSliderA || slider == kTreeSliderB) {
            const int32_t other = slider == kTreeSliderA ? kTreeSliderB : kTreeSliderA;
            if (mLinkedSlider)
                return; // moved by its twin: the channel is set already
            GetSettingsHost().SetDetailLevel(detail->channel, position);
            // Moving the twin calls this function again for the other slider. That inner call sets
            // its label and then stops at the flag; without it the two would keep moving each
            // other.
            mLinkedSlider = true;
            SendControl(kSliderSetPositionAndNotify, other, position, 0, 0);
            mLinkedSlider = false;
        } else {
            GetSettingsHost().SetDetailLevel(detail->channel, position);
        }
        mFilling = true;
        // One slider moved on its own may no longer match a preset, so the row is worked out from
        // the group's level.
        SelectRow(detail->presetList,
                  PresetRowOfDetailValue(GetSettingsHost().GetDetailLevel(detail->presetList == kTerrainPresetList ? 2 : 1)));
        mFilling = false;
        return;
    }
    if (slider == kGammaSlider) {
        SetLabel(kGammaLabel, GammaLabel(position).c_str());
        if (mFilling || !gptWorld)
            return;
        // The same value is stored and applied, so the next start shows what the player sees now.
        SetEngineValue<float>(47, GammaOfPosition(position));
        gptWorld->SetGamma(GammaOfPosition(position));
        SaveEngine();
        return;
    }
    if (slider == kTreeDistanceSlider) {
        SetLabel(kTreeDistanceLabel, TreeDistanceLabel(position));
        // Position 0 sets level 4 and position 4 sets level 0, the reverse of the step in
        // `FillDetailSliders`.
        if (!mFilling)
            GetSettingsHost().SetDetailLevel(13, 4 - position);
    }
}

// `on` matters for the first box only; the second swaps between the two modes according to the
// present one.
void SettingsWindow::ChangeCursor(int32_t box, bool on)
{
    MouseCursor* cursor = gptMouseCursor;
    const int32_t now = GetTickMs();
    // A click that comes too soon is refused, and filling the page puts the box back to match the
    // pointer in use.
    if (!cursor || now - gNextCursorChangeMs < 0) {
        mFilling = true;
        FillDisplay();
        mFilling = false;
        return;
    }
    // Set before the switch, so clicks arriving during it are refused. With a start at 5000 the
    // limit is 6000; if the switch ends at 5200, the limit becomes 5260.
    gNextCursorChangeMs = now + kCursorPauseMs;
    if (box == kCursorBox) {
        // The box is on while the program draws or holds the pointer itself.
        if (!on)
            cursor->UseWindowsCursor();
        else if (EngineValue<int32_t>(180))
            cursor->UseSoftwareCursor();
        else
            cursor->UseCapturedCursor();
    } else if (cursor->IsCaptureMode()) {
        cursor->UseSoftwareCursor();
    } else {
        cursor->UseCapturedCursor();
    }
    SaveGame();
    gNextCursorChangeMs = GetTickMs() + kCursorSettleMs;
    mFilling = true;
    // Shows the pointer that resulted, which also enables or disables the second box.
    FillDisplay();
    mFilling = false;
}

// Switching on passes three hurdles: the display must support it, the player must agree the first
// time, and the setting must hold afterwards. Each failure clears the box again.
void SettingsWindow::ToggleAntialiasing(bool on)
{
    World* world = gptWorld;
    if (!world)
        return;
    if (!on) {
        world->SetAntialiasing(0);
        SaveEngine();
        return;
    }
    if (!world->CanAntialias()) {
        SetChecked(kAntialiasBox, false);
        ShowMessageDialog(GetText(kNoAntialiasText), kDialogOk);
        return;
    }
    if (!GameOption(kAntialiasAskedOption)) {
        // Saved before the dialog is shown, so either answer counts and the question does not
        // return.
        SetGameOption(kAntialiasAskedOption, 1);
        SaveGame();
        if (ShowMessageDialog(GetText(kAntialiasQuestionText), kQuestionKind) != kDialogButtonFirst) {
            SetChecked(kAntialiasBox, false);
            return;
        }
    }
    world->SetAntialiasing(1);
    SaveEngine();
    // `SetAntialiasing` returns nothing that is looked at here; the setting is read back to see
    // whether it took.
    if (!world->Settings().antialiasing) {
        SetChecked(kAntialiasBox, false);
        ShowMessageDialog(GetText(kAntialiasStillOffText), kDialogOk);
    }
}

void SettingsWindow::OnCheckChanged(int32_t box, bool on)
{
    if (const OptionBox* option = FindBox(box)) {
        // Turns the tick into the stored sense. Ticking the inverted box 30092 gives true != true,
        // so 0 is written.
        const bool value = on != option->inverted;
        WriteBox(*option, value ? 1 : 0);
        // Runs after the value is stored and before it is saved.
        AfterBox(box, value);
        Save(option->saved);
        return;
    }
    switch (box) {
    case kMipBiasBox:
        SetEngineValue<float>(37, on ? 0.5f : 0.0f);
        SaveEngine();
        return;
    case kHardwareSoundBox:
        if (gptSoundSystem) {
            SoundSystem& sound = *gptSoundSystem;
            sound.ChangeProvider(sound.GetProviderInfo(sound.GetProviderIndex()) ? kSoftwareProvider : kHardwareProvider);
            mFilling = true;
            SelectRow(kProviderList, sound.GetProviderIndex());
            SetChecked(kHardwareSoundBox, sound.GetProviderInfo(sound.GetProviderIndex()) == 0);
            mFilling = false;
            SetEngineValue<int32_t>(124, sound.GetProviderIndex());
            RestartSounds();
        }
        SaveGame();
        return;
    case kFullscreenBox:
        // The host only knows how to switch over, so `on` is not passed; the page is then filled
        // from the state reached.
        GetSettingsHost().ToggleFullscreen();
        SaveEngine();
        mFilling = true;
        FillDisplay();
        mFilling = false;
        return;
    case kCursorBox:
    case kCapturedCursorBox: ChangeCursor(box, on); return;
    case kGroundFilterBox:
        if (gptWorld)
            gptWorld->groundFilteringOff = on ? 0 : 1;
        SaveEngine();
        return;
    case kAntialiasBox: ToggleAntialiasing(on); return;
    case kRefreshBox:
        if (gptWorld)
            gptWorld->SetDefaultRefreshFlag(on ? 1 : 0);
        SaveEngine();
        return;
    case kRightRotatesBox:
    case kRightPansBox:
        // Clicking either box chooses it, and clicking the one already ticked leaves it ticked, so
        // the pair cannot end up both clear.
        SetGameOption(176, box == kRightRotatesBox ? 1 : 0);
        SetChecked(kRightRotatesBox, box == kRightRotatesBox);
        SetChecked(kRightPansBox, box == kRightPansBox);
        SaveGame();
        return;
    default: return;
    }
}

// ---- Key bindings -------------------------------------------------------------------------------

int32_t SettingsWindow::RebindKey(const UIEvent& event)
{
    const auto* list = dynamic_cast<const ListBox*>(FindControl(kHotkeyList));
    const int32_t row = list ? list->GetSelected() : -1;
    // Keys are taken only while the key tab is showing and an action is selected; otherwise they
    // go on to other handlers.
    if (mTab != 7 || row < 0 || row >= int32_t(mHotkeyRows.size()))
        return kEventPassOn;
    const int32_t key = int32_t(event.value);
    // A modifier pressed on its way to a combination is not a key of its own.
    if (key == 16 || key == 17 || key == 18)
        return kEventPassOn;
    if (!Hotkeys::IsValidKey(key, event.flags & (kFlagCtrl | kFlagAlt | kFlagLeftShift | kFlagRightShift)))
        return kEventPassOn;
    // Enter and Escape cannot be bound. They are consumed, so they do not travel on from here
    // either.
    if (key == kKeyEnter || key == kKeyEscape)
        return kEventConsumed;
    // The action is found by its name. If the binding is refused, neither the file nor the list
    // changes.
    if (!Hotkeys::Rebind(key, Hotkeys::ModifierFromEventFlags(event.flags), mHotkeyRows[size_t(row)].name))
        return kEventConsumed;
    Hotkeys::WriteFile(Hotkeys::kFileName);
    mFilling = true;
    FillHotkeys();
    mFilling = false;
    return kEventConsumed;
}

// Writes the file straight away, as a single rebind does, so the reset does not wait for the
// window to close.
void SettingsWindow::ResetHotkeys()
{
    Hotkeys::Init(0);
    Hotkeys::WriteFile(Hotkeys::kFileName);
    mFilling = true;
    FillHotkeys();
    mFilling = false;
}

void SettingsWindow::DrawHotkeyRow(int32_t row, float x, float y, float width, float height, int32_t selected)
{
    // A row may be drawn with an index the vector no longer has, so the range is checked here.
    if (!mFont || row < 0 || row >= int32_t(mHotkeyRows.size()))
        return;
    const auto* list = dynamic_cast<const ListBox*>(FindControl(kHotkeyList));
    // White is used if the list cannot be found. A selection colour of 0 means that a selected row
    // keeps the normal colour.
    uint32_t colour = list ? list->record.colour : 0xFFFFFFFFu;
    if (selected && list && list->fields.selectionColour)
        colour = list->fields.selectionColour;
    // The key text in the narrow first column, the action's name in the wide one after it.
    const HotkeyListEntry& entry = mHotkeyRows[size_t(row)];
    mFont->DrawText(entry.keyText, x + kKeyColumnX, y, kNameColumnX - kKeyColumnX, height, colour, kAlignLeft, kAlignTop, 0,
                    1.0f);
    // Takes the smaller of the room left and the column's width: a row 0.3 wide leaves 0.2 for the
    // name, a row 0.5 wide uses the full 0.253125.
    const float nameWidth = width - kNameColumnX < kNameColumnWidth ? width - kNameColumnX : kNameColumnWidth;
    mFont->DrawText(entry.name, x + kNameColumnX, y, nameWidth, height, colour, kAlignLeft, kAlignTop, 0, 1.0f);
}

// ---- Events -------------------------------------------------------------------------------------

int32_t SettingsWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventIdle:
        if (gCloseRequested) {
            gCloseRequested = false;
            // The idle event itself is turned into the closing one and passed on, just as the
            // close button does with its click.
            event.code = kEventCloseModal;
            event.id = 0;
        }
        return kEventPassOn;
    case kEventKeyDown: return RebindKey(event);
    case kEventControlPressed: {
        const int32_t id = SourceControlId(event);
        if (dynamic_cast<const CheckBox*>(FindControl(id))) {
            if (!mFilling)
                OnCheckChanged(id, IsChecked(id));
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    case kEventControlClicked:
        switch (SourceControlId(event)) {
        case kCloseButton:
            event.code = kEventCloseModal;
            event.id = 0;
            return kEventPassOn;
        case kSoundTestButton: PlayUiSound(45, 0.5f); return kEventConsumed;
        case kHotkeyResetButton: ResetHotkeys(); return kEventConsumed;
        default: return kEventPassOn;
        }
    default: return kEventPassOn;
    }
}

bool IsSettingsWindowOpen()
{
    return gpWindow != nullptr;
}

// Blocks until the player or `CloseSettingsWindow` has closed the window.
void OpenSettingsWindow()
{
    SettingsWindow::Open();
}

// Only asks; the window is still open on return and goes at its next idle event.
void CloseSettingsWindow()
{
    SettingsWindow::RequestClose();
}

// Null when no window is open. The window is destroyed at the end of `Open`, so callers should not
// keep the pointer.
SettingsWindow* GetOpenSettingsWindow()
{
    return gpWindow;
}
