// The city's bonus offer: hidden by its setting (the notice is used up without a box), else a box
// of kind 10 whose map marks the city.
#include "Economy/CityDB.h"
#include "Interface/CityOfferPopup.h"
#include "Support/SessionFixture.h"
#include "World/GameOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(CityOfferPopupTest, TheSettingDecidesWhetherTheOfferIsShown)
{
    SessionFixture game(LanguageEntries{{264, "%1 offers %2."}});
    const int32_t city = game.AddCity("Alder", 3.0f);
    gpdCityDB->GetCity(city)->pendingBonus = 200000;
    for (const int32_t shown : {0, 1}) {
        SCOPED_TRACE(shown);
        game.Dialog().Reset();
        game.SetOption(GameOption::kCityOfferPopups, shown);
        ShowCityOfferPopup(city);
        EXPECT_EQ(game.Dialog().shownCount, shown);
        if (shown) {
            EXPECT_EQ(game.Dialog().lastKind, 10);
        }
        EXPECT_EQ(GetOfferedCity(), 0) << "the city is forgotten when the box closes";
    }
}

TEST(CityOfferPopupTest, ACityThatIsGoneShowsNoOffer)
{
    SessionFixture game;
    game.SetOption(GameOption::kCityOfferPopups, 1);
    const int32_t city = game.AddCity("Birch", 2.0f);
    gpdCityDB->RemoveRecord(city);
    ShowCityOfferPopup(city);
    ShowCityOfferPopup(0);
    EXPECT_EQ(game.Dialog().shownCount, 0);
}

} // namespace
