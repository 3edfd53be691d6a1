// Founding companies (capital, price, shares, logo, name), the company collection, chairmen,
// dissolution, mergers, names between two cities and the fix-up after loading.
#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/CompanyNames.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrainDB.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"

#include "Support/DebugLogCapture.h"
#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

// Each number is the key a lookup uses, and %1 and %2 are filled in by the code under test.
// Numbers 534, 535 and 573 lie at offsets 0, 1 and 39 of the default company names, enough to show
// where the counter wraps.
const LanguageEntries kTexts = {
    {297, "%1 chairs %2"}, {298, "New chairman"}, {307, "%1 (gone)"},      {308, "%1 took %2"},
    {309, "Merger"},       {534, "First Line"},   {535, "Second Line"},    {573, "Last Line"},
    {2909, "%1 East"},     {2910, "%1 West"},     {2911, "%1 South"},      {2912, "%1 North"},
    {2913, "%1 Railroad"}, {2914, "%1 Lines"},
};

// The date is fixed in April 1872, so "last year" is 1871 and the founding dates, ages in office
// and clamped years below can be written as plain numbers.
class CompanyFoundingTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.SetDate(1872, 4, 5); }

    // Chairman 0 means that nobody chairs the company. The lookup is dereferenced at once, so use
    // this only where the founding must succeed; a refused founding returns id 0. Callers keep the
    // reference while more companies are founded, which relies on records staying at their address
    // as the collection grows.
    Company& Found(int32_t capital, int32_t chairman = 0, const char* name = "Test Lines")
    {
        return *gpdCompanyDB->GetCompany(fixture.FoundCompany(chairman, capital, name));
    }

    // Built with the texts above, so that names and news can be compared word for word.
    SessionFixture fixture{kTexts};
};

// One requested capital and the opening position it must lead to. The cash is listed separately
// because it can differ from the capital asked for.
struct CapitalCase {
    int32_t capital;
    float price;
    int32_t shares;
    double cash;
};

TEST_F(CompanyFoundingTest, TheCapitalGivesThePriceSharesAndCash)
{
    // In each row the cash equals price times shares. A capital of -1 selects the default of
    // 500000. With 2005000 the price is 50 for 40000 shares, which makes 2000000, and the odd 5000
    // is dropped. With 3000000 the share count stays at 40000 and the price rises to 75. Small
    // capitals get a price of 1, and a capital of 0 leaves no shares at all.
    const CapitalCase cases[] = {
        {-1, 50, 10000, 500000},          {1000000, 50, 20000, 1000000},  {2005000, 50, 40000, 2000000},
        {3000000, 75, 40000, 3000000},     {990000, 99, 10000, 990000},    {5000, 1, 5000, 5000},
        {0, 1, 0, 0},
    };
    for (const CapitalCase& c : cases) {
        Company& company = Found(c.capital);
        // The unary plus passes a copy of the field's value, so the macro's reference parameters
        // never bind to the field itself. It also turns narrow integers into int, which prints as
        // a number.
        EXPECT_EQ(+company.initialSharePrice, c.price) << c.capital;
        EXPECT_EQ(+company.sharesOutstanding, c.shares) << c.capital;
        EXPECT_EQ(company.GetCash(), c.cash) << c.capital;
        // Last year shows the opening position.
        EXPECT_EQ(company.GetStatistic(kStatCash, 1871), c.cash) << c.capital;
        // This matters most for the row with capital 0: with no shares outstanding, a plain
        // division by the share count would give infinity or NaN.
        EXPECT_TRUE(std::isfinite(company.ComputeSharePrice(0, 0))) << c.capital;
    }
}

