/*
 * Searches the items in order and selects just the first that holds the value.
 */
#include "ListChoice.h"

#include "Engine/UI/ListBox.h"

bool ChooseListValue(ListBox& list, int32_t value)
{
    for (int32_t n = 0; n < list.GetItemCount(); ++n)
        if (list.GetItemData(n) == value) {
            list.Select(n, 1, 0);
            return true;
        }
    return false;
}
