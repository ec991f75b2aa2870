// The column geometry that drawing and hit-testing share: which lines of the shown view each
// column holds, where each column stands in GUI units, how far its content slides (font units)
// and where the line-aligned cut ends it. A pure function of the view and the owner's window.
#pragma once

#include <vector>

class c_TEXT_LINE;

struct s_COLUMN_VIEW
{
    bool present = false; // false: the column draws and holds nothing
    float x = 0.0f;       // left edge, GUI units
    float y = 0.0f;       // top edge, GUI units
    float width = 0.0f;   // visible width, GUI units
    float height = 0.0f;  // visible height after the cut, GUI units
    int offset = 0;       // scroll offset of the column's content, font units
    int shift = 0;        // horizontal slide of the column's content, font units
    int firstLine = 0;    // visible lines [firstLine, lastLine) of the article's line array
    int lastLine = 0;
};

struct s_COLUMN_LAYOUT
{
    s_COLUMN_VIEW left;  // the only column in one-column mode
    s_COLUMN_VIEW right; // never present in one-column mode
};

struct s_VIEW_INPUT
{
    float window[4];      // owner's GuiWindow: x, y, w, h
    float scaleX, scaleY; // owner's font scale
    float slide;          // page slide, -1..1
    int twoColumns;
    int lineAligned;
    int offset;        // shown scroll offset, font units
    int visibleHeight; // window height in font units
};

// v truncated towards 0 and held within int (NaN gives 0): sizes divided by a scale.
int TruncToInt(double v);
// Visible when the line lies wholly (lineAligned) or partly inside [0, visibleHeight] of the view.
bool IsLineInView(const c_TEXT_LINE* line, int offset, int visibleHeight, int lineAligned);
// The contiguous range of visible lines at `offset` ([first, last), first == last when none).
void FindVisibleLines(const std::vector<c_TEXT_LINE*>& lines, int offset, int visibleHeight, int lineAligned,
                      int* first, int* last);
// A non-positive width or a cut that leaves no height is fatal (a view the layout cannot produce).
s_COLUMN_LAYOUT ComputeColumnLayout(const s_VIEW_INPUT& in, const std::vector<c_TEXT_LINE*>& lines);
