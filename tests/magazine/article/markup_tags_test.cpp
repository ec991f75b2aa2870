// Tags and keys: what each tag's keys change (defaults, required and optional keys), column
// sections, the ALLOWCOLUMNS resolution and macros.
#include "article_fixture.h"
#include "magazine/article/image.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const c_FAKE_RENDERER::s_FONT& FontOf(const c_FAKE_OWNER& o, uint32_t handle)
{
    return o.renderer.fonts.at(handle);
}
} // namespace

TEST_F(ArticleTest, DefaultsOfEveryArticle)
{
    auto a = Open("x");
    ASSERT_EQ(1u, a->lines.size());
    const c_TEXT_WORD* run = a->lines[0]->words.At(0);
    const auto& font = FontOf(owner, run->font);
    EXPECT_EQ("testfont.bmf", font.face);
    EXPECT_EQ(10, font.sizeX);
    EXPECT_EQ(12, font.sizeY);
    EXPECT_EQ(0, font.bold + font.italic + font.underline);
    EXPECT_EQ(1, font.filter);
    EXPECT_EQ(0xFFFFFFFFu, run->colour);
    EXPECT_EQ(0xFF00FF00u, run->activeColour);
    EXPECT_EQ(0xFF0000FFu, run->visitedColour);
    EXPECT_EQ(0, run->blendMode);
    EXPECT_EQ(640, a->lines[0]->limitX);
    EXPECT_EQ(-1, run->justifyType);
    EXPECT_EQ(1, owner.renderer.tesselators["testfont.bmf"]);
    auto b = Open("x", 1);
    EXPECT_EQ(310, b->lines[0]->limitX);
}

TEST_F(ArticleTest, FontKeys)
{
    auto a = Open("a<#FONT:[FACE:<Serif.ttf>][SIZEX:20][SIZEY:30][BOLD:1][ITALIC:2][UNDERLINE:1][AALIASED:0]"
                  "[MODE:<ADD>][COLOR:0x80FF0000]#>b<#FONT:[COLOR:0xFF00FF00]#>c<#FONT:[SIZEX:20]#>c2"
                  "<#FONT:[SIZEX:10]#>d<#FONT:[SIZEX:20]#>e");
    const c_TEXT_LINE* line = a->lines[0];
    // A FONT tag that changes nothing begins no run.
    ASSERT_EQ(std::vector<std::string>({"a", "b", "cc2", "d", "e"}), Runs(line));
    const c_TEXT_WORD* b = line->words.At(1);
    const auto& font = FontOf(owner, b->font);
    EXPECT_EQ("Serif.ttf", font.face);
    EXPECT_EQ(20, font.sizeX);
    EXPECT_EQ(30, font.sizeY);
    EXPECT_EQ(1, font.bold);
    EXPECT_EQ(1, font.italic);
    EXPECT_EQ(1, font.underline);
    EXPECT_EQ(0, font.filter);
    EXPECT_EQ(1, b->blendMode);
    EXPECT_EQ(0x80FF0000u, b->colour);
    // Only COLOR: a new run in the new colour with the same font and no new font record.
    const c_TEXT_WORD* c = line->words.At(2);
    EXPECT_EQ(b->font, c->font);
    EXPECT_EQ(0xFF00FF00u, c->colour);
    // The same font again: another font record that shares the font.
    EXPECT_NE(b->font, line->words.At(3)->font);
    EXPECT_EQ(b->font, line->words.At(4)->font);
    EXPECT_EQ(4u, a->fonts.size());
    EXPECT_EQ(30, line->height);
    EXPECT_EQ(1, owner.renderer.tesselators["Serif.ttf"]);
}

TEST_F(ArticleTest, FontFaceIsComparedAsAFileName)
{
    auto a = Open("<#FONT:[FACE:<TESTFONT.BMF>]#>x");
    EXPECT_EQ(1u, a->fonts.size());
}

TEST_F(ArticleTest, AFontSizeAboveAHundredIsFatal)
{
    FatalTrap trap;
    EXPECT_THROW(Open("<#FONT:[SIZEX:101]#>x"), ZvFatal);
}

