#pragma once
// The host's settings block of a multiplayer game (message 4): the shared rules taken.

#include "App/GameSettings.h"

class MultiplayerSession;

// Copies the words of the rules every machine shares from the host's block, clamped.
void TakeSharedSettings(GameSettings& own, const GameSettings& host);
void RegisterSettingsMessage(MultiplayerSession& session);
