#pragma once
// What every machine of a multiplayer game must agree on at a tick, as one line of text: the game
// minutes, each sync category's checksum (a '-' before a category without data), the CRC-32s of
// the saved companies, players and map, the track pieces' and buildings' counts and the CRC-32s
// of their saved collections, every player's holding in every company, and the human
// players' positions as a bit mask. Lines of two machines at one tick are compared as they stand.

#include <cstdint>
#include <string>

class MultiplayerSession;

// Without `withMapSave` the map's saved bytes are left out (written "map -"): whole programs paint
// the ground's trees into them for themselves.
std::string GameStateLine(const MultiplayerSession& session, bool withMapSave = true);
// The " holdings ..." part of a line, empty when it has none.
std::string HoldingsOfLine(const std::string& line);
// The count after a word of a line ("track", "buildings"), -1 when it has none.
int32_t CountOfLine(const std::string& line, const char* word);
// The human players' positions of a line as a bit mask, -1 when it has none.
int32_t HumansOfLine(const std::string& line);