TEST_F(CompanyFoundingTest, AFoundedCompanyStartsWithItsDefaults)
{
    Company& company = Found(500000);
    EXPECT_EQ(+company.active, 1);
    EXPECT_EQ(+company.dividendPerShare, 0.5f);
    EXPECT_EQ(+company.salary, 10000);
    EXPECT_EQ(+company.overhead, 6000);
    EXPECT_EQ(+company.reserved359, 15);
    EXPECT_EQ(+company.lastShareIssue.year, 1800);
    EXPECT_EQ(+company.foundingDate.year, 1872);
    EXPECT_EQ(+company.foundingMinute, fixture.Session().GetMinutes());
    // The field holds a marker for "no limit", while the getter turns that marker into the usable
    // number 29999.
    EXPECT_EQ(+company.trackAllowance, kNoTrackLimit);
    EXPECT_EQ(company.GetTrackAllowance(), 29999);
    EXPECT_EQ(+company.computerWeight, 1.0f);
    EXPECT_EQ(+company.speedRecord, 10.0f);
    EXPECT_EQ(+company.cachedTrackPiece, -1);
    EXPECT_EQ(+company.sharePrice, 50.0f);

    // The flag is switched on between the two foundings, so one company without a limit and one
    // with a limit exist side by side.
    fixture.Session().block.flags[kFlagTrackAllowance] = 1;
    Company& limited = Found(500000);
    EXPECT_EQ(limited.GetTrackAllowance(), 50);
    // 50 - 80 would be -30; the allowance stops at 0 instead of going negative.
    limited.AddTrackAllowance(-80);
    EXPECT_EQ(limited.GetTrackAllowance(), 0);
    // A change must leave the marker untouched. Subtracting from it would turn an unlimited
    // company into one with an odd finite limit.
    company.AddTrackAllowance(-80);
    EXPECT_EQ(+company.trackAllowance, kNoTrackLimit);
}

TEST_F(CompanyFoundingTest, NamesAreBoundedAndDefaultNamesTakeTheCounter)
{
    // Names longer than 50 characters are cut, so 70 letters come back as the first 50.
    const std::string longName(70, 'x');
    Company& named = Found(500000, 0, longName.c_str());
    EXPECT_EQ(std::string(named.name), std::string(50, 'x'));
    // The counter picks the text modulo 40: 41 gives offset 1, which is text 534 + 1. The value
    // before the increment is used, and the counter itself is not wrapped, so it goes on to 42.
    fixture.Session().block.companyNameCounter = 41;
    EXPECT_STREQ(Found(500000, 0, nullptr).name, "Second Line");
    EXPECT_EQ(+fixture.Session().block.companyNameCounter, 42);
    // Offset 39 is the last of the row, 534 + 39 = 573. An empty name asks for a default name just
    // as a null pointer does.
    fixture.Session().block.companyNameCounter = 39;
    EXPECT_STREQ(Found(500000, 0, "").name, "Last Line");
    // A negative counter must still land inside the row; -40 wraps to offset 0.
    fixture.Session().block.companyNameCounter = -40;
    EXPECT_STREQ(Found(500000, 0, nullptr).name, "First Line");
}

TEST_F(CompanyFoundingTest, LogosAreFreeOnesOrZeroOutsideTheRange)
{
    std::set<int32_t> logos;
    // Twelve foundings without a chosen logo must give twelve different ones, which the set shows
    // by its size.
    for (int32_t n = 0; n < 12; ++n)
        logos.insert(+Found(500000).logo);
    EXPECT_EQ(logos.size(), 12u);
    EXPECT_EQ(CountFreeCompanyLogos(), kCompanyLogoCount - 12);
    // The argument counts through the free logos starting at 1. With twelve taken, the last valid
    // position is the total less 12; one position further, or position 0, gives logo 0.
    const int32_t last = FindFreeCompanyLogo(kCompanyLogoCount - 12);
    EXPECT_EQ(logos.count(last), 0u);
    EXPECT_EQ(FindFreeCompanyLogo(kCompanyLogoCount - 11), 0);
    EXPECT_EQ(FindFreeCompanyLogo(0), 0);

    // A requested logo outside the range becomes 0 and the founding still succeeds, whereas 7 lies
    // in the range and is taken as asked.
    const int32_t id = gpdCompanyDB->FoundCompany(0, 40, "Far Logo", 500000);
    EXPECT_EQ(+gpdCompanyDB->GetCompany(id)->logo, 0);
    const int32_t chosen = gpdCompanyDB->FoundCompany(0, 7, "Chosen Logo", 500000);
    EXPECT_EQ(+gpdCompanyDB->GetCompany(chosen)->logo, 7);
}

