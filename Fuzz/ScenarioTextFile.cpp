// "MAPS\<name>.lng", a scenario text file, imported into a map open in the editor. Whatever the
// file holds it is read whole, every text field stays terminated within its field, and the texts
// it left export to a file that imports again.
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/StationDB.h"
#include "World/EventDB.h"
#include "World/GameSession.h"
#include "World/LabelDB.h"
#include "World/ScenarioEvent.h"
#include "World/ScenarioText.h"
#include "World/TerritoryDB.h"

#include "Support/FuzzSupport.h"
#include "Support/ScenarioTextMap.h"
#include "Support/SessionFixture.h"

#include <cstring>

namespace {

// The array reference lets the compiler deduce N from the field itself, so a plain pointer will
// not compile here. strnlen stops at N and returns N when no zero is found: a full 64-byte field
// gives 64 < 64 and fails, without a read past its end.
template <size_t N>
bool Terminated(const char (&field)[N])
{
    return strnlen(field, N) < N;
}

// Runs after each import and walks the global databases as well as the session, since an import
// can write to either.
void CheckFields(GameSession& session)
{
    FUZZ_CHECK(Terminated(session.scenarioArea.header.description));
    FUZZ_CHECK(strnlen(session.singleplayerBriefing, GameSession::kBriefingSize) < size_t(GameSession::kBriefingSize));
    FUZZ_CHECK(strnlen(session.multiplayerBriefing, GameSession::kBriefingSize) < size_t(GameSession::kBriefingSize));
    // Ids run from 1 to below Capacity() and may have gaps, so IsUsed comes before the record is
    // fetched.
    for (int32_t id = 1; id < gpdTerritoryDB->Capacity(); ++id)
        if (gpdTerritoryDB->IsUsed(id))
            FUZZ_CHECK(Terminated(gpdTerritoryDB->GetTerritory(id)->name));
    for (int32_t id = 1; id < gpdCityDB->Capacity(); ++id)
        if (gpdCityDB->IsUsed(id))
            FUZZ_CHECK(Terminated(gpdCityDB->GetCity(id)->name));
    for (int32_t id = 1; id < gpdLabelDB->Capacity(); ++id)
        if (gpdLabelDB->IsUsed(id))
            FUZZ_CHECK(Terminated(gpdLabelDB->GetLabel(id)->text));
    for (int32_t id = 1; id < gpdStationDB->Capacity(); ++id)
        if (gpdStationDB->IsUsed(id))
            FUZZ_CHECK(Terminated(gpdStationDB->GetStation(id)->name));
    for (int32_t id = 1; id < gpdEventDB->Capacity(); ++id) {
        // An unused id becomes null and is skipped like a missing event.
        const ScenarioEvent* event = gpdEventDB->IsUsed(id) ? gpdEventDB->GetEvent(id) : nullptr;
        if (!event)
            continue;
        FUZZ_CHECK(Terminated(event->mainText));
        for (const auto& text : event->texts)
            FUZZ_CHECK(Terminated(text));
    }
    for (int32_t id = 1; id < gpdCompanyDB->Capacity(); ++id)
        if (Company* company = FindCompany(id))
            FUZZ_CHECK(Terminated(company->name));
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly 1,048,576 bytes still runs; for anything larger, -1 tells libFuzzer to keep the
    // input out of the corpus.
    if (size > (1u << 20))
        return -1;
    static SessionFixture fixture;
    // The comma expression makes the fill part of a static initialiser, so it runs once, after the
    // fixture exists. Nothing here refills the map between inputs.
    static const bool filled = (FillScenarioTextMap(fixture), true);
    (void)filled;
    fixture.Folder().Write("MAPS/fuzzed.lng", std::string(reinterpret_cast<const char*>(data), size));
    // Even an empty or malformed file must give 1.
    FUZZ_CHECK(ImportScenarioText("fuzzed", 0) == 1);
    CheckFields(fixture.Session());
    ExportScenarioText("again", 0);
    FUZZ_CHECK(ImportScenarioText("again", 0) == 1);
    // The exported texts have been parsed again, so their lengths need a second check.
    CheckFields(fixture.Session());
    return 0;
}
