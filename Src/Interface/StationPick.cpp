/*
 * Builds a sorted list of stations and runs it as a modal picker that yields one station id or -1.
 * Opening it returns early when there are no stations; otherwise it creates the window, runs it
 * until it closes, reads the result and destroys it. The window fills its list box with the sorted
 * rows and hands the list the address of its result field, which is how a chosen id gets back to
 * the caller.
 */
#include "Interface/StationPick.h"

#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/UIEvent.h"
#include "Engine/UI/Window.h"
#include "Interface/PausingModal.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kShiftedOffset = 0.20125f;
constexpr int32_t kButtonFont = 18;

class StationPickWindow : public Window {
public:
    StationPickWindow(bool shifted) : Window("StationPick.win")
    {
        if (gptPackSystem && gptPackSystem->HasFile("StationPick.win", 0, nullptr))
            LoadLayoutCentred("StationPick.win");
        // The shift is added to the x the centred layout left in the header, so it has to follow
        // the loading.
        if (shifted)
            MoveTo(header.x + kShiftedOffset, header.y);
        SendControl(kListSetSelectionCallback, StationPick::kList, 0, 0, 0);
        // The class itself writes nothing but -1 to mResult; a chosen id comes through this
        // address. It points into the window, so the window must outlive the list's use of it.
        SendControl(kListSetSelectedValueOut, StationPick::kList, reinterpret_cast<intptr_t>(&mResult), 0, 0);
        if (!IsEnglish()) {
            SendControl(kCommandSetFont, StationPick::kOk, kButtonFont, 0, 0);
            SendControl(kCommandSetFont, StationPick::kCancel, kButtonFont, 0, 0);
        }
        const std::vector<StationPick::Row> rows = StationPick::BuildRows();
        for (const StationPick::Row& row : rows) {
            // BuildRows has dropped ids without a station, so the pointer can be used unchecked
            // here.
            const Station* station = gpdStationDB->GetStation(row.stationId);
            ListItem item;
            // item.text points into this copy, which therefore has to live until the item has been
            // sent.
            std::string name = station->name;
            item.text = name.data();
            item.value = row.stationId;
            item.colour = row.colour;
            SendControl(kListAddItem, StationPick::kList, reinterpret_cast<intptr_t>(&item), 0, 0);
        }
        if (!rows.empty())
            SendControl(kListSelect, StationPick::kList, 0, 0, 0);
    }

    int32_t HandleEvent(UIEvent& event) override
    {
        const int32_t id = SourceControlId(event);
        const bool choose = (event.code == kEventControlPressed && id == StationPick::kList) ||
                            (event.code == kEventControlClicked && id == StationPick::kOk);
        const bool cancel = event.code == kEventControlClicked && id == StationPick::kCancel;
        // The list may already have stored a selection, so cancelling has to reset the result.
        if (cancel)
            mResult = -1;
        // The event is rewritten in place and passed on, so the next handler sees a request to
        // close the modal.
        if (choose || cancel)
            event = UIEvent::Make(kEventCloseModal, 0, 1, 0, 0);
        return kEventPassOn;
    }

    int32_t Result() const { return mResult; }

private:
    int32_t mResult = -1;
};

} // namespace

std::vector<StationPick::Row> StationPick::BuildRows()
{
    std::vector<Row> rows;
    if (!gpdStationDB)
        return rows;
    // The limit applies before sorting: beyond 4000 stations, those with the highest indexes drop
    // out, whatever their names.
    const int32_t count = std::min(gpdStationDB->Count(), kMaxRows);
    // Later stations first, so that the stable sort keeps them first among equal names.
    for (int32_t n = count - 1; n >= 0; --n) {
        const int32_t id = gpdStationDB->IdAt(n, 0);
        const Station* station = gpdStationDB->GetStation(id);
        if (!station)
            continue;
        // Sizes 0 to 2 get the train colour, so size 3 or -1 gets the other. The colour is also
        // the group key for the sort below.
        const int32_t size = station->GetSize();
        rows.push_back({id, size >= 0 && size <= 2 ? kTrainStationColour : kOtherStationColour});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.colour != b.colour)
            return a.colour == kTrainStationColour;
        return CompareTextIgnoringCase(gpdStationDB->GetStation(a.stationId)->name,
                             gpdStationDB->GetStation(b.stationId)->name) < 0;
    });
    return rows;
}

int32_t StationPick::Open(bool shifted)
{
    if (!gpdStationDB || gpdStationDB->Count() == 0)
        return -1;
    StationPickWindow* window = CreateObject<StationPickWindow>(shifted);
    RunPausingModal(window);
    // The result lives in the window and must be read before the window is destroyed.
    const int32_t result = window->Result();
    DestroyObject(window);
    return result;
}
