// The detail window's city page (page 1: a city's name, the industries it wants and how much,
// its port definition, house style and economy share, its demand table) and territory page (page
// 2: a territory's name, whether it stands on its own or is part of another, its restriction and
// price factor).
#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorDetailPages.h"
#include "Editor/EditorTexts.h"
#include "Editor/ScenarioSettings.h"
#include "Editor/TerritoryRules.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Page 1.
constexpr int32_t kCityInfo = 20600;
constexpr int32_t kIndustryList = 20601;
constexpr int32_t kAllWeightsOff = 20602;
constexpr int32_t kAllWeightsOn = 20603;
constexpr int32_t kCopyWishes = 20604;
constexpr int32_t kCityList = 20606;
constexpr int32_t kRenameCity = 20607;
constexpr int32_t kStyleList = 20611;
constexpr int32_t kPreviousCity = 20612;
constexpr int32_t kNextCity = 20613;
constexpr int32_t kEconomySlider = 20614;
constexpr int32_t kEconomyLabel = 20615;
constexpr int32_t kDemandTable = 20616;
constexpr int32_t kPortLabel = 20617;
constexpr int32_t kPortList = 20618;
// A row's image and slider are numbered by adding the class id to these bases. Class 12 has image
// 21012 and slider 22012. A class id of 1000 would give its image the id of class 0's slider, so
// class ids have to stay below that.
constexpr int32_t kFirstRowImage = 21000;
constexpr int32_t kFirstRowSlider = 22000;
constexpr int32_t kLastRowControl = 24998;
constexpr int32_t kCityNameLength = 40;
constexpr int32_t kStyles = 6;
// The economy slider and its label stop here; a larger stored value is shown as 400 and not
// changed by being shown.
constexpr float kMaxEconomy = 400.0f;
constexpr size_t kListedRecords = 999;
constexpr uint32_t kPlaceholderColour = 0xFFFFCFFFu;
constexpr uint32_t kRawColour = 0xFFFFFFBFu;
constexpr uint32_t kProcessorColour = 0xFFBFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kDemandRow = 0.0275f;

// Page 2.
constexpr int32_t kTerritoryList = 20700;
constexpr int32_t kRenameTerritory = 20701;
constexpr int32_t kPreviousTerritory = 20702;
constexpr int32_t kNextTerritory = 20703;
constexpr int32_t kOwnTerritory = 20704;
constexpr int32_t kRestricted = 20705;
constexpr int32_t kPriceFactor = 20706;
constexpr int32_t kPriceLabel = 20707;
constexpr int32_t kPricePanel = 20712;
constexpr int32_t kRestrictionLabel = 20708;
constexpr int32_t kParentList = 20709;
constexpr int32_t kParentLabel = 20710;
constexpr int32_t kTerritoryCaption = 20711;

EditorDetailMemory& Memory()
{
    return GetEditorDetailMemory();
}

// Looked up by the remembered id on each call and not kept as a pointer. The draw and slider
// callbacks receive no city, so this is how they find the one on the page; they have to expect
// null.
City* ShownCity()
{
    return gpdCityDB ? gpdCityDB->GetCity(Memory().currentCity) : nullptr;
}

int32_t FirstCityId()
{
    return gpdCityDB && gpdCityDB->Count() > 0 ? gpdCityDB->IdAt(0, 0) : 0;
}

std::string CityName(const City& city)
{
    return NameOf(city.name, sizeof city.name);
}

// The names live in the record's 40 bytes and the byte after them.
void RenameCity(City& city)
{
    // One byte more than the name field, for the terminator of a name that fills it.
    char name[kCityNameLength + 1];
    CopyTextBounded(name, CityName(city).c_str(), kCityNameLength);
    // A cancelled dialog or an empty name leaves the city as it was.
    if (ShowMessageDialog(::GetText(1054), kDialogInput, name, kCityNameLength) == 0 || !name[0])
        return;
    // The whole field is copied, so a name of full length leaves no terminator inside it; clearing
    // the byte that follows ends it there.
    std::memcpy(city.name, name, sizeof city.name);
    city.reserved894 = 0;
}

std::string ClassName(const BuildingClass& type)
{
    return NameOf(type.name, sizeof type.name);
}

