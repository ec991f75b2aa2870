// Article scrolling: the page table (built lazily for the visible height), the scroll operations
// under the article's SCROLLS permissions, the current and previous views, navigation records.
// Offsets are font units from the article's top and stay within 0 .. the last page start.
#include "magazine/article/article.h"

#include "magazine/article/navigation_record.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int LINE_STEP = 10; // font units per line scroll without line alignment
constexpr int FRACTION_SLACK = 10;

enum e_EFFECT_KIND
{
    EFFECT_NONE = 0,
    EFFECT_PAGE_UP = 1,
    EFFECT_PAGE_DOWN = 2
};
} // namespace

bool c_ARTICLE::ScrollingAllowed() const
{
    return byLine || byPage || (twoColumns && byTwoPages);
}

// Lines taller than a page would repeat a start; the table holds each start once.
void c_ARTICLE::BuildPageTable()
{
    if (pageTableHeight == visibleHeight)
        return;
    pageStarts.clear();
    pageTableHeight = visibleHeight;
    if (totalHeight <= visibleHeight || visibleHeight < 1)
        return;
    auto enter = [&](int start)
    {
        if (pageStarts.empty() || start > pageStarts.back())
            pageStarts.push_back(start);
    };
    int start = 0;
    if (lineAligned || twoColumns)
        for (const c_TEXT_LINE* line : lines)
            if (line->bottom - start > visibleHeight)
            {
                enter(start);
                start = std::max(0, line->bottom - line->height);
            }
    for (long long s = start; s < totalHeight; s += visibleHeight)
        enter(static_cast<int>(s));
}

int c_ARTICLE::GetLastPageStart()
{
    BuildPageTable();
    if (totalHeight <= visibleHeight || pageStarts.empty())
        return 0;
    if (!twoColumns)
        return pageStarts.back();
    return pageStarts.size() < 2 ? 0 : pageStarts[pageStarts.size() - 2];
}

// First index in [0, last] whose start is at or after `offset`; -1 when none.
int c_ARTICLE::PageIndexAtOrAfter(int offset, int last) const
{
    for (int i = 0; i <= last; ++i)
        if (pageStarts[static_cast<size_t>(i)] >= offset)
            return i;
    return -1;
}

// The last line's top stepped down by its height until it reaches `target`.
int c_ARTICLE::LastLineTopBelow(int target) const
{
    const c_TEXT_LINE* last = lines.back();
    long long top = last->bottom - last->height;
    while (top < target)
        top += last->height;
    return static_cast<int>(std::min<long long>(top, 0x7FFFFFFF));
}

int c_ARTICLE::AlignScrollOffset(int target)
{
    BuildPageTable();
    if (totalHeight <= visibleHeight || target < 1 || !ScrollingAllowed())
        return 0;
    const int last = GetLastPageStart();
    if (target > last)
        return last;
    const int count = static_cast<int>(pageStarts.size());
    if (!twoColumns)
    {
        if (!byLine && !byPage)
            return 0;
        if (!lineAligned)
            return target;
        if (!byLine)
        {
            const int i = PageIndexAtOrAfter(target, count - 1);
            return i >= 0 ? pageStarts[static_cast<size_t>(i)] : last;
        }
        for (const c_TEXT_LINE* line : lines)
            if (line->bottom > target)
                return std::clamp(line->bottom - line->height, 0, last);
        return std::min(LastLineTopBelow(target), last);
    }
    if ((!byPage && !byTwoPages) || count < 2)
        return 0;
    const int i = PageIndexAtOrAfter(target, count - 2);
    return pageStarts[static_cast<size_t>(i >= 0 ? i : count - 2)];
}

float c_ARTICLE::GetScrollFraction()
{
    UpdateVisibleHeight();
    if (lines.empty())
        return 0.0f;
    BuildPageTable();
    if (pageStarts.empty() || (twoColumns && pageStarts.size() < 2))
        return 1.0f;
    const int last = twoColumns ? pageStarts[pageStarts.size() - 2] : pageStarts.back();
    if (last == 0)
        return 0.0f;
    return std::clamp(static_cast<float>(shownOffset) / static_cast<float>(last), 0.0f, 1.0f);
}

int c_ARTICLE::ApplyOffset(int offset, bool keepSteps)
{
    if (offset == scrollOffset)
    {
        effectSteps = 0;
        return 0;
    }
    previousOffset = scrollOffset;
    previousLink = selectedLink;
    scrollOffset = offset;
    if (!viewFrozen)
        shownOffset = offset;
    if (!keepSteps)
        effectSteps = -1;
    return 1;
}

// An article that does not scroll keeps its place under the scroll bar too (a restored offset).
int c_ARTICLE::ScrollToFraction(float f)
{
    UpdateVisibleHeight();
    if (lines.empty())
        return 0;
    effectKind = EFFECT_NONE;
    BuildPageTable();
    if (!ScrollingAllowed() || pageStarts.empty() || (twoColumns && pageStarts.size() < 2))
    {
        effectSteps = 0;
        return 0;
    }
    const int last = twoColumns ? pageStarts[pageStarts.size() - 2] : pageStarts.back();
    const int target =
        static_cast<int>(static_cast<double>(last + FRACTION_SLACK) * std::clamp(f, 0.0f, 1.0f));
    return ApplyOffset(AlignScrollOffset(target), false);
}

