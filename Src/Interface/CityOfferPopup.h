#pragma once
// The city's bonus offer: a message box with a small map around the city, its marker on the city,
// and the offer's text; OK points the camera at the city.

#include <cstdint>

// Shows the offer of the city (nothing while the game settings hide these offers, or for a city
// that no longer exists); the camera goes to the city on OK when the city still exists then.
void ShowCityOfferPopup(int32_t cityId);
// The city the open offer shows, 0 none.
int32_t GetOfferedCity();