TEST_F(CompanyFoundingTest, NoCompanyIdPassesTheHoldingsTable)
{
    // Ids are handed out in sequence from 1. The assertion ends the test at the first wrong id,
    // because the checks below need the collection to be exactly full.
    for (int32_t n = 1; n <= kMaxCompanyId; ++n)
        ASSERT_EQ(fixture.FoundCompany(0, 500000), n);
    // Capturing starts after the loop, so the text found below belongs to the refused founding and
    // not to an earlier one.
    DebugLogCapture log;
    EXPECT_EQ(fixture.FoundCompany(0, 500000), 0);
    EXPECT_EQ(gpdCompanyDB->Count(), kMaxCompanyId);
    EXPECT_NE(log.Text().find("No company founded"), std::string::npos);
    Company record = {};
    // The record refuses an id that is too high by itself, even when the collection's own check is
    // bypassed, and it stays inactive.
    EXPECT_FALSE(record.Init(32, 0, -1, "Too Far", 500000));
    EXPECT_EQ(+record.active, 0);
}

TEST_F(CompanyFoundingTest, TheCollectionCountsActiveCompaniesOnly)
{
    Company& first = Found(500000);
    Company& second = Found(500000);
    Company& third = Found(500000);
    // The middle company is dissolved, so positions among active companies no longer match the
    // order of founding: the third company moves from position 2 to position 1.
    second.Dissolve();
    EXPECT_EQ(gpdCompanyDB->CountCompanies(), 2);
    EXPECT_EQ(gpdCompanyDB->GetNthCompany(1), &third);
    EXPECT_EQ(gpdCompanyDB->GetNthCompanyId(0), +first.id);
    EXPECT_EQ(gpdCompanyDB->GetNthCompanyId(2), 0);
    EXPECT_EQ(gpdCompanyDB->GetCompanyIndex(third.id), 1);
    // An unknown id gives 0, which is also the position of the first active company, so callers
    // can't tell the two apart. A dissolved company asked directly through GetIndex answers -1.
    EXPECT_EQ(gpdCompanyDB->GetCompanyIndex(99), 0);
    EXPECT_EQ(third.GetIndex(), 1);
    EXPECT_EQ(second.GetIndex(), -1);
}

TEST_F(CompanyFoundingTest, AHumanFounderChairsTheCompany)
{
    const int32_t playerId = fixture.CreatePlayer(1);
    // The founder is made the current player before the founding, and the session's current
    // company then follows from it.
    fixture.Session().SetCurrentPlayer(playerId);
    Player& player = *gpdPlayerDB->GetPlayer(playerId);
    player.influence = 12;
    Company& company = Found(500000, playerId);
    EXPECT_EQ(+company.chairman, playerId);
    EXPECT_EQ(+player.chairedCompany, +company.id);
    EXPECT_EQ(+player.companiesFounded, 1);
    EXPECT_EQ(+player.lastFoundingMinute, fixture.Session().GetMinutes());
    // The weight is 0 under a human chairman; a company founded without a chairman starts at 1.
    EXPECT_EQ(+company.computerWeight, 0.0f);
    // The rating is taken from the influence the player has at the founding.
    EXPECT_EQ(+company.chairmanRating, 12);
    EXPECT_EQ(fixture.Session().GetCurrentCompanyId(), +company.id);
    EXPECT_TRUE(company.HasHumanChairman());
    EXPECT_EQ(company.GetChairman(), &player);
}

TEST_F(CompanyFoundingTest, ANewChairmanCostsTheOldOneInfluenceAndTellsTheGameWindow)
{
    const int32_t human = fixture.CreatePlayer(1);
    const int32_t computer = fixture.CreatePlayer(0);
    fixture.Session().SetCurrentPlayer(human);
    Company& company = Found(500000, human);
    // Set to a non-zero value so that the reset by the change of chairman can be seen.
    company.lastPairEvaluation = 5;
    fixture.Host().hasGameWindow = true;
    // The same day four years later gives a term of exactly four years.
    fixture.SetDate(1876, 4, 5);

    // One call has to update both players, the session's current company, the company's own fields
    // and the game window.
    company.SetChairman(computer);
    // Four years in office: 7 * (4 - 10).
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(human)->influence, -42);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(human)->chairedCompany, 0);
    EXPECT_EQ(fixture.Session().GetCurrentCompanyId(), 0);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(computer)->chairedCompany, +company.id);
    // A computer chairman gives 0.2, between the 0 of a human and the 1 of an empty chair.
    EXPECT_FLOAT_EQ(+company.computerWeight, 0.2f);
    EXPECT_EQ(+company.chairmanStartYear, 1876);
    EXPECT_EQ(+company.lastPairEvaluation, 0);
    EXPECT_EQ(fixture.Host().lastControlCode, 186);
    EXPECT_EQ(fixture.Host().lastControlId, 2056);

    // The human has already left the chair, so this must change nothing; the chairman goes only
    // when the id matches.
    company.RemoveChairmanIf(human);
    EXPECT_EQ(+company.chairman, computer);
    company.RemoveChairmanIf(computer);
    EXPECT_EQ(+company.chairman, 0);
    EXPECT_EQ(+company.chairmanRating, 0);
    // The computer player leaves in the year it took office, so the same formula gives 7 * (0 -
    // 10) = -70.
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(computer)->influence, -70);
}

