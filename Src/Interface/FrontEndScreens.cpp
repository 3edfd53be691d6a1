// The values the front-end screens share. The intro is pending from the start, so that the intro
// screen has its movie to play.
#include "Interface/FrontEndScreens.h"

int32_t giSetupPendingPage = -1;
int32_t giPendingMovie = kIntroMovie;
int32_t giCampaignLastLeft = 0;
