// The tree form of a list box: items under expandable parents, the visible positions that skip
// the items of collapsed parents, expanding and collapsing, and the indented rows with their
// expand boxes.
#include "Engine/UI/ListBox.h"

#include "Engine/Render/Draw2D.h"

namespace {

constexpr uint32_t kExpandBoxColour = 0xFFCCCCCCu;
// One level of indent, shared by the click test in ToggleExpandAt and the drawing in
// IndentTreeRow, so the two stay lined up.
constexpr float kIndentPerLevel = 0.02f;

} // namespace

// Climbs the parents and answers true at the first collapsed one; the item's own expanded flag
// plays no part. A parent that cannot be found ends the climb as visible.
bool ListBox::IsHidden(int32_t index) const
{
    // Bounded by the item count, so a damaged chain of parents cannot loop.
    const ListItem* item = GetItem(index);
    for (size_t steps = 0; item && item->hasParent && steps < mItems.size(); ++steps) {
        const ListItem* parent = GetItem(item->parent);
        if (!parent)
            return false;
        if (!parent->expanded)
            return true;
        item = parent;
    }
    return false;
}

int32_t ListBox::Depth(int32_t index) const
{
    int32_t depth = 0;
    const ListItem* item = GetItem(index);
    for (size_t steps = 0; item && item->hasParent && steps < mItems.size(); ++steps) {
        item = GetItem(item->parent);
        if (item)
            ++depth;
    }
    return depth;
}

// Inverse of VisibleOf. With a collapsed item 0, its child 1 and a top-level item 2, position 1
// gives index 2, and position 2 gives -1.
int32_t ListBox::ItemAtVisible(int32_t position) const
{
    if (position < 0)
        return -1;
    int32_t seen = 0;
    for (int32_t i = 0; i < int32_t(mItems.size()); ++i) {
        if (IsHidden(i))
            continue;
        if (seen == position)
            return i;
        ++seen;
    }
    return -1;
}

int32_t ListBox::VisibleOf(int32_t index) const
{
    if (!GetItem(index) || IsHidden(index))
        return -1;
    int32_t seen = 0;
    for (int32_t i = 0; i < index; ++i) {
        if (!IsHidden(i))
            ++seen;
    }
    return seen;
}

void ListBox::Recount()
{
    mVisibleCount = 0;
    for (int32_t i = 0; i < int32_t(mItems.size()); ++i) {
        if (!IsHidden(i))
            ++mVisibleCount;
    }
    // Ten visible items in six rows give a highest top of 4 and six rows shown; four visible items
    // give 0 and 4.
    mMaxTop = std::max(0, mVisibleCount - fields.rows);
    mRowsShown = mMaxTop < 1 ? mVisibleCount : fields.rows;
    // Collapsing can shorten the list below the current scroll position, so the top is pulled
    // back.
    if (mTop > mMaxTop)
        mTop = mMaxTop;
}

void ListBox::SetExpanded(int32_t index, int32_t expanded)
{
    if (index < 0 || index >= int32_t(mItems.size()))
        return;
    ListItem& item = mItems[size_t(index)];
    // Reduced to 0 or 1, so the comparison with the stored flag also works for other nonzero
    // values.
    expanded = expanded ? 1 : 0;
    if (!item.hasChildren || item.expanded == expanded)
        return;
    item.expanded = expanded;
    Recount();
    if (mSelected >= 0 && IsHidden(mSelected)) {
        int32_t ancestor = mSelected;
        // A selection inside the collapsed branch moves to its nearest visible ancestor. A hidden
        // item has a parent that GetItem found, so the index read here exists.
        for (size_t steps = 0; IsHidden(ancestor) && steps < mItems.size(); ++steps)
            ancestor = mItems[size_t(ancestor)].parent;
        Select(ancestor, 1, 0);
    }
    LayoutRows();
    UpdateScrollBar();
}

bool ListBox::ToggleExpandAt(int32_t item, float relX)
{
    // Everything left of the item's text counts, not just the drawn box: at depth 1 the limit is
    // 0.04 past rowAreaX. The item index is not checked here, so it must be valid.
    if (mItems[size_t(item)].hasChildren && relX < float(Depth(item) + 1) * kIndentPerLevel + fields.rowAreaX) {
        SetExpanded(item, !mItems[size_t(item)].expanded);
        return true;
    }
    return false;
}

// Changes the caller's x and width so the text starts after the indent. Items without children are
// indented too, which keeps siblings aligned.
void ListBox::IndentTreeRow(int32_t index, float& x, float y, float& width) const
{
    const ListItem& item = mItems[size_t(index)];
    const float indent = float(Depth(index) + 1) * kIndentPerLevel;
    if (item.hasChildren) {
        const float box = 0.01375f, boxHeight = 0.018333f;
        const float bx = x + indent - kIndentPerLevel + 0.003f, by = y + (fields.rowHeight - boxHeight) / 2.0f;
        DrawFrame(kExpandBoxColour, 0, bx, by, box, boxHeight, 1.0f, 0);
        DrawRect(kExpandBoxColour, 0, bx + (box - 0.006875f) / 2.0f, by + boxHeight / 2.0f - 0.000625f,
                 0.006875f, 0.00125f, 0);
        // The upright stroke turns the minus into a plus while the item is collapsed.
        if (!item.expanded)
            DrawRect(kExpandBoxColour, 0, bx + box / 2.0f - 0.000625f, by + (boxHeight - 0.009166f) / 2.0f,
                     0.00125f, 0.009166f, 0);
    }
    x += indent;
    width -= indent;
}
