// The setup screen's ways out of the game: the desktop's opener for web pages and documents (the
// address or file is always one argument of the started program, never shell text), the map-size
// dialog, the picker of grayscale height maps in the message dialog's list, and the seat list.
#include "Interface/SetupCommands.h"

#include "Interface/DialogControls.h"
#include "Interface/FolderFileChoice.h"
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

// The value labels show the sizes the sliders give.
void ShowMapSize(MessageDialog* dialog)
{
    char number[32];
    std::snprintf(number, sizeof number, "%d", gMapWidth);
    SetDialogLabel(dialog, kWidthValue, number);
    std::snprintf(number, sizeof number, "%d", gMapHeight);
    SetDialogLabel(dialog, kHeightValue, number);
    SetDialogLabel(dialog, kMapCellsLabel, MapSizeInfoText(gMapWidth, gMapHeight).c_str());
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
    const int32_t sliders[2] = {kWidthSlider, kHeightSlider};
    const int32_t values[2] = {kWidthValue, kHeightValue};
    const int32_t texts[2] = {kWidthText, kHeightText};
    for (int32_t n = 0; n < 2; ++n) {
        const float top = y + height * (0.4f + 0.2f * float(n));
        const float sliderTop = top + (row - kDialogSliderArrowHeight) / 2.0f;
        AddDialogLabel(dialog, 0, GetText(texts[n]), x, top, labelWidth, row);
        if (Slider* slider = AddDialogSlider(dialog, sliders[n], "Setup_Vert_Scrollbar.imb", kMapSizeSteps,
                                             x + labelWidth, sliderTop, sliderWidth))
            slider->SetPosition(kMapSizeStartPosition, 0, 0);
        AddDialogLabel(dialog, values[n], "", x + width - valueWidth, top, valueWidth, row);
    }
    AddDialogLabel(dialog, kMapCellsLabel, "", x, y + height * 0.8f, width, row);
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
    return ListFolderFiles(kGrayscaleFolder, ".tga");
}

std::string ChooseGrayscaleMap()
{
    return ChooseFolderFile(kGrayscaleFolder, ".tga", GetText(4008));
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
