// The setup screen's ways out of the game: the desktop's opener for web pages and documents (the
// address or file is always one argument of the started program, never shell text), the map-size
// dialog, the picker of grayscale height maps in the message dialog's list, and the seat list.
#include "Interface/SetupCommands.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"
#include "Platform/Os/Os.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kNoWebCommandText = 3065;
constexpr int32_t kNoDocumentCommandText = 3064;
constexpr int32_t kMapSizeText = 246;
constexpr int32_t kWidthText = 244;
constexpr int32_t kHeightText = 245;
constexpr int32_t kMapCellsText = 243;
constexpr int32_t kWidthSlider = 49201;
constexpr int32_t kWidthValue = 49202;
constexpr int32_t kHeightSlider = 49203;
constexpr int32_t kHeightValue = 49204;
constexpr int32_t kMapCellsLabel = 49205;
// The sliders' pieces in the scroll bar bag (sizes in 768 screen rows): the arrows (frames 0 to
// 3, 16 square), the thumb (frame 4, 24 tall); their track is a bevelled strip of this colour.
constexpr int32_t kSliderThumbFrame = 4;
constexpr float kSliderArrowWidth = 16.0f / 1024.0f;
constexpr float kSliderArrowHeight = 16.0f / 768.0f;
constexpr float kSliderThumbHeight = 24.0f / 768.0f;
constexpr uint32_t kSliderTrackColour = 0xFF102030u;
// The cells of the largest map the dialog names (it does not refuse a larger one).
constexpr int32_t kLargestMapCells = 409600;
constexpr const char* kGrayscaleFolder = "Data\\GrayscaleMaps";

// The "command" value of the shell key, or an empty text.
std::string ShellCommand(const char* key)
{
    RegistryKey classes(RegistryRoot::ClassesRoot, key);
    if (classes.HasError())
        return "";
    const char* command = classes.ReadString("command", "", "");
    return command ? command : "";
}

// The sliders' sizes while the map-size dialog runs.
int32_t gMapWidth = 0;
int32_t gMapHeight = 0;

void SetLabel(MessageDialog* dialog, int32_t id, const char* text)
{
    if (auto* label = dynamic_cast<EditField*>(dialog->FindControl(id)))
        label->SetText(text);
}

// The value labels show the sizes the sliders give.
void ShowMapSize(MessageDialog* dialog)
{
    char number[32];
    std::snprintf(number, sizeof number, "%d", gMapWidth);
    SetLabel(dialog, kWidthValue, number);
    std::snprintf(number, sizeof number, "%d", gMapHeight);
    SetLabel(dialog, kHeightValue, number);
    SetLabel(dialog, kMapCellsLabel, MapSizeInfoText(gMapWidth, gMapHeight).c_str());
}

int32_t MapSizeDialogHook(MessageDialog* dialog, UIEvent&)
{
    if (!dialog)
        return kEventPassOn;
    const int32_t oldWidth = gMapWidth, oldHeight = gMapHeight;
    if (auto* width = dynamic_cast<Slider*>(dialog->FindControl(kWidthSlider)))
        gMapWidth = MapSizeOfPosition(width->GetPosition());
    if (auto* height = dynamic_cast<Slider*>(dialog->FindControl(kHeightSlider)))
        gMapHeight = MapSizeOfPosition(height->GetPosition());
    if (gMapWidth != oldWidth || gMapHeight != oldHeight)
        ShowMapSize(dialog);
    return kEventPassOn;
}

// A line of text in the dialog (a label that is not edited).
void AddLabel(MessageDialog* dialog, int32_t id, const char* text, float x, float y, float width, float height)
{
    EditTemplate label;
    ControlRecord& r = label.base.record;
    r.id = uint16_t(id);
    r.type = kControlEditField;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    label.text = text;
    if (auto* control = CreateObject<EditField>(label))
        dialog->AddControl(control);
}

