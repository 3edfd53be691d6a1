/*
 * Sets up a game session in which the events page and its two editors run on small generated
 * layouts. SetUp has the session write the layouts and load the texts, then creates the managers
 * on top of it; TearDown goes the other way. Input travels one path: events wait in the input
 * manager until Pump or an editor's modal loop hands them to the window manager. Helpers that act
 * on the open page pump at once, while the Queue helpers leave their events for an editor opened
 * later.
 */
#include "EventEditorFixture.h"

#include "CellLayout.h"
#include "ListChoice.h"

#include "Editor/EditorDetail.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/WindowManager.h"
#include "Support/WindowLayoutWriter.h"
#include "World/EventDB.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <cstring>

namespace {

constexpr CellKind kButton = kCellButton, kEdit = kCellEdit, kImage = kCellImage, kList = kCellList,
                   kCheck = kCellCheck;
using Placed = CellControl;

constexpr int32_t kPage = 20011;
constexpr int32_t kVariableGroup = 20040;

// Both ends count, so 20300 to 20302 gives three boxes; the shared radio id makes them one set of
// alternatives.
void AddRadios(std::vector<Placed>& c, int32_t first, int32_t last, int32_t group, int32_t radio)
{
    for (int32_t id = first; id <= last; ++id)
        c.push_back({kCheck, id, group, radio});
}

std::vector<Placed> PageControls()
{
    std::vector<Placed> c{{kButton, 19001}, {kList, 19002, 0, 20}, {kEdit, 19004}};
    c.push_back({kList, 20100, kPage, 12});
    for (int32_t id : {20101, 20102, 20103, 20104, 20105, 20106, 20144, 20146, 20147, 20180, 20437, 20516})
        c.push_back({kButton, id, kPage});
    AddRadios(c, 20110, 20114, kPage, 20119);
    AddRadios(c, 20120, 20130, kPage, 20131);
    AddRadios(c, 20150, 20154, kPage, 20440);
    AddRadios(c, 20160, 20164, kPage, 20439);
    AddRadios(c, 20170, 20172, kPage, 20173);
    AddRadios(c, 20461, 20464, kPage, 20465);
    AddRadios(c, 20481, 20482, kPage, 20480);
    AddRadios(c, 20500, 20508, kPage, 20486);
    c.push_back({kCheck, 20141, kPage});
    c.push_back({kCheck, 20490, kPage});
    for (int32_t id : {20142, 20143, 20181, 20491})
        c.push_back({kList, id, kPage, 4});
    for (int32_t id : {20140, 20185, 20187, 20189, 20447, 20448, 20449, 20450})
        c.push_back({kEdit, id, kPage, 0, true});
    for (int32_t id : {20183, 20184, 20186, 20188, 20443, 20444, 20445, 20446, 20441, 20442, 20483, 20484, 20485, 20534})
        c.push_back({kEdit, id, kPage});
    for (int32_t id : {20148, 20451, 20452, 20453, 20454})
        c.push_back({kImage, id, kPage});
    return c;
}

std::vector<Placed> ConditionControls()
{
    std::vector<Placed> c;
    // These three stay outside kVariableGroup, whose controls a special condition hides, so the
    // radio that leads back to a variable can still be pressed.
    AddRadios(c, 20300, 20302, 0, 20303);
    c.push_back({kCheck, 20532, kVariableGroup});
    c.push_back({kList, 20310, kVariableGroup, 8});
    AddRadios(c, 20311, 20318, kVariableGroup, 20438);
    AddRadios(c, 20320, 20321, kVariableGroup, 20322);
    AddRadios(c, 20521, 20522, kVariableGroup, 20523);
    AddRadios(c, 20360, 20361, kVariableGroup, 20362);
    c.push_back({kList, 20530, kVariableGroup, 4});
    for (int32_t id : {20330, 20342, 20345})
        c.push_back({kEdit, id, kVariableGroup});
    for (int32_t id : {20331, 20333, 20334, 20335, 20336, 20337, 20340, 20343})
        c.push_back({kEdit, id, kVariableGroup});
    c.push_back({kImage, 20341, kVariableGroup});
    c.push_back({kImage, 20344, kVariableGroup});
    c.push_back({kButton, 20339});
    c.push_back({kButton, 20433});
    return c;
}

std::vector<Placed> EffectControls()
{
    std::vector<Placed> c{{kList, 20402, 0, 8}, {kCheck, 20531}, {kCheck, 20470}};
    AddRadios(c, 20410, 20411, 0, 20412);
    AddRadios(c, 20415, 20417, 0, 20418);
    for (int32_t id : {20423, 20430, 20542, 20545, 20548, 20551, 20473, 20476})
        c.push_back({kEdit, id});
    for (int32_t id : {20421, 20422, 20425, 20426, 20427, 20428, 20429, 20434, 20435, 20540, 20541, 20543, 20544,
                       20546, 20547, 20549, 20550, 20471, 20472, 20474, 20475})
        c.push_back({kEdit, id});
    c.push_back({kButton, 20401});
    c.push_back({kButton, 20436});
    return c;
}

void WriteLayout(const TempFolder& folder, const char* name, const std::vector<Placed>& controls, float width)
{
    const std::vector<uint8_t> bytes = CellLayoutBytes(controls, width, 12);
    // Built from two iterators the string keeps zero bytes; from a bare char pointer it would end
    // at the first one.
    folder.Write(std::string("data/2D/") + name, std::string(bytes.begin(), bytes.end()));
}

// SetUp passes this function as options.content, and the session supplies the folder. The names
// have to be those under which the windows look up their layouts.
void WriteEventLayouts(const TempFolder& folder)
{
    WriteLayout(folder, "EditorDetail.win", PageControls(), 0.9f);
    WriteLayout(folder, "EventConditions.win", ConditionControls(), 0.6f);
    WriteLayout(folder, "EventEffects.win", EffectControls(), 0.6f);
}

} // namespace