// The classes the city page lists: available industries, and the ports and warehouses of the
// city's own port record, by weight and then by name.
std::vector<int32_t> ListedIndustries(const City& city)
{
    struct Entry {
        int32_t id;
        float weight;
        std::string name;
    };
    std::vector<Entry> entries;
    for (int32_t n = 0; gptBuildingClassDB && n < gptBuildingClassDB->Count(); ++n) {
        const BuildingClass* type = gptBuildingClassDB->GetClassAt(n);
        // Ports and warehouses belong to a port record. One with another number than the city's is
        // left out, which is why a change of the city's port needs the list built again.
        if (!type || (type->IsPortOrWarehouse() && type->portNumber != city.portNumber))
            continue;
        if (!type->IsIndustry() || !type->available)
            continue;
        // The weight and the translated name are fetched once here, so the comparisons of the sort
        // need no lookups.
        const float weight = city.GetBuildingWeight(ClassName(*type).c_str());
        entries.push_back({type->id, weight, TranslateName(type->displayKey)});
    }
    // Heaviest first: weights 0.5, 1.0 and 0.5 become 1.0 and then the two halves by their
    // displayed names. Equal names keep the order of the database.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.weight != b.weight)
            return a.weight > b.weight;
        return CompareTextIgnoringCase(a.name.c_str(), b.name.c_str()) < 0;
    });
    std::vector<int32_t> ids;
    for (const Entry& entry : entries)
        ids.push_back(entry.id);
    return ids;
}

// The image's callback receives the control id, from which the class id is taken back: 21012 is
// class 12. The weight is read at each drawing, so the figure follows the slider without the list
// being refilled.
void DrawIndustryRow(int32_t id, int32_t, float x, float y, float width, float height, int32_t)
{
    Font* font = gptEditorDetail ? gptEditorDetail->GetPageFont(3) : nullptr;
    const City* city = ShownCity();
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->GetClass(id - kFirstRowImage) : nullptr;
    if (!font || !city || !type)
        return;
    const float weight = city->GetBuildingWeight(ClassName(*type).c_str());
    // Wanted industries get a tinted background. It is drawn before the texts, which would
    // otherwise lie under it. A weight under 0.001 counts as not wanted.
    if (weight >= 0.001f)
        DrawRect(0x22FFFFFFu, 0, x, y, width, height, 0);
    // A raw producer keeps its own colour even if it is marked as a processor too.
    const uint32_t colour = type->IsRawProducer() ? kRawColour : type->processor ? kProcessorColour : kWhite;
    char text[128];
    FormatText(text, int32_t(sizeof text), "%1 (%2)", TranslateName(type->displayKey),
               StyledNumber(8, type->firstYear).c_str());
    font->DrawText(text, x, y, width, height, colour, kAlignLeft, kAlignTop, 0, 1.0f);
    font->DrawText(StyledNumber(5, weight).c_str(), x, y, width, height, colour, kAlignRight, kAlignTop, 0, 1.0f);
}

void ShowCityInfo(EditorDetailWindow& window, const City& city)
{
    // A placeholder city is described by its size, 16 cells to a zone: 5 zones show as 80.
    const std::string kind = city.IsPlaceholder() ? FilledText(1032, StyledNumber(1, city.zoneCount * 16.0).c_str())
                                                  : std::string(::GetText(1033));
    window.SetText(kCityInfo, FilledText(1034, kind.c_str(), StyledNumber(1, city.CountAvailableClasses()).c_str(),
                                         StyledNumber(1, city.CountBuildingsOfCategory(1830, kBuildingCategoryIndustry))
                                             .c_str()));
}

// The port label and list are hidden for a city without a port or warehouse, but the list is
// filled either way. Without a session it stays empty.
void ShowCityPort(EditorDetailWindow& window, const City& city)
{
    const bool port = city.hasPortOrWarehouse != 0;
    window.Show(kPortLabel, port);
    window.Show(kPortList, port);
    window.SendControl(kListRemoveAll, kPortList, 0, 0, 0);
    for (int32_t n = 0; gptGameSession && n < kPortRecordCount; ++n) {
        const SPortRecord& record = gptGameSession->block.ports[n];
        window.AddItem(kPortList, NameOf(record.name, sizeof record.name), n);
    }
    window.SelectValue(kPortList, BoundedPortRecord(city.portNumber));
}

