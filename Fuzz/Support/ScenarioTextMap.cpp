/*
 * Fills a fixture's session with short, fixed texts: the scenario's description and briefings,
 * then named map records and two events. Records are added through the fixture or the global
 * databases, and each returned id is looked up again to write the fields the add call does not
 * take. The texts are copied without a bound, so a longer one must still fit its field.
 */
#include "Support/ScenarioTextMap.h"

#include "Economy/StationDB.h"
#include "Support/SessionFixture.h"
#include "World/EventDB.h"
#include "World/GameSession.h"
#include "World/LabelDB.h"
#include "World/ScenarioEvent.h"
#include "World/TerritoryDB.h"

#include <cstring>

void FillScenarioTextMap(SessionFixture& fixture)
{
    fixture.Host().editorMode = true;
    fixture.Host().mapEditorOpen = true;
    GameSession& session = fixture.Session();
    std::strcpy(session.scenarioArea.header.description, "Rails across the sea");
    std::strcpy(session.singleplayerBriefing, "Build a line\nto the coast.");
    std::strcpy(session.multiplayerBriefing, "First to the coast wins.");
    const int32_t territory = fixture.AddTerritory();
    std::strcpy(gpdTerritoryDB->GetTerritory(territory)->name, "Lowlands");
    gpdTerritoryDB->GetTerritory(territory)->topLevel = 1;
    gpdTerritoryDB->GetTerritory(territory)->cellCount = 12;
    const int32_t city = fixture.AddCity("Harbour", 100.0f);
    gpdLabelDB->AddLabel(3.0f, 3.0f, "Cape", 0);
    const int32_t company = fixture.FoundCompany(0, 1000000, "Sea Lines");
    // The station takes the ids of the company and the city, so both are made before it.
    std::strcpy(gpdStationDB->GetStation(fixture.AddStation(company, city, 0, 1900))->name, "Quay");
    ScenarioEvent* event = gpdEventDB->GetEvent(gpdEventDB->AddEvent("choice", 1));
    std::strcpy(event->mainText, "Take the loan?");
    // The choice event's answers start at index 1, while the paper event below uses index 0.
    std::strcpy(event->texts[1], "Yes");
    std::strcpy(event->texts[2], "No");
    event->presentation = 1;
    ScenarioEvent* paper = gpdEventDB->GetEvent(gpdEventDB->AddEvent("paper", 2));
    std::strcpy(paper->mainText, "Bridge opened");
    std::strcpy(paper->texts[0], "Crowds cheer");
    paper->presentation = 2;
}
