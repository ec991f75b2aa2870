// The sample issue read end to end in the real program: every article is reached from the
// index's links, paged to its end and back, and every link of it is clicked once where the
// program draws it, its effect checked (the page changed on screen, the log names the article or
// track, the shell opener got the file, the saved text exists) and undone (Back, closing the
// picture or the search box, the panel, effect and column keys), after which the page must look
// as before. The articles and links come from the sample's files through the program's own text
// engine, run beside it headless with the real fonts (sample_model.h), so a new article or link
// is covered by itself. "EXE:" and event 23 reach a stand-in xdg-open that only writes down its
// argument. Links that leave the magazine (event 1) are not clicked: Escape ends the run, which
// must end cleanly. In the working folder: tour_index.png, tour_two_columns.png (longread.art),
// tour_gallery.png, tour_trace.txt (every input with the view the model expects after it) and,
// when a page did not come back, tour_not_restored.png.
#include "sample_model.h"
#include "tests/magazine/article/sample_articles.h"
#include "support/window_shot.h"

#include "magazine/article/article.h"
#include "magazine/input/keyboard.h"
#include "magazine/text_engine/text_engine.h"
#include "support/orvel_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

constexpr int FADE_MS = 100; // the shortest fade the setup dialog lets through
// Pixels of the text area that must differ for a page to count as changed, and that may differ
// for it to count as the same page again (link colours and pictures are left out).
constexpr int CHANGED = 400;
constexpr int SAME = 60;
// The first pages kept as screenshots in the working folder.
const std::map<std::string, const char*> SHOTS = {{"index.art", "tour_index.png"},
                                                  {"longread.art", "tour_two_columns.png"},
                                                  {"gallery.art", "tour_gallery.png"}};

std::string Argument(const std::string& action)
{
    const size_t colon = action.find(':');
    return colon == std::string::npos ? "" : action.substr(colon + 1);
}

// The event number of an "EVENT:" action, else -1; `rest` gets the text after its second ':'.
int EventOf(const std::string& action, std::string* rest)
{
    if (action.rfind("EVENT:", 0) != 0)
        return -1;
    const std::string tail = action.substr(6);
    const size_t colon = tail.find(':');
    *rest = colon == std::string::npos ? "" : tail.substr(colon + 1);
    return int(std::strtol(tail.c_str(), nullptr, 0));
}

