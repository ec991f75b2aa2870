// Scrolling: page tables, each operation with its permissions and effect kind, the two views and
// navigation records.
#include "article_fixture.h"
#include "magazine/article/navigation_record.h"

#include <string>

namespace
{
// n lines of 12 units; with a 300-unit window the line-built pages start at 0, 300, 600, ...
std::string Lines(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "line\n";
    return s;
}

// One line and a rule line down to 940: total height 950.
const std::string TALL = "x\n<#LINE:[BEGX:0][BEGY:0][ENDX:0][ENDY:940]#>";
} // namespace

TEST_F(ArticleTest, AShortArticleDoesNotScroll)
{
    auto a = Open(Lines(3));
    EXPECT_EQ(0, a->ScrollLineDown());
    EXPECT_EQ(0, a->ScrollPageDown());
    EXPECT_EQ(0, a->ScrollEnd());
    EXPECT_EQ(0, a->ScrollToFraction(0.7f));
    EXPECT_FLOAT_EQ(1.0f, a->GetScrollFraction());
    EXPECT_EQ(0, a->GetLastPageStart());
    EXPECT_TRUE(a->pageStarts.empty());
}

TEST_F(ArticleTest, PageTables)
{
    auto plain = Open(TALL);
    plain->SetLineAlignedScrolling(0);
    plain->UpdateVisibleHeight();
    plain->BuildPageTable();
    EXPECT_EQ(std::vector<int>({0, 300, 600, 900}), plain->pageStarts);
    EXPECT_EQ(900, plain->GetLastPageStart());

    // Line-aligned: a page starts at the top of the first line that does not fit.
    auto aligned = Open("<#FONT:[SIZEY:50]#>" + Lines(8));
    aligned->UpdateVisibleHeight();
    aligned->BuildPageTable();
    EXPECT_EQ(std::vector<int>({0, 300}), aligned->pageStarts); // six lines of 50 per page
    EXPECT_EQ(300, aligned->GetLastPageStart());

    auto two = Open(Lines(80), 1);
    two->UpdateVisibleHeight();
    two->BuildPageTable();
    EXPECT_EQ(std::vector<int>({0, 300, 600, 900}), two->pageStarts);
    EXPECT_EQ(600, two->GetLastPageStart()); // the right column shows the last page

    // A different window height rebuilds it.
    owner.SetTextWindow(640, 600);
    two->UpdateVisibleHeight();
    EXPECT_EQ(0, two->GetLastPageStart()); // pages 0 and 600
}

TEST_F(ArticleTest, PageTablesGrowPastAThousandPages)
{
    owner.SetTextWindow(640, 12);
    auto a = Open(Lines(1500));
    a->UpdateVisibleHeight();
    // A page per line (1501 with the empty last one), then the margin below the last line.
    EXPECT_EQ(1501 * 12, a->GetLastPageStart());
    EXPECT_EQ(1502u, a->pageStarts.size());
    EXPECT_EQ(1, a->ScrollEnd());
    EXPECT_EQ(1, a->ScrollPageUp());
    EXPECT_EQ(1, a->ScrollPageUp());
    EXPECT_EQ(1499 * 12, a->scrollOffset);
    a->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(1u, owner.renderer.Texts().size());
}

TEST_F(ArticleTest, LinesTallerThanTheWindowStartOnePageEach)
{
    owner.SetTextWindow(640, 40);
    auto a = Open("<#FONT:[SIZEY:50]#>" + Lines(4));
    a->UpdateVisibleHeight();
    a->BuildPageTable();
    EXPECT_EQ(std::vector<int>({0, 50, 100, 150, 200, 240}), a->pageStarts);
    EXPECT_EQ(1, a->ScrollPageDown());
    EXPECT_EQ(50, a->scrollOffset);
}

TEST_F(ArticleTest, LineScrollsWithoutAlignment)
{
    auto a = Open(TALL);
    a->SetLineAlignedScrolling(0);
    a->scrollOffset = 895;
    EXPECT_EQ(1, a->ScrollLineDown());
    EXPECT_EQ(900, a->scrollOffset); // held at the last page start
    EXPECT_EQ(0, a->ScrollLineDown());
    EXPECT_EQ(1, a->ScrollLineUp());
    EXPECT_EQ(890, a->scrollOffset);
    EXPECT_EQ(0, a->effectKind);
    EXPECT_EQ(-1, a->effectSteps);
}