// Stores the weight of the row whose slider moved. The class comes from the slider's id and the
// city from the page's memory.
void OnIndustrySlider(Slider* slider, int32_t position)
{
    EditorDetailWindow* window = gptEditorDetail;
    City* city = ShownCity();
    const BuildingClass* type =
        slider && gptBuildingClassDB ? gptBuildingClassDB->GetClass(slider->GetId() - kFirstRowSlider) : nullptr;
    // While the page sets its sliders itself, fillingCity is above zero and the change must not be
    // written back to the city.
    if (!window || window->fillingCity || !city || !type)
        return;
    // Positions run from 0 to 100 and weights from 0 to 1, so position 37 stores about 0.37. The
    // industry list is not rebuilt here, so the row keeps its place during the drag even though
    // its weight now sorts elsewhere; the next full build reorders it.
    city->SetBuildingWeight(ClassName(*type).c_str(), float(position) * 0.01f);
    ShowCityPort(*window, *city);
    ShowCityInfo(*window, *city);
}

// Gives a row its two controls: an image across the full row that draws the texts, and a slider on
// the layer above it for the weight. Both have the list as parent and ids made from the class id,
// by which RemoveIndustryRow and the callbacks find them.
void MakeIndustryRow(ListBox* list, int32_t, int32_t classId, float x, float y, float width, float height)
{
    EditorDetailWindow* window = gptEditorDetail;
    const City* city = ShownCity();
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->GetClass(classId) : nullptr;
    if (!window || !city || !type)
        return;
    ImageTemplate image;
    image.base.parent = list;
    image.base.record.id = uint16_t(kFirstRowImage + classId);
    image.base.record.type = kControlImage;
    image.base.record.layer = 4;
    image.base.record.x = x;
    image.base.record.y = y;
    image.base.record.width = width;
    image.base.record.height = height;
    // The image just draws; input is left to the slider and the list.
    image.base.record.style = kStyleNoInput | kStyleNoHover;
    window->AddControl(CreateObject<ImageControl>(image));
    window->SendControl(kImageSetDrawCallback, kFirstRowImage + classId, reinterpret_cast<intptr_t>(&DrawIndustryRow), 0,
                        0);
    SliderTemplate source;
    source.base.parent = list;
    source.base.record.id = uint16_t(kFirstRowSlider + classId);
    source.base.record.type = kControlSlider;
    source.base.record.layer = 5;
    source.base.record.x = x + 0.2494f;
    source.base.record.y = y + 0.0042f;
    source.base.record.width = 0.1333f;
    source.base.record.height = 0.0325f;
    source.base.imageBagName = "EditorDetailListbox.imb";
    // Without the image file the slider is created with no image bag name at all.
    if (!gptPackSystem || !gptPackSystem->HasFile(source.base.imageBagName, 0, nullptr))
        source.base.imageBagName = nullptr;
    SSliderFields& f = source.fields;
    // 101 positions, 0 to 100, one for each hundredth of a weight.
    f.count = 101;
    f.horizontal = 1;
    f.arrow1Up = 20, f.arrow1Down = 21, f.arrow2Up = 22, f.arrow2Down = 23;
    f.thumbFrame = 24;
    f.trackFrame = 25;
    // The arrows at the ends, the track between them.
    constexpr float kArrow = 0.0125f;
    f.arrow1X = 0.0f, f.arrow1Y = 0.0f;
    // The second arrow ends at the slider's right edge: 0.1333 - 0.0125 puts it at 0.1208. The
    // track runs from 0.0125 to the same 0.1208, so these values have to change along with the
    // width given above.
    f.arrow2X = 0.1333f - kArrow, f.arrow2Y = 0.0f;
    f.trackFrameX = kArrow, f.trackFrameY = 0.0f;
    f.trackStartX = kArrow, f.trackEndX = 0.1333f - kArrow;
    f.thumbY = 0.0f;
    Slider* slider = CreateObject<Slider>(source);
    window->AddControl(slider);
    if (slider) {
        // The counter is raised around the first positioning, so that OnIndustrySlider would
        // ignore it. It is a counter, not a flag, because this can run while BuildCityPage holds
        // it raised.
        ++window->fillingCity;
        // Rounded, not cut off: a weight stored as slightly less than 0.37 still comes back as
        // position 37 and not 36.
        slider->SetPosition(int32_t(std::lround(city->GetBuildingWeight(ClassName(*type).c_str()) * 100.0f)), 0, 0);
        --window->fillingCity;
        // Set after the starting position, so the callback answers to later moves.
        window->SendControl(kSliderSetChangeCallback, kFirstRowSlider + classId,
                            reinterpret_cast<intptr_t>(&OnIndustrySlider), 0, 0);
    }
}

