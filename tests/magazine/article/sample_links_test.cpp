// How the sample issue's links look: every link carries its own colour, a lit colour and a
// visited colour, each unlike the text around it and unlike each other; a link made of a picture
// has a lit picture; the title bar shows the page's title and its links' captions in one font,
// set by a FONT tag before the TITLE; and every picture a link opens is a full-size 4:3 picture,
// not a thumbnail stretched over the window.
#include "sample_articles.h"
#include "support/fatal_trap.h"

#include "ostrel.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace
{
// The text of each LINK tag of the markup, in order.
std::vector<std::string> LinkTags(const std::string& markup)
{
    std::vector<std::string> tags;
    for (size_t at = markup.find("<#LINK:"); at != std::string::npos; at = markup.find("<#LINK:", at + 1))
        tags.push_back(markup.substr(at, markup.find("#>", at) + 2 - at));
    return tags;
}

// The picture a link action shows in the viewer ("PIX:" or event 14), or "".
std::string ViewerPicture(const char* action)
{
    const std::string a = action ? action : "";
    for (const std::string prefix : {"PIX:", "EVENT:14:"})
        if (a.rfind(prefix, 0) == 0)
            return a.substr(prefix.size());
    return "";
}

class SampleLinksTest : public ::testing::TestWithParam<std::string>
{
  protected:
    SampleFolder folder;
    c_FAKE_RENDERER renderer;
    c_SEAM_OWNER owner{renderer, SampleTextWindow()};

    const c_FAKE_RENDERER::s_FONT& Font(uint32_t handle) const { return renderer.fonts.at(handle); }
};

TEST_P(SampleLinksTest, EveryLinkHasThreeColoursUnlikeTheTextAroundIt)
{
    for (const std::string& tag : LinkTags(SampleArticleMarkup(GetParam())))
        for (const char* key : {"[COLOR:", "[ACTCOLOR:", "[VISCOLOR:"})
            EXPECT_NE(std::string::npos, tag.find(key)) << tag << " has no " << key;

    for (int twoColumns = 0; twoColumns < 2; ++twoColumns)
    {
        SCOPED_TRACE(twoColumns ? "two columns" : "one column");
        FatalTrap trap;
        const c_ARTICLE a(&owner, GetParam().c_str(), twoColumns, nullptr);
        // Runs outside a link are drawn in the body colour in force, so the run just before a
        // link's first run (the one its LINK tag ended, perhaps empty) holds that colour.
        const c_TEXT_WORD* previous = nullptr;
        std::set<const c_LINK*> seen;
        for (const c_TEXT_LINE* line : a.lines)
            for (const c_TEXT_WORD* run : line->words)
            {
                if (run->link && seen.insert(run->link).second)
                {
                    SCOPED_TRACE(std::string("link ") + (run->link->action ? run->link->action : "?"));
                    ASSERT_NE(nullptr, previous);
                    ASSERT_EQ(nullptr, previous->link) << "a link straight after another";
                    const uint32_t body = previous->colour;
                    const std::set<uint32_t> colours = {body, run->colour, run->activeColour,
                                                        run->visitedColour};
                    EXPECT_EQ(4u, colours.size())
                        << std::hex << "body " << body << ", link " << run->colour << ", lit "
                        << run->activeColour << ", visited " << run->visitedColour;
                }
                previous = run;
            }
        EXPECT_EQ(static_cast<size_t>(a.links.Count()), seen.size()) << "every link has a run";
        // A link without text lights up by its picture.
        for (const c_ARTICLE_PICTURE* p : a.pictures)
        {
            if (p->link)
            {
                EXPECT_NE(nullptr, p->activeImage) << p->link->action;
            }
        }
    }
}

// The title bar draws the TITLE in the font in force at its tag and a lit link's caption in the
// link's font: one font for both, never the bitmap face the markup starts with.
TEST_P(SampleLinksTest, TitleAndCaptionsShareTheLinksFont)
{
    FatalTrap trap;
    const c_ARTICLE a(&owner, GetParam().c_str(), 0, nullptr);
    ASSERT_NE(nullptr, a.title);
    const c_FAKE_RENDERER::s_FONT& title = Font(a.title->font);
    EXPECT_EQ(std::string::npos, title.face.find(".bmf")) << title.face;
    for (const c_LINK* link : a.links)
    {
        if (!link->caption)
            continue;
        const c_FAKE_RENDERER::s_FONT& f = Font(link->font);
        EXPECT_EQ(std::make_tuple(title.face, title.sizeX, title.sizeY, title.italic, title.bold),
                  std::make_tuple(f.face, f.sizeX, f.sizeY, f.italic, f.bold))
            << "\"" << link->caption << "\"";
    }
}

// The viewer stretches its picture over the whole window.
TEST_P(SampleLinksTest, PicturesOpenAtFullSize)
{
    FatalTrap trap;
    const c_ARTICLE a(&owner, GetParam().c_str(), 0, nullptr);
    for (const c_LINK* link : a.links)
    {
        const std::string picture = ViewerPicture(link->action);
        if (picture.empty())
            continue;
        int w = 0, h = 0;
        unsigned int* pixels = nullptr;
        ASSERT_EQ(1, zvLoadPicture(("data/textures/" + picture).c_str(), &w, &h, &pixels, 0, 0, 0))
            << picture;
        zvFreePicture(pixels);
        EXPECT_GE(w, 800) << picture;
        EXPECT_GE(h, 600) << picture;
        EXPECT_EQ(w * 3, h * 4) << picture << " is " << w << " x " << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Articles, SampleLinksTest, ::testing::ValuesIn(SampleArticleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         { return info.param.substr(0, info.param.find('.')); });
} // namespace
