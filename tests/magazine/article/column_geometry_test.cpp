// The column geometry shared by drawing and hit testing, as a pure function of the view.
#include "magazine/article/article.h"
#include "magazine/article/column_geometry.h"
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A power of two, so products such as 640 * U are exact in a float and the expected values carry
// no rounding of their own.
constexpr float U = 1.0f / 1024.0f;

// n lines of 12 units, one under the other.
struct s_LINES
{
    // Owns the lines; the raw pointers in `lines` stay good while this vector grows, because only
    // the unique_ptrs move, but they must not outlive the struct.
    std::vector<std::unique_ptr<c_TEXT_LINE>> owned;
    std::vector<c_TEXT_LINE*> lines;
    explicit s_LINES(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            owned.push_back(std::make_unique<c_TEXT_LINE>());
            owned.back()->bottom = 12 * (i + 1);
            owned.back()->height = 12;
            lines.push_back(owned.back().get());
        }
    }
};

// A window of 640 by 300 units at the origin. 300 units hold exactly 25 lines of 12, which is
// where the line indices expected below come from.
s_VIEW_INPUT View(float slide, int twoColumns, int offset = 0)
{
    return s_VIEW_INPUT{{0.0f, 0.0f, 640 * U, 300 * U}, U, U, slide, twoColumns, 1, offset, 300};
}
} // namespace

TEST(ColumnGeometry, TwoColumnsUnderEverySlide)
{
    // 60 lines reach down to 720, past the 600 units both columns show, so neither column ends at
    // the article's last line.
    const s_LINES l(60);
    const struct
    {
        float slide;
        bool left;
        // Half the window plus the slide: at -0.25 that is 320 - 160 = 160 units. It goes negative
        // once the column has left the window, so `left` has to be checked first.
        float leftWidth;
        // The slide times the full 640 units, not times the column's 320.
        int leftShift;
        bool right;
        float rightX, rightWidth;
        // Stays 0 until the column's x reaches 0 at slide -0.5; only the rest of the slide shifts
        // the text, so -0.75 gives -0.25 * 640 = -160.
        int rightShift;
    } cases[] = {
        {0.0f, true, 320 * U, 0, true, 320 * U, 320 * U, 0},
        {0.5f, true, 640 * U, 320, false, 640 * U, 0.0f, 0},
        {-0.25f, true, 160 * U, -160, true, 160 * U, 320 * U, 0},
        {-0.5f, false, 0.0f, -320, true, 0.0f, 320 * U, 0},
        {-0.75f, false, -160 * U, -480, true, 0.0f, 160 * U, -160},
        {-1.0f, false, -320 * U, -640, false, 0.0f, 0.0005f, -320},
        {-3.0f, false, -320 * U, -640, false, 0.0f, 0.0005f, -320}, // slides are held to -1..1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slide);
        const s_COLUMN_LAYOUT g = ComputeColumnLayout(View(c.slide, 1), l.lines);
        EXPECT_EQ(c.left, g.left.present);
        EXPECT_FLOAT_EQ(c.leftWidth, g.left.width);
        EXPECT_EQ(c.leftShift, g.left.shift);
        EXPECT_EQ(c.right, g.right.present);
        EXPECT_FLOAT_EQ(c.rightX, g.right.x);
        // An absolute tolerance, since the expected widths go down to 0, where a relative
        // comparison leaves almost no room.
        EXPECT_NEAR(c.rightWidth, g.right.width, 1e-7);
        EXPECT_EQ(c.rightShift, g.right.shift);
        // Whatever the slide, the right column continues where the left one stops.
        EXPECT_EQ(0, g.left.firstLine);
        EXPECT_EQ(25, g.left.lastLine);
        EXPECT_EQ(300, g.right.offset);
        EXPECT_EQ(25, g.right.firstLine);
        EXPECT_EQ(50, g.right.lastLine);
        // One unit more than the window's 300, as lines follow below the last one in view.
        EXPECT_FLOAT_EQ(301 * U, g.left.height);
    }
}

TEST(ColumnGeometry, OneColumnAndTheCut)
{
    const s_LINES l(30);
    s_COLUMN_LAYOUT g = ComputeColumnLayout(View(0.3f, 0), l.lines);
    EXPECT_TRUE(g.left.present);
    EXPECT_FALSE(g.right.present);
    EXPECT_EQ(192, g.left.shift);
    EXPECT_FLOAT_EQ(301 * U, g.left.height);
    // The last line in view is the article's last: no cut.
    g = ComputeColumnLayout(View(0.0f, 0, 60), l.lines);
    EXPECT_EQ(5, g.left.firstLine);
    EXPECT_EQ(30, g.left.lastLine);
    EXPECT_FLOAT_EQ(300 * U, g.left.height);
    // Without line alignment the cut is not made in one column, and cut lines count.
    s_VIEW_INPUT loose = View(0.0f, 0, 6);
    loose.lineAligned = 0;
    g = ComputeColumnLayout(loose, l.lines);
    EXPECT_EQ(0, g.left.firstLine);
    EXPECT_EQ(26, g.left.lastLine);
    EXPECT_FLOAT_EQ(300 * U, g.left.height);
}

TEST(ColumnGeometry, AnEmptyViewContinuesOneWindowLower)
{
    const s_LINES l(3);
    const s_COLUMN_LAYOUT g = ComputeColumnLayout(View(0.0f, 1, 500), l.lines);
    EXPECT_EQ(g.left.firstLine, g.left.lastLine);
    // The offset 500 is past the last bottom, 36, so there is no line to continue from and the
    // right column takes 500 + 300.
    EXPECT_EQ(800, g.right.offset);
}

TEST(ColumnGeometry, AColumnNarrowerThanItsLimitIsFatal)
{
    const s_LINES l(3);
    s_VIEW_INPUT narrow = View(0.0f, 1);
    // Each column gets half, 0.00045, which is under the 0.0005 that the right column's width
    // stops at in the slide cases.
    narrow.window[2] = 0.0009f;
    FatalTrap trap;
    EXPECT_THROW(ComputeColumnLayout(narrow, l.lines), ZvFatal);
}
