// The sample issue under data/Orvel/arts/: every article opens and lays out in both column modes
// without a warning, every picture it loads and every file its links name exists, and the
// articles link to each other both ways.
#include "article_fixture.h"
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
    SampleIssueTest() { fs::create_directory_symlink(fs::path(ZV_SOURCE_ROOT) / "data", "data"); }

    static std::vector<std::string> Articles()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(ZV_SOURCE_ROOT) / "data/Orvel/arts"))
            if (entry.path().extension() == ".art")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SampleIssueTest, EveryArticleOpensInBothModesAndNamesOnlyFilesThatExist)
{
    const std::vector<std::string> names = Articles();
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
