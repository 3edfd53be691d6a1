#pragma once
// The ledger's editing of a player's name and portrait and of a company's name and logo.

#include <cstdint>

// A typed name replaces the current one only when it is not empty, differs ignoring case and is at
// most `maxLength` characters.
bool IsAcceptedNewName(const char* typed, const char* current, int32_t maxLength);
// The next picture from `current` in the direction (+1 or -1) within first..last, wrapping round,
// that `used` does not claim; `current` itself when it comes back to it.
int32_t NextFreePicture(int32_t current, int32_t direction, int32_t first, int32_t last, bool (*used)(int32_t));

void EditLedgerPlayer(int32_t playerId);
void EditLedgerCompany(int32_t companyId);
