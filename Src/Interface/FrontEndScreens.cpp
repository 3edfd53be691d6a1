// Stand-in: the front-end screens come with the player interface; the closing screen closes at once.
#include "Interface/FrontEndScreens.h"

int32_t giSetupPendingPage = -1;

void RunDemoExitScreen() {}