class SampleTour
{
  public:
    OrvelSession orvel;
    std::unique_ptr<c_MAGAZINE_MODEL> model;
    std::string openerLog;
    std::set<std::pair<std::string, int>> followed; // article, link id
    std::set<std::pair<std::string, int>> exits;    // links that leave the magazine
    // What the log must show, in this order, once the run has ended (it is written in blocks).
    std::vector<std::string> expectedLog;
    std::set<std::string> playedTracks;
    const fs::path shots = fs::current_path(); // the test's working folder (the model works in its own)
    std::ofstream trace{"tour_trace.txt"};
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    long Elapsed() const
    {
        return long(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::string Keep(const char* name) const { return (shots / name).string(); }

    SampleTour()
    {
        orvel.setup.Setup.AlphaFadeTime = FADE_MS;
        orvel.setup.Setup.SoundSupport = 1;
        // The stand-in opener, first in the program's PATH.
        const fs::path bin = orvel.Dir().File("bin");
        fs::create_directory(bin);
        openerLog = orvel.Dir().File("xdg-open.txt");
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << openerLog << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        orvel.environment.push_back({"PATH", bin.string() + ":" + std::getenv("PATH")});
    }

    int Code(e_KEY_ACTION action) { return model->Engine().Keyboard->GetCode(action); }
    WindowShot Shot() { return WindowShot::Of(orvel); }

    // After input: two frames and the input has been read and its first step begun; each timed
    // step then ends in the first frame that starts more than a fade after it began.
    bool Settle(int steps)
    {
        if (!orvel.WaitForFrames(2))
            return false;
        for (int i = 0; i < steps; ++i)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(FADE_MS + 2);
            while (std::chrono::steady_clock::now() < end)
                usleep(1000);
            if (!orvel.WaitForFrames(2))
                return false;
        }
        return true;
    }

    void Press(int code)
    {
        const std::string name = KeyName(code);
        ASSERT_FALSE(name.empty()) << "no key name for SDL code " << code;
        orvel.Key(name.c_str());
        const int steps = model->Key(code);
        trace << Elapsed() << " key " << name << " -> " << model->View() << " in " << steps << std::endl;
        ASSERT_TRUE(Settle(steps)) << "the program stopped drawing after " << name;
    }
    void Press(e_KEY_ACTION action) { Press(Code(action)); }

    void Click(const s_LINK_SPOT& spot)
    {
        orvel.Click(spot.x, spot.y);
        const int steps = model->Click(spot.x, spot.y);
        trace << Elapsed() << " click " << spot.x << "," << spot.y << " " << spot.action << " -> "
              << model->View() << " in " << steps << std::endl;
        ASSERT_TRUE(Settle(steps)) << "the program stopped drawing after " << spot.action;
    }

    std::vector<WindowRect> Ink()
    {
        std::vector<WindowRect> ink;
        model->VisibleLinks(&ink);
        return ink;
    }

    // Pages `article` down from its top until the link to `target` shows, and clicks it.
    void OpenFrom(const std::string& target)
    {
        if (model->View().offset != 0)
            Press(KEY_SCROLL_HOME);
        for (int page = 0; page < 64; ++page)
        {
            std::vector<WindowRect> ink;
            for (const auto& [id, spot] : model->VisibleLinks(&ink))
                if (spot.action == "ART:" + target)
                {
                    Click(spot);
                    return;
                }
            const int before = model->View().offset;
            Press(KEY_PG_DOWN);
            if (model->View().offset == before)
                break;
        }
        FAIL() << "no link to " << target << " in " << model->View().article;
    }

    // Back along the history to `article`, or to the index and from there by its link.
    void GoTo(const std::string& article)
    {
        while (model->View().article != article && model->View().backEntries > 0)
            Press(KEY_POP_ARTICLE);
        if (model->View().article == article)
            return;
        ASSERT_EQ("index.art", model->View().article) << "lost on the way back to " << article;
        OpenFrom(article);
        ASSERT_EQ(article, model->View().article);
    }

    // Brings the program back to `view` (its article at its offset, panel, effect and columns).
    void Restore(const s_MAGAZINE_VIEW& view, int page)
    {
        if (model->View().state == 13)
            Press(KEY_POP_ARTICLE); // closes the picture
        if (model->View().state == 6)
            Press(KEY_RETURN_ACTION); // ends the search: its result article opens
        while (model->View().scrollMethod != view.scrollMethod)
            Press(model->View().scrollMethod > view.scrollMethod ? KEY_PREV_SCROLL_METHOD
                                                                 : KEY_NEXT_SCROLL_METHOD);
        while (model->View().panel != view.panel)
            Press(model->View().panel > view.panel ? KEY_PREV_PANEL : KEY_NEXT_PANEL);
        if (model->Engine().TwoColumns != view.twoColumns)
            Press(KEY_XCH_COLUMNS);
        GoTo(view.article);
        if (model->View().offset != view.offset)
        {
            Press(KEY_SCROLL_HOME);
            for (int i = 0; i < page; ++i)
                Press(KEY_PG_DOWN);
        }
        ASSERT_EQ(view.article, model->View().article);
        ASSERT_EQ(view.offset, model->View().offset);
    }

    int SavedTexts()
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(orvel.Dir().Path()))
            n += e.path().filename().string().rfind("sav_", 0) == 0;
        return n;
    }

    // Clicks one link of the page and checks what it did, then undoes it.
    void Follow(const s_LINK_SPOT& spot, int page, const WindowShot& before, const WindowRect& area)
    {
        const s_MAGAZINE_VIEW was = model->View();
        trace << "follow from " << was << "\n";
        SCOPED_TRACE("link " + std::to_string(spot.id) + " [" + spot.action + "] of " + was.article);
        const int saved = SavedTexts();
        const size_t musicAt = model->MusicCalls().size();
        const std::vector<WindowRect> ink = Ink();
        Click(spot);
        const s_MAGAZINE_VIEW now = model->View();
        const WindowShot after = Shot();

        std::string rest;
        const int event = EventOf(spot.action, &rest);
        const std::string kind = spot.action.substr(0, spot.action.find(':'));
        const std::string target = event >= 0 ? rest : Argument(spot.action);
        if ((kind == "ART" || event == 9) && target != was.article)
        {
            EXPECT_EQ(target, now.article);
            expectedLog.push_back("Parsing article [" + target + "]");
        }
        // Every track the model's music engine was asked to play, the program plays too (maybe
        // sooner: its tracks end in real time and the jukebox moves on by itself).
        for (size_t i = musicAt; i < model->MusicCalls().size(); ++i)
        {
            const std::string& call = model->MusicCalls()[i];
            if (call.rfind("Play ", 0) == 0)
            {
                const std::string track = call.substr(5, call.rfind(' ') - 5);
                playedTracks.insert("::Play [data/sound/" + track + "]");
            }
        }
        if (kind == "EXE" || event == 23)
        {
            const std::string expected = target + "\n";
            EXPECT_TRUE(OrvelSession::WaitFor(
                [&] { return ReadFileBytes(openerLog).find(expected) != std::string::npos; }, 60))
                << "the opener never got " << target << ": " << ReadFileBytes(openerLog);
            const std::vector<std::string> opened = {"xdg-open", target};
            EXPECT_TRUE(!model->Launches().empty() && model->Launches().back() == opened);
        }
        if (event == 24)
        {
            EXPECT_TRUE(OrvelSession::WaitFor([&] { return SavedTexts() == saved + 1; }, 60));
        }
        const int changed = DifferingPixels(before, after, area, ink);
        if (!now.LooksLike(was))
        {
            EXPECT_GT(changed, CHANGED)
                << "the view went from " << was << " to " << now << " but the page did not change on screen";
        }
        else if (event != 15 && event != 16)
        {
            EXPECT_LT(changed, SAME) << "the page changed on screen, the view stayed " << was;
        }

        Restore(was, page);
        const int left = DifferingPixels(before, Shot(), area, ink);
        EXPECT_LT(left, SAME) << "the page did not come back after " << now;
        static bool shown = false; // the first page that did not come back, for a look
        if (left >= SAME && !shown)
            shown = orvel.SaveWindow(Keep("tour_not_restored.png"));
    }
};
} // namespace

