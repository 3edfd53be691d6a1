// The detail window's availability pages: which locomotive models the scenario offers, with the
// switches that take a region's models in at once (page 6), and which industries exist, with the
// cities that ask for them (page 7).
#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorDetailPages.h"
#include "Editor/EditorTexts.h"
#include "Editor/TypeAvailability.h"
#include "Engine/Core/Language.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "World/GameSession.h"

namespace {

// Page 6.
constexpr int32_t kLocomotivesTitle = 23300;
constexpr int32_t kLocomotiveList = 23301;
// The region buttons and the region switches are numbered from here and from 23305, and 23308 is
// the next id in use, so neither row has room for more than three regions.
constexpr int32_t kFirstRegionButton = 23302;
constexpr int32_t kFirstRegionSwitch = 23305;
constexpr int32_t kTakeOutAll = 23308;
// A model's check box has the id 42000 plus the model's id, so model 17 answers as 42017. The
// range leaves room for model ids 0-999.
constexpr int32_t kFirstModelBox = 42000;
constexpr int32_t kLastModelBox = 42999;

// Page 7.
constexpr int32_t kIndustriesTitle = 40001;
constexpr int32_t kIndustryList = 40002;
constexpr int32_t kAllIndustries = 40003;
constexpr int32_t kNoIndustries = 40004;
constexpr int32_t kFirstIndustryBox = 41000;
constexpr int32_t kLastIndustryBox = 41999;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// For the industries that no city asks for.
constexpr uint32_t kUnaskedColour = 0xFF9F9F9Fu;

// Null without a database as well as for an unknown id, so callers need one test for both.
const LocomotiveType* Locomotive(int32_t id)
{
    return gptLocomotiveTypeDB ? gptLocomotiveTypeDB->GetType(id) : nullptr;
}

const BuildingClass* Industry(int32_t id)
{
    return gptBuildingClassDB ? gptBuildingClassDB->GetClass(id) : nullptr;
}

// Called by the list for a row being made. The box takes its state from the current availability,
// so a list that is emptied and refilled shows changes made elsewhere. A model id outside 0-999
// gets no box, since its control id would leave the range that the page handles and removes.
void MakeModelRow(ListBox* list, int32_t, int32_t id, float x, float y, float, float)
{
    const LocomotiveType* type = Locomotive(id);
    if (type && gptEditorDetail && id >= 0 && id <= kLastModelBox - kFirstModelBox)
        gptEditorDetail->AddRowCheckBox(list, kFirstModelBox + id, x, y, GetModelAvailability(*type) != 0, id);
}

// Hands over the whole id range with the list, not the box of a single row.
void RemoveModelRow(ListBox* list, int32_t, int32_t)
{
    if (gptEditorDetail)
        gptEditorDetail->RemoveControls(kFirstModelBox, kLastModelBox, list);
}

void MakeIndustryRow(ListBox* list, int32_t, int32_t id, float x, float y, float, float)
{
    const BuildingClass* type = Industry(id);
    if (!type || !gptEditorDetail || !gptGameSession || id < 0 || id > kLastIndustryBox - kFirstIndustryBox)
        return;
    // Industries are looked up and switched by name in the session, not by id as the models are.
    const std::string name = NameOf(type->name, sizeof type->name);
    gptEditorDetail->AddRowCheckBox(list, kFirstIndustryBox + id, x, y,
                                    gptGameSession->GetBuildingAvailability(name.c_str()) != 0, id);
}

void RemoveIndustryRow(ListBox* list, int32_t, int32_t)
{
    if (gptEditorDetail)
        gptEditorDetail->RemoveControls(kFirstIndustryBox, kLastIndustryBox, list);
}

} // namespace

// Fills the page, or with refresh true leaves the rows alone and brings just the region switches
// and the counts in the title up to date. A refresh does not touch the boxes, so it suits changes
// the boxes already show.
void BuildLocomotivesPage(EditorDetailWindow& window, bool refresh)
{
    if (!gptGameSession)
        return;
    // The callbacks are set before the list is emptied and filled, so rows made or removed below
    // already find them.
    window.SendControl(kListSetRowCreateCallback, kLocomotiveList, reinterpret_cast<intptr_t>(&MakeModelRow), 0, 0);
    window.SendControl(kListSetRowRemoveCallback, kLocomotiveList, reinterpret_cast<intptr_t>(&RemoveModelRow), 0, 0);
    for (int32_t region = 0; region < kRegionCount; ++region)
        window.Check(kFirstRegionSwitch + region, gptGameSession->block.regionFlags[region] != 0);
    if (!refresh)
        window.SendControl(kListRemoveAll, kLocomotiveList, 0, 0, 0);
    int32_t total = 0, available = 0;
    for (int32_t id : LocomotivesByFirstYear()) {
        const LocomotiveType* type = Locomotive(id);
        if (!type)
            continue;
        ++total;
        if (!refresh)
            window.AddItem(kLocomotiveList, LocomotiveItemText(*type), id, "", kWhite);
        // The comparison adds 1 or 0: of three models with availabilities 1, 0 and 1, two are
        // counted.
        available += GetModelAvailability(*type) != 0;
    }
    window.SetText(kLocomotivesTitle,
                   FilledText(1050, StyledNumber(1, available).c_str(), StyledNumber(1, total).c_str()));
}

