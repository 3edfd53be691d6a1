// The session's remaining services: the selection, the refresh of the views after a change of
// owners, the historic announcements of March, city connection bonuses, margin calls and the
// signature of one scenario.
#include "World/GameSession.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "Economy/RecordNames.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Scene/ModelInstance.h"
#include "World/MessageTicker.h"
#include "Rail/TrackDB.h"
#include "World/EventDB.h"
#include "World/ForEachRecord.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameObject3D.h"
#include "World/LabelDB.h"
#include "World/MessageHistory.h"
#include "World/ParticleObjectDB.h"
#include "World/WorldMap.h"

namespace {

// These numbers must match the ones the host returns from GetGameWindowMode and takes in
// SetGameWindowMode. The refresh methods below compare against them to find out which list or
// overlay is on screen.
constexpr int32_t kModeTrainList = 1;
constexpr int32_t kModeStationList = 4;
constexpr int32_t kModeCompanyList = 7;
constexpr int32_t kModeMapOverlay = 9;
constexpr int32_t kModeStockBuy = 11;
constexpr int32_t kModeCameraView = 25;
constexpr int32_t kTickerCityBonus = 10;
// An upper limit, not a fixed setting: FollowObject pulls a camera at 650 in to 200 but leaves one
// at 120 where it is.
constexpr float kFollowDistance = 200.0f;

// An id of 0 means the class name is unknown, so a misspelt or absent class reads as "not present"
// rather than as an error. A known class must also have at least one building on the map.
bool ClassPresent(const char* className)
{
    if (!gptBuildingClassDB || !gpdBuildingDB)
        return false;
    const int32_t id = gptBuildingClassDB->FindIdByName(className);
    return id != 0 && gpdBuildingDB->CountOfClass(id) != 0;
}

void PostHistoricNotice(GameSession& session, const char* text)
{
    session.PostNotice(text, kNoticeMessage, 0, 0, 0, 0, 0);
}

// The format must use string arguments, in the order a1, a2, a3. A caller may pass null for the
// trailing ones if its text does not refer to them, as the 1877 notice does.
void PostWarNotice(GameSession& session, const char* format, const char* a1, const char* a2, const char* a3)
{
    char text[512];
    FormatText(text, int32_t(sizeof text), format, a1, a2, a3);
    PostHistoricNotice(session, text);
}

// Goes to the message history alone; unlike PostHistoricNotice, it puts up no notice.
void AddNews(const char* headline, const char* text)
{
    if (gptMessageHistory)
        gptMessageHistory->AddItem(headline, text, 0, 0);
}

} // namespace

void GameSession::FocusCameraOn(ModelInstance* object)
{
    if (!object || !gptGameCamera)
        return;
    auto* game = dynamic_cast<GameObject3D*>(object);
    // The station test needs the cast, since IsStationBuilding belongs to GameObject3D; an object
    // of another type gives null and falls through to the later tests.
    if (game && game->IsStationBuilding())
        gptGameCamera->FocusOnObject(object, 120.0f, 650.0f);
    else if (object->IsRailVehicle())
        gptGameCamera->FocusOnObject(object, 0.0f, 150.0f);
    else if (object->IsCity())
        gptGameCamera->FocusOnObject(object, 1200.0f, 1000.0f);
    else
        gptGameCamera->FocusOnObject(object, 120.0f, 250.0f);
}

ModelInstance* GameSession::FollowObject(int32_t on, ModelInstance* object)
{
    // The selection is dropped before the tests, so even a call that returns early clears it. Code
    // that wants a selection to survive must call SelectObject afterwards, as
    // GameCamera::GoToBookmark does.
    block.selectedKind = 0;
    block.selectedId = 0;
    if (!gptGameCamera || !GetGameHost().IsWindowOpen(InGameWindow::kUppermost))
        return nullptr;
    if (!on) {
        if (gptGameCamera->GetFollowObject())
            gptGameCamera->SetFollowObject(nullptr);
        GetGameHost().ShowStopFollowingButton(false);
        return nullptr;
    }
    // A null object does not end a running follow; that takes on == 0. For an object already being
    // followed the method stops here, so the player's own zoom is not pulled in again by a
    // repeated call.
    if (!object || gptGameCamera->GetFollowObject() == object)
        return object;
    gptGameCamera->SetFollowObject(object);
    GetGameHost().ShowStopFollowingButton(true);
    if (gptGameCamera->GetDistance() > kFollowDistance)
        gptGameCamera->SetDistance(kFollowDistance);
    return object;
}

int32_t GameSession::SelectObject(int32_t, int32_t kind, int32_t id)
{
    // Following the selected record comes when the rail cars, buildings and flying objects are
    // world objects; the selection itself is kept.
    block.selectedKind = kind;
    block.selectedId = id;
    return 1;
}

