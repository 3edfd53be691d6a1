#pragma once
// The way into the editor's detail window: the scenario's settings, seats, cities, territories,
// availability, events and report pages.

#include <cstdint>

// Opens the window on the page (-1: the page shown last) with its argument: a city id for page 1,
// a territory id for page 2, ignored elsewhere.
void OpenEditorDetail(int32_t page, int32_t argument);
// The page shown last (0 at the start of the run) and the argument it was opened with.
int32_t GetEditorDetailPage();
int32_t GetEditorDetailArgument();
