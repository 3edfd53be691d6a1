#pragma once
// The pages of the editor's detail window: each has a builder, which fills its controls from the
// session, and most a handler, which writes each change back at once (an EventResult).
// The window calls them by page number.

#include "Engine/UI/UIEvent.h"

#include <cstdint>

class EditorDetailWindow;

enum EditorDetailPage : int32_t {
    kDescriptionPage = 0,
    kCityPage = 1,
    kTerritoryPage = 2,
    kSeatsPage = 3,
    kOpponentsPage = 4,
    kEconomyPage = 5,
    kLocomotivesPage = 6,
    kIndustriesPage = 7,
    kOptionsPage = 8,
    kPortsPage = 9,
    kComputerPlayersPage = 10,
    kEventsPage = 11,
};

void BuildDetailPage(EditorDetailWindow& window, int32_t page, int32_t argument);
int32_t HandleDetailPage(EditorDetailWindow& window, int32_t page, UIEvent& event);

// The city a city page opened without one shows: the current city while it exists, else the
// first city, else 0.
int32_t CityPageArgument();
// The events page keeps the event being edited in its record.
void StoreEditedEvent(EditorDetailWindow& window);

// The builders and handlers, by the files that hold them.
// DetailSettingsPages.cpp
void BuildDescriptionPage(EditorDetailWindow& window);
int32_t HandleDescriptionPage(EditorDetailWindow& window, UIEvent& event);
void BuildEconomyPage(EditorDetailWindow& window);
void BuildOptionsPage(EditorDetailWindow& window, bool refresh);
int32_t HandleOptionsPage(EditorDetailWindow& window, UIEvent& event);
void BuildPortsPage(EditorDetailWindow& window);
int32_t HandlePortsPage(EditorDetailWindow& window, UIEvent& event);
void BuildComputerPlayersPage(EditorDetailWindow& window);
int32_t HandleComputerPlayersPage(EditorDetailWindow& window, UIEvent& event);
// DetailSeatPages.cpp
void BuildSeatsPage(EditorDetailWindow& window);
int32_t HandleSeatsPage(EditorDetailWindow& window, UIEvent& event);
void BuildOpponentsPage(EditorDetailWindow& window);
int32_t HandleOpponentsPage(EditorDetailWindow& window, UIEvent& event);
// DetailCityPages.cpp
void BuildCityPage(EditorDetailWindow& window, int32_t cityId, bool full);
int32_t HandleCityPage(EditorDetailWindow& window, UIEvent& event);
void BuildTerritoryPage(EditorDetailWindow& window, int32_t territoryId);
int32_t HandleTerritoryPage(EditorDetailWindow& window, UIEvent& event);
// DetailAvailabilityPages.cpp
void BuildLocomotivesPage(EditorDetailWindow& window, bool refresh);
int32_t HandleLocomotivesPage(EditorDetailWindow& window, UIEvent& event);
void BuildIndustriesPage(EditorDetailWindow& window, bool refresh);
int32_t HandleIndustriesPage(EditorDetailWindow& window, UIEvent& event);
// DetailEventsPage.cpp
void BuildEventsPage(EditorDetailWindow& window);
int32_t HandleEventsPage(EditorDetailWindow& window, UIEvent& event);
// DetailReportPages.cpp: pages 12..19 draw into one control each.
void BuildReportPage(EditorDetailWindow& window, int32_t page);
int32_t HandleCityTablePage(EditorDetailWindow& window, UIEvent& event);