// One range covers both the images and the sliders, from 21000 to 24998.
void RemoveIndustryRow(ListBox* list, int32_t, int32_t)
{
    if (gptEditorDetail)
        gptEditorDetail->RemoveControls(kFirstRowImage, kLastRowControl, list);
}

// Draws the price line, a heading row, one row for industry, houses and commercial buildings each,
// and a note below. The figures are taken from the city at each drawing and nothing is stored.
void DrawDemandTable(int32_t, int32_t, float x, float y, float width, float, int32_t)
{
    Font* font = gptEditorDetail ? gptEditorDetail->GetPageFont(1) : nullptr;
    const City* city = ShownCity();
    if (!font || !city || !gptGameSession)
        return;
    const SGameSessionBlock& block = gptGameSession->block;
    const std::string cells = StyledNumber(1, city->zoneCount * 16.0);
    const std::string prefix = city->IsPlaceholder() ? FilledText(1036, cells.c_str()) : "";
    const float factor = block.startPriceFactor;
    // The factor is shown as a percentage, 1.2 as 120; a value that is not finite is shown as 0.
    font->DrawText(FilledText(1037, StyledNumber(1, std::isfinite(factor) ? double(factor) * 100.0 : 0.0).c_str(),
                              prefix.c_str())
                       .c_str(),
                   x, y, width, kDemandRow, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    float rates[kInflationRateCount];
    std::memcpy(rates, block.inflationRates, sizeof rates);
    // The last column is the present demand multiplied by this growth.
    const float growth = GrowthOfDemand(rates);
    const City::BuildingStats stats = city->GetBuildingStats();
    constexpr int32_t kKinds[3] = {kBuildingCategoryIndustry, kBuildingCategoryHouse, kBuildingCategoryCommercial};
    bool buildings = false;
    // One building in any of the three categories is enough to show the buildings column. Without
    // one, both its heading and its figures are left out and the other columns keep their places.
    for (int32_t kind : kKinds)
        buildings = buildings || stats.count[kind] > 0;
    const float column = width / 4.0f;
    // The headings stand two rows below the top, at y + 0.055, and the loop steps down before it
    // draws, so the first figures are at y + 0.0825.
    float row = y + 2.0f * kDemandRow;
    // The table has four equal columns; column 0 holds the row names and is aligned left, the
    // figures are aligned right.
    const auto cell = [&](const std::string& text, int32_t n, float top) {
        font->DrawText(text.c_str(), x + column * float(n), top, column, kDemandRow, kWhite,
                       n ? kAlignRight : kAlignLeft, kAlignTop, 0, 1.0f);
    };
    if (buildings)
        cell(::GetText(1041), 1, row);
    cell(::GetText(1042), 2, row);
    cell(::GetText(1043), 3, row);
    const auto figure = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%3.1f", std::isfinite(value) ? value : 0.0);
        return std::string(text);
    };
    for (int32_t n = 0; n < 3; ++n) {
        row += kDemandRow;
        const int32_t kind = kKinds[n];
        const double demand = city->GetGrowthDemand(kind);
        // The row names are the texts 1038 to 1040, so their order has to match that of kKinds.
        cell(::GetText(1038 + n), 0, row);
        if (buildings)
            cell(figure(stats.units[kind]), 1, row);
        cell(figure(demand), 2, row);
        cell(figure(demand * growth), 3, row);
    }
    // After the loop, row is still that of the last figures, so the note starts one row further
    // down.
    font->DrawText(::GetText(1044), x, row + kDemandRow, width, kDemandRow * 2.0f, kWhite, kAlignLeft, kAlignTop, 0,
                   1.0f);
}

