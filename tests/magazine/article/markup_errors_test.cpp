// Markup faults: every error ends the run with its line and column (counted from 1), every
// warning is logged and reading goes on.
#include "article_fixture.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <string>

namespace
{
std::string Error(int line, int column, const char* name)
{
    return "Syntax error near line:[" + std::to_string(line) + "] column:[" + std::to_string(column) +
           "] in file:[test.art] error name:[" + name + "] !";
}

struct s_ERROR_CASE
{
    const char* markup;
    int twoColumns;
    int line, column;
    const char* message;
};

const s_ERROR_CASE ERROR_CASES[] = {
    {"ab\n<#font:#>", 0, 2, 1, "Unknown tag !"},
    {"<#BOGUS:#>", 0, 1, 1, "Unknown tag !"},
    {"ab<#FONT:[SIZEX:12]", 0, 1, 10, "Unclosed tag !"},
    {"<#FONT:[SIZEX:12]<#ENDL:#>", 0, 1, 8, "Missing tag brace !"},
    {"x<#ENDL:#>", 0, 1, 9, "Missmatched tag !"},
    {"<#FONT:[SIZEX:abc]#>", 0, 1, 8, "Cannot scan required key !"},
    {"<#FONT:[FACE:abc]#>", 0, 1, 8, "Cannot scan required key !"},
    {"<#FONT:[SIZEX:12#> ]", 0, 1, 8, "Bad key !"},
    {"<#FONT:[SIZEX:0]#>", 0, 1, 8, "Bad key value !"},
    {"<#FONT:  [SIZEY:-3]#>", 0, 1, 10, "Bad key value !"},
    {"<#FONT:[MODE:<XOR>]#>", 0, 1, 8, "Bad key value !"},
    {"<#FONT:[MODE:<add>]#>", 0, 1, 8, "Bad key value !"},
    {"<#TITLE:#>", 0, 1, 9, "Cannot scan required key !"},
    {"<#TITLE:[CAPTION:<a>]#>\n<#TITLE:[CAPTION:<b>]#>", 0, 2, 9, "Redefinition of TITLE tag !"},
    {"<#KEYWORDS:#><#KEYWORDS:#>", 0, 1, 25, "Redefinition of KEYWORDS tag !"},
    {"<#SCROLLS:#><#SCROLLS:#>", 0, 1, 23, "Redefinition of SCROLLS tag !"},
    {"<#PICTURE:[SIZEX:10]#>", 0, 1, 11, "Cannot scan required key !"},
    {"<#PICTURE:[FILENAME:<a.png>][SIZEX:0]#>", 0, 1, 29, "Bad key value !"},
    {"<#PICTURE:[FILENAME:<a.png>][MODE:<X>]#>", 0, 1, 29, "Bad key value !"},
    {"<#JLIMIT:[C1LMARGIN:-1]#>", 0, 1, 10, "Bad key value !"},
    {"<#JLIMIT:[C1LMARGIN:100][C1RMARGIN:100]#>", 0, 1, 25, "Bad key value !"},
    {"<#JLIMIT:[C2LMARGIN:310]#>", 1, 1, 10, "Bad key value !"}, // right stays 310
    {"<#JUSTIFY:[TYPE:4]#>", 0, 1, 11, "Bad key value !"},
    {"<#JUSTIFY:[TYPE:-1]#>", 0, 1, 11, "Bad key value !"},
    {"<#ENDJ:#>", 0, 1, 8, "Missmatched tag !"},
    {"<#ALLOWCOLUMNS:#><#ALLOWCOLUMNS:#>", 0, 1, 33, "Missmatched tag !"},
    {"<#ALLOWCOLUMNS:[ALLOWONECOLUMN:x]#>", 0, 1, 16, "Cannot scan required key !"},
    {"x\n<#ALLOWCOLUMNS:#>", 0, 2, 1, "<#ALLOWCOLUMNS#> Tag must start at first character of article !"},
    {"<#ENDOCS:#>", 1, 1, 10, "Missmatched tag !"},
    {"<#ENDTCS:#>", 0, 1, 10, "Missmatched tag !"},
    {"<#LINE:[BEGX:0][BEGY:0][ENDX:5]#>", 0, 1, 8, "Cannot scan required key !"},
    {"<#LINE:[BEGX:0][BEGY:0][ENDX:5][ENDY:5][MODE:<Q>]#>", 0, 1, 40, "Bad key value !"},
    {"<#DEFINE:#>", 0, 1, 10, "Cannot scan required key !"},
    {"<#DEFINE:[ID:1]#>abc", 0, 1, 18, "Unterminated DEFINE tag !"},
    {"<#DEFINE:[ID:1]#>a<#ENDDEF:#><#DEFINE:[ID:1]#>b<#ENDDEF:#>", 0, 1, 39,
     "Definition with this ID already exist !"},
    {"<#ENDDEF:#>", 0, 1, 10, "Missmatched tag !"},
    {"<#CALLDEF:#>", 0, 1, 11, "Cannot scan required key !"},
    // A skipped section whose closer is cut by the end of the definition.
    {"<#DEFINE:[ID:1]#><#ONECOLUMNSECTION:#>a<#ENDOCS:<#ENDDEF:#><#CALLDEF:[ID:1]#>", 1, 1, 39,
     "Tag broken by Deff/Calldeff !"},
};
} // namespace

