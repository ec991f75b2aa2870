// Links: the visible set in one and two columns, first / last / pointed-at links, stepping, the
// selected link's action, and hit rectangles (left and top edges in, right and bottom out).
#include "article_fixture.h"
#include "support/fatal_trap.h"

#include <string>

namespace
{
constexpr float U = 1.0f / 1024.0f;

std::string Filler(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "filler\n";
    return s;
}
} // namespace

TEST_F(ArticleTest, HitTestingOnRunRectangles)
{
    // Line 0: "ab " (0..30), "one" (30..60, link 1), " cd " (60..100), "two" (100..130, link 2).
    auto a = Open("ab <#LINK:[ACTION:<A1>]#>one<#ENDL:#> cd <#LINK:[ACTION:<A2>]#>two<#ENDL:#>\nrest");
    struct
    {
        float x, y;
        int id; // 0: none
    } const points[] = {
        {30 * U, 0.0f, 1}, {59 * U, 11 * U, 1}, {60 * U, 5 * U, 0}, {45 * U, 12 * U, 0}, {100 * U, 6 * U, 2},
        {129 * U, 0, 2},   {130 * U, 0.0f, 0},  {-1 * U, 0.0f, 0},  {45 * U, -1 * U, 0}, {1e8f, 1e8f, 0},
    };
    for (const auto& p : points)
    {
        c_LINK* found = a->FindVisibleLink(5, nullptr, p.x, p.y);
        EXPECT_EQ(p.id, found ? found->id : 0) << p.x / U << ", " << p.y / U;
    }
    owner.mouseX = 35 * U;
    owner.mouseY = 3 * U;
    EXPECT_EQ(1, a->SelectLinkUnderMouse());
    EXPECT_STREQ("A1", a->GetSelectedLinkAction());
    EXPECT_EQ(a->selectedLink, a->shownLink);
    // Moving off every link clears the selection; the pointer off (1e8) finds nothing.
    owner.mouseX = owner.mouseY = 1e8f;
    EXPECT_EQ(0, a->SelectLinkUnderMouse());
    EXPECT_EQ(nullptr, a->selectedLink);
    EXPECT_EQ(nullptr, a->GetSelectedLinkAction());
}

TEST_F(ArticleTest, SteppingThroughTheVisibleLinks)
{
    // Links 1 and 2 on the first page; link 3 on line 25, cut by the line-aligned bottom.
    auto a = Open("<#LINK:[ACTION:<A1>]#>one<#ENDL:#> <#LINK:#>two<#ENDL:#>\n" + Filler(24) +
                  "<#LINK:[ACTION:<A3>]#>three<#ENDL:#>");
    EXPECT_EQ(1, a->SelectNextLink()->id); // no selection yet: the first
    EXPECT_EQ(2, a->SelectNextLink()->id);
    EXPECT_EQ(2, a->SelectNextLink()->id);          // link 3 is not visible: the last visible stays
    EXPECT_EQ(nullptr, a->GetSelectedLinkAction()); // link 2 has no action
    EXPECT_EQ(1, a->SelectPreviousLink()->id);
    EXPECT_EQ(1, a->SelectPreviousLink()->id);
    EXPECT_EQ(2, a->SelectLastLink()->id);
    EXPECT_EQ(1, a->SelectFirstLink()->id);
    EXPECT_EQ(1, a->IsSelectedLinkVisible());

    // Scrolled so that only link 3 shows: the selection is off the page until another is made.
    a->ScrollEnd();
    EXPECT_EQ(0, a->IsSelectedLinkVisible());
    EXPECT_EQ(nullptr, a->GetSelectedLinkAction());
    EXPECT_EQ(3, a->SelectNextLink()->id);
    EXPECT_STREQ("A3", a->GetSelectedLinkAction());
    a->MarkSelectedLinkVisited();
    EXPECT_EQ(1, a->links.At(2)->visited);
}

TEST_F(ArticleTest, ALinkShowsOnlyWhereItsTextIs)
{
    // The LINK tag ends the last whole line of the page (an empty run of the link there); its text
    // starts the next line, below the page.
    auto a = Open(Filler(24) + "<#LINK:[ACTION:<A>]#>\nlinked<#ENDL:#>\nend");
    ASSERT_TRUE(a->lines[24]->hasLink);
    EXPECT_EQ(nullptr, a->SelectFirstLink());
    EXPECT_EQ(nullptr, a->FindVisibleLink(4, a->links.At(0), 0, 0));
    EXPECT_EQ(nullptr, a->FindVisibleLink(5, nullptr, 0.0f, 299 * U));
    EXPECT_EQ(1, a->ScrollLineDown());
    EXPECT_EQ(a->links.At(0), a->SelectLastLink());
}

