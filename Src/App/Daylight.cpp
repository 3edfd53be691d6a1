// Stand-in for the day-light table: it comes with the time-of-day light.
#include "App/Application.h"

void Application::BuildDaylightTable() {}
