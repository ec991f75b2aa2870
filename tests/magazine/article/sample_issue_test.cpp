// The sample issue under data/Orvel/arts/: every article opens and lays out in both column modes
// without a warning, every picture it loads and every file its links name exists, and the
// articles link to each other both ways; the markup reference uses every tag and key.
#include "article_fixture.h"
#include "sample_articles.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace
{
namespace fs = std::filesystem;

bool Exists(const std::string& path)
{
    char out[ZV_NAME_SIZE];
    return zvResolvePath(path.c_str(), out, sizeof out) == 1;
}

// What one link action needs on disk, or "" when it names nothing: the argument of an ART:,
// PIX:, MSX: or EXE: action and of the events that take a string (9, 14, 17, 23).
struct s_TARGET
{
    std::string kind; // "ART", "PIX", "MSX", "EXE", "EVENT"
    std::string path; // below the working folder
    int event = 0;
};

s_TARGET Target(const std::string& action)
{
    static const std::map<std::string, std::string> folders = {
        {"ART", "data/Orvel/arts/"}, {"PIX", "data/textures/"}, {"MSX", "data/sound/"}, {"EXE", ""}};
    static const std::map<int, std::string> stringEvents = {
        {9, "ART"}, {14, "PIX"}, {17, "MSX"}, {23, "EXE"}};
    const size_t colon = action.find(':');
    s_TARGET t;
    t.kind = action.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : action.substr(colon + 1);
    if (folders.count(t.kind))
    {
        t.path = folders.at(t.kind) + rest;
        return t;
    }
    if (t.kind == "EVENT")
    {
        char* end = nullptr;
        t.event = static_cast<int>(std::strtol(rest.c_str(), &end, 0));
        if (*end == ':' && stringEvents.count(t.event))
            t.path = folders.at(stringEvents.at(t.event)) + (end + 1);
    }
    return t;
}

class SampleIssueTest : public ArticleTest
{
  protected:
    SampleIssueTest() { fs::create_directory_symlink(fs::path(ZV_SOURCE_DIR) / "data", "data"); }
};

TEST_F(SampleIssueTest, EveryArticleOpensInBothModesAndNamesOnlyFilesThatExist)
{
    const std::vector<std::string> names = SampleArticleNames();
    ASSERT_GE(names.size(), 13u);
    ASSERT_TRUE(std::count(names.begin(), names.end(), "index.art"));
    std::map<std::string, std::set<std::string>> linksTo; // article -> articles it opens
    std::set<std::string> kinds;
    std::set<int> events;
    for (const std::string& name : names)
        for (int twoColumns = 0; twoColumns < 2; ++twoColumns)
        {
            SCOPED_TRACE(name + (twoColumns ? " in two columns" : " in one column"));
            LogCapture log;
            std::unique_ptr<c_ARTICLE> a;
            {
                FatalTrap trap;
                try
                {
                    a = std::make_unique<c_ARTICLE>(&owner, name.c_str(), twoColumns, nullptr);
                }
                catch (const ZvFatal& e)
                {
                    ADD_FAILURE() << e.what();
                    continue;
                }
            }
            EXPECT_GT(a->lines.size(), 3u);
            for (const std::string& line : log.Lines())
                EXPECT_EQ(std::string::npos, line.find("arning")) << line;
            for (const auto& [handle, texture] : owner.renderer.textures)
                EXPECT_TRUE(Exists("data/textures/" + texture)) << "picture " << texture;
            for (const c_LINK* link : a->links)
            {
                ASSERT_NE(nullptr, link->action) << "link " << link->id;
                const s_TARGET t = Target(link->action);
                kinds.insert(t.kind);
                events.insert(t.event);
                EXPECT_TRUE(t.kind != "EVENT" || (t.event >= 1 && t.event <= 30 && t.event != 2))
                    << link->action;
                if (!t.path.empty())
                {
                    EXPECT_TRUE(Exists(t.path)) << link->action;
                }
                if (t.kind == "ART" || t.event == 9)
                {
                    linksTo[name].insert(t.path.substr(t.path.rfind('/') + 1));
                }
            }
        }
    EXPECT_EQ((std::set<std::string>{"ART", "EVENT", "EXE", "MSX", "PIX"}), kinds);
    // Every event a link may carry, with and without its argument.
    for (int e = 1; e <= 30; ++e)
    {
        if (e != 2 && e != 9 && e != 14 && e != 17 && e != 23)
        {
            EXPECT_TRUE(events.count(e)) << "no link fires event " << e;
        }
    }
    for (int e : {9, 11, 14, 17, 23, 30})
        EXPECT_TRUE(events.count(e)) << "no link fires event " << e;
    // The contents reach every article, and every article leads back to them.
    for (const std::string& name : names)
    {
        if (name == "index.art")
            continue;
        EXPECT_TRUE(linksTo["index.art"].count(name)) << "the contents do not list " << name;
        EXPECT_TRUE(linksTo[name].count("index.art")) << name << " does not lead back to the contents";
    }
}

// The reference shows every tag and key at work, not only printed: a tag counts when it is real
// markup ("<#" straight before its name), a key when it sits inside such a tag. Both values of
// MODE and every justification type are in use too.
TEST_F(SampleIssueTest, TheMarkupReferenceUsesEveryTagAndKey)
{
    const std::string art = SampleArticleMarkup("markup.art");
    std::set<std::string> tags, keys, values;
    for (size_t at = art.find("<#"); at != std::string::npos; at = art.find("<#", at + 2))
    {
        const size_t colon = art.find(':', at);
        const size_t end = art.find("#>", at);
        ASSERT_NE(std::string::npos, end);
        tags.insert(art.substr(at + 2, colon - at - 2));
        const std::string body = art.substr(colon + 1, end - colon - 1);
        for (size_t k = body.find('['); k != std::string::npos; k = body.find('[', k + 1))
        {
            const size_t keyEnd = body.find(':', k);
            if (keyEnd == std::string::npos)
                break;
            const std::string key = body.substr(k + 1, keyEnd - k - 1);
            keys.insert(key);
            if (key == "MODE" || key == "TYPE")
            {
                values.insert(key + "=" + body.substr(keyEnd + 1, body.find(']', keyEnd) - keyEnd - 1));
            }
        }
    }
    const std::set<std::string> allTags = {"ALLOWCOLUMNS", "TITLE",
                                           "KEYWORDS",     "FONT",
                                           "LINK",         "ENDL",
                                           "PICTURE",      "JLIMIT",
                                           "JUSTIFY",      "ENDJ",
                                           "SCROLLS",      "ONECOLUMNSECTION",
                                           "ENDOCS",       "TWOCOLUMNSSECTION",
                                           "ENDTCS",       "LINE",
                                           "DEFINE",       "ENDDEF",
                                           "CALLDEF"};
    const std::set<std::string> allKeys = {"ALLOWONECOLUMN", "ALLOWTWOCOLUMNS",
                                           "DEFAULTMODE",    "CAPTION",
                                           "AUTOSCROLL",     "COLOR",
                                           "FACE",           "MODE",
                                           "SIZEX",          "SIZEY",
                                           "BOLD",           "ITALIC",
                                           "UNDERLINE",      "AALIASED",
                                           "ACTION",         "ACTCOLOR",
                                           "VISCOLOR",       "FILENAME",
                                           "ACTFILENAME",    "HSCROLL",
                                           "VSCROLL",        "ALPHATESTED",
                                           "MOVETEXT",       "EXPPOSX1",
                                           "EXPPOSY1",       "EXPPOSX2",
                                           "EXPPOSY2",       "C1LMARGIN",
                                           "C1RMARGIN",      "C2LMARGIN",
                                           "C2RMARGIN",      "TYPE",
                                           "BYLINE",         "BYPAGE",
                                           "BYTWOPAGES",     "BEGX",
                                           "BEGY",           "ENDX",
                                           "ENDY",           "ID",
                                           "WORDS"};
    EXPECT_EQ(allTags, tags);
    EXPECT_EQ(allKeys, keys);
    EXPECT_EQ((std::set<std::string>{"MODE=<ADD>", "MODE=<BLND>", "TYPE=0", "TYPE=1", "TYPE=2", "TYPE=3"}),
              values);
}

TEST_F(SampleIssueTest, TheLongReadPagesThroughInTwoColumnsOnly)
{
    auto a = std::make_unique<c_ARTICLE>(&owner, "longread.art", 0, nullptr);
    EXPECT_EQ(1, a->twoColumns); // the article allows two columns only
    a->UpdateVisibleHeight();
    a->BuildPageTable();
    EXPECT_GT(a->pageStarts.size(), 6u);
    int turns = 0;
    while (a->ScrollPageDown())
        ++turns;
    EXPECT_GT(turns, 2);
    EXPECT_EQ(a->GetLastPageStart(), a->scrollOffset);
}
} // namespace
