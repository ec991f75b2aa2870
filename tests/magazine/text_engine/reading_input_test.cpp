// Input through the program's SDL event handler into the text engine: keys pressed within one
// frame all reach the search box and the key actions in their order, a click acts on what is
// under the pointer when it is pressed or on nothing, and a click on a panel button during a
// page-change effect or an article cross-fade runs when the effect ends.
#include "magazine/panels/panel.h"
#include "magazine/panels/panel_button.h"
#include "magazine/panels/panels_menager.h"
#include "text_engine_fixture.h"

#include <fstream>
#include <functional>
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
        int framesBefore; // frames of the effect drawn before the click comes
    } cases[] = {
        {"cross-fade", {"EVENT:30:1", "EVENT:6"}, 3, 2},
        {"slide", {"EVENT:30:2", "EVENT:6"}, 3, 2},
        {"zoom", {"EVENT:30:3", "EVENT:6"}, 3, 2},
        // Clicks for the zoom's and the swirl's set-up and snapshot frames, which show no pointer:
        // they wait for the first frame that does.
        {"zoom set-up", {"EVENT:30:3", "EVENT:6"}, 3, 0},
        {"zoom snapshot", {"EVENT:30:3", "EVENT:6"}, 3, 1},
        {"swirl set-up", {"EVENT:30:4", "EVENT:6"}, 3, 0},
        {"article cross-fade", {"ART:next.art"}, 4, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Remake();
        for (const char* action : c.actions)
            Run(action);
        ASSERT_EQ(c.state, engine->State);
        for (int i = 0; i < c.framesBefore; ++i)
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

namespace
{
void Wheel(int button, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, button, NOTHING_X, NOTHING_Y));
        HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, button, NOTHING_X, NOTHING_Y));
    }
}
} // namespace

// Presses that come while a page change plays wait for the reading state and then act one by
// one in their order: none merges with another and none is lost. Each case ends as the same
// events run one at a time in the reading state end: at the same offset with the same scroll
// method, after as many page changes.
TEST_F(TextEngineTest, PressesDuringAPageChangeActInTheirOrderOnceItEnds)
{
    const auto code = [&](e_KEY_ACTION action)
    { return static_cast<char>(engine->Keyboard->GetCode(action)); };
    // Frames until every event has run: the offset, the scroll method and the page changes played.
    const auto settle = [&]
    {
        int changes = 0;
        for (int frame = 0, last = engine->State; frame < 400; ++frame, last = engine->State)
        {
            Frame(10);
            changes += engine->State == 3 && last != 3;
        }
        return std::vector<int>{engine->CurrentArticle->scrollOffset, engine->ScrollMethod, changes};
    };
    const struct
    {
        const char* name;
        std::function<void()> press;        // one batch, while a page down plays
        std::vector<const char*> reference; // the same presses as events
    } cases[] = {
        {"three page downs",
         [&] { Keys(std::string(3, code(KEY_SCROLL_PAGE_DOWN))); },
         {"EVENT:6", "EVENT:6", "EVENT:6"}},
        {"home, then page down",
         [&] {
             Keys({code(KEY_SCROLL_HOME), code(KEY_SCROLL_PAGE_DOWN)});
         },
         {"EVENT:7", "EVENT:6"}},
        {"three wheel steps down",
         [&] { Wheel(GetButtonWheelDown(), 3); },
         {"EVENT:4", "EVENT:4", "EVENT:4"}},
        {"wheel down twice, then up",
         [&] { Wheel(GetButtonWheelDown(), 2), Wheel(GetButtonWheelUp(), 1); },
         {"EVENT:4", "EVENT:4", "EVENT:3"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Remake();
        int pageChanges = 1;
        Run("EVENT:6");
        FramesUntilReading();
        for (const char* action : c.reference)
        {
            Run(action);
            pageChanges += engine->State == 3;
            FramesUntilReading();
        }
        std::vector<int> expected = settle();
        expected[2] = pageChanges;

        Remake();
        Run("EVENT:6");
        ASSERT_EQ(3, engine->State);
        c.press();
        std::vector<int> after = settle();
        ++after[2]; // the page down the presses came during
        EXPECT_EQ(expected, after);
    }
}

// Presses within one frame of the reading state: every button press acts, in its order, and the
// left click where it was pressed.
TEST_F(TextEngineTest, EveryButtonPressOfOneFrameActs)
{
    Make(100);
    Frame();
    Run("ART:next.art");
    FramesUntilReading();
    // Back, then the next-panel button: both act.
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, GetButtonRight(), NOTHING_X, NOTHING_Y));
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, GetButtonRight(), NOTHING_X, NOTHING_Y));
    ClickAt(BUTTON_X, BUTTON_Y);
    MoveTo(NOTHING_X, NOTHING_Y);
    for (int frame = 0; frame < 100; ++frame)
        Frame(10);
    EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
    EXPECT_EQ(1, engine->PanelNew);

    // Back on panel 0: a click on its button, then a wheel step.
    Run("EVENT:13");
    FramesUntilReading();
    const int top = engine->CurrentArticle->scrollOffset;
    ClickAt(BUTTON_X, BUTTON_Y);
    Wheel(GetButtonWheelDown(), 1);
    for (int frame = 0; frame < 100; ++frame)
        Frame(10);
    EXPECT_EQ(1, engine->PanelNew) << "the click on the button";
    EXPECT_LT(top, engine->CurrentArticle->scrollOffset) << "the wheel step";
}