TEST(SampleIssueEndToEnd, EveryArticleIsPagedAndEveryLinkFollowedOnceAndUndone)
{
    SampleTour tour;
    ASSERT_TRUE(tour.orvel.Start()) << "the setup dialog never appeared\n" << tour.orvel.Output();
    ASSERT_FALSE(tour.orvel.WaitForMagazine().empty()) << tour.orvel.Output();
    tour.model = std::make_unique<c_MAGAZINE_MODEL>(tour.orvel.setup.Setup);
    ASSERT_TRUE(tour.Settle(1));

    // The tour: the index, then every article its links open, in their order.
    std::vector<std::string> articles = {"index.art"};
    for (const c_LINK* link : tour.model->Engine().CurrentArticle->links)
    {
        const std::string action = link->action ? link->action : "";
        if (action.rfind("ART:", 0) == 0 &&
            std::find(articles.begin(), articles.end(), Argument(action)) == articles.end())
            articles.push_back(Argument(action));
    }
    std::vector<std::string> reached = articles;
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(SampleArticleNames(), reached) << "every article of the issue is reached from the index";

    std::map<std::string, std::vector<std::pair<int, std::string>>> links; // article -> id, action
    for (const std::string& article : articles)
    {
        SCOPED_TRACE(article);
        tour.GoTo(article);
        if (::testing::Test::HasFatalFailure())
            return;
        for (const c_LINK* link : tour.model->Engine().CurrentArticle->links)
            links[article].push_back({link->id, link->action ? link->action : ""});
        if (tour.model->View().offset != 0)
            tour.Press(KEY_SCROLL_HOME);

        std::vector<WindowShot> pages;
        std::vector<std::vector<WindowRect>> inks;
        std::map<int, size_t> pageAt; // offset -> page
        const WindowRect area = tour.model->TextArea();
        for (int page = 0;; ++page)
        {
            pages.push_back(tour.Shot());
            inks.push_back({});
            pageAt[tour.model->View().offset] = pages.size() - 1;
            const std::map<int, s_LINK_SPOT> spots = tour.model->VisibleLinks(&inks.back());
            const auto shot = SHOTS.find(article);
            if (page == 0 && shot != SHOTS.end())
            {
                EXPECT_TRUE(tour.orvel.SaveWindow(tour.Keep(shot->second)));
            }
            for (const auto& [id, spot] : spots)
            {
                std::string rest;
                if (EventOf(spot.action, &rest) == 1)
                {
                    tour.exits.insert({article, id});
                    continue;
                }
                if (!tour.followed.insert({article, id}).second)
                    continue;
                tour.Follow(spot, page, pages.back(), area);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            const int offset = tour.model->View().offset;
            tour.Press(KEY_PG_DOWN);
            if (tour.model->View().offset == offset)
                break;
            EXPECT_GT(DifferingPixels(pages.back(), tour.Shot(), area, inks.back()), CHANGED)
                << "page " << page + 1 << " looks like page " << page;
        }
        // Back to the top; every page passed that was seen on the way down must look the same.
        for (int i = 0; i < 64 && tour.model->View().offset != 0; ++i)
        {
            tour.Press(KEY_PG_UP);
            const auto seen = pageAt.find(tour.model->View().offset);
            if (seen != pageAt.end())
            {
                EXPECT_LT(DifferingPixels(pages[seen->second], tour.Shot(), area, inks[seen->second]), SAME)
                    << "page " << seen->second << " on the way back";
            }
        }
        EXPECT_EQ(0, tour.model->View().offset);
        EXPECT_EQ(std::string::npos, tour.orvel.Log().find("FATAL"));
    }

    for (const auto& [article, list] : links)
        for (const auto& [id, action] : list)
            EXPECT_TRUE(tour.followed.count({article, id}) || tour.exits.count({article, id}))
                << "link " << id << " [" << action << "] of " << article << " was never on a page";

    tour.orvel.Key("Escape");
    const std::string problems = tour.orvel.WaitForCleanEnd();
    EXPECT_TRUE(problems.empty()) << problems;
    const std::string log = tour.orvel.Log();
    size_t at = 0;
    for (const std::string& line : tour.expectedLog)
    {
        const size_t found = log.find(line, at);
        EXPECT_NE(std::string::npos, found) << "missing or out of order in the log: " << line;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_GT(tour.expectedLog.size(), 30u);
    for (const std::string& line : tour.playedTracks)
        EXPECT_NE(std::string::npos, log.find(line)) << "never played: " << line;
    EXPECT_GE(tour.playedTracks.size(), 3u);
    EXPECT_EQ(std::string::npos, log.find("WARNING::Cannot start")) << "the opener could not be started";
}
