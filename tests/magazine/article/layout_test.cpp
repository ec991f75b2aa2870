// Layout with fixed metrics (each letter 10 units wide, 12 high in the default font): wrapping,
// runs, line geometry and justification, worked out by hand.
#include "article_fixture.h"

#include <string>

namespace
{
// Lines after the first are 100 units wide: nine letters fit (the tenth would reach the limit).
const std::string NARROW = "<#JLIMIT:[C1RMARGIN:100]#>\n";

struct s_RUN_GEOMETRY
{
    const char* text;
    int x, width;
};

void ExpectRuns(const c_TEXT_LINE* line, const std::vector<s_RUN_GEOMETRY>& expected)
{
    ASSERT_EQ(expected.size(), static_cast<size_t>(line->words.Count()));
    int i = 0;
    for (const c_TEXT_WORD* run : line->words)
    {
        const s_RUN_GEOMETRY& e = expected[static_cast<size_t>(i++)];
        EXPECT_EQ(std::string(e.text), run->text ? run->text : "") << "run " << i;
        EXPECT_EQ(e.x, run->x) << "run " << i;
        EXPECT_EQ(e.width, run->width) << "run " << i;
    }
}
} // namespace

TEST_F(ArticleTest, AParagraphWrapsAtBlanksByHand)
{
    auto a = Open(NARROW + "the quick brown fox jumps");
    EXPECT_EQ(std::vector<std::string>({"", "the", "quick", "brown", "fox jumps"}), LineTexts(*a));
    const int bottoms[] = {12, 24, 36, 48, 60};
    const int widths[] = {0, 30, 50, 50, 90};
    for (size_t i = 0; i < a->lines.size(); ++i)
    {
        EXPECT_EQ(bottoms[i], a->lines[i]->bottom) << i;
        EXPECT_EQ(12, a->lines[i]->height) << i;
        EXPECT_EQ(static_cast<int>(i), a->lines[i]->id);
        EXPECT_EQ(bottoms[i], a->lines[i]->words.At(0)->bottom);
    }
    // A wrapped line's width is the pen's when the break came (the carried word included); its
    // run is measured without the carried word and the dropped blank.
    EXPECT_EQ(90, a->lines[1]->width);
    EXPECT_EQ(30, a->lines[1]->words.At(0)->width);
    EXPECT_EQ(widths[4], a->lines[4]->width);
    EXPECT_EQ(60 + 10, a->totalHeight);
}

