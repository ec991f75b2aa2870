// Drawing through the recording renderer: visible lines in one and two columns, the line-aligned
// cut, fades, slides, link colours, pictures and rule lines, and the title bar with its ticker.
#include "article_fixture.h"
#include "magazine/article/image.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <string>

namespace
{
constexpr float U = 1.0f / 1024.0f; // GUI units per font unit in these tests

// n lines "line 0", "line 1", ... (12 units high each).
std::string Lines(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "line " + std::to_string(i) + (i + 1 < n ? "\n" : "");
    return s;
}

std::vector<std::string> Range(int first, int last)
{
    std::vector<std::string> out;
    for (int i = first; i < last; ++i)
        out.push_back("line " + std::to_string(i));
    return out;
}
} // namespace

TEST_F(ArticleTest, OneColumnDrawsTheWholeLinesOfTheView)
{
    auto a = Open(Lines(30));
    a->Draw(0, 1.0f, 1, 1);
    const c_FAKE_RENDERER& r = owner.renderer;
    EXPECT_EQ(Range(0, 25), r.Texts()); // bottoms 12 .. 300
    const auto outs = r.Calls("OutText");
    EXPECT_EQ(0, outs[0].x);
    EXPECT_EQ(12, outs[0].y);
    EXPECT_EQ(300, outs[24].y);
    EXPECT_EQ(0xFFFFFFFFu, outs[0].colour);
    ASSERT_EQ(1u, r.Calls("ClearCache").size());
    ASSERT_EQ(1u, r.Calls("Flush").size());
    // The font window ends below the last whole line: (300 + 1) units high, plus 5 units.
    const auto window = r.Calls("WindowSize").at(0);
    EXPECT_FLOAT_EQ(645 * U, window.f[2]);
    EXPECT_FLOAT_EQ(306 * U, window.f[3]);
    const auto scale = r.Calls("ScaleFactors").at(0);
    EXPECT_FLOAT_EQ(U, scale.f[0]);
    // The owner's window is given back as it was.
    EXPECT_FLOAT_EQ(300 * U, owner.GuiWindow[3]);

    // Scrolled by two lines without line alignment: the cut line at the bottom shows too.
    owner.renderer.ClearCalls();
    a->SetLineAlignedScrolling(0);
    a->shownOffset = a->scrollOffset = 18;
    a->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(Range(1, 27), owner.renderer.Texts());
    EXPECT_EQ(24 - 18, owner.renderer.Calls("OutText").at(0).y);
}

TEST_F(ArticleTest, ManyVisibleLinesAndLowWindowsDraw)
{
    owner.SetTextWindow(640, 4000);
    auto tall = Open(Lines(400));
    tall->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(333u, owner.renderer.Texts().size()); // 4000 / 12 whole lines
    owner.renderer.ClearCalls();
    owner.SetTextWindow(640, 100);
    auto low = Open(Lines(30));
    low->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(Range(0, 8), owner.renderer.Texts());
    // A window without height holds no page.
    owner.SetTextWindow(640, 0);
    EXPECT_FATAL(low->Draw(0, 1.0f, 1, 1), "Article [test.art]: the text window has no height !");
}

TEST_F(ArticleTest, AnEmptyArticleDrawsNothing)
{
    auto a = Open("");
    a->Draw(0, 1.0f, 1, 1);
    a->DrawTitle(0, 1.0f);
    EXPECT_TRUE(owner.renderer.calls.empty());
}

TEST_F(ArticleTest, TwoColumnsContinueInTheRightColumn)
{
    auto a = Open(Lines(60), 1);
    a->Draw(0, 1.0f, 1, 1);
    const c_FAKE_RENDERER& r = owner.renderer;
    std::vector<std::string> expected = Range(0, 25);
    for (const std::string& s : Range(25, 50))
        expected.push_back(s);
    EXPECT_EQ(expected, r.Texts());
    const auto outs = r.Calls("OutText");
    EXPECT_EQ(312 - 300, outs[25].y); // the right column's offset is the left's last bottom
    const auto windows = r.Calls("WindowSize");
    ASSERT_EQ(2u, windows.size());
    EXPECT_FLOAT_EQ(0.0f, windows[0].f[0]);
    EXPECT_FLOAT_EQ(320 * U + 5 * U, windows[0].f[2]);
    EXPECT_FLOAT_EQ(320 * U, windows[1].f[0]);
    EXPECT_FLOAT_EQ(320 * U + 5 * U, windows[1].f[2]);
    EXPECT_EQ(0, a->shownOffset);

    // The one-page slide effect draws one column only.
    owner.renderer.ClearCalls();
    a->Draw(0, 1.0f, 0, 1);
    EXPECT_EQ(Range(25, 50), owner.renderer.Texts());
    owner.renderer.ClearCalls();
    a->Draw(0, 1.0f, 1, 0);
    EXPECT_EQ(Range(0, 25), owner.renderer.Texts());
}

