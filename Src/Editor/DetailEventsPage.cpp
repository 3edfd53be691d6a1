// Stand-in: the scenario events page comes with its editors of conditions and effects. Until then
// the page shows its layout group only and keeps no event.
#include "Editor/EditorDetail.h"
#include "Editor/EditorDetailPages.h"

void BuildEventsPage(EditorDetailWindow&) {}

int32_t HandleEventsPage(EditorDetailWindow&, UIEvent&)
{
    return kEventPassOn;
}

void StoreEditedEvent(EditorDetailWindow&) {}