// A slider's track: a bevelled strip under it.
void AddSliderTrack(MessageDialog* dialog, float x, float y, float width, float height)
{
    ImageTemplate track;
    ControlRecord& r = track.base.record;
    r.type = kControlImage;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.style = kStyleNoInput | kStyleNoHover;
    track.fields.panelKind = 6;
    track.fields.panelColour = kSliderTrackColour;
    if (auto* control = CreateObject<ImageControl>(track))
        dialog->AddControl(control);
}


bool EndsWithTga(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".tga";
}

} // namespace

// Below the dialog's text, in this order: the width's label, slider and value, the height's
// label, slider and value, and the line that counts the map's cells. Each slider has 16
// positions and starts at position 4; an arrow at each end steps it, and its thumb runs along the
// bevelled track between them.
void AddMapSizeControls(MessageDialog* dialog, float x, float y, float width, float height)
{
    if (!dialog)
        return;
    const float row = height * 0.14f;
    const float labelWidth = width * 0.3f, valueWidth = width * 0.15f;
    const float sliderWidth = width - labelWidth - valueWidth;
    const float trackEnd = sliderWidth - kSliderArrowWidth;
    const int32_t sliders[2] = {kWidthSlider, kHeightSlider};
    const int32_t values[2] = {kWidthValue, kHeightValue};
    const int32_t texts[2] = {kWidthText, kHeightText};
    for (int32_t n = 0; n < 2; ++n) {
        const float top = y + height * (0.4f + 0.2f * float(n));
        const float sliderTop = top + (row - kSliderArrowHeight) / 2.0f;
        AddLabel(dialog, 0, GetText(texts[n]), x, top, labelWidth, row);
        AddSliderTrack(dialog, x + labelWidth + kSliderArrowWidth, sliderTop, trackEnd - kSliderArrowWidth,
                       kSliderArrowHeight);
        SliderTemplate slider;
        ControlRecord& r = slider.base.record;
        r.id = uint16_t(sliders[n]);
        r.type = kControlSlider;
        r.layer = 1;
        r.x = x + labelWidth;
        r.y = sliderTop;
        r.style = kStyleHitAnywhere;
        slider.base.imageBagName = "Setup_Vert_Scrollbar.imb";
        SSliderFields& f = slider.fields;
        f.count = kMapSizeSteps;
        f.pageStep = 1;
        f.horizontal = 1;
        f.arrowKeys = 1;
        f.noTrackFrame = 1;
        f.arrow1Up = 0, f.arrow1Down = 1, f.arrow2Up = 2, f.arrow2Down = 3;
        f.trackFrame = 0; // sizes the slider to the arrows' height; no frame is drawn
        f.thumbFrame = kSliderThumbFrame;
        f.trackFrameX = f.trackStartX = kSliderArrowWidth;
        f.trackEndX = f.arrow2X = trackEnd;
        f.thumbY = (kSliderArrowHeight - kSliderThumbHeight) / 2.0f;
        if (auto* control = CreateObject<Slider>(slider)) {
            dialog->AddControl(control);
            control->SetPosition(kMapSizeStartPosition, 0, 0);
        }
        AddLabel(dialog, values[n], "", x + width - valueWidth, top, valueWidth, row);
    }
    AddLabel(dialog, kMapCellsLabel, "", x, y + height * 0.8f, width, row);
    ShowMapSize(dialog);
}

bool OpenWebPage(const char* address)
{
    if (!address || std::strlen(address) < 2)
        return true;
    const std::string command = ShellCommand("http\\shell\\open");
    if (command.empty() || OsLaunchCommand(command.c_str(), address) < 0) {
        ShowMessageDialog(GetText(kNoWebCommandText), kDialogOk);
        return false;
    }
    return true;
}