TEST_F(CompanyFoundingTest, AnAppointmentIsNewsAndEmptiesThePlayersOldChair)
{
    const int32_t playerId = fixture.CreatePlayer(0);
    std::strcpy(gpdPlayerDB->GetPlayer(playerId)->name, "Ada");
    Company& old = Found(500000, playerId, "Old Lines");
    Company& next = Found(500000, 0, "New Lines");
    // A player chairs one company at a time, so taking the new chair has to empty the old one as
    // well. The news is built from texts 298 and 297.
    next.AppointChairman(playerId);
    EXPECT_EQ(+old.chairman, 0);
    EXPECT_EQ(+next.chairman, playerId);
    const NewsItem* news = gptMessageHistory->GetNewest();
    ASSERT_NE(news, nullptr);
    EXPECT_STREQ(news->headline, "New chairman");
    EXPECT_STREQ(news->text, "Ada chairs New Lines");
}

TEST_F(CompanyFoundingTest, DissolvingReleasesHoldingsTrainsAndIndustries)
{
    const int32_t playerId = fixture.CreatePlayer(1);
    fixture.Session().SetCurrentPlayer(playerId);
    Company& company = Found(500000, playerId, "Doomed Rail");
    Company& other = Found(500000);
    gpdPlayerDB->GetPlayer(playerId)->SetHolding(company.id, 4000);
    // The doomed company's trains are added before and after the other company's train, so the
    // removal has to carry on past a train it keeps.
    const int32_t first = fixture.AddTrain(company.id);
    const int32_t kept = fixture.AddTrain(other.id);
    fixture.AddTrain(company.id);
    const int32_t industry = fixture.AddBuilding(0, company.id);
    const int32_t station = fixture.AddStation(company.id, 0, 0, 1870);
    // Two buildings of the same owner differ only in class: the ordinary one loses its owner on
    // dissolution, while the station add-on keeps it, as the station does.
    const int32_t addOn = fixture.AddBuilding(fixture.AddBuildingClass(kBuildingCategoryStationAddOn, 0), company.id);

    company.Dissolve();
    EXPECT_EQ(+company.active, 0);
    EXPECT_STREQ(company.name, "Doomed Rail (gone)");
    EXPECT_EQ(gpdPlayerDB->GetPlayer(playerId)->GetHolding(company.id), 0);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(playerId)->chairedCompany, 0);
    EXPECT_EQ(fixture.Session().GetCurrentCompanyId(), 0);
    EXPECT_EQ(gpdTrainDB->Count(), 1);
    EXPECT_EQ(gpdTrainDB->GetTrain(first), nullptr);
    EXPECT_NE(gpdTrainDB->GetTrain(kept), nullptr);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(industry)->ownerCompany, 0);
    EXPECT_EQ(gpdStationDB->GetStation(station)->GetOwner(), +company.id);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(addOn)->ownerCompany, +company.id);
    // Its figures stay readable.
    EXPECT_EQ(company.GetStatistic(kStatCash, kYearCurrent), 500000.0);

    // A second call must do nothing; otherwise the name would get the "(gone)" ending twice.
    company.Dissolve();
    EXPECT_STREQ(company.name, "Doomed Rail (gone)");
}

