// The sample issue laid out with the real fonts of data/fonts/ (built by the sample_fonts target)
// in both column modes, in the reading panel's text window: every line that wraps ends between
// two words and the next one starts with neither punctuation nor a blank, and every line and
// picture fits in its column. The layout may break a word at a link or a style change (it looks for a break
// only inside the run it is filling), so this checks the content, not the layout.
#include "sample_articles.h"
#include "support/fatal_trap.h"
#include "support/real_font_renderer.h"

#include "magazine/article/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace
{
bool Blank(char c)
{
    return c == ' ';
}

// Walks the laid-out lines over the paragraphs: each line is the next piece of its paragraph,
// after the blanks that the wrap before it dropped. One readable line per fault.
std::vector<std::string> CheckWraps(const std::vector<std::string>& paragraphs,
                                    const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    size_t next = 0;
    for (const std::string& p : paragraphs)
    {
        size_t at = 0;
        std::string previous;
        for (bool first = true;; first = false)
        {
            if (next >= lines.size())
            {
                out.push_back("no line left for: " + p.substr(at));
                return out;
            }
            const std::string& line = lines[next++];
            const bool leadingBlank = !line.empty() && Blank(line[0]);
            // A wrap drops the blanks it falls on, unless it fell on a tag before them.
            size_t skipped = 0;
            while (!first && !leadingBlank && at + skipped < p.size() && Blank(p[at + skipped]))
                ++skipped;
            at += skipped;
            if (p.compare(at, line.size(), line) != 0)
            {
                out.push_back("line \"" + line + "\" is not the next piece of \"" + p + "\"");
                return out;
            }
            if (!first)
            {
                const std::string seam =
                    "\"..." + previous.substr(previous.size() - std::min<size_t>(12, previous.size())) + "|" +
                    line.substr(0, 12) + "...\"";
                if (skipped == 0 && !previous.empty() && !Blank(previous.back()) && !line.empty() &&
                    !leadingBlank)
                    out.push_back("a line ends inside a word: " + seam);
                if (!line.empty() && std::strchr(",.;:!?)", line[0]))
                    out.push_back("a line starts with punctuation: " + seam);
                if (leadingBlank)
                    out.push_back("a line starts with a blank: " + seam);
            }
            at += line.size();
            previous = line;
            if (std::all_of(p.begin() + static_cast<std::ptrdiff_t>(at), p.end(), Blank))
                break;
        }
    }
    if (next != lines.size())
        out.push_back("lines beyond the paragraphs, from: " + lines[next]);
    return out;
}

class SampleLayoutTest : public ::testing::Test
{
  protected:
    SampleFolder folder;
    c_REAL_FONT_RENDERER renderer;
    const s_TEXT_WINDOW window = SampleTextWindow();
    c_SEAM_OWNER owner{renderer, window};

    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists("data/fonts/arial.ttf")) << "build the sample_fonts target";
    }
};

// The wrap checker itself, on paragraphs and lines written out.
TEST(WrapCheck, TellsABreakBetweenWordsFromOneInsideAWord)
{
    const std::vector<std::string> paragraphs = {"see the letters, three tunes", ""};
    struct
    {
        std::vector<std::string> lines;
        size_t faults;
    } cases[] = {
        {{"see the", "letters, three tunes", ""}, 0},  // the blank dropped at the wrap
        {{"see the ", "letters, three tunes", ""}, 0}, // the blank kept at the end of a run
        {{"see the le", "tters, three tunes", ""}, 1},
        {{"see the letters", ", three tunes", ""}, 2}, // inside "letters," and a comma first
        {{"see the letters,", "three tunes", ""}, 0},
        {{"see the letters,", " three tunes", ""}, 1}, // the wrap fell on a tag before the blank
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.faults, CheckWraps(paragraphs, c.lines).size()) << c.lines[1];
    EXPECT_EQ(1u, CheckWraps(paragraphs, {"see the", "letters, tunes", ""}).size());
}

TEST_F(SampleLayoutTest, EveryLineEndsBetweenWordsAndFitsItsColumnInBothModes)
{
    ASSERT_GT(window.width, 0);
    for (const std::string& name : SampleArticleNames())
        for (int twoColumns = 0; twoColumns < 2; ++twoColumns)
        {
            SCOPED_TRACE(name + (twoColumns ? " in two columns" : " in one column"));
            FatalTrap trap;
            const std::vector<std::string> paragraphs = SampleParagraphs(name, twoColumns);
            const c_ARTICLE a(&owner, name.c_str(), twoColumns, nullptr);
            for (const std::string& fault : CheckWraps(paragraphs, LineTexts(a)))
                ADD_FAILURE() << fault;
            // A column of a two-column page is half the window.
            const int column = a.twoColumns ? window.width / 2 : window.width;
            for (const c_TEXT_LINE* line : a.lines)
                for (const c_TEXT_WORD* run : line->words)
                    EXPECT_LE(run->x + run->width, column) << (run->text ? run->text : "(a picture)");
            for (const c_ARTICLE_PICTURE* p : a.pictures)
                EXPECT_LE(p->x + p->image->GetSizeX(), column) << "a picture at x " << p->x;
        }
}

// The FONT tag's ITALIC slants the upright letters and widens each advance by the slant, which
// spreads small letters apart; running text takes the italic faces, and the slant is kept for
// short captions at a size where it reads as one word.
TEST_F(SampleLayoutTest, SlantedRunsAreAtMostOneSeventhWiderThanUpright)
{
    int slanted = 0;
    for (const std::string& name : SampleArticleNames())
        for (int twoColumns = 0; twoColumns < 2; ++twoColumns)
        {
            FatalTrap trap;
            const c_ARTICLE a(&owner, name.c_str(), twoColumns, nullptr);
            for (const c_TEXT_LINE* line : a.lines)
                for (const c_TEXT_WORD* run : line->words)
                {
                    const c_FAKE_RENDERER::s_FONT& f = renderer.fonts.at(run->font);
                    if (!f.italic || !run->text)
                        continue;
                    ++slanted;
                    const uint32_t upright = renderer.FontCreate(f.face.c_str(), f.sizeX, f.sizeY, 0, f.bold,
                                                                 f.underline, f.filter);
                    const int width = renderer.FontSizeOfStringX(upright, run->text, 0.0f, 0.0f);
                    renderer.FontRemove(upright);
                    EXPECT_LE(run->width * 7, width * 8) << name << ": \"" << run->text << "\" in " << f.face
                                                         << " at " << f.sizeX << " x " << f.sizeY;
                }
        }
    EXPECT_GT(slanted, 0) << "the markup reference shows ITALIC at work";
}
} // namespace