TEST_F(ArticleTest, SlidesMoveThePage)
{
    auto one = Open(Lines(3));
    one->slide = -1.0f;
    one->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(-640, owner.renderer.Calls("OutText").at(0).x);
    EXPECT_EQ(-640, one->slideOffset);

    // Half a slide in two columns: the left column takes the whole window, the right one is hidden.
    owner.renderer.ClearCalls();
    auto two = Open(Lines(60), 1);
    two->slide = 0.5f;
    two->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(Range(0, 25), owner.renderer.Texts());
    EXPECT_FLOAT_EQ(640 * U + 5 * U, owner.renderer.Calls("WindowSize").at(0).f[2]);
    EXPECT_EQ(320, owner.renderer.Calls("OutText").at(0).x);

    // Sliding left: the right column narrows from the window's left edge, its runs shifted.
    owner.renderer.ClearCalls();
    two->slide = -0.75f;
    two->Draw(0, 1.0f, 1, 1);
    const auto windows = owner.renderer.Calls("WindowSize");
    ASSERT_EQ(1u, windows.size()); // the left column is gone
    EXPECT_FLOAT_EQ(0.0f, windows[0].f[0]);
    EXPECT_FLOAT_EQ(160 * U + 5 * U, windows[0].f[2]);
    EXPECT_EQ(-160, owner.renderer.Calls("OutText").at(0).x);
    EXPECT_EQ("line 25", owner.renderer.Texts().at(0));
}

TEST_F(ArticleTest, FadesAndLinkColours)
{
    auto a = Open("<#FONT:[COLOR:0xFF102030]#>plain<#FONT:[MODE:<ADD>]#>add<#FONT:[MODE:<BLND>]#>\n"
                  "<#LINK:[ACTION:<A>][ACTCOLOR:0xFF00AA00][VISCOLOR:0xFF0000AA]#>one<#ENDL:#> "
                  "<#LINK:[ACTION:<B>]#>two<#ENDL:#>");
    a->Draw(0, 0.5f, 1, 1);
    auto colourOf = [&](const std::string& text)
    {
        for (const s_FAKE_CALL& c : owner.renderer.Calls("OutText"))
            if (c.text == text)
                return c.colour;
        ADD_FAILURE() << "not drawn: " << text;
        return 0u;
    };
    EXPECT_EQ(0x7F102030u, colourOf("plain")); // blend: the alpha byte fades
    EXPECT_EQ(0xFF081018u, colourOf("add"));   // additive: red, green and blue fade
    EXPECT_EQ(0x7F102030u, colourOf("one"));

    owner.renderer.ClearCalls();
    a->SelectFirstLink();
    a->links.At(1)->visited = 1;
    a->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(0xFF00AA00u, colourOf("one"));
    EXPECT_EQ(0xFF0000AAu, colourOf("two"));
    owner.renderer.ClearCalls();
    a->SetLinkHighlight(5, 0);
    a->Draw(0, 1.0f, 1, 1);
    EXPECT_EQ(0xFF102030u, colourOf("one"));
}

TEST_F(ArticleTest, PicturesAndRuleLinesAreClippedToTheWindow)
{
    owner.renderer.textureSizes["p.png"] = {100, 50};
    owner.GuiMatrix.m[12] = 0.25f; // the GUI matrix moves everything right
    auto a = Open("x<#PICTURE:[FILENAME:<p.png>][EXPPOSX1:10][EXPPOSY1:20]#>"
                  "<#PICTURE:[FILENAME:<p.png>][EXPPOSX1:0][EXPPOSY1:900]#>"
                  "<#LINE:[BEGX:0][BEGY:10][ENDX:100][ENDY:10][COLOR:0xFFFF0000]#>\n" +
                  Lines(100));
    a->Draw(0, 1.0f, 1, 1);
    const auto clips = owner.renderer.Calls("Clip");
    ASSERT_EQ(4u, clips.size()); // on and off around the pictures, then around the rule lines
    EXPECT_EQ(1, clips[0].mode);
    EXPECT_FLOAT_EQ(640 * U, clips[0].f[2]);
    EXPECT_FLOAT_EQ(301 * U, clips[0].f[3]);
    EXPECT_EQ(0, clips[1].mode);
    const auto blits = owner.renderer.Calls("BlitFree");
    ASSERT_EQ(1u, blits.size()); // the second picture lies below the view
    EXPECT_FLOAT_EQ(0.25f + 10 * U, blits[0].f[0]);
    EXPECT_FLOAT_EQ(20 * U, blits[0].f[1]);
    EXPECT_FLOAT_EQ(0.25f + 110 * U, blits[0].f[4]);
    const auto lines = owner.renderer.Calls("Line");
    ASSERT_EQ(1u, lines.size());
    EXPECT_FLOAT_EQ(0.25f, lines[0].f[0]);
    EXPECT_FLOAT_EQ(10 * U, lines[0].f[1]);
    EXPECT_FLOAT_EQ(0.25f + 100 * U, lines[0].f[2]);
    EXPECT_EQ(0xFFFF0000u, lines[0].colour);
}

