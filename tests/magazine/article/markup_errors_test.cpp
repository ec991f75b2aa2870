// Markup faults: every error ends the run with its line and column (counted from 1), every
// warning is logged and reading goes on.
#include "article_fixture.h"
#include "support/bounded_fatal.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <algorithm>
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

// Replayed definitions may lay out at most 16 times the article's size plus 64 KiB: the call that
// would pass that ends the run, before its text is laid out again. Within it, calls replay.
TEST_F(ArticleTest, DefinitionsCannotExpandAnArticleWithoutBound)
{
    struct
    {
        const char* what;
        size_t definitionBytes;
        int calls;
    } const cases[] = {
        {"62 KB called 5000 times (150 KB of markup)", 62000, 5000},
        {"five kilobytes called 5000 times", 5000, 5000},
        {"30 KB called 2000 times", 30000, 2000},
    };
    const std::string call = "<#CALLDEF:[ID:1]#>\n";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text;
        while (text.size() < c.definitionBytes)
            text += text.size() % 64 == 63 ? '\n' : 'w';
        std::string markup = "<#DEFINE:[ID:1]#>" + text + "<#ENDDEF:#>\n";
        const size_t head = markup.size();
        for (int i = 0; i < c.calls; ++i)
            markup += call;
        const long long limit = 16LL * (long long)(markup.size() + 1) + 65536;
        const int failing = int(limit / (long long)c.definitionBytes) + 1; // the call that passes it
        ASSERT_LE(failing, c.calls);
        const int line = int(std::count(markup.begin(), markup.begin() + long(head), '\n')) + failing;
        EXPECT_BOUNDED_FATAL(Open(markup), Error(line, 19, "Definitions expand the article too much !"),
                             HOSTILE_FILE_MEMORY);
    }
    // A short article may call a short definition often: the floor holds it.
    std::string markup = "<#DEFINE:[ID:1]#>abc<#ENDDEF:#>";
    for (int i = 0; i < 2000; ++i)
        markup += "<#CALLDEF:[ID:1]#>";
    auto a = Open(markup);
    size_t letters = 0;
    for (const std::string& l : LineTexts(*a))
        letters += l.size();
    EXPECT_EQ(6000u, letters);
}

// Markup that makes far more lines, runs or links than any article needs ends the run naming the
// article once the layout holds 524288 of them, whether the file or its definitions made them.
// (Pictures and rule lines take more markup each: the size bounds keep them below that.)
TEST_F(ArticleTest, LayoutsOfTooManyElementsEndNamingTheArticle)
{
    const auto times = [](const std::string& unit, int n)
    {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += unit;
        return out;
    };
    const struct
    {
        const char* what;
        std::string markup;
    } cases[] = {
        {"600000 empty lines", std::string(600000, '\n')},
        {"a line end called 600000 times",
         "<#DEFINE:[ID:1]#>\n<#ENDDEF:#>" + times("<#CALLDEF:[ID:1]#>", 600000)},
        {"600000 colour changes", times("<#FONT:[COLOR:0x1]#>x<#FONT:[COLOR:0x2]#>y", 300000)},
        {"300000 links", times("<#LINK:[ACTION:<ART:a.art>]#>x<#ENDL:#>", 300000)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_BOUNDED_FATAL(Open(c.markup),
                             "Article [test.art] makes more than 524288 lines, runs and pictures !",
                             HOSTILE_FILE_MEMORY);
    }
}

// A text above 16 MiB, as stored or once its tabs are blanks, ends the run naming the file before
// its buffer is allocated.
TEST_F(ArticleTest, OversizedMarkupFilesEndNamingTheFile)
{
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"big.art", std::string((16 << 20) + 1, 'a')},
        {"tabs.art", std::string((2 << 20) + 1, '\t')}, // 2 MiB of file, 18 MiB of text
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        work.Dir().Write(std::string("data/Orvel/arts/") + c.name, c.bytes);
        EXPECT_BOUNDED_FATAL(c_ARTICLE(&owner, c.name, 0, nullptr),
                             std::string("Markup file [data/Orvel/arts/") + c.name +
                                 "] is larger than 16777216 bytes !",
                             HOSTILE_FILE_MEMORY);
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
