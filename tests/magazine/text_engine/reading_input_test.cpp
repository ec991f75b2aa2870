// Input through the program's SDL event handler into the text engine: keys pressed within one
// frame all reach the search box and the key actions in their order, a click acts on what is
// under the pointer when it is pressed or on nothing, and a click on a panel button during a
// page-change effect or an article cross-fade runs when the effect ends.
#include "magazine/panels/panel.h"
#include "magazine/panels/panel_button.h"
#include "magazine/panels/panels_menager.h"
#include "text_engine_fixture.h"

#include <fstream>
#include <iterator>

namespace
{
// Window pixels at 1024 x 768: panel 0's button (next panel), the link "next" at the top of
// index.art's text area, and a place beside every link and button.
constexpr int BUTTON_X = 40, BUTTON_Y = 40;
constexpr int LINK_X = 130, LINK_Y = 60;
constexpr int NOTHING_X = 1000, NOTHING_Y = 760;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST_F(TextEngineTest, AWordTypedWithinOneFrameReachesTheSearchBoxWholeAndFindsItsArticle)
{
    work.Dir().Write("data/Orvel/arts/volley.art", "<#KEYWORDS:[WORDS:<game volleyball sport>]#>Volley.\n");
    work.Dir().Write("data/Orvel/arts/ball.art", "<#KEYWORDS:[WORDS:<ballroom>]#>Dance.\n");
    std::filesystem::create_directories(work.Dir().File("data/Orvel/arts/SETemp"));
    Make();
    Frame();
    // The search key, the word and Return, all between two frames.
    Keys(std::string(1, static_cast<char>(engine->Keyboard->GetCode(KEY_SEARCH_ENGINE))) + "volleyball\r");
    for (int frame = 0; frame < 200 && engine->State != 4; ++frame)
        Frame(10);
    ASSERT_EQ(4, engine->State) << "the result article opens";
    EXPECT_STREQ("volleyball", engine->Search->GetQuery());
    EXPECT_STREQ("SETemp/0_SRES.TMP", engine->CurrentArticle->GetName());
    const std::string result = ReadAll(work.Dir().File("data/Orvel/arts/SETemp/0_SRES.TMP"));
    EXPECT_NE(std::string::npos, result.find("[volleyball]")) << result;
    EXPECT_NE(std::string::npos, result.find("[ACTION:<ART:volley.art>]")) << result;
    EXPECT_EQ(std::string::npos, result.find("ball.art")) << result;
}

TEST_F(TextEngineTest, KeysPressedWithinOneFrameRunAsEventsInTheirOrder)
{
    Make();
    Frame();
    // Next scroll method twice, then previous: 1 -> 2 -> 3 -> 2, one event a frame.
    const auto code = [&](e_KEY_ACTION action)
    { return static_cast<char>(engine->Keyboard->GetCode(action)); };
    Keys({code(KEY_NEXT_SCROLL_METHOD), code(KEY_NEXT_SCROLL_METHOD), code(KEY_PREV_SCROLL_METHOD)});
    std::vector<int> methods;
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame();
        methods.push_back(engine->ScrollMethod);
    }
    EXPECT_EQ(std::vector<int>({2, 3, 2, 2}), methods);
}

TEST_F(TextEngineTest, AStrayClickFiresNothingWhenThePointerComesOverALinkOrAButtonLater)
{
    Make();
    Frame();
    ClickAt(NOTHING_X, NOTHING_Y);
    Frame();
    for (const auto& [x, y] : {std::pair{LINK_X, LINK_Y}, std::pair{BUTTON_X, BUTTON_Y}})
    {
        MoveTo(x, y);
        Frame();
        Frame();
        EXPECT_EQ(1, engine->State) << x << ", " << y;
    }
    EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
    EXPECT_EQ(0, engine->PanelNew);
    EXPECT_EQ(1, engine->Panels->GetCurrentPanel()->GetButtons().At(0)->IsHover()) << "hovered, not clicked";

    // Pressed beside the links and moved onto one before the frame: still a click on nothing.
    ClickAt(NOTHING_X, NOTHING_Y);
    MoveTo(LINK_X, LINK_Y);
    Frame();
    Frame();
    EXPECT_EQ(1, engine->State);

    // Pressed on the link, it follows the link.
    ClickAt(LINK_X, LINK_Y);
    Frame();
    EXPECT_EQ(4, engine->State);
    EXPECT_STREQ("next.art", engine->CurrentArticle->GetName());
}

TEST_F(TextEngineTest, AClickOnAButtonDuringAPageChangeOrACrossFadeRunsWhenItEnds)
{
    const struct
    {
        const char* name;
        std::vector<const char*> actions;
        int state;
    } cases[] = {
        {"cross-fade", {"EVENT:30:1", "EVENT:6"}, 3},
        {"slide", {"EVENT:30:2", "EVENT:6"}, 3},
        {"zoom", {"EVENT:30:3", "EVENT:6"}, 3},
        {"article cross-fade", {"ART:next.art"}, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.reset();
        Make(100);
        Frame();
        for (const char* action : c.actions)
            Run(action);
        ASSERT_EQ(c.state, engine->State);
        Frame(); // past the zoom's set-up and snapshot frames, which show no pointer
        Frame();
        ClickAt(BUTTON_X, BUTTON_Y);
        Frame();
        EXPECT_EQ(c.state, engine->State) << "the effect plays on";
        FramesUntilReading();
        ASSERT_EQ(1, engine->State);
        EXPECT_EQ(0, engine->PanelNew);
        Frame();
        EXPECT_EQ(2, engine->State) << "the button's next panel";
        EXPECT_EQ(1, engine->PanelNew);
    }
}
