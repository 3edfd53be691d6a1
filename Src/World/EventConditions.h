#pragma once
// The values of the condition variables, the evaluation of an event's condition list and the
// composition of event texts in which variables are named.

#include <cstdint>

struct Company;
struct EventCondition;
struct Player;
struct Territory;

// Where the random variables (43 and 44) draw from: the synchronised generator for everything
// that changes the game, the free one for what only one machine shows.
enum class EventRandom { Synchronised, Free };

// The value of a variable for the objects (each may be null): 0 for a missing object the variable
// needs and for an index without a value. Rows shown as text (the names, 124..126) give 1 when
// their object is given, and the name through `text` (null without the object).
int32_t EvaluateEventVariable(int32_t variable, Territory* territory, Company* company, Player* player,
                              int32_t operand, int32_t value, int32_t parameter1, int32_t parameter2,
                              EventRandom random, const char** text = nullptr);

// Whether the list holds for the combination of objects (each may be null).
bool EvaluateConditionList(const EventCondition* first, Territory* territory, Company* company, Player* player,
                           EventRandom random);

// Writes the source into `output` (capacity bytes) with each variable token replaced by its value
// for the objects; the length written.
int32_t ComposeEventText(const char* source, char* output, int32_t capacity, Territory* territory,
                         Company* company, Player* player);

// The row whose name equals the name (ignoring case; the first of several, or the last with
// `last`), -1 when none. Rows without a name never match.
int32_t FindEventVariableByName(const char* name, int32_t length, bool last);
// The format 0..5 whose name (texts 2832..2837) equals the name, ignoring case; the last of equal
// ones; 0 when none matches.
int32_t FindEventTextFormat(const char* name, int32_t length);