// The search key and a word typed while a page change plays: the box opens when it ends and
// takes the whole word.
TEST_F(TextEngineTest, AWordTypedDuringAPageChangeReachesTheSearchBox)
{
    Make(100);
    Frame();
    Run("EVENT:6");
    ASSERT_EQ(3, engine->State);
    Keys(std::string(1, static_cast<char>(engine->Keyboard->GetCode(KEY_SEARCH_ENGINE))) + "ball");
    for (int frame = 0; frame < 40; ++frame)
        Frame(10);
    ASSERT_EQ(6, engine->State);
    EXPECT_STREQ("ball", engine->Search->GetQuery());
}

// An action key acts on the link selected when it is pressed, or on nothing: it never waits for a
// link that the pointer or a scroll selects later.
TEST_F(TextEngineTest, TheActionKeyWithoutASelectedLinkActsOnNothing)
{
    Make(100);
    Frame();
    MoveTo(NOTHING_X, NOTHING_Y);
    Frame();
    ASSERT_EQ(nullptr, engine->CurrentArticle->GetSelectedLinkAction());
    Keys({static_cast<char>(engine->Keyboard->GetCode(KEY_ACTION))});
    Frame();
    Frame();
    MoveTo(LINK_X, LINK_Y);
    Frame();
    Frame();
    EXPECT_EQ(1, engine->State);
    EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
}

// Clicks and wheel steps the game had end with it, as its keys do: none turns into an event of
// the magazine when the game ends.
TEST_F(TextEngineTest, ClicksAndWheelStepsDuringTheGameEndWithIt)
{
    Make(100);
    Frame();
    Run("ART:next.art");
    FramesUntilReading();
    engine->GameRequested = 1;
    Frame();
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, GetButtonRight(), 10, 10));
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, GetButtonRight(), 10, 10));
    Frame();
    Wheel(GetButtonWheelDown(), 1);
    Frame();
    Keys({static_cast<char>(engine->Keyboard->GetCode(KEY_GAME_MODE))});
    Frame();
    ASSERT_EQ(0, engine->GameRequested);
    for (int frame = 0; frame < 20; ++frame)
        Frame(10);
    EXPECT_EQ(1, engine->State);
    EXPECT_STREQ("next.art", engine->CurrentArticle->GetName());
    EXPECT_EQ(0, engine->CurrentArticle->scrollOffset);
}

// Keys and buttons pressed in the same frames of the reading state: a frame runs one event, and
// a key's action that waits behind a button's is not merged with the next press of that key.
// Each case ends where the same events run one at a time end.
TEST_F(TextEngineTest, KeysAndButtonsInTheSameFramesEachActOnce)
{
    const auto code = [&](e_KEY_ACTION action)
    { return std::string(1, static_cast<char>(engine->Keyboard->GetCode(action))); };
    const struct
    {
        const char* name;
        std::function<void()> press; // batches, each followed by a frame
        std::vector<const char*> reference;
    } cases[] = {
        {"a line down with a wheel step, then a line down",
         [&]
         {
             Keys(code(KEY_SCROLL_LINE_DOWN));
             Wheel(GetButtonWheelDown(), 1);
             Frame();
             Keys(code(KEY_SCROLL_LINE_DOWN));
             Frame();
         },
         {"EVENT:4", "EVENT:4", "EVENT:4"}},
        {"line downs and wheel steps, all in one batch",
         [&]
         {
             Keys(code(KEY_SCROLL_LINE_DOWN));
             Wheel(GetButtonWheelDown(), 1);
             Keys(code(KEY_SCROLL_LINE_DOWN));
             Wheel(GetButtonWheelDown(), 1);
             Keys(code(KEY_SCROLL_LINE_DOWN));
         },
         {"EVENT:4", "EVENT:4", "EVENT:4", "EVENT:4", "EVENT:4"}},
        {"a line down with a right click, then a line down",
         [&]
         {
             Keys(code(KEY_SCROLL_LINE_DOWN));
             HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, GetButtonRight(), NOTHING_X, NOTHING_Y));
             HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, GetButtonRight(), NOTHING_X, NOTHING_Y));
             Frame();
             Keys(code(KEY_SCROLL_LINE_DOWN));
             Frame();
         },
         {"EVENT:10", "EVENT:4", "EVENT:4"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Remake();
        MoveTo(NOTHING_X, NOTHING_Y);
        Frame();
        for (const char* action : c.reference)
        {
            Run(action);
            FramesUntilReading();
        }
        const int expected = engine->CurrentArticle->scrollOffset;
        ASSERT_LT(0, expected);

        Remake();
        MoveTo(NOTHING_X, NOTHING_Y);
        Frame();
        c.press();
        for (int frame = 0; frame < 40; ++frame)
            Frame(10);
        EXPECT_EQ(1, engine->State);
        EXPECT_EQ(expected, engine->CurrentArticle->scrollOffset);
    }
}

