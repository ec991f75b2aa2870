// Article links: the links visible in the shown view (runs and pictures that overlap a column's
// drawn rectangle), the first, last and pointed-at one, and the selection that steps through them.
// Hit tests run in GUI units without the GUI matrix: the pointer is off while effects transform.
#include "magazine/article/article.h"

#include "magazine/article/article_owner.h"
#include "magazine/article/image.h"

namespace
{
enum e_FIND_MODE
{
    FIND_FIRST = 0,
    FIND_LAST = 1,
    FIND_GIVEN = 4,
    FIND_AT_POINT = 5
};

// A screen rectangle in GUI units. Holds leaves out the right and bottom edges, so a point on the
// border of two neighbours belongs to one. Overlaps still accepts a rectangle that just touches
// the left or top edge, the same vertical rule by which DrawPictures skips pictures.
struct s_RECT
{
    float left, top, right, bottom;
    bool Overlaps(const s_RECT& c) const
    {
        return right >= c.left && left < c.right && bottom >= c.top && top < c.bottom;
    }
    bool Holds(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
};

s_RECT ColumnRect(const s_COLUMN_VIEW& c)
{
    return {c.x, c.y, c.x + c.width, c.y + c.height};
}
} // namespace

bool c_ARTICLE::ViewReady()
{
    // Not a plain test: it refreshes the height and the slide that Columns reads, and may clamp
    // restored offsets. With linkHighlight off it fails, so no link can be found or selected.
    UpdateVisibleHeight();
    UpdateSlideOffset();
    return !lines.empty() && linkHighlight;
}

c_LINK* c_ARTICLE::LinkById(int id) const
{
    for (c_LINK* l : links)
        if (l->id == id)
            return l;
    return nullptr;
}

// One column's answer for `mode`; *top and *left receive the winning element's corner.
c_LINK* c_ARTICLE::FindLinkInColumn(int mode, const s_COLUMN_VIEW& column, c_LINK* link, float px, float py,
                                    float* top, float* left)
{
    if (!column.present)
        return nullptr;
    const float sx = owner->FontScaleX, sy = owner->FontScaleY;
    const s_RECT view = ColumnRect(column);
    // A link can stick out of the column where it is clipped; a pointer outside the column must
    // not hit that part.
    if (mode == FIND_AT_POINT && !view.Holds(px, py))
        return nullptr;
    c_LINK* found = nullptr;
    for (int i = column.firstLine; i < column.lastLine; ++i)
    {
        if (!lines[i]->hasLink)
            continue;
        for (const c_TEXT_WORD* run : lines[i]->words)
        {
            if (!run->link || !run->text) // a run without text is not drawn: nothing to point at
                continue;
            s_RECT r;
            r.left = static_cast<float>(run->x + column.shift) * sx + column.x;
            r.right = r.left + static_cast<float>(run->width) * sx;
            // Runs are placed by their bottom, so the top is found by going up the run's height,
            // not the line's. In a line of mixed sizes a small run is hit only on its own area.
            r.top = static_cast<float>(run->bottom - column.offset - run->height) * sy + column.y;
            r.bottom = static_cast<float>(run->bottom - column.offset) * sy + column.y;
            if (!r.Overlaps(view))
                continue;
            if ((mode == FIND_GIVEN && run->link == link) || (mode == FIND_AT_POINT && r.Holds(px, py)))
                return run->link;
            // Lines and runs are visited in reading order: the first hit stands for FIND_FIRST,
            // while for FIND_LAST each later hit replaces the one before.
            if ((mode == FIND_FIRST && !found) || mode == FIND_LAST)
            {
                found = run->link;
                *top = r.top;
                *left = r.left;
            }
        }
    }
    // Pictures are kept apart from the lines, so their order says nothing about their place among
    // the text. They compete by corner, the higher one first and the more left one at equal
    // height; the reverse for the last link. An exact tie keeps the earlier find.
    for (const c_ARTICLE_PICTURE* p : pictures)
    {
        if (!p->link)
            continue;
        s_RECT r;
        r.left = static_cast<float>(p->x + column.shift) * sx + column.x;
        r.right = r.left + static_cast<float>(p->image->GetSizeX()) * sx;
        r.top = static_cast<float>(p->y - column.offset) * sy + column.y;
        r.bottom = r.top + static_cast<float>(p->image->GetSizeY()) * sy;
        if (!r.Overlaps(view))
            continue;
        if ((mode == FIND_GIVEN && p->link == link) || (mode == FIND_AT_POINT && r.Holds(px, py)))
            return p->link;
        const bool wins = mode == FIND_FIRST ? (!found || r.top < *top || (r.top == *top && r.left < *left))
                                             : mode == FIND_LAST && (!found || r.top > *top ||
                                                                     (r.top == *top && r.left > *left));
        if (wins)
        {
            found = p->link;
            *top = r.top;
            *left = r.left;
        }
    }
    return (mode == FIND_FIRST || mode == FIND_LAST) ? found : nullptr;
}

c_LINK* c_ARTICLE::FindVisibleLink(int mode, c_LINK* link, float x, float y)
{
    if (mode != FIND_FIRST && mode != FIND_LAST && mode != FIND_GIVEN && mode != FIND_AT_POINT)
        ZV_FATAL("c_ARTICLE::FindVisibleLink - unknown mode [%i] !", mode);
    // Callers pass selectedLink unchecked, so a null link is answered here with no match.
    if (!ViewReady() || (mode == FIND_GIVEN && !link))
        return nullptr;
    const s_COLUMN_LAYOUT columns = Columns();
    float top = 0.0f, left = 0.0f;
    c_LINK* inLeft = FindLinkInColumn(mode, columns.left, link, x, y, &top, &left);
    // The left column is read first, so its hit settles every mode but FIND_LAST, where a link in
    // the right column comes later and wins.
    if (!twoColumns || (inLeft && mode != FIND_LAST))
        return inLeft;
    c_LINK* inRight = FindLinkInColumn(mode, columns.right, link, x, y, &top, &left);
    return inRight ? inRight : inLeft;
}

c_LINK* c_ARTICLE::SelectFirstLink()
{
    if (!ViewReady())
        return nullptr;
    // The selection changes at once, but the drawn highlight and the title follow shownLink, which
    // stays put while the view is frozen.
    selectedLink = FindVisibleLink(FIND_FIRST, nullptr, 0.0f, 0.0f);
    if (!viewFrozen)
        shownLink = selectedLink;
    return selectedLink;
}

c_LINK* c_ARTICLE::SelectLastLink()
{
    if (!ViewReady())
        return nullptr;
    selectedLink = FindVisibleLink(FIND_LAST, nullptr, 0.0f, 0.0f);
    if (!viewFrozen)
        shownLink = selectedLink;
    return selectedLink;
}

c_LINK* c_ARTICLE::SelectNextLink()
{
    if (!ViewReady())
        return nullptr;
    if (!selectedLink)
        return SelectFirstLink();
    // Steps by id, so the order of selection is that of the ids, not of positions on screen.
    c_LINK* next = LinkById(selectedLink->id + 1);
    if (next && FindVisibleLink(FIND_GIVEN, next, 0.0f, 0.0f))
    {
        selectedLink = next;
        if (!viewFrozen)
            shownLink = next;
        return next;
    }
    // Reached when the next id does not exist or is out of view. The selection then goes to the
    // last visible link, which also brings it back after the view has moved away from it.
    return SelectLastLink();
}

c_LINK* c_ARTICLE::SelectPreviousLink()
{
    if (!ViewReady())
        return nullptr;
    if (!selectedLink)
        return SelectFirstLink();
    c_LINK* previous = LinkById(selectedLink->id - 1);
    if (previous && FindVisibleLink(FIND_GIVEN, previous, 0.0f, 0.0f))
    {
        selectedLink = previous;
        if (!viewFrozen)
            shownLink = previous;
        return previous;
    }
    // The mirror case: without a visible predecessor the first visible link is taken.
    return SelectFirstLink();
}

int c_ARTICLE::SelectLinkUnderMouse()
{
    if (!ViewReady())
        return 0;
    // A pointer outside the links, or switched off, clears the selection and gives 0. When the
    // view is not ready the method has already returned and the selection is untouched.
    selectedLink = FindVisibleLink(FIND_AT_POINT, nullptr, owner->GetMouseX(), owner->GetMouseY());
    if (!viewFrozen)
        shownLink = selectedLink;
    return selectedLink != nullptr;
}

int c_ARTICLE::IsSelectedLinkVisible()
{
    return FindVisibleLink(FIND_GIVEN, selectedLink, 0.0f, 0.0f) != nullptr;
}

const char* c_ARTICLE::GetSelectedLinkAction()
{
    // The action is given only while the link is in view, so a selection that has scrolled away
    // cannot be followed.
    c_LINK* visible = FindVisibleLink(FIND_GIVEN, selectedLink, 0.0f, 0.0f);
    return visible ? visible->action : nullptr;
}

void c_ARTICLE::MarkSelectedLinkVisited()
{
    if (selectedLink)
        selectedLink->visited = 1;
}

void c_ARTICLE::MarkLinkVisited(int id)
{
    // Runs through the whole list, so links that share an id are all marked; an id from the
    // history that matches no link changes nothing.
    for (c_LINK* l : links)
        if (l->id == id)
            l->visited = 1;
}
