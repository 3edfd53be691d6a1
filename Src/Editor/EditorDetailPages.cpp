// Which builder and handler each page of the detail window has.
#include "Editor/EditorDetailPages.h"

#include "Economy/CityDB.h"
#include "Editor/EditorDetail.h"

namespace {

// Connects page numbers to the functions that fill the pages and handle their events. The window
// calls BuildDetailPage when it shows a page and HandleDetailPage for events it does not deal with
// itself. Pages 0 to 11 have their own builders, while pages from 12 on share one that is given
// the page number. CityPageArgument supplies a city when the page is opened without one.
constexpr int32_t kFirstReportPage = 12;
constexpr int32_t kCityTablePage = 17;

} // namespace

int32_t CityPageArgument()
{
    const int32_t current = GetEditorDetailMemory().currentCity;
    // The remembered id may belong to a city that has since been removed, so it is looked up
    // before use.
    if (gpdCityDB && gpdCityDB->GetCity(current))
        return current;
    if (gpdCityDB && gpdCityDB->Count() > 0)
        return gpdCityDB->IdAt(0, 0);
    return 0;
}

// The argument reaches the city and territory pages; the other builders get none. Pages with a
// refresh flag are built with false here, and the city page in full.
void BuildDetailPage(EditorDetailWindow& window, int32_t page, int32_t argument)
{
    switch (page) {
    case kDescriptionPage: BuildDescriptionPage(window); break;
    case kCityPage: BuildCityPage(window, argument, true); break;
    case kTerritoryPage: BuildTerritoryPage(window, argument); break;
    case kSeatsPage: BuildSeatsPage(window); break;
    case kOpponentsPage: BuildOpponentsPage(window); break;
    case kEconomyPage: BuildEconomyPage(window); break;
    case kLocomotivesPage: BuildLocomotivesPage(window, false); break;
    case kIndustriesPage: BuildIndustriesPage(window, false); break;
    case kOptionsPage: BuildOptionsPage(window, false); break;
    case kPortsPage: BuildPortsPage(window); break;
    case kComputerPlayersPage: BuildComputerPlayersPage(window); break;
    case kEventsPage: BuildEventsPage(window); break;
    default:
        if (page >= kFirstReportPage)
            BuildReportPage(window, page);
        break;
    }
}

// The economy page and the report pages except the city table have no handler, so their events are
// passed on.
int32_t HandleDetailPage(EditorDetailWindow& window, int32_t page, UIEvent& event)
{
    switch (page) {
    case kDescriptionPage: return HandleDescriptionPage(window, event);
    case kCityPage: return HandleCityPage(window, event);
    case kTerritoryPage: return HandleTerritoryPage(window, event);
    case kSeatsPage: return HandleSeatsPage(window, event);
    case kOpponentsPage: return HandleOpponentsPage(window, event);
    case kLocomotivesPage: return HandleLocomotivesPage(window, event);
    case kIndustriesPage: return HandleIndustriesPage(window, event);
    case kOptionsPage: return HandleOptionsPage(window, event);
    case kPortsPage: return HandlePortsPage(window, event);
    case kComputerPlayersPage: return HandleComputerPlayersPage(window, event);
    case kEventsPage: return HandleEventsPage(window, event);
    case kCityTablePage: return HandleCityTablePage(window, event);
    default: return kEventPassOn;
    }
}