// A line up or down: to the neighbouring line's top when aligned, else by a fixed step. Without
// line scrolls, and in two columns, a page.
int c_ARTICLE::ScrollLines(int down)
{
    UpdateVisibleHeight();
    if (lines.empty())
        return 0;
    effectKind = EFFECT_NONE;
    effectSteps = 0;
    if (!byLine || twoColumns)
        return ScrollPages(down);
    BuildPageTable();
    long long offset;
    if (lineAligned)
    {
        auto top = [](const c_TEXT_LINE* l) { return l->bottom - l->height; };
        // The line the view's top cuts or starts with.
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&](const c_TEXT_LINE* l) { return l->bottom > scrollOffset; });
        const c_TEXT_LINE* at = it != lines.end() ? *it : lines.back();
        if (it != lines.end() && it + 1 != lines.end())
            offset = down ? std::max(0, top(*(it + 1))) : (it == lines.begin() ? 0 : top(*(it - 1)));
        else
            offset = static_cast<long long>(scrollOffset) + (down ? at->height : -at->height);
    }
    else
        offset = static_cast<long long>(scrollOffset) + (down ? LINE_STEP : -LINE_STEP);
    offset = std::max<long long>(0, offset);
    if (down)
        offset = std::min<long long>(offset, GetLastPageStart());
    return ApplyOffset(static_cast<int>(offset), false);
}

int c_ARTICLE::ScrollLineUp()
{
    return ScrollLines(0);
}

int c_ARTICLE::ScrollLineDown()
{
    return ScrollLines(1);
}

// Page up or down through the page table; effectSteps is the number of pages moved.
int c_ARTICLE::ScrollPages(int down)
{
    UpdateVisibleHeight();
    if (lines.empty())
        return 0;
    effectKind = down ? EFFECT_PAGE_DOWN : EFFECT_PAGE_UP;
    effectSteps = 0;
    BuildPageTable();
    const int count = static_cast<int>(pageStarts.size());
    int index;
    if (twoColumns)
    {
        // The last start only begins the right column of the page before it.
        if ((!byPage && !byTwoPages) || count == 0)
            return 0;
        index = 0;
        if (count > 1)
        {
            int i = PageIndexAtOrAfter(scrollOffset, count - 2);
            if (i < 0)
                i = count - 2;
            const int step = byTwoPages ? 2 : 1;
            index = down ? std::min(count - 2, i + step) : std::max(0, i - step);
            effectSteps = std::abs(index - i);
        }
    }
    else
    {
        if (!byPage || count == 0)
            return 0;
        const int i = PageIndexAtOrAfter(scrollOffset, count - 1);
        if (down)
        {
            const int from = i < 0 ? count - 1 : i;
            index =
                std::min(count - 1, pageStarts[static_cast<size_t>(from)] == scrollOffset ? from + 1 : from);
            effectSteps = index - from;
        }
        else if (i >= 0)
        {
            index = std::max(0, i - 1);
            effectSteps = i - index;
        }
        else
            index = count - 1;
    }
    return ApplyOffset(pageStarts[static_cast<size_t>(index)], true);
}

int c_ARTICLE::ScrollPageUp()
{
    return ScrollPages(0);
}

int c_ARTICLE::ScrollPageDown()
{
    return ScrollPages(1);
}

// To the top or to the last page start, when the article scrolls at all.
int c_ARTICLE::ScrollToEnd(int end)
{
    UpdateVisibleHeight();
    if (lines.empty())
        return 0;
    effectKind = EFFECT_NONE;
    if (!ScrollingAllowed())
    {
        effectSteps = 0;
        return 0;
    }
    return ApplyOffset(end ? GetLastPageStart() : 0, false);
}

int c_ARTICLE::ScrollHome()
{
    return ScrollToEnd(0);
}

int c_ARTICLE::ScrollEnd()
{
    return ScrollToEnd(1);
}

void c_ARTICLE::SetLineAlignedScrolling(int on)
{
    if (lineAligned != on)
        pageTableHeight = -1;
    lineAligned = on;
}

int c_ARTICLE::ShowPreviousView()
{
    shownOffset = previousOffset;
    shownLink = previousLink;
    viewFrozen = 1;
    return shownOffset;
}

int c_ARTICLE::ShowCurrentView()
{
    shownOffset = scrollOffset;
    shownLink = selectedLink;
    viewFrozen = 0;
    return shownOffset;
}

void c_ARTICLE::FillNavigationRecord(c_NAVIGATION_RECORD* record) const
{
    if (!record)
        return;
    record->offset = scrollOffset;
    record->twoColumns = twoColumns;
    zvCopyName(record->name, name, sizeof record->name);
}

// The stored offset is clamped to the last page start once the first view knows its height.
void c_ARTICLE::RestoreNavigationRecord(const c_NAVIGATION_RECORD* record)
{
    if (!record || record->twoColumns != twoColumns)
        return;
    scrollOffset = shownOffset = previousOffset = record->offset;
    restorePending = 1;
}