TEST_F(ArticleTest, WrapCases)
{
    struct
    {
        const char* text;
        std::vector<std::string> lines;
    } const cases[] = {
        // One long word breaks mid-word at the limit.
        {"abcdefghijklmnopqrstu", {"", "abcdefghi", "jklmnopqr", "stu"}},
        // A comma stays at the end of the line; the next line starts with the next word.
        {"one, twothree", {"", "one,", "twothree"}},
        {"aaaa,bbbbbbb", {"", "aaaa,", "bbbbbbb"}},
        // Blanks at a wrap are dropped at the end of the line and at the start of the next.
        {"abcdefghi     jk", {"", "abcdefghi", "jk"}},
        {"abcdefgh   x", {"", "abcdefgh", "x"}},
        // Two LF in a row: an empty line of the font's height with one empty run.
        {"a\n\nb", {"", "a", "", "b"}},
        // Blanks only before the limit: the run ends empty.
        {"            x", {"", "", "x"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto a = Open(NARROW + c.text);
        EXPECT_EQ(c.lines, LineTexts(*a));
    }
    auto empty = Open(NARROW + "a\n\nb");
    EXPECT_EQ(1, empty->lines[2]->words.Count());
    EXPECT_EQ(12, empty->lines[2]->height);
}

TEST_F(ArticleTest, AFontChangeInsideAWordSplitsItAndBreaksOnlyInTheSecondRun)
{
    auto a = Open(NARROW + "ab cdef<#FONT:[COLOR:0xFF00FF00]#>ghijk");
    // "ab cdef" + "gh" reach the limit in the second run, which holds no blank: it breaks there.
    EXPECT_EQ(std::vector<std::string>({"", "ab cdefgh", "ijk"}), LineTexts(*a));
    EXPECT_EQ(std::vector<std::string>({"ab cdef", "gh"}), Runs(a->lines[1]));
}

TEST_F(ArticleTest, TallerFontsRaiseTheLine)
{
    auto a = Open("ab<#FONT:[SIZEY:30]#>C<#FONT:[SIZEY:12]#>d\nxy");
    EXPECT_EQ(30, a->lines[0]->height);
    EXPECT_EQ(30, a->lines[0]->bottom);
    EXPECT_EQ(42, a->lines[1]->bottom);
    for (const c_TEXT_WORD* run : a->lines[0]->words)
        EXPECT_EQ(30, run->bottom);
}

TEST_F(ArticleTest, AFullRunBufferStartsANewRunOnTheSameLine)
{
    // 2000 letters of a one-unit font fit one 640-unit line only as several runs.
    auto a = Open("<#FONT:[SIZEX:1][SIZEY:5]#>" + std::string(1500, 'w'));
    EXPECT_EQ(3u, a->lines.size()); // 639 letters per line
    const c_TEXT_LINE* line = a->lines[0];
    EXPECT_EQ(639, static_cast<int>(LineTexts(*a)[0].size()));
    (void)line;
    auto b = Open("<#JLIMIT:[C1RMARGIN:5000]#>\n<#FONT:[SIZEX:1][SIZEY:5]#>" + std::string(2500, 'w'));
    ASSERT_EQ(2u, b->lines.size());
    EXPECT_EQ(std::string(2500, 'w'), LineTexts(*b)[1]);
    int x = 0;
    for (const c_TEXT_WORD* run : b->lines[1]->words)
    {
        if (!run->text)
            continue;
        EXPECT_LE(std::string(run->text).size(), 1022u);
        EXPECT_EQ(x, run->x);
        x += run->width;
    }
    EXPECT_EQ(2500, x);
}

TEST_F(ArticleTest, JustificationOfOneLineByHand)
{
    const struct
    {
        const char* markup; // the second line, 100 units wide
        std::vector<s_RUN_GEOMETRY> runs;
        int width;
    } cases[] = {
        // Type 0 stretches the blanks: 50 free units go to the one blank.
        {"<#JUSTIFY:[TYPE:0]#>ab cd\n<#ENDJ:#>", {{"", 0, 0}, {"ab cd", 0, 100}}, 100},
        // Type 1 stretches the letters: 60 free units over four letters.
        {"<#JUSTIFY:[TYPE:1]#>abcd\n<#ENDJ:#>", {{"", 0, 0}, {"abcd", 0, 100}}, 100},
        // No blank to stretch: the run keeps its width and moves right by its whole share.
        {"<#JUSTIFY:[TYPE:0]#>abcd\n<#ENDJ:#>", {{"", 0, 0}, {"abcd", 60, 40}}, 100},
        // Runs of 30 and 10 units share 60 free units by their widths: 45 and 15.
        {"<#JUSTIFY:[TYPE:1]#>abc<#FONT:[COLOR:0xFF00FF00]#>d\n<#ENDJ:#>",
         {{"", 0, 0}, {"abc", 0, 75}, {"d", 75, 25}},
         100},
        // A line whose last run lies outside the section is not stretched at all.
        {"<#JUSTIFY:[TYPE:0]#>ab cd<#ENDJ:#>ef\n", {{"", 0, 0}, {"ab cd", 0, 50}, {"ef", 50, 20}}, 70},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.markup);
        auto a = Open(NARROW + c.markup);
        ExpectRuns(a->lines[1], c.runs);
        EXPECT_EQ(c.width, a->lines[1]->width);
    }
    auto blanks = Open(NARROW + "<#JUSTIFY:[TYPE:0]#>ab cd\n<#ENDJ:#>");
    EXPECT_FLOAT_EQ(50.0f, blanks->lines[1]->words.At(1)->spaceWidth);
    auto letters = Open(NARROW + "<#JUSTIFY:[TYPE:1]#>abcd\n<#ENDJ:#>");
    EXPECT_FLOAT_EQ(15.0f, letters->lines[1]->words.At(1)->letterSpacing);
}

TEST_F(ArticleTest, WrapOnlyJustificationLeavesTheLastLineRagged)
{
    const std::string text = "ab cd ef gh ij\n<#ENDJ:#>";
    auto wrapOnly = Open(NARROW + "<#JUSTIFY:[TYPE:2]#>" + text);
    ASSERT_EQ(std::vector<std::string>({"", "ab cd ef", "gh ij", ""}), LineTexts(*wrapOnly));
    EXPECT_EQ(100, wrapOnly->lines[1]->width); // wrapped: stretched
    EXPECT_EQ(50, wrapOnly->lines[2]->width);  // ended by LF: ragged
    auto every = Open(NARROW + "<#JUSTIFY:[TYPE:0]#>" + text);
    EXPECT_EQ(100, every->lines[1]->width);
    EXPECT_EQ(100, every->lines[2]->width);
}

TEST_F(ArticleTest, JustificationPlacesAnInTextPicture)
{
    owner.renderer.textureSizes["dot.png"] = {20, 10};
    auto a = Open(NARROW + "<#JUSTIFY:[TYPE:1]#>ab<#PICTURE:[FILENAME:<dot.png>][MOVETEXT:1]#>\n<#ENDJ:#>");
    const c_TEXT_LINE* line = a->lines[1];
    // "ab" (20) and the picture (20) leave 60 units: all of them go to "ab".
    EXPECT_EQ(80, line->words.At(1)->width);
    EXPECT_EQ(80, a->pictures.At(0)->x);
    EXPECT_EQ(100, line->width);
}