// BuildCityPage sets this slider too, with fillingCity raised. The test of it keeps that from
// coming back here, which would overwrite the stored size with the limited one and build the page
// again.
void OnEconomySlider(Slider*, int32_t position)
{
    EditorDetailWindow* window = gptEditorDetail;
    City* city = ShownCity();
    if (!window || window->fillingCity || !city)
        return;
    city->baseSize = city->size = float(position);
    // A partial build: the label and the city information follow the slider while the lists keep
    // their rows.
    BuildCityPage(*window, city->id, false);
}

// The city with the id leaveOut is skipped, so that a city is not offered as the source of its own
// wishes.
std::vector<NamedRecord> SortedCities(int32_t leaveOut)
{
    std::vector<NamedRecord> cities;
    for (int32_t n = 0; gpdCityDB && n < gpdCityDB->Count(); ++n)
        if (const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0)); city && city->id != leaveOut)
            cities.push_back({city->id, CityName(*city)});
    return SortByName(std::move(cities), kListedRecords);
}

void CopyWishes(City& city)
{
    const std::vector<NamedRecord> others = SortedCities(city.id);
    if (others.empty())
        return;
    // The dialog gets pointers into the names of others, so others must stay alive and unchanged
    // until it has closed.
    std::vector<const char*> items;
    for (const NamedRecord& other : others)
        items.push_back(other.name.c_str());
    // Stays -1 unless the dialog reports a choice, and is then an index into others, not a city
    // id.
    int32_t chosen = -1;
    MessageDialogRequest request;
    request.text = ::GetText(1055);
    request.kind = kDialogYesNo;
    request.items = items.data();
    request.itemCount = int32_t(items.size());
    request.resultIndex = &chosen;
    if (ShowMessageDialog(request) != kDialogButtonFirst || chosen < 0 || chosen >= int32_t(others.size()))
        return;
    if (const City* source = gpdCityDB->GetCity(others[size_t(chosen)].id))
        city.CopyBuildingList(*source);
}

// Changes just the classes the page lists; weights of unavailable classes or of another record's
// ports stay as they are. The ids are collected before the first change, so the new weights cannot
// disturb the loop.
void SetAllWeights(City& city, float weight)
{
    for (int32_t id : ListedIndustries(city))
        if (const BuildingClass* type = gptBuildingClassDB->GetClass(id))
            city.SetBuildingWeight(ClassName(*type).c_str(), weight);
}

// The record in the row before or after the selected one of a list, wrapping; the fallback for an
// empty list.
int32_t StepList(const EditorDetailWindow& window, int32_t listId, int32_t step, int32_t fallback)
{
    const ListBox* list = window.GetList(listId);
    if (!list || list->GetItemCount() == 0)
        return fallback;
    const int32_t count = list->GetItemCount();
    // With nothing selected the step starts from the first row.
    const int32_t row = std::max(0, list->GetSelected());
    // The remainder of a negative number is negative in C++, so the count is added before a second
    // remainder. With 5 rows, one step back from row 0 gives -1, then 4, the last row; one step on
    // from row 4 gives 0.
    return list->GetItemData(((row + step) % count + count) % count);
}

// Page 2.
Territory* GetTerritory(int32_t id)
{
    return gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(id) : nullptr;
}

std::string TerritoryName(const Territory& territory)
{
    return NameOf(territory.name, sizeof territory.name);
}

void RenameTerritory(Territory& territory)
{
    char name[Territory::kNameLength + 1];
    CopyTextBounded(name, TerritoryName(territory).c_str(), Territory::kNameLength);
    // A cancelled dialog or an empty name keeps the old one.
    if (ShowMessageDialog(::GetText(1054), kDialogInput, name, Territory::kNameLength) != 0 && name[0])
        CopyTextBounded(territory.name, name, Territory::kNameLength);
}

// Tells why the toggle was refused: with a single part its name is given, with more their number
// and the name of the first.
void ExplainOwnTerritory(const OwnTerritoryToggle& result)
{
    const Territory* part = GetTerritory(result.firstPart);
    const std::string name = part ? TerritoryName(*part) : "";
    const std::string text = result.parts == 1
                                 ? FilledText(1056, name.c_str())
                                 : FilledText(1057, StyledNumber(1, result.parts).c_str(), name.c_str());
    ShowMessageDialog(text.c_str(), kDialogOk);
}

} // namespace