TEST_F(ArticleTest, TitleColourCodesAndEscapes)
{
    LogCapture log;
    owner.SetTextWindow(640, 40);
    auto a = Open("<#TITLE:[CAPTION:<first /0xFFFF0000 second \\/x Input/Output>]#>");
    a->DrawTitle(0, 1.0f);
    std::string shown;
    std::vector<uint32_t> colours;
    for (const s_FAKE_CALL& c : owner.renderer.Calls("OutText"))
    {
        shown += c.text;
        colours.push_back(c.colour);
    }
    EXPECT_EQ("first second /x Input/Output", shown);
    EXPECT_EQ(0xFFFFFFFFu, colours.front());
    EXPECT_EQ(0xFFFF0000u, colours.back());
    EXPECT_EQ(30, owner.renderer.Calls("OutText").at(0).y); // three quarters of the bar
    EXPECT_EQ(10, owner.renderer.Calls("OutText").at(1).x);
    // The lone slash is drawn with one warning, however often the title is drawn.
    a->DrawTitle(10, 1.0f);
    EXPECT_EQ(1, log.CountContaining("WARNING::"));
}

TEST_F(ArticleTest, SlashesThatStartNoColourAreDrawn)
{
    for (const char* caption : {"a/b", "a/0x", "a/0xZZ b", "a/0x", "end/", "a/ b"})
    {
        SCOPED_TRACE(caption);
        owner.renderer.ClearCalls();
        auto a = Open(std::string("<#TITLE:[CAPTION:<") + caption + ">]#>");
        a->DrawTitle(0, 1.0f);
        std::string shown;
        for (const std::string& t : owner.renderer.Texts())
            shown += t;
        EXPECT_EQ(caption, shown);
    }
}

TEST_F(ArticleTest, TheTitleRunsAsATickerWhenTooWide)
{
    owner.SetTextWindow(200, 40);
    const std::string caption = "abcdefghijklmnopqrstuvwxyz0123";
    auto a = Open("<#TITLE:[CAPTION:<" + caption + ">][AUTOSCROLL:1]#>x");
    auto firstShown = [&](int time)
    {
        owner.renderer.ClearCalls();
        a->DrawTitle(time, 1.0f);
        return owner.renderer.Texts().at(0);
    };
    EXPECT_EQ("a", firstShown(0));
    EXPECT_EQ("e", firstShown(1000));
    EXPECT_EQ("i", firstShown(2000));
    EXPECT_EQ(30u, owner.renderer.Texts().size());
    // Wide enough: no ticker.
    owner.SetTextWindow(400, 40);
    EXPECT_EQ("a", firstShown(1000));
}

TEST_F(ArticleTest, ASelectedLinkCaptionReplacesTheTitle)
{
    owner.SetTextWindow(640, 300);
    auto a = Open("<#TITLE:[CAPTION:<T>]#><#LINK:[CAPTION:<L>]#>one<#ENDL:#> <#LINK:#>two<#ENDL:#>");
    a->SelectFirstLink();
    a->DrawTitle(0, 1.0f);
    EXPECT_EQ(std::vector<std::string>{"L"}, owner.renderer.Texts());
    owner.renderer.ClearCalls();
    a->SelectNextLink(); // no caption: the title stays
    a->DrawTitle(0, 1.0f);
    EXPECT_EQ(std::vector<std::string>{"T"}, owner.renderer.Texts());
}

TEST_F(ArticleTest, ElementsReachingIntoBothColumnsAreDrawnInBoth)
{
    auto a = Open("<#LINE:[BEGX:10][BEGY:100][ENDX:10][ENDY:500]#>" + Lines(60), 1);
    a->Draw(0, 1.0f, 1, 1);
    const auto lines = owner.renderer.Calls("Line");
    ASSERT_EQ(2u, lines.size());
    EXPECT_FLOAT_EQ(10 * U, lines[0].f[0]);
    EXPECT_FLOAT_EQ(320 * U + 10 * U, lines[1].f[0]);
    EXPECT_FLOAT_EQ((100 - 300) * U, lines[1].f[1]); // the right column's view starts at 300
    const auto clips = owner.renderer.Calls("Clip");
    ASSERT_EQ(4u, clips.size());
    EXPECT_FLOAT_EQ(320 * U, clips[0].f[2]);
    EXPECT_FLOAT_EQ(320 * U, clips[2].f[0]);
}

TEST_F(ArticleTest, ACaptionOfTheLongestStoredLengthIsDrawnWhole)
{
    owner.SetTextWindow(640, 40);
    auto a = Open("<#TITLE:[CAPTION:<" + std::string(1023, 'c') + ">]#>x");
    a->DrawTitle(0, 1.0f);
    EXPECT_EQ(1023u, owner.renderer.Texts().size());
}