TEST_F(ArticleTest, LineScrollsAlignedToLines)
{
    auto a = Open(Lines(80));
    EXPECT_EQ(1, a->ScrollLineDown());
    EXPECT_EQ(12, a->scrollOffset);
    EXPECT_EQ(1, a->ScrollLineDown());
    EXPECT_EQ(24, a->scrollOffset);
    EXPECT_EQ(1, a->ScrollLineUp());
    EXPECT_EQ(12, a->scrollOffset);
    EXPECT_EQ(1, a->ScrollLineUp());
    EXPECT_EQ(0, a->scrollOffset);
    EXPECT_EQ(0, a->ScrollLineUp());
    EXPECT_EQ(0, a->effectSteps);
    a->scrollOffset = 895; // between lines: the top of the line after the one it cuts
    EXPECT_EQ(1, a->ScrollLineDown());
    EXPECT_EQ(900, a->scrollOffset);
    EXPECT_EQ(0, a->ScrollLineDown());
}

TEST_F(ArticleTest, PageScrollsInOneColumn)
{
    auto a = Open(Lines(80));
    a->scrollOffset = 150;
    EXPECT_EQ(1, a->ScrollPageUp());
    EXPECT_EQ(0, a->scrollOffset);
    EXPECT_EQ(1, a->effectKind);
    EXPECT_EQ(1, a->effectSteps);
    a->scrollOffset = 150;
    EXPECT_EQ(1, a->ScrollPageDown());
    EXPECT_EQ(300, a->scrollOffset);
    EXPECT_EQ(2, a->effectKind);
    EXPECT_EQ(0, a->effectSteps); // 300 was already the next start: no page counted
    EXPECT_EQ(1, a->ScrollPageDown());
    EXPECT_EQ(600, a->scrollOffset);
    EXPECT_EQ(1, a->effectSteps);
    EXPECT_EQ(1, a->ScrollPageDown());
    EXPECT_EQ(0, a->ScrollPageDown()); // at the last page
    EXPECT_EQ(0, a->effectSteps);
    EXPECT_EQ(900, a->scrollOffset);
}

TEST_F(ArticleTest, PageScrollsInTwoColumns)
{
    auto a = Open(Lines(80), 1);
    EXPECT_EQ(1, a->ScrollPageDown());
    EXPECT_EQ(600, a->scrollOffset);
    EXPECT_EQ(2, a->effectSteps);
    EXPECT_EQ(0, a->ScrollPageDown());
    EXPECT_EQ(1, a->ScrollPageUp());
    EXPECT_EQ(0, a->scrollOffset);
    EXPECT_EQ(2, a->effectSteps);
    // Line scrolls in two columns are page scrolls.
    EXPECT_EQ(1, a->ScrollLineDown());
    EXPECT_EQ(2, a->effectKind);

    auto single = Open("<#SCROLLS:[BYTWOPAGES:0]#>" + Lines(80), 1);
    EXPECT_EQ(1, single->ScrollPageDown());
    EXPECT_EQ(300, single->scrollOffset);
    EXPECT_EQ(1, single->effectSteps);
}

TEST_F(ArticleTest, ScrollPermissions)
{
    auto noLine = Open("<#SCROLLS:[BYLINE:0]#>" + Lines(80));
    EXPECT_EQ(1, noLine->ScrollLineDown());
    EXPECT_EQ(300, noLine->scrollOffset);
    EXPECT_EQ(2, noLine->effectKind);
    EXPECT_EQ(1, noLine->ScrollLineUp());
    EXPECT_EQ(1, noLine->effectKind);
    // The fraction aligns to page starts without line scrolls.
    EXPECT_EQ(1, noLine->ScrollToFraction(0.5f));
    EXPECT_EQ(600, noLine->scrollOffset);

    auto none = Open("<#SCROLLS:[BYLINE:0][BYPAGE:0]#>" + Lines(80));
    EXPECT_EQ(0, none->ScrollLineDown());
    EXPECT_EQ(0, none->ScrollPageDown());
    EXPECT_EQ(0, none->ScrollEnd());
    EXPECT_EQ(0, none->ScrollHome());
    EXPECT_EQ(0, none->ScrollToFraction(1.0f));
    EXPECT_EQ(0, none->scrollOffset);
    // Not even the fraction moves an article that does not scroll away from a restored place.
    c_NAVIGATION_RECORD record;
    record.offset = 120;
    auto restored = Open("<#SCROLLS:[BYLINE:0][BYPAGE:0]#>" + Lines(80), 0, &record);
    EXPECT_EQ(0, restored->ScrollToFraction(0.5f));
    EXPECT_EQ(0, restored->effectSteps);
    EXPECT_EQ(120, restored->scrollOffset);
    // Two columns still scroll by two pages.
    auto twoPages = Open("<#SCROLLS:[BYLINE:0][BYPAGE:0]#>" + Lines(80), 1);
    EXPECT_EQ(1, twoPages->ScrollEnd());
    EXPECT_EQ(600, twoPages->scrollOffset);
}