// Chooses the city and fills the page from it. With full false the lists stay untouched and just
// the economy slider, its label, the caption and the city information are renewed, which suits a
// slider being dragged.
void BuildCityPage(EditorDetailWindow& window, int32_t cityId, bool full)
{
    EditorDetailMemory& memory = Memory();
    // An id of 0 or less keeps the remembered city. If that one does not exist, the first of the
    // database takes its place.
    if (cityId > 0)
        memory.currentCity = cityId;
    if (!ShownCity())
        memory.currentCity = FirstCityId();
    City* city = ShownCity();
    // A map without cities gets a message in place of the page. This return comes before
    // fillingCity is raised, so the counter stays balanced.
    if (!city) {
        window.SendControl(kCommandClearGroupBits, EditorDetailWindow::kFirstGroup + kCityPage, 3, 0, 0);
        window.ShowMessage(::GetText(1045));
        return;
    }
    memory.cityShownLast = city->id;
    // From here to the matching decrement, the changes made to controls are the page's own: the
    // slider callbacks and HandleCityPage do nothing meanwhile. A return added in between would
    // have to lower the counter, or the page would stop answering.
    ++window.fillingCity;
    window.SendControl(kImageSetDrawCallback, kDemandTable, reinterpret_cast<intptr_t>(&DrawDemandTable), 0, 0);
    window.SendControl(kSliderSetChangeCallback, kEconomySlider, reinterpret_cast<intptr_t>(&OnEconomySlider), 0, 0);
    const float stored = city->baseSize;
    // Limited to 0-400 for display: a stored 450 shows as 400, a negative or non-finite value as
    // 0. The city's own value is not touched.
    const float economy = std::isfinite(stored) ? std::min(stored, kMaxEconomy) : 0.0f;
    window.SetSliderPosition(kEconomySlider, int32_t(std::lround(std::max(economy, 0.0f))));
    char label[32];
    std::snprintf(label, sizeof label, "%d%%", int32_t(std::lround(std::max(economy, 0.0f))));
    window.SetText(kEconomyLabel, label);
    window.SetText(EditorDetailWindow::kCityCaption, FilledText(3002, StyledNumber(1, city->id).c_str()));
    if (full) {
        // Set before the list is refilled, so the new rows get their image and slider from
        // MakeIndustryRow.
        window.SendControl(kListSetRowCreateCallback, kIndustryList, reinterpret_cast<intptr_t>(&MakeIndustryRow), 0, 0);
        window.SendControl(kListSetRowRemoveCallback, kIndustryList, reinterpret_cast<intptr_t>(&RemoveIndustryRow), 0, 0);
        ShowCityPort(window, *city);
        window.SendControl(kListRemoveAll, kIndustryList, 0, 0, 0);
        for (int32_t id : ListedIndustries(*city))
            window.AddItem(kIndustryList, "", id);
        window.SendControl(kListRemoveAll, kStyleList, 0, 0, 0);
        for (int32_t n = 0; n < kStyles; ++n)
            window.AddItem(kStyleList, ::GetText(2667 + n), n);
        const int32_t style = city->style;
        // A style outside 0-5 selects the nearest one in the list without changing the city.
        window.SelectValue(kStyleList, std::clamp(style, 0, kStyles - 1));
        window.SendControl(kListRemoveAll, kCityList, 0, 0, 0);
        for (const NamedRecord& other : SortedCities(0)) {
            const City* listed = gpdCityDB->GetCity(other.id);
            const bool placeholder = listed && listed->IsPlaceholder();
            window.AddItem(kCityList, other.name, other.id, "", placeholder ? kPlaceholderColour : kWhite);
        }
        window.SelectValue(kCityList, city->id);
    }
    ShowCityInfo(window, *city);
    --window.fillingCity;
}