TEST_F(CompanyFoundingTest, AMergerPaysTheShareholdersAndTakesEverything)
{
    Company& buyer = Found(2000000, 0, "Buyer");
    Company& target = Found(500000, 0, "Target");
    // Both players start with no cash, so their balance after the merger is the payout itself.
    const int32_t longPlayer = fixture.CreatePlayer(0, 0.0);
    const int32_t shortPlayer = fixture.CreatePlayer(0, 0.0);
    gpdPlayerDB->GetPlayer(longPlayer)->SetHolding(target.id, 3000);
    gpdPlayerDB->GetPlayer(shortPlayer)->SetHolding(target.id, -1000);
    // Eighteen bonds nearly fill the buyer's list, so the target's three can't all be moved. Their
    // principals differ to show which ones arrive.
    for (int32_t n = 0; n < 18; ++n)
        buyer.IssueBond(1000, 10, 0, 0.05f);
    target.IssueBond(7000, 10, 0, 0.05f);
    target.IssueBond(8000, 10, 0, 0.05f);
    target.IssueBond(9000, 10, 0, 0.05f);
    target.AddToStatistic(kStatTrackValue, 40000.0f);
    // Access is given to the target and denied to the buyer, so the buyer's right to build
    // afterwards can only come from the merger.
    target.SetTerritoryAccess(5, 1);
    buyer.SetTerritoryAccess(5, 0);
    const int32_t train = fixture.AddTrain(target.id);
    const int32_t building = fixture.AddBuilding(0, target.id);
    TrackPiece& piece = *gpdTrackDB->GetPiece(fixture.AddTrackPiece());
    piece.owner = uint16_t(target.id);
    piece.buildState = kTrackCommitted;
    piece.style = kTrackStyleDouble;
    // Writing the piece's fields doesn't change the counters, so the piece is tallied for the
    // target by hand; the merger then has a count to move.
    target.TallyTrackPiece(piece, 1);
    TrackLine line = {};
    line.owner = target.id;
    const int32_t lineId = gpdTrackLineDB->AddRecord(&line, 0, 0, 0);
    // Read after all the setup, so that bonds and other bookings made above don't disturb the
    // comparison.
    const double buyerCash = buyer.GetCash();
    const double targetCash = target.GetCash();

    buyer.Merge(target.id, 60.0);
    // The offer is 60 a share: 3000 shares bring 180000, and the short position of 1000 shares
    // costs its holder 60000.
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(longPlayer)->cash, 180000.0);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(shortPlayer)->cash, -60000.0);
    EXPECT_EQ(gpdPlayerDB->GetPlayer(longPlayer)->GetHolding(target.id), 0);
    // The buyer pays for all 10000 target shares, 600000 in total, whoever holds them, and
    // receives the target's cash.
    EXPECT_DOUBLE_EQ(buyer.GetCash(), buyerCash - 10000 * 60.0 + targetCash);
    EXPECT_EQ(+buyer.bondCount, kMaxBonds);
    // The buyer's own bonds fill slots 0 to 17, so 7000 goes to slot 18 and 8000 to slot 19. The
    // target's list still counts three.
    EXPECT_EQ(+buyer.bonds[19].principal, 8000);
    EXPECT_EQ(+target.bondCount, 3);
    EXPECT_EQ(buyer.GetStatistic(kStatTrackValue, kYearCurrent), 40000.0);
    EXPECT_EQ(+gpdTrainDB->GetTrain(train)->ownerCompany, +buyer.id);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(building)->ownerCompany, +buyer.id);
    EXPECT_EQ(+piece.owner, +buyer.id);
    EXPECT_EQ(+buyer.trackDouble, 1);
    EXPECT_EQ(+target.trackDouble, 0);
    EXPECT_EQ(+gpdTrackLineDB->GetLine(lineId)->owner, +buyer.id);
    EXPECT_TRUE(buyer.CanBuildInTerritory(5));
    EXPECT_EQ(+target.active, 0);
    // The news shows the target's plain name, without the ending that dissolution adds, so the
    // name has to be taken before any renaming.
    EXPECT_STREQ(gptMessageHistory->GetNewest()->text, "Buyer took Target");
}

TEST_F(CompanyFoundingTest, MergingWithItselfOrADissolvedCompanyDoesNothing)
{
    Company& company = Found(500000);
    Company& gone = Found(500000);
    gone.Dissolve();
    const double cash = company.GetCash();
    // Merging with itself, with a dissolved company and with an unknown id must each return before
    // any cash is moved.
    company.Merge(company.id, 10.0);
    company.Merge(gone.id, 10.0);
    company.Merge(99, 10.0);
    EXPECT_EQ(company.GetCash(), cash);
    EXPECT_EQ(+company.active, 1);
}

// Two places on the map and the number of the expected text, where 0 means that no direction name
// fits.
struct DirectionCase {
    int32_t ax, ay, bx, by;
    int32_t text;
};