LanguageEntries EventEditorTexts()
{
    return {
        // Names of the rows the tests use.
        {1200, "(none)"}, {2215, "Days Played"}, {2217, "Bridge Built"}, {2220, "Year"}, {2228, "Company Cash"},
        {2241, "Counter One"}, {2289, "Owns Territory"}, {2290, "Serves City"}, {2824, "Cities Joined"},
        {2342, "Company Exists"}, {2345, "Access"}, {2348, "Game Won"}, {2358, "Track Allowance"},
        {2366, "Station Costs"}, {2899, "Place %1"}, {2826, "City"}, {2827, "Territory"}, {2828, "First city"},
        {2829, "Second city"}, {2832, "Default"}, {2833, "Money"}, {2834, "YesNo"}, {2835, "OnOff"},
        {2836, "TrueFalse"}, {2837, "OpenClosed"},
        // The page, its editors and their rows.
        {256, "Value"}, {257, "Is it so?"}, {258, "Value"}, {259, "From %1 to %2"}, {1134, "Insert which value?"},
        {1135, "Cases: "}, {1136, "companies"}, {1137, "company"}, {1138, "players"}, {1139, "player"},
        {1140, "territories"}, {1141, "territory"}, {1142, "%1 case"}, {1143, "%1 companies, %2 players, %3 lands"},
        {1144, "No territory"}, {1145, "Each territory"}, {1146, "Event %1"}, {1147, "Copy of %1"},
        {1148, "Name?"}, {1149, "New name?"}, {1150, "Always"}, {1151, "Never"}, {1152, "%1 not so %2"},
        {1153, "%1 so %2"}, {1154, "%1 off"}, {1155, "%1 on"}, {1156, ", undone after %1 months"},
        {1157, "%1 = %2%3%4"}, {1158, ", undone after %1 years"}, {1159, ", undone after %2 years and %3 months"},
        {1160, "the company"}, {1161, "the player"}, {1162, "the chairman"}, {1163, "the territory"},
        {1164, "As found: %1"}, {3005, "Show as:"}, {3006, "highest"}, {3007, "lowest"},
        {3008, " : no such territory"}, {3009, " : no such city"}, {3010, " : no such second city"},
        {3011, "%1: size %2 at %3, %4, amount %5"}, {3887, "Questions are single-player only."},
    };
}

void EventEditorFixture::SetUp()
{
    // This memory outlives a single test, so a page or a ticked box remembered by one would
    // otherwise decide how the next one opens.
    GetEditorDetailMemory() = EditorDetailMemory{};
    GetEditorDetailMemory().lastPage = 11;
    giInterfaceLanguage = kLanguageEnglish;
    SessionOptions options;
    options.packs = true;
    options.texts = EventEditorTexts();
    options.content = WriteEventLayouts;
    // The session comes before the display names and the managers, because the names are filled
    // from the texts it brings. The language is set earlier still, so it is known when those texts
    // load.
    mGame = std::make_unique<SessionFixture>(options);
    FillScenarioEventDisplayNames();
    gptInputManager = CreateObject<InputManager>();
    gptWindowManager = CreateObject<WindowManager>();
    gptMouseCursor = CreateObject<MouseCursor>();
    // The database may be absent; where it exists it is emptied, so that a test finds just the
    // events it adds.
    if (gpdEventDB)
        gpdEventDB->ClearAll();
}

void EventEditorFixture::TearDown()
{
    // Close needs the window manager, so it runs first. After it the managers go in the reverse of
    // their creation, and the session they were built on goes last.
    Close();
    DestroyObject(gptMouseCursor);
    DestroyObject(gptWindowManager);
    DestroyObject(gptInputManager);
    mGame.reset();
}

EditorDetailWindow& EventEditorFixture::OpenPage()
{
    Close();
    mWindow = CreateObject<EditorDetailWindow>();
    mWindow->Build(11, 0);
    gptWindowManager->AddWindow(mWindow, 1);
    Pump();
    return *mWindow;
}

void EventEditorFixture::Close()
{
    // A second call does nothing, which lets OpenPage and TearDown call this without asking; it
    // relies on DestroyObject clearing mWindow.
    if (!mWindow)
        return;
    gptWindowManager->RemoveWindow(mWindow);
    DestroyObject(mWindow);
}

