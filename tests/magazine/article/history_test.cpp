// The visited-link history ("LinkHist.tmp") and saved texts ("sav_%i.txt") in a temporary folder.
#include "article_fixture.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace
{
// Opens articles in a work folder and checks two kinds of file they leave there: the history of
// followed links and the numbered text copies. Articles that share the history are opened in
// blocks of their own, so one is gone before the file is read or the next one opens. Visited reads
// the flags from the links themselves, which shows what a fresh article took from the history.
const std::string THREE_LINKS = "<#LINK:#>a<#ENDL:#> <#LINK:#>b<#ENDL:#> <#LINK:#>c<#ENDL:#>";

std::vector<int> Visited(const c_ARTICLE& a)
{
    std::vector<int> ids;
    for (const c_LINK* l : a.links)
        if (l->visited)
            ids.push_back(l->id);
    return ids;
}
} // namespace

TEST_F(ArticleTest, FollowedLinksAreAppendedOnceAndReadBack)
{
    {
        auto a = Open(THREE_LINKS);
        a->MarkLinkVisited(3);
    }
    EXPECT_EQ("test.art:3\n", ReadFileBytes("LinkHist.tmp"));
    {
        auto again = Open(THREE_LINKS);
        EXPECT_EQ(std::vector<int>{3}, Visited(*again));
        again->MarkLinkVisited(1);
    }
    EXPECT_EQ("test.art:3\ntest.art:1\n", ReadFileBytes("LinkHist.tmp"));
    // Another article's lines stay its own.
    {
        auto other = Open(THREE_LINKS, 0, nullptr, "other.art");
        EXPECT_TRUE(Visited(*other).empty());
    }
}

TEST_F(ArticleTest, HistoryLinesMatchTheWholeNameAndANumber)
{
    // Only "test.art:2" counts, even with its CR. The names before it are one character too long
    // or too short, two lines carry no number, and 99 matches none of the three links. The 1023
    // letters plus a terminator fill 1024 bytes, so a reader working in such pieces would find
    // "test.art:3" at the start of the next one.
    std::ofstream("LinkHist.tmp") << "test.art2:1\ntest.ar:1\ntest.art:\ntest.art:x\ntest.art:2\r\n"
                                  << std::string(1023, 'y') << "test.art:3\n"
                                  << "test.art:99\n";
    auto a = Open(THREE_LINKS);
    // A line longer than any buffer is one line: its tail is not read as a line of its own.
    EXPECT_EQ(std::vector<int>{2}, Visited(*a));
}

TEST_F(ArticleTest, ArticlesWithoutLinksLeaveTheHistoryAlone)
{
    {
        auto a = Open("no links");
        auto unvisited = Open(THREE_LINKS);
    }
    EXPECT_FALSE(std::filesystem::exists("LinkHist.tmp"));
}

TEST_F(ArticleTest, SavedTextTakesTheFirstFreeNumber)
{
    // The colour change splits "brown fox" into two runs, which must be saved as one line. The
    // tag's own line is empty and adds one of the line feeds before "the".
    auto a = Open("<#JLIMIT:[C1RMARGIN:100]#>\nthe quick brown<#FONT:[COLOR:0xFF00FF00]#> fox");
    EXPECT_EQ(1, a->SaveAsText());
    EXPECT_EQ("Writing from [test.art] article.\n\n\n\nthe\nquick\nbrown fox", ReadFileBytes("sav_0.txt"));
    std::ofstream("sav_1.txt") << "kept";
    EXPECT_EQ(1, a->SaveAsText());
    EXPECT_TRUE(std::filesystem::exists("sav_2.txt"));
    EXPECT_EQ("kept", ReadFileBytes("sav_1.txt")); // never overwritten
    // Freeing number 0 shows that the search starts from 0 again and does not go on after the last
    // number used.
    std::filesystem::remove("sav_0.txt");
    EXPECT_EQ(1, a->SaveAsText());
    EXPECT_TRUE(std::filesystem::exists("sav_0.txt"));
    EXPECT_FALSE(std::filesystem::exists("sav_3.txt"));
}

TEST_F(ArticleTest, AnEmptyArticleSavesNothing)
{
    EXPECT_EQ(0, Open("")->SaveAsText());
    EXPECT_FALSE(std::filesystem::exists("sav_0.txt"));
}

TEST_F(ArticleTest, AFailedWriteReportsZeroAndLeavesNoFile)
{
    auto a = Open(std::string(5000, 'w'));
    // A file-size limit below the text makes the writes fail (EFBIG instead of the signal).
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit limit = {}, saved = {};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit.rlim_cur = 100;
    // The hard limit stays as it was, because an unprivileged process could not raise it again
    // afterwards.
    limit.rlim_max = saved.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int result = a->SaveAsText();
    // Put back before the checks, as the limit covers the whole process, including a test log
    // written to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(0, result);
    EXPECT_FALSE(std::filesystem::exists("sav_0.txt"));
}