TEST_F(ArticleTest, LinkedPicturesCompeteByPosition)
{
    owner.renderer.textureSizes["p.png"] = {20, 20};
    // A linked picture above the first linked run is the first link.
    auto above = Open("<#LINK:[ACTION:<P>]#><#PICTURE:[FILENAME:<p.png>][EXPPOSX1:300][EXPPOSY1:0]#><#ENDL:#>"
                      "\n\n<#LINK:[ACTION:<R>]#>run<#ENDL:#>");
    EXPECT_STREQ("P", above->SelectFirstLink()->action);
    EXPECT_STREQ("R", above->SelectLastLink()->action);
    // Level with the run and to its left: the picture wins the first place; the run is last.
    auto level =
        Open("\nxxxxx<#LINK:[ACTION:<R>]#>run<#ENDL:#>"
             "<#LINK:[ACTION:<P>]#><#PICTURE:[FILENAME:<p.png>][EXPPOSX1:0][EXPPOSY1:12]#><#ENDL:#>");
    EXPECT_STREQ("P", level->SelectFirstLink()->action);
    EXPECT_STREQ("R", level->SelectLastLink()->action);
    // The point test finds pictures too.
    EXPECT_STREQ("P", level->FindVisibleLink(5, nullptr, 5 * U, 20 * U)->action);
}

TEST_F(ArticleTest, LinksInTheRightColumn)
{
    // Line 3 holds link 1 (left column); line 30 holds link 2, shown in the right column at 300.
    auto a = Open(Filler(3) + "<#LINK:[ACTION:<L>]#>left<#ENDL:#>\n" + Filler(26) +
                      "xx<#LINK:[ACTION:<R>]#>right<#ENDL:#>\n" + Filler(40),
                  1);
    EXPECT_STREQ("L", a->SelectFirstLink()->action);
    EXPECT_STREQ("R", a->SelectLastLink()->action);
    // "right": x 20..70 of the column at 320, line bottom 372 - 300 = 72.
    const float top = 60 * U;
    EXPECT_STREQ("R", a->FindVisibleLink(5, nullptr, 320 * U + 20 * U, top)->action);
    EXPECT_EQ(nullptr, a->FindVisibleLink(5, nullptr, 320 * U + 19 * U, top));
    EXPECT_EQ(nullptr, a->FindVisibleLink(5, nullptr, 20 * U, top)); // the same spot in the left column
    EXPECT_STREQ("L", a->FindVisibleLink(5, nullptr, 0.0f, 36 * U)->action);
    EXPECT_EQ(a->links.At(1), a->FindVisibleLink(4, a->links.At(1), 0, 0));
    // Only the right column on show: the first link is the right column's.
    a->slide = -0.5f;
    EXPECT_STREQ("R", a->SelectFirstLink()->action);
    EXPECT_STREQ("R", a->FindVisibleLink(5, nullptr, 20 * U, top)->action);
}

TEST_F(ArticleTest, LinkOperationsNeedHighlightAndLines)
{
    auto a = Open("<#LINK:[ACTION:<A>]#>one<#ENDL:#>");
    a->SetLinkHighlight(0, 0);
    EXPECT_EQ(nullptr, a->SelectFirstLink());
    EXPECT_EQ(nullptr, a->SelectNextLink());
    EXPECT_EQ(nullptr, a->GetSelectedLinkAction());
    a->SetLinkHighlight(0, 1);
    EXPECT_NE(nullptr, a->SelectFirstLink());
    EXPECT_EQ(nullptr, a->FindVisibleLink(4, nullptr, 0, 0));
    // Switched off, the first / last selection leaves the selection as it stands.
    a->SetLinkHighlight(0, 0);
    EXPECT_EQ(nullptr, a->SelectFirstLink());
    EXPECT_EQ(nullptr, a->SelectLastLink());
    EXPECT_EQ(a->links.At(0), a->selectedLink);
    EXPECT_EQ(a->links.At(0), a->shownLink);
    a->SetLinkHighlight(0, 1);
    auto empty = Open("");
    EXPECT_EQ(nullptr, empty->SelectFirstLink());
    for (int mode : {2, 3, 6, -1})
    {
        FatalTrap trap;
        EXPECT_THROW(a->FindVisibleLink(mode, nullptr, 0, 0), ZvFatal) << mode;
    }
}

TEST_F(ArticleTest, AFrozenViewKeepsItsShownLink)
{
    auto a = Open("<#LINK:#>one<#ENDL:#> <#LINK:#>two<#ENDL:#>");
    a->SelectFirstLink();
    a->ShowPreviousView();
    a->SelectNextLink();
    EXPECT_EQ(2, a->selectedLink->id);
    EXPECT_EQ(nullptr, a->shownLink); // the previous view had no selection
    a->ShowCurrentView();
    EXPECT_EQ(a->selectedLink, a->shownLink);
}
