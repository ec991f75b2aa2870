// Column geometry of the shown view, shared by drawing and hit testing.
#include "magazine/article/column_geometry.h"

#include "magazine/article/article.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr float MIN_WIDTH = 0.0005f; // GUI units: narrower columns hold nothing

// Lines, cut and height of one column whose content starts at `offset`. Past the last visible
// line nothing is drawn when a later line exists (it would be cut by the window's bottom).
void FillColumn(s_COLUMN_VIEW* col, const s_VIEW_INPUT& in, const std::vector<c_TEXT_LINE*>& lines,
                int offset, bool cut)
{
    col->offset = offset;
    FindVisibleLines(lines, offset, in.visibleHeight, in.lineAligned, &col->firstLine, &col->lastLine);
    col->height = in.window[3];
    // The cut needs at least one visible line and a later line after it. At the end of the article
    // the full window height stays.
    if (cut && col->lastLine > col->firstLine && col->lastLine < static_cast<int>(lines.size()))
    {
        // Height down to the last visible line's bottom: bottom 480 at offset 100 gives 380, so
        // the column is 381 font units high, scaled to GUI units.
        const int h = lines[col->lastLine - 1]->bottom - offset;
        if (h < 1)
            ZV_FATAL_NOMSG();
        col->height = static_cast<float>(h + 1) * in.scaleY;
    }
}
} // namespace

int TruncToInt(double v)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it, as for
    // values outside int.
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

bool IsLineInView(const c_TEXT_LINE* line, int offset, int visibleHeight, int lineAligned)
{
    // With offset 100, a line of height 40 and bottom 130 spans -10 to 30. Aligned scrolling
    // leaves it out because it is cut; otherwise it is shown in part.
    const long long bottom = static_cast<long long>(line->bottom) - offset;
    const long long top = bottom - line->height;
    if (lineAligned)
        return top >= 0 && bottom <= visibleHeight;
    return bottom >= 0 && top <= visibleHeight;
}

void FindVisibleLines(const std::vector<c_TEXT_LINE*>& lines, int offset, int visibleHeight, int lineAligned,
                      int* first, int* last)
{
    // Tops and bottoms grow down the article, so the visible lines are one range.
    auto begin = std::partition_point(lines.begin(), lines.end(),
                                      [&](const c_TEXT_LINE* l)
                                      {
                                          const long long bottom = static_cast<long long>(l->bottom) - offset;
                                          // Must agree with the lower test of IsLineInView, or the
                                          // scan below would stop at once on a line that is not in
                                          // view.
                                          return (lineAligned ? bottom - l->height : bottom) < 0;
                                      });
    auto end = begin;
    while (end != lines.end() && IsLineInView(*end, offset, visibleHeight, lineAligned))
        ++end;
    *first = static_cast<int>(begin - lines.begin());
    *last = static_cast<int>(end - lines.begin());
}

s_COLUMN_LAYOUT ComputeColumnLayout(const s_VIEW_INPUT& in, const std::vector<c_TEXT_LINE*>& lines)
{
    const float x = in.window[0], y = in.window[1], w = in.window[2];
    const float slide = std::clamp(in.slide, -1.0f, 1.0f);
    // The slide as a share of the window width, in font units: slide 0.5, width 2 and scale 0.25
    // give 4.
    const int slideShift = TruncToInt(static_cast<double>(slide) * w / in.scaleX);
    s_COLUMN_LAYOUT out;
    s_COLUMN_VIEW& left = out.left;
    left.y = y;
    left.x = x;
    left.shift = slideShift;
    if (!in.twoColumns)
    {
        left.present = true;
        left.width = w;
        FillColumn(&left, in, lines, in.offset, in.lineAligned != 0);
        return out;
    }

    const float colW = w * 0.5f;
    if (colW < MIN_WIDTH)
        ZV_FATAL_NOMSG();
    // Slide 0 gives 1, two equal columns. At 0.5 it is 2: the left column fills the window and the
    // right one starts at its edge, so is absent. At -0.5 it is 0 and the right column stands
    // alone at the left edge.
    const float f = 2.0f * slide + 1.0f;
    left.width = std::min(w, f * colW);
    left.present = left.width > MIN_WIDTH;
    FillColumn(&left, in, lines, in.offset, true);
    // The right column continues below the last line shown on the left, so no line is repeated or
    // lost. With no line on the left it starts one visible height further down.
    const int rightOffset =
        left.lastLine > left.firstLine ? lines[left.lastLine - 1]->bottom : in.offset + in.visibleHeight;

    s_COLUMN_VIEW& right = out.right;
    float rightX = f * colW, width = colW;
    // The column has slid past the left edge. Its hidden part becomes a negative shift and the
    // rest its width: at slide -0.75 with columns of 0.5, rightX is -0.25 and 0.25 remains.
    if (rightX < 0.0f)
    {
        right.shift = TruncToInt(static_cast<double>(rightX) / in.scaleX);
        width = std::max(rightX + colW, MIN_WIDTH);
        rightX = 0.0f;
    }
    right.x = x + rightX;
    right.y = y;
    right.width = std::min(x + rightX + width, x + w) - (x + rightX);
    right.present = rightX < w && right.width > MIN_WIDTH;
    FillColumn(&right, in, lines, rightOffset, true);
    return out;
}
