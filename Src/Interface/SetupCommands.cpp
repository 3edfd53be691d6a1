// The setup screen's ways out of the game: the desktop's opener for web pages and documents (the
// address or file is always one argument of the started program, never shell text), the map-size
// dialog, the picker of grayscale height maps in the message dialog's list, and the seat list.
#include "Interface/SetupCommands.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/UI/Control.h"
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
constexpr int32_t kWidthSlider = 49201;
constexpr int32_t kHeightSlider = 49203;
constexpr int32_t kMaxSeatPasses = 500;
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

int32_t MapSizeDialogHook(MessageDialog* dialog, UIEvent&)
{
    if (!dialog)
        return 1;
    if (auto* width = dynamic_cast<Slider*>(dialog->FindControl(kWidthSlider)))
        gMapWidth = MapSizeOfPosition(width->GetPosition());
    if (auto* height = dynamic_cast<Slider*>(dialog->FindControl(kHeightSlider)))
        gMapHeight = MapSizeOfPosition(height->GetPosition());
    return 1;
}

// The two sliders of the map-size dialog below its text, each of 16 positions at position 4.
void AddMapSizeSliders(MessageDialog* dialog, float x, float y, float width, float height)
{
    if (!dialog)
        return;
    const int32_t ids[2] = {kWidthSlider, kHeightSlider};
    for (int32_t n = 0; n < 2; ++n) {
        SliderTemplate slider;
        ControlRecord& r = slider.base.record;
        r.id = uint16_t(ids[n]);
        r.type = kControlSlider;
        r.x = x;
        r.y = y + height * (0.45f + 0.25f * float(n));
        r.width = width;
        r.height = height * 0.15f;
        r.style = kStyleHitAnywhere;
        slider.base.imageBagName = "Setup_Vert_Scrollbar.imb";
        slider.fields.count = kMapSizeSteps;
        slider.fields.pageStep = 1;
        slider.fields.horizontal = 1;
        slider.fields.arrowKeys = 1;
        if (auto* control = CreateObject<Slider>(slider)) {
            dialog->AddControl(control);
            control->SetPosition(kMapSizeStartPosition, 0, 0);
        }
    }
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

bool RunMapSizeDialog(int32_t& width, int32_t& height)
{
    gMapWidth = gMapHeight = MapSizeOfPosition(kMapSizeStartPosition);
    MessageDialogRequest request;
    request.text = GetText(kMapSizeText);
    request.kind = 2;
    request.eventHook = MapSizeDialogHook;
    request.layoutHook = AddMapSizeSliders;
    request.extraHeight = 0.1f;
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
    request.text = GetText(3551);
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
        if (!header.seats[seat].unused && (seat == 0 || available(seat)))
            open(seat);
    int32_t wanted = aiCount + humanCount - int32_t(rows.size());
    for (int32_t pass = 0; wanted > 0 && pass < kMaxSeatPasses; ++pass) {
        bool opened = false;
        for (int32_t seat = 0; seat < seats; ++seat) {
            if (!header.seats[seat].unused || seatState[seat] != 0)
                continue;
            if (wanted > 0 && available(seat)) {
                open(seat);
                --wanted;
                opened = true;
            }
        }
        if (!opened)
            break;
    }
    return rows;
}