TEST_F(ArticleTest, LinkKeysAndColours)
{
    auto a = Open("<#FONT:[COLOR:0xFF111111]#><#LINK:[CAPTION:<Go>][ACTION:<ART:b.art>][AUTOSCROLL:1]"
                  "[COLOR:0xFF222222][ACTCOLOR:0xFF333333][VISCOLOR:0xFF444444]#>in<#ENDL:#>out"
                  "<#LINK:[CAPTION:<>][ACTION:<>]#>two<#LINK:#>three<#ENDL:#>");
    ASSERT_EQ(3, a->links.Count());
    const c_LINK* first = a->links.At(0);
    EXPECT_EQ(1, first->id);
    EXPECT_STREQ("Go", first->caption);
    EXPECT_STREQ("ART:b.art", first->action);
    EXPECT_EQ(1, first->autoscroll);
    EXPECT_EQ(0xFF222222u, first->colour);
    // Empty strings count as absent.
    EXPECT_EQ(nullptr, a->links.At(1)->caption);
    EXPECT_EQ(nullptr, a->links.At(1)->action);
    EXPECT_EQ(3, a->links.At(2)->id);

    const c_TEXT_LINE* line = a->lines[0];
    EXPECT_EQ(1, line->hasLink);
    auto run = [&](int i) { return line->words.At(i + 1); }; // after the FONT tag's run
    ASSERT_EQ(std::vector<std::string>({"", "", "in", "out", "two", "three", ""}), Runs(line));
    EXPECT_EQ(first, run(1)->link);
    EXPECT_EQ(0xFF222222u, run(1)->colour);
    EXPECT_EQ(0xFF333333u, run(1)->activeColour);
    EXPECT_EQ(0xFF444444u, run(1)->visitedColour);
    EXPECT_EQ(nullptr, run(2)->link);
    EXPECT_EQ(0xFF111111u, run(2)->colour);       // back to the base colour
    EXPECT_EQ(0xFF333333u, run(2)->activeColour); // active and visited colours stay
    EXPECT_EQ(a->links.At(2), run(4)->link);      // a LINK inside a link replaces it
}

TEST_F(ArticleTest, TitleTakesTheStyleInForce)
{
    auto a =
        Open("<#FONT:[COLOR:0xFFABCDEF][MODE:<ADD>]#><#TITLE:[CAPTION:<The \\> title>][AUTOSCROLL:1]#>x");
    ASSERT_NE(nullptr, a->title);
    EXPECT_STREQ("The > title", a->title->caption);
    EXPECT_EQ(1, a->title->autoscroll);
    EXPECT_EQ(0xFFABCDEFu, a->title->colour);
    EXPECT_EQ(1, a->title->blendMode);
    EXPECT_EQ(0, a->title->id);
    EXPECT_EQ(nullptr, Open("x")->title);
}

TEST_F(ArticleTest, ACaptionLongerThanItsBufferIsCut)
{
    auto a = Open("<#TITLE:[CAPTION:<" + std::string(1500, 'c') + ">]#>x");
    EXPECT_EQ(1023u, std::string(a->title->caption).size());
}

// A picture the path resolver refuses (outside the data folder, through a link out, a folder) is
// left out with a warning and the article reads on; so is a refused active picture, alone.
TEST_F(ArticleTest, RefusedPicturesAreLeftOutOfTheArticle)
{
    namespace fs = std::filesystem;
    fs::create_directories("data/textures/folder.png");
    std::ofstream("outside.png") << "x";
    std::ofstream("data/textures/pic.png") << "x";
    fs::create_symlink(fs::absolute("outside.png"), "data/textures/out.png");
    LogCapture log;
    auto a =
        Open("a<#PICTURE:[FILENAME:<../../outside.png>]#>b<#PICTURE:[FILENAME:<out.png>]#>"
             "c<#PICTURE:[FILENAME:<folder.png>]#>d<#PICTURE:[FILENAME:<pic.png>][ACTFILENAME:<out.png>]#>e");
    EXPECT_EQ(std::vector<std::string>({"abcde"}), LineTexts(*a));
    ASSERT_EQ(1, a->pictures.Count());
    EXPECT_EQ(nullptr, a->pictures.At(0)->activeImage);
    const auto loads = owner.renderer.Calls("LoadTexture");
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ("pic.png", loads[0].text);
    for (const char* file : {"../../outside.png", "out.png", "folder.png"})
        EXPECT_EQ(file == std::string("out.png") ? 2 : 1,
                  log.CountContaining(std::string("WARNING::Picture [") + file +
                                      "] of article [test.art] is refused"))
            << file;
}