TEST_F(ArticleTest, HomeEndAndFraction)
{
    auto a = Open(Lines(80));
    EXPECT_EQ(1, a->ScrollEnd());
    EXPECT_EQ(900, a->scrollOffset);
    EXPECT_EQ(0, a->effectKind);
    EXPECT_EQ(-1, a->effectSteps);
    EXPECT_FLOAT_EQ(1.0f, a->GetScrollFraction());
    EXPECT_EQ(0, a->ScrollEnd());
    EXPECT_EQ(0, a->effectSteps);
    EXPECT_EQ(1, a->ScrollHome());
    EXPECT_FLOAT_EQ(0.0f, a->GetScrollFraction());
    // (900 + 10) * 0.5 = 455: the top of the first line whose bottom lies below it.
    EXPECT_EQ(1, a->ScrollToFraction(0.5f));
    EXPECT_EQ(444, a->scrollOffset);
    EXPECT_FLOAT_EQ(444.0f / 900.0f, a->GetScrollFraction());
    EXPECT_EQ(1, a->ScrollToFraction(2.0f));
    EXPECT_EQ(900, a->scrollOffset);
    auto two = Open(Lines(80), 1);
    EXPECT_EQ(1, two->ScrollToFraction(0.6f)); // (600 + 10) * 0.6 = 366: the next page start
    EXPECT_EQ(600, two->scrollOffset);
}

TEST_F(ArticleTest, PreviousAndCurrentViews)
{
    auto a = Open(Lines(80));
    a->SelectFirstLink();
    a->ScrollPageDown();
    EXPECT_EQ(0, a->previousOffset);
    EXPECT_EQ(300, a->ShowPreviousView() + 300);
    EXPECT_EQ(1, a->viewFrozen);
    EXPECT_EQ(1, a->ScrollPageDown());
    EXPECT_EQ(600, a->scrollOffset);
    EXPECT_EQ(300, a->previousOffset);
    EXPECT_EQ(0, a->shownOffset); // the frozen view does not follow
    EXPECT_EQ(600, a->ShowCurrentView());
    EXPECT_EQ(0, a->viewFrozen);
}

TEST_F(ArticleTest, NavigationRecords)
{
    auto a = Open(Lines(80));
    a->ScrollPageDown();
    c_NAVIGATION_RECORD record;
    EXPECT_EQ(0, record.offset);
    a->FillNavigationRecord(&record);
    a->FillNavigationRecord(nullptr);
    EXPECT_EQ(300, record.offset);
    EXPECT_EQ(0, record.twoColumns);
    EXPECT_STREQ("test.art", record.name);

    auto back = Open(Lines(80), 0, &record);
    EXPECT_EQ(300, back->scrollOffset);
    EXPECT_EQ(300, back->shownOffset);
    EXPECT_EQ(300, back->previousOffset);
    // Another column mode opens at the top.
    auto other = Open(Lines(80), 1, &record);
    EXPECT_EQ(0, other->scrollOffset);

    // A stored offset past the end is clamped to the last page start by the first view.
    record.offset = 5000;
    auto clamped = Open(Lines(80), 0, &record);
    clamped->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(900, clamped->scrollOffset);
    EXPECT_EQ(900, clamped->shownOffset);
    EXPECT_EQ(900, clamped->previousOffset);
    EXPECT_FALSE(owner.renderer.Texts().empty());
}