int32_t HandleLocomotivesPage(EditorDetailWindow& window, UIEvent& event)
{
    if (!gptGameSession)
        return kEventPassOn;
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed && id >= kFirstModelBox && id <= kLastModelBox) {
        const LocomotiveType* type = Locomotive(id - kFirstModelBox);
        if (!type)
            return kEventConsumed;
        // A model that a region's switch holds in cannot be taken out by itself. The box has
        // already changed under the press, so it is checked again and a message is shown, while
        // the availability stays as it was.
        if (!event.value && IsHeldByRegion(*type)) {
            window.Check(id, true);
            ShowMessageDialog(::GetText(3004), kDialogOk);
        } else {
            SetModelAvailability(*type, event.value ? 1 : 0);
        }
        // The pressed box already shows the result, so the rows can stay and just the counts are
        // taken again.
        BuildLocomotivesPage(window, true);
        return kEventConsumed;
    }
    if (event.code == kEventControlPressed && id >= kFirstRegionSwitch && id < kFirstRegionSwitch + kRegionCount) {
        const int32_t region = id - kFirstRegionSwitch;
        ToggleRegionSwitch(region);
        // The flag is read after the toggle. A region just switched on gives refresh false and the
        // list is refilled, so the boxes are made anew; one just switched off keeps its rows.
        BuildLocomotivesPage(window, gptGameSession->block.regionFlags[region] == 0);
        return kEventConsumed;
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    if (id >= kFirstRegionButton && id < kFirstRegionButton + kRegionCount)
        KeepOnlyRegion(id - kFirstRegionButton);
    else if (id == kTakeOutAll)
        TakeOutAllModels();
    else
        return kEventPassOn;
    // These buttons change many models at once, so the list is refilled to give the boxes their
    // new state.
    BuildLocomotivesPage(window, false);
    return kEventConsumed;
}

// Works like BuildLocomotivesPage: refresh true keeps the rows and renews the counts in the title.
void BuildIndustriesPage(EditorDetailWindow& window, bool refresh)
{
    if (!gptGameSession)
        return;
    window.SendControl(kListSetRowCreateCallback, kIndustryList, reinterpret_cast<intptr_t>(&MakeIndustryRow), 0, 0);
    window.SendControl(kListSetRowRemoveCallback, kIndustryList, reinterpret_cast<intptr_t>(&RemoveIndustryRow), 0, 0);
    if (!refresh)
        window.SendControl(kListRemoveAll, kIndustryList, 0, 0, 0);
    int32_t total = 0, available = 0;
    for (int32_t id : IndustriesByName()) {
        const BuildingClass* type = Industry(id);
        if (!type)
            continue;
        ++total;
        const std::string name = NameOf(type->name, sizeof type->name);
        if (!refresh) {
            // Without a city database the count is 0 and the row takes the grey of an industry
            // nobody asks for.
            const int32_t cities = gpdCityDB ? gpdCityDB->CountCitiesWithClass(name.c_str()) : 0;
            window.AddItem(kIndustryList, IndustryItemText(*type, cities), id, IndustryHelpText(*type, cities),
                           cities > 0 ? kWhite : kUnaskedColour);
        }
        available += gptGameSession->GetBuildingAvailability(name.c_str()) != 0;
    }
    window.SetText(kIndustriesTitle,
                   FilledText(1052, StyledNumber(1, available).c_str(), StyledNumber(1, total).c_str()));
}

int32_t HandleIndustriesPage(EditorDetailWindow& window, UIEvent& event)
{
    if (!gptGameSession)
        return kEventPassOn;
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed && id >= kFirstIndustryBox && id <= kLastIndustryBox) {
        // A box whose class is unknown changes nothing, but the press is still consumed.
        if (const BuildingClass* type = Industry(id - kFirstIndustryBox))
            gptGameSession->SetBuildingAvailability(NameOf(type->name, sizeof type->name).c_str(), event.value ? 1 : 0);
        BuildIndustriesPage(window, true);
        return kEventConsumed;
    }
    if (event.code == kEventControlClicked && (id == kAllIndustries || id == kNoIndustries)) {
        SetAllIndustries(id == kAllIndustries ? 1 : 0);
        // Refilled, not refreshed: the boxes of all rows have to be made again from the new
        // availability.
        BuildIndustriesPage(window, false);
        return kEventConsumed;
    }
    return kEventPassOn;
}
