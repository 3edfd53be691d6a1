// Stand-in: the detail window comes with its own pages. Opening it only remembers the page (the
// one a later opening on page -1 shows) and its argument; no window opens.
#include "Editor/EditorDetail.h"

namespace {

constexpr int32_t kPageCount = 20;

int32_t giLastPage = 0;
int32_t giLastArgument = 0;

} // namespace

void OpenEditorDetail(int32_t page, int32_t argument)
{
    if (page < 0 || page >= kPageCount)
        page = giLastPage;
    giLastPage = page;
    giLastArgument = argument;
}

int32_t GetEditorDetailPage()
{
    return giLastPage;
}

int32_t GetEditorDetailArgument()
{
    return giLastArgument;
}