bool OpenDocument(const char* fileName)
{
    std::string command = ShellCommand("rtffile\\shell\\open");
    // The command is cut before the quoted "%1" the document goes into.
    const size_t quoted = command.find("\"%1");
    if (quoted != std::string::npos)
        command.resize(quoted);
    if (command.empty() || OsLaunchCommand(command.c_str(), fileName) < 0) {
        ShowMessageDialog(GetText(kNoDocumentCommandText), kDialogOk);
        return false;
    }
    return true;
}

int32_t MapSizeOfPosition(int32_t position)
{
    position = std::clamp(position, 0, kMapSizeSteps - 1);
    return (position + 1) * 64;
}

std::string MapSizeInfoText(int32_t width, int32_t height)
{
    char cells[48], largest[48];
    FormatNumber(cells, int32_t(sizeof cells), 1, double(int64_t(width) * int64_t(height)), 20, 0, 0);
    FormatNumber(largest, int32_t(sizeof largest), 1, double(kLargestMapCells), 20, 0, 0);
    char line[256];
    return FormatText(line, int32_t(sizeof line), GetText(kMapCellsText), cells, largest);
}

bool RunMapSizeDialog(int32_t& width, int32_t& height)
{
    gMapWidth = gMapHeight = MapSizeOfPosition(kMapSizeStartPosition);
    MessageDialogRequest request;
    request.text = GetText(kMapSizeText);
    request.kind = 2;
    request.eventHook = MapSizeDialogHook;
    request.layoutHook = AddMapSizeControls;
    request.extraHeight = 0.16f;
    const int32_t answer = ShowMessageDialog(request);
    width = gMapWidth;
    height = gMapHeight;
    return answer == kDialogButtonFirst;
}

std::vector<std::string> ListGrayscaleMaps()
{
    std::vector<std::string> names;
    for (const OsFolderEntry& entry : OsListProgramFolder(kGrayscaleFolder))
        if (EndsWithTga(entry.name))
            names.push_back(entry.name);
    return names;
}

std::string ChooseGrayscaleMap()
{
    const std::vector<std::string> names = ListGrayscaleMaps();
    if (names.empty())
        return "";
    std::vector<const char*> items;
    for (const std::string& name : names)
        items.push_back(name.c_str());
    int32_t chosen = -1;
    MessageDialogRequest request;
    request.text = GetText(4008);
    request.kind = 2;
    request.itemCount = int32_t(items.size());
    request.items = items.data();
    request.resultIndex = &chosen;
    if (ShowMessageDialog(request) != kDialogButtonFirst || chosen < 0 || chosen >= int32_t(names.size()))
        return "";
    return std::string(kGrayscaleFolder) + "\\" + names[size_t(chosen)];
}

std::vector<SeatRow> BuildSeatList(const SGameHeader& header, int32_t humanCount, int32_t aiCount,
                                   uint8_t (&seatState)[kHeaderSeatCount])
{
    std::vector<SeatRow> rows;
    const int32_t claimed = header.seatsInUse; // copied: the packed field has no alignment
    const int32_t seats = std::clamp(claimed, 0, kHeaderSeatCount);
    std::fill(std::begin(seatState), std::end(seatState), uint8_t(0));
    auto available = [&](int32_t seat) {
        return header.seats[seat].humanAllowed != 0 || header.seats[seat].computerAllowed != 0;
    };
    auto open = [&](int32_t seat) {
        rows.push_back({seat});
        seatState[seat] = uint8_t(seat == 0 ? 1 : seat + 100);
    };
    for (int32_t seat = 0; seat < seats; ++seat)
        if (!header.seats[seat].optional && (seat == 0 || available(seat)))
            open(seat);
    int32_t wanted = aiCount + humanCount - int32_t(rows.size());
    // Then the unused seats that can be taken, in order, while more players are wanted.
    for (int32_t seat = 0; seat < seats && wanted > 0; ++seat) {
        if (header.seats[seat].optional && seatState[seat] == 0 && available(seat)) {
            open(seat);
            --wanted;
        }
    }
    return rows;
}