TEST_F(ArticleTest, PictureKeys)
{
    owner.renderer.textureSizes["pic.png"] = {40, 20};
    auto a = Open("ab<#PICTURE:[FILENAME:<pic.png>][ACTFILENAME:<hot.png>][COLOR:0x80FFFFFF][MODE:<ADD>]"
                  "[HSCROLL:3][VSCROLL:4][ALPHATESTED:1][AALIASED:0]#>cd");
    ASSERT_EQ(1, a->pictures.Count());
    const c_ARTICLE_PICTURE* p = a->pictures.At(0);
    EXPECT_EQ(20, p->x); // the pen
    EXPECT_EQ(0, p->y);  // the line's top
    EXPECT_EQ(0, p->inText);
    EXPECT_EQ(40, p->image->GetSizeX());
    EXPECT_EQ(20, p->image->GetSizeY());
    ASSERT_NE(nullptr, p->activeImage);
    EXPECT_EQ(40, p->activeImage->GetSizeX()); // the first image's size, not its own 64 x 32
    const auto loads = owner.renderer.Calls("LoadTexture");
    ASSERT_EQ(2u, loads.size());
    EXPECT_EQ("pic.png", loads[0].text);
    EXPECT_EQ(1.0f, loads[0].f[0]); // black is transparent
    EXPECT_EQ(0.0f, loads[0].f[1]); // no clamping
    EXPECT_EQ("hot.png", loads[1].text);
    // Not in the text: the run goes on.
    EXPECT_EQ(std::vector<std::string>({"abcd"}), Runs(a->lines[0]));

    owner.renderer.ClearCalls();
    a->Draw(1000, 1.0f, 1, 1);
    const auto blits = owner.renderer.Calls("BlitFree");
    ASSERT_EQ(1u, blits.size());
    EXPECT_EQ(1, blits[0].mode);
    EXPECT_FLOAT_EQ(1.0f * (0xFF * 3) / 765.0f, blits[0].alpha); // additive: brightness, not alpha
    // VSCROLL scrolls horizontally: 4 texels a second over 40 texels.
    EXPECT_FLOAT_EQ(0.1f, blits[0].f[2]);
    EXPECT_FLOAT_EQ(3.0f / 20.0f, blits[0].f[3]);
}