// Changes the shown city according to the control used, then builds the page again where the lists
// depend on the change.
int32_t HandleCityPage(EditorDetailWindow& window, UIEvent& event)
{
    City* city = ShownCity();
    // Events that arise while the page is being filled are not choices of the user.
    if (!city || window.fillingCity)
        return kEventPassOn;
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed || event.code == kEventListSelectionChanged) {
        const ListBox* list = window.GetList(id);
        // A control that is not a list gives -1 and is passed on below.
        const int32_t chosen = list ? list->GetSelectedData() : -1;
        if (chosen < 0 || (id != kCityList && id != kStyleList && id != kPortList))
            return kEventPassOn;
        if (id == kCityList) {
            // Selecting the city already shown does nothing, so the page is not built again for
            // it.
            if (chosen != city->id)
                window.ShowPage(kCityPage, chosen);
            return kEventConsumed;
        }
        if (id == kStyleList) {
            city->style = chosen;
            return kEventConsumed;
        }
        if (chosen == city->portNumber)
            return kEventConsumed;
        // The port number decides which ports and warehouses ListedIndustries returns, so the full
        // page is built after it.
        city->SetPortNumber(BoundedPortRecord(chosen));
        BuildCityPage(window, city->id, true);
        return kEventConsumed;
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    switch (id) {
    case kAllWeightsOff: SetAllWeights(*city, 0.0f); break;
    case kAllWeightsOn: SetAllWeights(*city, 1.0f); break;
    case kCopyWishes: CopyWishes(*city); break;
    case kRenameCity: RenameCity(*city); break;
    case kPreviousCity:
    case kNextCity:
        // The steps follow the rows of the city list, sorted by name, and wrap at its ends; ids
        // play no part in the order.
        window.ShowPage(kCityPage, StepList(window, kCityList, id == kPreviousCity ? -1 : 1, Memory().currentCity));
        return kEventConsumed;
    default: return kEventPassOn;
    }
    // A full build, since new weights change the order of the industries and a new name that of
    // the cities.
    BuildCityPage(window, city->id, true);
    return kEventConsumed;
}

// Falls back from the given id to the territory shown last and then to the first of the database,
// fills both lists and shows the controls that fit the territory's state.
void BuildTerritoryPage(EditorDetailWindow& window, int32_t territoryId)
{
    EditorDetailMemory& memory = Memory();
    if (territoryId <= 0)
        territoryId = memory.territoryShownLast;
    if (!GetTerritory(territoryId))
        territoryId = gpdTerritoryDB && gpdTerritoryDB->Count() > 0 ? gpdTerritoryDB->IdAt(0, 0) : 0;
    // At least 1 is remembered, even on a map without territories. The lookup below uses the id
    // itself, so 0 still leads to the empty page.
    memory.currentTerritory = memory.territoryShownLast = std::max(territoryId, 1);
    Territory* territory = GetTerritory(territoryId);
    // Both drop-downs are closed before they are emptied, and this happens before the return for a
    // missing territory, so no old rows remain.
    for (int32_t list : {kTerritoryList, kParentList}) {
        window.SendControl(kListCloseDropDown, list, 0, 0, 0);
        window.SendControl(kListRemoveAll, list, 0, 0, 0);
    }
    // A map without territories shows the empty list alone.
    for (int32_t id : {kOwnTerritory, kRestricted, kRestrictionLabel, kPriceFactor, kPriceLabel, kPricePanel,
                       kParentList, kParentLabel, kTerritoryCaption})
        window.Show(id, territory != nullptr);
    if (!territory)
        return;
    std::vector<NamedRecord> territories;
    for (int32_t n = 0; gpdTerritoryDB && n < gpdTerritoryDB->Count(); ++n)
        if (const Territory* other = GetTerritory(gpdTerritoryDB->IdAt(n, 0)))
            territories.push_back({other->id, TerritoryName(*other)});
    int32_t parentShown = 0;
    for (const NamedRecord& other : SortByName(std::move(territories), kListedRecords)) {
        window.AddItem(kTerritoryList, other.name, other.id, "", kWhite);
        const Territory* record = GetTerritory(other.id);
        // Territories that stand on their own can be parents; the shown one is never offered as
        // its own.
        if (record && record->topLevel && other.id != territory->id) {
            window.AddItem(kParentList, other.name, other.id, "", kWhite);
            // The first candidate by name is taken until the real parent turns up, and later ones
            // do not replace that. With candidates 4, 9 and 2 and parent 9, it goes 4, 9, 9. If
            // the parent is not among them, the first stays selected, but nothing is stored.
            if (!parentShown || other.id == territory->parent)
                parentShown = other.id;
        }
    }
    window.SelectValue(kParentList, parentShown);
    window.SelectValue(kTerritoryList, territory->id);
    const bool own = territory->topLevel != 0, restricted = territory->restricted != 0;
    window.Check(kOwnTerritory, own);
    window.Check(kRestricted, restricted);
    window.SetText(kPriceFactor, StyledNumber(8, territory->priceFactor));
    // These narrow the general showing above: the restriction belongs to a territory that stands
    // on its own, the price factor to one that is also restricted, and the parent list to one that
    // is part of another.
    window.Show(kRestricted, own);
    window.Show(kRestrictionLabel, own);
    for (int32_t id : {kPriceFactor, kPriceLabel, kPricePanel})
        window.Show(id, own && restricted);
    window.Show(kParentList, !own);
    window.Show(kParentLabel, !own);
    const Territory* parent = GetTerritory(territory->parent);
    window.SendControl(kCommandSetHelpText, kParentList,
                       reinterpret_cast<intptr_t>(FilledText(1047, TerritoryName(*territory).c_str(),
                                                             parent ? TerritoryName(*parent).c_str() : "")
                                                      .c_str()),
                       0, 0);
    window.SetText(kTerritoryCaption, FilledText(3003, StyledNumber(1, territory->id).c_str()));
}