TEST_F(ArticleTest, EveryMarkupErrorNamesItsLineAndColumn)
{
    for (const s_ERROR_CASE& c : ERROR_CASES)
    {
        SCOPED_TRACE(c.markup);
        const size_t blocks = zvHeapBlocks();
        EXPECT_FATAL(Open(c.markup, c.twoColumns), Error(c.line, c.column, c.message));
        // What the article made before the fatal is gone with it.
        EXPECT_EQ(0, owner.renderer.LiveFontReferences());
        EXPECT_TRUE(owner.renderer.textures.empty());
        EXPECT_EQ(blocks, zvHeapBlocks());
    }
}

TEST_F(ArticleTest, WarningsAreLoggedAndReadingGoesOn)
{
    LogCapture log;
    auto a = Open("<#LINK:[ACTION:<ART:x.art>]#><#PICTURE:[FILENAME:<p.png>][EXPPOSX1:+5][EXPPOSY1:7]#>"
                  "<#ENDL:#>\n<#CALLDEF:[ID:9]#>after");
    EXPECT_EQ(2, log.CountContaining("Syntax warning near line:[1] column:[40]"));
    // One warning per position key found inside the link.
    EXPECT_EQ(
        2, log.CountContaining("error name:[Explicit image positions specified, and image is linked !] !"));
    EXPECT_TRUE(
        log.Has("Syntax warning near line:[2] column:[19] in file:[test.art] error name:[Call to undefined "
                "(or empty) definition ID !] !"));
    ASSERT_EQ(2u, a->lines.size());
    EXPECT_EQ("after", LineTexts(*a)[1]);
}

TEST_F(ArticleTest, CallsOfUndefinedOrEmptyDefinitionsOnlyWarn)
{
    const struct
    {
        const char* markup;
        const char* shown;
    } cases[] = {
        // Definitions are recorded in reading order: a call before its definition finds nothing.
        {"<#CALLDEF:[ID:1]#>x<#DEFINE:[ID:1]#>abc<#ENDDEF:#><#CALLDEF:[ID:1]#>", "xabc"},
        // An empty definition is not recorded, so its ID may be defined again.
        {"<#DEFINE:[ID:1]#><#ENDDEF:#><#CALLDEF:[ID:1]#>x<#DEFINE:[ID:1]#>y<#ENDDEF:#>", "x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.markup);
        LogCapture log;
        auto a = Open(c.markup);
        EXPECT_EQ(1, log.CountContaining("Call to undefined (or empty) definition ID !"));
        EXPECT_EQ(std::vector<std::string>{c.shown}, LineTexts(*a));
    }
}

TEST_F(ArticleTest, AMissingArticleFileIsFatal)
{
    EXPECT_FATAL(c_ARTICLE(&owner, "none.art", 0, nullptr), "Cannot open [data/Orvel/arts/none.art] !");
}

TEST_F(ArticleTest, AnArticlePathThatWouldBeCutIsFatalAndNamesTheArticle)
{
    const std::string name(1020, 'n');
    FatalTrap trap;
    try
    {
        c_ARTICLE article(&owner, name.c_str(), 0, nullptr);
        ADD_FAILURE() << "no fatal error";
    }
    catch (const ZvFatal& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find(name)) << e.what();
    }
}

TEST_F(ArticleTest, AMissingOwnerIsFatal)
{
    FatalTrap trap;
    EXPECT_THROW(c_ARTICLE(nullptr, "x.art", "", 0, 0, nullptr), ZvFatal);
}

TEST_F(ArticleTest, OpensFromTheArtsFolderAndLogsIt)
{
    work.Dir().Write("data/Orvel/arts/Issue/first.art", "from\r\nthe\tfile");
    LogCapture log;
    c_ARTICLE article(&owner, "Issue/first.art", 0, nullptr);
    EXPECT_TRUE(log.Has("Parsing article [Issue/first.art]"));
    EXPECT_TRUE(log.Has("Parsing done !"));
    EXPECT_EQ(std::vector<std::string>({"from", "the        file"}), LineTexts(article));
    EXPECT_STREQ("Issue/first.art", article.GetName());
    // A name longer than its buffer is cut; the article still opens.
    const std::string longName(1100, 'n');
    EXPECT_EQ(1023u, std::string(Open("x", 0, nullptr, longName.c_str())->GetName()).size());
}