void GameSession::RefreshWorldObjects()
{
    // Map labels and particle objects get their neutral colour (cities have no world object yet).
    ForEachRecord<TrackPiece>(gpdTrackDB, [](TrackPiece& piece) {
        piece.UpdateTint();
        piece.ClearObjectTints(0, 0, 0);
    });
    // Buildings work out their own tint again, whereas the labels and particle objects below are
    // set to packed colour 0.
    ForEachRecord<Building>(gpdBuildingDB, [](Building& building) { building.RefreshTint(); });
    ForEachRecord<LabelRecord>(gpdLabelDB, [](LabelRecord& label) {
        // A label record can exist without a marker, so the lookup result is tested; the particle
        // objects below follow the same rule.
        if (LabelMarker* marker = gpdLabelDB->GetMarker(label.id))
            marker->SetColorPacked(0);
    });
    ForEachRecord<ParticleObjectRecord>(gpdParticleObjectDB, [](ParticleObjectRecord& record) {
        if (ParticleObject* object = gpdParticleObjectDB->GetObject(record.id))
            object->SetColorPacked(0);
    });
}

void SetCameraViewMode(int32_t mode, int32_t)
{
    // The view buttons of the upper bar are marked when its controls exist.
    GetGameHost().SetGameWindowMode(kModeCameraView, -1);
    if (gptGameCamera)
        gptGameCamera->SetViewMode(mode);
}

bool IsCameraViewMode()
{
    // Reads the mode back from the host instead of keeping a flag, so it turns false as soon as
    // another window mode replaces the one SetCameraViewMode set.
    return GetGameHost().GetGameWindowMode() == kModeCameraView;
}

void GameSession::RefreshCompanyWindows()
{
    // At most one of these views is refreshed, the one the host reports as current. In other modes
    // nothing is done.
    switch (GetGameHost().GetGameWindowMode()) {
    case kModeCompanyList:
        GetGameHost().RefreshList(InGameList::kCompanies, -1);
        break;
    case kModeStockBuy:
        GetGameHost().RefreshList(InGameList::kStockBuy, -1);
        break;
    case kModeMapOverlay:
        if (gptGameMap)
            gptGameMap->DrawOverlay();
        break;
    default:
        break;
    }
}

void GameSession::NotifyCompanyAdded()
{
    RefreshCompanyWindows();
}

void GameSession::NotifyCompanyRemoved(int32_t companyId)
{
    RefreshOwnerViews(companyId);
}

void GameSession::NotifyCompaniesMerged(int32_t companyId, int32_t otherId)
{
    RefreshOwnerViews(otherId);
    RefreshOwnerViews(companyId);
}

// The company id is not used: what gets refreshed depends on the open window alone.
void GameSession::RefreshOwnerViews(int32_t)
{
    RefreshCompanyWindows();
}

void GameSession::RefreshAfterOwnerChange(int32_t, int32_t companyId)
{
    RefreshOwnerViews(companyId);
    // The station and train lists are handled here and not in RefreshCompanyWindows, so adding,
    // removing or merging a company does not refresh them by itself.
    const int32_t mode = GetGameHost().GetGameWindowMode();
    if (mode == kModeStationList)
        GetGameHost().RefreshList(InGameList::kStations, -1);
    else if (mode == kModeTrainList)
        GetGameHost().RefreshList(InGameList::kTrains, -1);
}

// Picks the announcement from the current year. Nothing here records that it has been made, so a
// second call in the same year would post it again; the caller has to keep it to one call a year.
void GameSession::AnnounceHistoricEvents()
{
    // A game that begins in an event year skips that event: one started in 1850 does not get the
    // 1850 notice, but it does get the one of 1865.
    if (preStart || block.date.year == block.startDate.year)
        return;
    switch (block.date.year) {
    // The three war notices share text 351 and differ in the figures filled in. These are passed
    // as strings, so the text needs string placeholders.
    case 1850: PostWarNotice(*this, GetText(351), "10", "20", "30"); break;
    case 1900: PostWarNotice(*this, GetText(351), "20", "40", "50"); break;
    case 1950: PostWarNotice(*this, GetText(351), "40", "80", "70"); break;
    case 1865: AddNews(GetText(343), GetText(344)); break;
    case 1895: AddNews(GetText(345), GetText(346)); break;
    case 1920: AddNews(GetText(347), GetText(348)); break;
    case 1958: AddNews(GetText(349), GetText(350)); break;
    // Names just those of the three factory kinds that stand on the map, packed to the front of
    // present, so count is also the index of the next free entry.
    case 1877: {
        const char* present[3];
        int32_t count = 0;
        if (ClassPresent("Tool And Die"))
            present[count++] = GetText(354);
        if (ClassPresent("Weapons Factory"))
            present[count++] = GetText(355);
        if (ClassPresent("Munitions Factory"))
            present[count++] = GetText(356);
        // With none of the factories built, the notice would have an empty list, so it is dropped.
        if (count == 0)
            break;
        // "a, b and c": commas between the names, the joining word before the last.
        char list[256] = {};
        for (int32_t n = 0; n < count; ++n) {
            // The last name is tested for first, so two names get no comma: for n = 1 and count =
            // 2 this branch gives "a and b". A single name takes neither branch.
            if (n > 0 && n == count - 1) {
                AppendTextBounded(list, " ", int32_t(sizeof list) - 1);
                AppendTextBounded(list, GetText(353), int32_t(sizeof list) - 1);
                AppendTextBounded(list, " ", int32_t(sizeof list) - 1);
            } else if (n > 0) {
                AppendTextBounded(list, ", ", int32_t(sizeof list) - 1);
            }
            AppendTextBounded(list, present[n], int32_t(sizeof list) - 1);
        }
        PostWarNotice(*this, GetText(357), list, nullptr, nullptr);
        break;
    }
    case 1910: PostHistoricNotice(*this, GetText(352)); break;
    case 1929:
        if (ClassPresent("Munitions Factory"))
            PostHistoricNotice(*this, GetText(359));
        break;
    case 1940:
        if (ClassPresent("Weapons Factory"))
            PostHistoricNotice(*this, GetText(360));
        break;
    case 1956:
        if (ClassPresent("Toy Factory"))
            PostHistoricNotice(*this, GetText(358));
        break;
    default:
        break;
    }
}