// Selections and presses change the territory, then share one ending that repairs the parent and
// builds the page again. Clicks handle the renaming and the steps through the list.
int32_t HandleTerritoryPage(EditorDetailWindow& window, UIEvent& event)
{
    Territory* territory = GetTerritory(Memory().currentTerritory);
    if (!territory)
        return kEventPassOn;
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed || event.code == kEventListSelectionChanged) {
        const ListBox* list = window.GetList(id);
        const int32_t chosen = list ? list->GetSelectedData() : -1;
        if (id == kTerritoryList) {
            if (chosen > 0 && chosen != territory->id)
                window.ShowPage(kTerritoryPage, chosen);
            return kEventConsumed;
        }
        if (id == kParentList) {
            // No choice, or the parent it already has, needs no rebuild.
            if (chosen <= 0 || chosen == territory->parent)
                return kEventConsumed;
            territory->parent = chosen;
        } else if (event.code != kEventControlPressed) {
            // Past the two lists, a selection change means nothing here; the check boxes and the
            // number answer to a press.
            return kEventPassOn;
        } else if (id == kOwnTerritory) {
            // The toggle can refuse, and the box may then show a state the territory does not
            // have. The rebuild below sets it from the record again.
            const OwnTerritoryToggle result = ToggleOwnTerritory(*territory);
            if (result.refused)
                ExplainOwnTerritory(result);
        } else if (id == kRestricted) {
            territory->restricted = event.value ? 1 : 0;
        } else if (id == kPriceFactor) {
            const int32_t number = window.GetNumber(id);
            // A negative entry loses its sign, -25 becoming 25. INT_MIN has no positive
            // counterpart in an int and std::abs would overflow, so it becomes INT_MAX.
            territory->priceFactor = number == INT_MIN ? INT_MAX : std::abs(number);
        } else {
            return kEventPassOn;
        }
        // Runs before the rebuild, so the page shows the parent as it stands after the repair.
        territory->FixParent();
        BuildTerritoryPage(window, territory->id);
        return kEventConsumed;
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    if (id == kRenameTerritory) {
        RenameTerritory(*territory);
        // The lists are sorted by name, so a renamed territory may have to move to another row.
        BuildTerritoryPage(window, territory->id);
        return kEventConsumed;
    }
    if (id == kPreviousTerritory || id == kNextTerritory) {
        // The steps follow the sorted rows of the territory list and wrap, as on the city page; an
        // empty list stays at the current territory.
        window.ShowPage(kTerritoryPage, StepList(window, kTerritoryList, id == kPreviousTerritory ? -1 : 1,
                                                  Memory().currentTerritory));
        return kEventConsumed;
    }
    return kEventPassOn;
}
