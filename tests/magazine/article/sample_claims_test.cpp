// What the sample issue's switch links and sentences say the magazine does, beside what it does:
// every "EVENT:" link's words and title-bar caption name what its event does (page turns by the
// effect each one plays), the guide lists the page turns in the order the keypad steps through
// them, and every count of the issue's music is the length of the music list. The keys the
// sentences name are sample_keys_test.cpp's.
#include "sample_articles.h"
#include "support/fatal_trap.h"

#include "PARSER/script_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>

namespace
{
// The page-change effect each value of the scroll method plays, as a reader names it, in the
// order events 28 and 29 step through them.
const std::pair<const char*, const char*> kPageTurns[] = {{"EVENT:30:1", "fade"},
                                                          {"EVENT:30:2", "slide"},
                                                          {"EVENT:30:3", "zoom"},
                                                          {"EVENT:30:4", "swirl"},
                                                          {"EVENT:30:9", "cut"}};

// What a switch link does, as words its text and its caption must hold (lower case). Every
// "EVENT:" action of the sample is here, so a new switch link is checked by itself.
struct s_SWITCH
{
    const char* action;
    const char* text;    // in the link's words
    const char* caption; // in its caption
};
const s_SWITCH kSwitches[] = {
    {"EVENT:1", "leave", "leave"},
    {"EVENT:3", "line up", "line up"},
    {"EVENT:4", "line down", "line down"},
    {"EVENT:5", "page up", "page up"},
    {"EVENT:6", "page down", "page down"},
    {"EVENT:7", "top", "top"},
    {"EVENT:8", "end", "end"},
    {"EVENT:9:gallery.art", "gallery", "gallery"},
    {"EVENT:10", "back", "back"},
    {"EVENT:11:0", "panel one", "panel one"},
    {"EVENT:11:1", "panel two", "panel two"},
    {"EVENT:12", "next panel", "next panel"},
    {"EVENT:13", "previous panel", "previous panel"},
    {"EVENT:14:Orvel/gallery/dunes.jpg", "dunes", "dunes"},
    {"EVENT:15", "next link", "next link"},
    {"EVENT:16", "previous link", "previous link"},
    {"EVENT:17:orvel_theme.xm", "theme", "theme"},
    {"EVENT:18", "next", "next track"},
    {"EVENT:19", "previous", "previous track"},
    {"EVENT:20", "pause", "pause"},
    {"EVENT:21", "resume", "resume"},
    {"EVENT:22", "by itself", "by itself"},
    {"EVENT:23:data/Orvel/readme.txt", "read-me", "read-me"},
    {"EVENT:24", "save", "save"},
    {"EVENT:25", "search", "search"},
    {"EVENT:26", "column", "column"},
    {"EVENT:27", "home", "first page"},
    {"EVENT:28", "next turn", "next page turn"},
    {"EVENT:29", "previous turn", "previous page turn"},
};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

// The words each link of an article shows, by link.
std::map<const c_LINK*, std::string> LinkWords(const c_ARTICLE& a)
{
    std::map<const c_LINK*, std::string> words;
    for (const c_TEXT_LINE* line : a.lines)
        for (const c_TEXT_WORD* run : line->words)
            if (run->link && run->text)
                words[run->link] += Lower(run->text) + " ";
    return words;
}

class SampleClaimsTest : public ::testing::Test
{
  protected:
    SampleFolder folder;
    c_UNWRAPPED_RENDERER renderer;
    c_SEAM_OWNER owner{renderer, SampleTextWindow()};
};

TEST_F(SampleClaimsTest, EverySwitchLinkNamesWhatItsEventDoes)
{
    std::map<std::string, std::pair<std::string, std::string>> names;
    for (const s_SWITCH& s : kSwitches)
        names[s.action] = {s.text, s.caption};
    for (const auto& [action, name] : kPageTurns)
        names[action] = {name, name};
    int switches = 0;
    for (const std::string& article : SampleArticleNames())
    {
        FatalTrap trap;
        const c_ARTICLE a(&owner, article.c_str(), 0, nullptr);
        const auto words = LinkWords(a);
        for (const c_LINK* link : a.links)
        {
            const std::string action = link->action ? link->action : "";
            if (action.rfind("EVENT:", 0) != 0)
                continue;
            ++switches;
            SCOPED_TRACE(article + ": " + action);
            ASSERT_TRUE(names.count(action)) << "a switch link no row names";
            const auto& [text, caption] = names.at(action);
            const std::string shown = words.count(link) ? words.at(link) : "";
            EXPECT_NE(std::string::npos, shown.find(text))
                << "its words \"" << shown << "\" do not say " << text;
            const std::string bar = Lower(link->caption ? link->caption : "");
            EXPECT_NE(std::string::npos, bar.find(caption))
                << "its caption \"" << bar << "\" does not say " << caption;
        }
    }
    EXPECT_GT(switches, 30);
}

TEST_F(SampleClaimsTest, TheGuideNamesThePageTurnsInTheKeypadsOrder)
{
    std::string list;
    for (size_t i = 0; i < std::size(kPageTurns); ++i)
        list += std::string(i == 0                           ? ""
                            : i + 1 == std::size(kPageTurns) ? " or "
                                                             : ", ") +
                kPageTurns[i].second;
    std::string text;
    for (const std::string& p : SampleParagraphs("guide.art", 0))
        text += p + "\n";
    EXPECT_NE(std::string::npos, text.find("choose how pages turn (" + list + ")"))
        << "the guide says: " << text;
}

TEST_F(SampleClaimsTest, EveryCountOfTheMusicIsTheLengthOfTheMusicList)
{
    int tracks = 0;
    {
        c_SCRIPT_PARSER msx("data/Orvel/msx.script", PARSER_READ, PARSER_TEXT);
        msx.GetInt("NumberOfMods", &tracks, 1);
    }
    const char* numbers[] = {"no",  "one",   "two",   "three", "four", "five",
                             "six", "seven", "eight", "nine",  "ten"};
    const std::regex count(R"(\b(no|one|two|three|four|five|six|seven|eight|nine|ten) (tracks|tunes)\b)",
                           std::regex::icase);
    int counts = 0;
    for (const std::string& article : SampleArticleNames())
        for (const std::string& p : SampleParagraphs(article, 0))
            for (auto m = std::sregex_iterator(p.begin(), p.end(), count); m != std::sregex_iterator(); ++m)
            {
                ++counts;
                const std::string said = Lower((*m)[1]);
                const int n =
                    (int)(std::find(std::begin(numbers), std::end(numbers), said) - std::begin(numbers));
                EXPECT_EQ(tracks, n) << article << ": \"" << m->str() << "\"";
            }
    EXPECT_GT(counts, 1);
}
} // namespace