// With the sample issue's key map, where Backspace both goes back and rubs out: in the search box
// every Backspace rubs out one character in its place among the typed ones, during the box's
// fade-in too, and none of them goes back a page once the search ends.
TEST_F(TextEngineTest, BackspaceInTheSearchBoxRubsOutInItsPlace)
{
    std::filesystem::copy_file(ZV_SOURCE_DIR "/data/Orvel/keyboard.script",
                               work.Dir().File("data/Orvel/keyboard.script"),
                               std::filesystem::copy_options::overwrite_existing);
    const struct
    {
        const char* name;
        std::vector<std::string> batches; // after the search key, each followed by a frame
        const char* query;
    } cases[] = {
        {"typed in one batch with the search key", {"ab\b\bc"}, "c"},
        {"one key a frame", {"a", "b", "\b", "c", "\b", "\b", "d"}, "d"},
        {"more rubs than characters", {"x\b\b\by"}, "y"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Remake();
        Run("ART:next.art");
        FramesUntilReading();
        HandleSdlEvent(SdlKey(SDL_KEYDOWN, SDLK_F1));
        HandleSdlEvent(SdlKey(SDL_KEYUP, SDLK_F1));
        for (const std::string& batch : c.batches)
        {
            Keys(batch);
            Frame();
        }
        for (int frame = 0; frame < 20; ++frame)
            Frame();
        ASSERT_EQ(6, engine->State);
        EXPECT_STREQ(c.query, engine->Search->GetQuery());
        Keys("\r");
        for (int frame = 0; frame < 200 && engine->State != 1 && engine->State != 4; ++frame)
            Frame(10);
        FramesUntilReading();
        const std::string found = engine->CurrentArticle->GetName();
        for (int frame = 0; frame < 20; ++frame)
            Frame(10);
        EXPECT_EQ(1, engine->State);
        EXPECT_EQ(found, engine->CurrentArticle->GetName()) << "no Backspace goes back";
    }
}

// The picture viewer acts on its close inputs alone: keys and wheel steps given while it shows the
// picture act on nothing after it closes, neither once nor as often as pressed; a key pressed
// while it fades out waits and acts on the page.
TEST_F(TextEngineTest, PressesTheViewerDoesNotActOnEndWithIt)
{
    const auto code = [&](e_KEY_ACTION action)
    { return std::string(1, static_cast<char>(engine->Keyboard->GetCode(action))); };
    const struct
    {
        const char* name;
        std::function<void()> press; // one batch
        bool fadingOut;              // given as the viewer fades out, else while it shows
        int lineDowns;               // the page shows afterwards
    } cases[] = {
        {"a line down", [&] { Keys(code(KEY_SCROLL_LINE_DOWN)); }, false, 0},
        {"three line downs", [&] { Keys(std::string(3, code(KEY_SCROLL_LINE_DOWN)[0])); }, false, 0},
        {"a page down", [&] { Keys(code(KEY_SCROLL_PAGE_DOWN)); }, false, 0},
        {"two wheel steps", [&] { Wheel(GetButtonWheelDown(), 2); }, false, 0},
        {"a line down as it fades out", [&] { Keys(code(KEY_SCROLL_LINE_DOWN)); }, true, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Remake();
        MoveTo(NOTHING_X, NOTHING_Y);
        Frame();
        Run("EVENT:4");
        FramesUntilReading();
        const int line = engine->CurrentArticle->scrollOffset;
        ASSERT_LT(0, line);
        Run("EVENT:3");
        FramesUntilReading();
        ASSERT_EQ(0, engine->CurrentArticle->scrollOffset);

        Run("PIX:big.png");
        for (int frame = 0; frame < 40 && engine->State != 13; ++frame)
            Frame(10);
        ASSERT_EQ(13, engine->State);
        if (!c.fadingOut)
        {
            c.press();
            for (int frame = 0; frame < 4; ++frame)
                Frame(1);
            ASSERT_EQ(13, engine->State);
        }
        Keys(code(KEY_POP_ARTICLE));
        for (int frame = 0; frame < 20 && engine->State != 14; ++frame)
            Frame(1);
        ASSERT_EQ(14, engine->State);
        if (c.fadingOut)
            c.press();
        for (int frame = 0; frame < 40; ++frame)
            Frame(10);
        EXPECT_EQ(1, engine->State);
        EXPECT_EQ(c.lineDowns * line, engine->CurrentArticle->scrollOffset);
    }
}