// The function returns a text number and needs no session, hence the plain test. In the table y
// grows toward the south. The pull is 4 for a first city 40 away from the middle: 11 + 4 = 15 is
// enough for a name, while 10 - 4 = 6 and a plain 8 are not.
TEST(CompanyDirectionNameTest, TheWayFromTheFirstCityPulledTowardItsSideOfTheMap)
{
    const DirectionCase cases[] = {
        {50, 50, 50, 10, 2912},  // north
        {50, 50, 50, 90, 2911},  // south
        {50, 50, 90, 50, 2909},  // east
        {50, 50, 10, 50, 2910},  // west
        {50, 50, 58, 50, 0},     // east, but too short for a name
        {90, 50, 101, 50, 2909}, // 11 east plus 4 for lying east of the middle
        {10, 50, 20, 50, 0},     // 10 east less 4 for lying west of the middle
        {50, 50, 50, 50, 2912},  // the same place counts as north
    };
    for (const DirectionCase& c : cases)
        EXPECT_EQ(DirectionNameText(c.ax, c.ay, c.bx, c.by, 100, 100), c.text) << c.ax << "," << c.bx;
}

TEST_F(CompanyFoundingTest, ANameBetweenTwoCitiesAndItsHomeStation)
{
    const int32_t big = fixture.AddCity("Big Harbour", 150.0f);
    const int32_t small = fixture.AddCity("Small Creek", 60.0f);
    Company& company = Found(500000);
    const int32_t nearSmall = fixture.AddStation(company.id, small, 1, 1850);
    const int32_t nearBig = fixture.AddStation(company.id, big, 0, 1860);
    // This station is the oldest but has no owner, so it must be passed over both in naming and in
    // the search for a home station.
    fixture.AddStation(0, big, 0, 1840);
    // The smaller city is passed first on purpose: the larger one must still lead the name and
    // supply the home station.
    company.NameAfterCities(small, big);
    EXPECT_EQ(+company.homeStation, nearBig);
    const std::string name = company.name;
    // Both forms are valid results, the two names joined or the larger city with a direction.
    EXPECT_TRUE(name == "Big Harbour & Small Creek" || name == "Big Harbour North") << name;
    EXPECT_EQ(company.GetHomeStation(), gpdStationDB->GetStation(nearBig));
    // Clearing the field forces the search. The lowest score wins, 18498 against 18599, so the
    // older station is found although it isn't in the larger city.
    company.homeStation = 0;
    // The oldest train station, larger ones preferred: 10 * 1850 - 2 against 10 * 1860 - 1.
    EXPECT_EQ(company.GetHomeStation(), gpdStationDB->GetStation(nearSmall));
}

TEST_F(CompanyFoundingTest, LongCityNamesFallBackToADirectionName)
{
    // Joined with " & " the two names need 63 characters, more than the 50 a company name holds,
    // so the joined form is ruled out.
    const std::string a(30, 'a');
    const std::string b(30, 'b');
    const int32_t first = fixture.AddCity(a.c_str(), 120.0f);
    const int32_t second = fixture.AddCity(b.c_str(), 80.0f);
    // Repeated because a name between short city names may take either form; here each round must
    // give the direction name.
    for (int32_t n = 0; n < 8; ++n) {
        Company& company = Found(500000);
        company.NameAfterCities(second, first);
        EXPECT_EQ(std::string(company.name), a + " North");
    }
}

TEST_F(CompanyFoundingTest, TheFixUpAfterLoadingClampsTheFoundingTime)
{
    Company& company = Found(500000);
    const int32_t startYear = fixture.Session().GetStartDate().year;
    // A founding before the session's start is moved up to the start year, and the minute to 1
    // January of that year, so that the two fields agree.
    company.foundingDate.year = 1700;
    company.foundingMinute = 5;
    company.lastPairEvaluation = company.lastPairRebuild = 9;
    company.FixUpAfterLoad();
    EXPECT_EQ(+company.foundingDate.year, startYear);
    EXPECT_EQ(+company.foundingMinute, GetGameMinutes(startYear, 1, 1, 0, 0));
    EXPECT_EQ(+company.lastPairEvaluation, 0);
    EXPECT_EQ(+company.lastPairRebuild, 0);
    // A founding in the future is moved back to the present, again for year and minute together.
    company.foundingDate.year = 1990;
    company.foundingMinute = INT32_MAX;
    company.FixUpAfterLoad();
    EXPECT_EQ(+company.foundingDate.year, 1872);
    EXPECT_EQ(+company.foundingMinute, fixture.Session().GetMinutes());
}

} // namespace