void GameSession::AwardCityBonuses()
{
    ForEachRecord<City>(gpdCityDB, [](City& city) {
        // A bonus of 0 means there is nothing to award, either because none was set or because it
        // has been paid below.
        if (city.pendingBonus == 0 || !city.IsServed(1, 1, 0, 0))
            return;
        // A missing database, station or company leaves company null and its name blank in the
        // message, without stopping the loop.
        const Station* station = gpdStationDB ? gpdStationDB->GetStation(city.FindServingStation(1, 1)) : nullptr;
        Company* company = station && gpdCompanyDB ? gpdCompanyDB->GetCompany(station->GetOwner()) : nullptr;
        char companyName[52] = {};
        char cityName[41] = {};
        char money[40] = {};
        if (company)
            CopyTextBounded(companyName, company->name, 50);
        CopyTextBounded(cityName, city.name, 40);
        FormatNumber(money, int32_t(sizeof money), 9, double(city.pendingBonus), 12, 0, 0);
        char text[512];
        // The same test as above with the third argument set, and it decides between paying now
        // and posting the notice.
        if (city.IsServed(1, 1, 1, 0)) {
            FormatText(text, int32_t(sizeof text), GetText(340), companyName, money, cityName);
            if (gptMessageTicker)
                gptMessageTicker->Post(text, kTickerCityBonus, city.id, 0);
            if (company)
                company->AddToStatisticAndCash(kStatOtherIncome, float(city.pendingBonus), 1);
            // Clearing the amount makes the first test skip this city on the next call, so the
            // same bonus is not paid twice.
            city.pendingBonus = 0;
            city.bonusPaid = 1;
            city.bonusFlags |= kCityBonusPaid;
        } else if (!(city.bonusFlags & kCityBonusNoticePosted)) {
            city.bonusFlags |= kCityBonusNoticePosted;
            // This text takes company, city, money, while text 340 takes company, money, city.
            // Translations must keep the order of their own text.
            FormatText(text, int32_t(sizeof text), GetText(2921), companyName, cityName, money);
            if (gptMessageTicker)
                gptMessageTicker->Post(text, kTickerCityBonus, city.id, 0);
        }
    });
}

// Guards against re-entry. If a player's MarginCall leads back here, the inner call just sets
// mMarginCallsAgain and returns 1, and the outer call repeats the whole pass over the players
// before it returns 0.
int32_t GameSession::ProcessMarginCalls()
{
    if (mMarginCallsRunning) {
        mMarginCallsAgain = 1;
        return 1;
    }
    mMarginCallsRunning = 1;
    do {
        // Cleared before the pass, not after it, so a request made during the pass survives to the
        // loop test.
        mMarginCallsAgain = 0;
        ForEachRecord<Player>(gpdPlayerDB, [](Player& player) { player.MarginCall(); });
    } while (mMarginCallsAgain);
    mMarginCallsRunning = 0;
    return 0;
}

// Recognises one scenario by its contents rather than by a file name: number 16, a map of 384 by
// 448 cells, 65 cities, 22 events, the first city's name and the kind of trigger 7. A single
// mismatch gives 0, so editing the scenario can end the match.
int32_t GameSession::MatchesScenarioSignature(int32_t n) const
{
    if (n != 16 || !gptGameMap || gptGameMap->GetCellsX() != 384 || gptGameMap->GetCellsY() != 448)
        return 0;
    // The counts are checked before a city or event is looked up, so records 1 and 7 are read from
    // databases of the expected size.
    if (!gpdCityDB || gpdCityDB->Count() != 65 || !gpdEventDB || gpdEventDB->Count() != 22)
        return 0;
    const City* first = gpdCityDB->GetCity(1);
    if (!first || !NameEquals(first->name, "Italy - North"))
        return 0;
    return gpdEventDB->GetTriggerKind(7) == 6 ? 1 : 0;
}
