#pragma once
// A list's item chosen by its value as a click on it would choose it (the list's selection
// callback runs).

#include <cstdint>

class ListBox;

// False when the list holds no item of the value.
bool ChooseListValue(ListBox& list, int32_t value);