TEST_F(ArticleTest, PicturePositionKeys)
{
    struct
    {
        const char* keys;
        int twoColumns;
        int x, y, inText;
    } const cases[] = {
        {"", 0, 20, 12, 0},
        {"[MOVETEXT:1]", 0, 20, 12, 1},
        {"[EXPPOSX1:+20][MOVETEXT:1]", 0, 40, 12, 0},
        {"[EXPPOSX1:+20]", 1, 40, 12, 0},
        {"[EXPPOSX1:+20][EXPPOSX2:-5]", 1, 15, 12, 0},
        {"[EXPPOSX1:7][EXPPOSY1:-2]", 0, 7, 10, 0},
        {"[EXPPOSY1:300]", 0, 20, 300, 0},
        {"[EXPPOSY2:30][EXPPOSY1:300]", 1, 20, 30, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        auto a = Open(std::string("\nab<#PICTURE:[FILENAME:<p.png>]") + c.keys + "#>", c.twoColumns);
        const c_ARTICLE_PICTURE* p = a->pictures.At(0);
        EXPECT_EQ(c.x, p->x);
        EXPECT_EQ(c.y, p->y);
        EXPECT_EQ(c.inText, p->inText);
    }
}

TEST_F(ArticleTest, PictureThatMovesTheText)
{
    // 64 x 32 picture after "ab": the text after it starts at its right edge; the line keeps its height.
    auto a = Open("ab<#PICTURE:[FILENAME:<p.png>][MOVETEXT:1]#>cd\nnext");
    const c_TEXT_LINE* line = a->lines[0];
    ASSERT_EQ(std::vector<std::string>({"ab", "cd"}), Runs(line));
    EXPECT_EQ(a->pictures.At(0), line->words.At(0)->picture);
    EXPECT_EQ(84, line->words.At(1)->x);
    EXPECT_EQ(12, line->height);
    EXPECT_EQ(104, line->width);
    // The picture reaches below every line: it sets the article's height.
    EXPECT_EQ(32 + 10, a->totalHeight);
}

TEST_F(ArticleTest, RuleLineKeys)
{
    auto a = Open("\nabc<#LINE:[BEGX:+5][BEGY:-2][ENDX:100][ENDY:+400][COLOR:0x40FF0000][MODE:<ADD>]#>"
                  "<#LINE:[BEGX:1][BEGY:2][ENDX:3][ENDY:4]#>");
    ASSERT_EQ(2, a->ruleLines.Count());
    const c_RULE_LINE* r = a->ruleLines.At(0);
    EXPECT_EQ(35, r->x1);
    EXPECT_EQ(10, r->y1);
    EXPECT_EQ(100, r->x2);
    EXPECT_EQ(412, r->y2);
    EXPECT_EQ(0x40FF0000u, r->colour);
    EXPECT_EQ(1, r->blendMode);
    const c_RULE_LINE* plain = a->ruleLines.At(1);
    EXPECT_EQ(0xFFFFFFFFu, plain->colour);
    EXPECT_EQ(0, plain->blendMode);
    EXPECT_EQ(422, a->totalHeight);
}

// Positions, sizes and margins are held within 16777216 font units (far off any page), so the
// layout's sums of them stay within int.
TEST_F(ArticleTest, OutsizedPositionsSizesAndMarginsAreHeld)
{
    constexpr int LIMIT = 1 << 24;
    auto lines = Open("x<#LINE:[BEGX:+2147483647][BEGY:-2147483648][ENDX:2147483647][ENDY:2147483647]#>");
    const c_RULE_LINE* r = lines->ruleLines.At(0);
    EXPECT_EQ(LIMIT, r->x1);
    EXPECT_EQ(-LIMIT, r->y1);
    EXPECT_EQ(LIMIT, r->x2);
    EXPECT_EQ(LIMIT, r->y2);
    EXPECT_EQ(LIMIT + 10, lines->totalHeight);

    auto picture =
        Open("x<#PICTURE:[FILENAME:<p.png>][SIZEY:2147483647][EXPPOSX1:+2147483647][EXPPOSY1:+2000000000]#>");
    const c_ARTICLE_PICTURE* p = picture->pictures.At(0);
    EXPECT_EQ(LIMIT, p->x);
    EXPECT_EQ(LIMIT, p->y);
    EXPECT_EQ(LIMIT, p->image->GetSizeY());
    EXPECT_EQ(2 * LIMIT + 10, picture->totalHeight);

    // A justified line up to the held right margin.
    auto wide = Open("<#JLIMIT:[C1RMARGIN:2147483647]#>\n<#JUSTIFY:[TYPE:0]#>ab cd\nx");
    EXPECT_EQ(LIMIT, wide->lines[1]->limitX);
    EXPECT_EQ(LIMIT, wide->lines[1]->width);
    wide->Draw(0, 1.0f, 1, 1);
}

TEST_F(ArticleTest, JustifyLimitTakesEffectAtTheNextLineEnd)
{
    const std::string text = "<#JLIMIT:[C1LMARGIN:50][C1RMARGIN:200][C2LMARGIN:20][C2RMARGIN:120]#>a\nb";
    auto one = Open(text);
    EXPECT_EQ(0, one->lines[0]->startX);
    EXPECT_EQ(640, one->lines[0]->limitX);
    EXPECT_EQ(50, one->lines[1]->startX);
    EXPECT_EQ(200, one->lines[1]->limitX);
    EXPECT_EQ(50, one->lines[1]->words.At(0)->x);
    auto two = Open(text, 1);
    EXPECT_EQ(20, two->lines[1]->startX);
    EXPECT_EQ(120, two->lines[1]->limitX);
    // Two columns without C2 keys take the C1 ones.
    auto fallback = Open("<#JLIMIT:[C1LMARGIN:5][C1RMARGIN:90]#>\nb", 1);
    EXPECT_EQ(5, fallback->lines[1]->startX);
    EXPECT_EQ(90, fallback->lines[1]->limitX);
}

TEST_F(ArticleTest, ScrollsKeys)
{
    auto a = Open("<#SCROLLS:[BYLINE:0][BYTWOPAGES:0]#>x");
    EXPECT_EQ(0, a->byLine);
    EXPECT_EQ(1, a->byPage);
    EXPECT_EQ(0, a->byTwoPages);
}

TEST_F(ArticleTest, AllowColumnsResolvesTheMode)
{
    struct
    {
        const char* keys;
        int asked;
        int twoColumns, allowOne, allowTwo, defaultMode;
    } const cases[] = {
        {"", 1, 1, 1, 1, 0},
        {"[DEFAULTMODE:1]", 0, 0, 1, 1, 1},
        {"[ALLOWTWOCOLUMNS:0]", 1, 0, 1, 0, 0},
        {"[ALLOWONECOLUMN:0]", 0, 1, 0, 1, 1},
        {"[ALLOWONECOLUMN:0][ALLOWTWOCOLUMNS:0]", 1, 0, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        auto a = Open(std::string("<#ALLOWCOLUMNS:") + c.keys + "#>text", c.asked);
        EXPECT_EQ(c.twoColumns, a->twoColumns);
        EXPECT_EQ(c.allowOne, a->IsOneColumnAllowed());
        EXPECT_EQ(c.allowTwo, a->IsTwoColumnsAllowed());
        EXPECT_EQ(c.defaultMode, a->defaultMode);
        EXPECT_EQ(c.twoColumns ? 310 : 640, a->lines[0]->limitX);
        EXPECT_EQ(std::vector<std::string>{"text"}, LineTexts(*a));
    }
    EXPECT_EQ(1u, Open("<#ALLOWCOLUMNS:#>")->lines.size());
    EXPECT_EQ(0u, Open("")->lines.size());
}

TEST_F(ArticleTest, ColumnSections)
{
    const std::string text =
        "a<#ONECOLUMNSECTION:#>one<#ENDOCS:#>b<#TWOCOLUMNSSECTION:#>two<#ENDTCS:#>c<#KEYWORDS:[WORDS:<k>]#>d";
    EXPECT_EQ(std::vector<std::string>{"aonebcd"}, LineTexts(*Open(text, 0)));
    EXPECT_EQ(std::vector<std::string>{"abtwocd"}, LineTexts(*Open(text, 1)));
    // Without its closer the rest of the article is skipped.
    EXPECT_EQ(std::vector<std::string>{"a"}, LineTexts(*Open("a<#ONECOLUMNSECTION:#>b\nc", 1)));
}

TEST_F(ArticleTest, MacrosReplayAtTheCallsOnly)
{
    auto a = Open("<#DEFINE:[ID:1]#>xyz<#ENDDEF:#>[<#CALLDEF:[ID:1]#>|<#CALLDEF:[ID:1]#>]");
    EXPECT_EQ(std::vector<std::string>{"[xyz|xyz]"}, LineTexts(*a));
    // Tags replay too; a definition ended by the next DEFINE holds what stands before it.
    auto b = Open("<#DEFINE:[ID:1]#><#FONT:[COLOR:0xFF0000FF]#>R<#DEFINE:[ID:2]#>S<#ENDDEF:#>"
                  "<#CALLDEF:[ID:1]#>-<#CALLDEF:[ID:2]#>");
    ASSERT_EQ(std::vector<std::string>{"R-S"}, LineTexts(*b));
    EXPECT_EQ(0xFF0000FFu, b->lines[0]->words.At(1)->colour);
    // A definition's last character looks ahead to the text after its call: a wrap there works.
    auto c = Open("<#DEFINE:[ID:3]#>ab\n<#ENDDEF:#><#CALLDEF:[ID:3]#>cd");
    EXPECT_EQ(std::vector<std::string>({"ab", "cd"}), LineTexts(*c));
}

TEST_F(ArticleTest, KeysMayComeInAnyOrderAndTheFirstOccurrenceCounts)
{
    auto a = Open("<#FONT:[SIZEY:20] text between keys [SIZEX:15][SIZEX:30]#>x");
    const auto& font = FontOf(owner, a->lines[0]->words.At(1)->font);
    EXPECT_EQ(15, font.sizeX);
    EXPECT_EQ(20, font.sizeY);
}

TEST_F(ArticleTest, EveryFontIsReleasedWithTheArticle)
{
    {
        auto a = Open("<#FONT:[SIZEX:20]#>a<#FONT:[SIZEX:10]#>b<#FONT:[SIZEX:20]#>c");
        EXPECT_EQ(4u, a->fonts.size());
        EXPECT_EQ(4, owner.renderer.LiveFontReferences());
    }
    EXPECT_EQ(0, owner.renderer.LiveFontReferences());
    EXPECT_TRUE(owner.renderer.textures.empty());
}
