#pragma once
// The map the scenario text target and its seeds share: a session in the map editor with one
// record of every kind that carries a text (territory, city, label, company, station and a choice
// event), so that every section of a text file finds a field to fill.

class SessionFixture;

void FillScenarioTextMap(SessionFixture& fixture);