void EventEditorFixture::Pump()
{
    // The bound keeps handlers that go on queueing new events from hanging a test; after 200 the
    // rest stay queued for a later call. An empty queue shows itself as an idle event and ends the
    // loop early.
    for (int32_t n = 0; n < 200; ++n) {
        UIEvent event = gptInputManager->TakeEvent();
        if (event.code == kEventIdle)
            break;
        gptWindowManager->SendEvent(event);
    }
    // One idle event is sent even when nothing was queued, so work a window leaves for idle time
    // is done before the test looks. What that work queues waits for the next Pump.
    UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
    gptWindowManager->SendEvent(idle);
}

int32_t EventEditorFixture::Send(int32_t code, int32_t id, intptr_t value)
{
    UIEvent event = UIEvent::Make(code, id, value, 0, 0);
    // The result is that of this event; what its handlers queue is pumped afterwards and cannot
    // change it.
    const int32_t result = gptWindowManager->SendEvent(event);
    Pump();
    return result;
}

void EventEditorFixture::ChooseRadio(int32_t id)
{
    mWindow->Check(id, true);
    Press(id, 1);
}

void EventEditorFixture::Type(int32_t id, const char* text)
{
    mWindow->SetText(id, text);
    Press(id);
}

void EventEditorFixture::Choose(int32_t listId, int32_t value)
{
    ListBox* list = mWindow->GetList(listId);
    ASSERT_NE(list, nullptr) << listId;
    EXPECT_TRUE(ChooseListValue(*list, value)) << "no item " << value << " in " << listId;
    Pump();
}

bool EventEditorFixture::Shown(int32_t id) const
{
    return mWindow->IsShown(id);
}

bool EventEditorFixture::Checked(int32_t id) const
{
    return mWindow->IsChecked(id);
}

std::string EventEditorFixture::Text(int32_t id) const
{
    return mWindow->GetText(id);
}

std::vector<int32_t> EventEditorFixture::Items(int32_t listId) const
{
    std::vector<int32_t> values;
    if (const ListBox* list = mWindow->GetList(listId))
        for (int32_t n = 0; n < list->GetItemCount(); ++n)
            values.push_back(list->GetItemData(n));
    return values;
}

std::vector<std::string> EventEditorFixture::Rows(int32_t listId) const
{
    std::vector<std::string> rows;
    if (const ListBox* list = mWindow->GetList(listId))
        for (int32_t n = 0; n < list->GetItemCount(); ++n)
            rows.push_back(list->GetItem(n)->text);
    return rows;
}

void EventEditorFixture::Queue(const UIEvent& event)
{
    // Events come out in the order they went in, and whichever loop runs next takes them, Pump
    // included. Queue them right before the editor is opened and not ahead of a helper that pumps.
    gptInputManager->PushEvent(event);
}

void EventEditorFixture::QueueRadio(int32_t id)
{
    Queue(UIEvent::Make(116, id, 1, 0, 0));
    Queue(UIEvent::Make(kEventControlPressed, id, 1, 0, 0));
}

void EventEditorFixture::QueueType(int32_t id, const std::string& text)
{
    // The event carries a bare pointer, so the text must live until the editor reads it. A deque
    // does not move its elements on push_back; a vector could, and the earlier pointers would then
    // dangle.
    mQueuedTexts.push_back(text);
    Queue(UIEvent::Make(111, id, reinterpret_cast<intptr_t>(mQueuedTexts.back().c_str()), 0, 0));
    Queue(UIEvent::Make(kEventControlPressed, id, 0, 0, 0));
}

void EventEditorFixture::QueueChoose(int32_t listId, int32_t value)
{
    Queue(UIEvent::Make(105, listId, value, 0, 0));
}

void EventEditorFixture::QueueClick(int32_t id)
{
    Queue(UIEvent::Make(kEventControlClicked, id, id, 0, 0));
}

std::string EventEditorFixture::EventOrder() const
{
    std::string names;
    for (int32_t n = 0; gpdEventDB && n < gpdEventDB->Count(); ++n) {
        // The comma goes in front of a name except the first, so events A and B give A,B and an
        // empty or absent database gives an empty string.
        if (!names.empty())
            names += ",";
        names += gpdEventDB->GetAtPosition(n, 2)->name;
    }
    return names;
}

ScenarioEvent* EventEditorFixture::EventNamed(const char* name) const
{
    for (int32_t n = 0; gpdEventDB && n < gpdEventDB->Count(); ++n)
        if (ScenarioEvent* event = gpdEventDB->GetAtPosition(n, 0); std::strcmp(event->name, name) == 0)
            return event;
    return nullptr;
}

int32_t EventEditorFixture::AddTerritory(const char* name)
{
    const int32_t id = mGame->AddTerritory();
    Territory* territory = gpdTerritoryDB->GetTerritory(id);
    std::strncpy(territory->name, name, sizeof territory->name - 1);
    territory->cellCount = 10;
    return id;
}

void ShowForTest(EditorWindow* window)
{
    gptWindowManager->AddWindow(window, 1);
}

// Removing does not destroy: the test still owns the window and destroys it after this.
void RemoveAfterTest(EditorWindow* window)
{
    gptWindowManager->RemoveWindow(window);
}
