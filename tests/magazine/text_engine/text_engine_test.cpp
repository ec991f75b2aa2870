// The text engine's construction, states and events over the fake renderer.
#include "magazine/article/navigation_record.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "text_engine_fixture.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace
{

// Make leaves softCursor at 0, so CursorTexture must stay 0 here. The effect texture is looked up
// by handle in the fake renderer's own map, which shows that the handle was registered under
// EffectTextureName and is not just some nonzero number.
TEST_F(TextEngineTest, StartsReadingIndexWithAnEffectTextureOfTheWindowsSize)
{
    Make();
    EXPECT_EQ(1, engine->State);
    EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
    EXPECT_EQ(1, engine->ScrollMethod);
    EXPECT_EQ(nullptr, engine->NavigationList);
    EXPECT_EQ(512, engine->EffectTextureX);
    EXPECT_EQ(512, engine->EffectTextureY);
    ASSERT_NE(0u, engine->EffectTexture);
    EXPECT_EQ(engine->EffectTextureName, renderer.textures.at(engine->EffectTexture));
    EXPECT_EQ(0u, engine->CursorTexture);
    EXPECT_EQ(0, Frame());
    EXPECT_GT(Calls("OutText"), 0);
}

// A fade time of 0 and a null music engine must each end construction. The second case calls the
// constructor directly because Make always supplies a music engine of its own.
TEST_F(TextEngineTest, ConstructionFailures)
{
    EXPECT_FATAL(Make(0), "");
    c_TEXT_ENGINE_ENV env;
    env.renderer = &renderer;
    env.now = [] { return 0; };
    env.launcher = &launcher;
    EXPECT_FATAL(c_TEXT_ENGINE(0, 100, 1000, nullptr, env), "");
}

// One key in the reading state and what it leaves behind.
struct KeyCase
{
    const char* name;
    e_KEY_ACTION key;
    // The check gets the fixture as well as the engine because some keys show their effect only in
    // musicCalls or in the music engine. The result is what the frame returned, and the exit row
    // reads it.
    std::function<void(TextEngineTest&, c_TEXT_ENGINE&, int result)> check;
};

// Each row gets a fresh engine, one key put straight into LastKey and one frame, so a row sees
// only what the frame that reads the key does at once. Effects that take longer show up as the
// state they have just entered, such as 2 for a panel fade or 3 for a page scroll.
TEST_F(TextEngineTest, KeysBecomeEvents)
{
    const KeyCase cases[] = {
        {"exit", KEY_EXIT, [](TextEngineTest&, c_TEXT_ENGINE&, int r) { EXPECT_EQ(1, r); }},
        {"next panel", KEY_NEXT_PANEL,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int)
         {
             EXPECT_EQ(2, e.State);
             // While the fade runs, PanelNew is already the target and PanelOld still the panel
             // being left. PanelOld catches up only when the fade ends.
             EXPECT_EQ(1, e.PanelNew);
             EXPECT_EQ(0, e.PanelOld);
         }},
        {"previous panel on the first", KEY_PREV_PANEL,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int)
         {
             EXPECT_EQ(1, e.State);
             EXPECT_EQ(0, e.PanelNew);
         }},
        {"line down", KEY_SCROLL_LINE_DOWN,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int)
         {
             // A line scroll moves the text within the frame and stays in the reading state,
             // unlike the page and end keys, which pass through state 3.
             EXPECT_EQ(1, e.State);
             EXPECT_GT(e.CurrentArticle->GetScrollFraction(), 0.0f);
         }},
        {"page down", KEY_SCROLL_PAGE_DOWN,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int) { EXPECT_EQ(3, e.State); }},
        {"second page-down key", KEY_PG_DOWN,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int) { EXPECT_EQ(3, e.State); }},
        {"page up on the first page", KEY_SCROLL_PAGE_UP,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int) { EXPECT_EQ(1, e.State); }},
        {"end", KEY_SCROLL_END, [](TextEngineTest&, c_TEXT_ENGINE& e, int) { EXPECT_EQ(3, e.State); }},
        {"next scroll method", KEY_NEXT_SCROLL_METHOD,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int)
         {
             EXPECT_EQ(2, e.ScrollMethod);
             EXPECT_EQ(2, e.ScrollEFX);
         }},
        {"search", KEY_SEARCH_ENGINE,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int)
         {
             EXPECT_EQ(6, e.State);
             // The key that opened the search must be used up, or it would still be waiting in
             // LastKey at the next frame.
             EXPECT_EQ(0, LastKey);
         }},
        {"pause music", KEY_STOP_MUSIC,
         [](TextEngineTest& t, c_TEXT_ENGINE&, int)
         {
             // back() on an empty vector is undefined, so the ASSERT has to come first. It returns
             // from this lambda only, and the loop goes on with the next key.
             ASSERT_FALSE(t.musicCalls.empty());
             EXPECT_EQ("Pause", t.musicCalls.back());
         }},
        {"next track", KEY_NEXT_MUSIC,
         [](TextEngineTest& t, c_TEXT_ENGINE&, int)
         {
             ASSERT_FALSE(t.musicCalls.empty());
             // rfind with position 0 finds the text only at the very start, so this accepts any
             // track name after "Play ".
             EXPECT_EQ(0u, t.musicCalls.back().rfind("Play ", 0));
         }},
        {"jukebox toggle", KEY_MUSIC_JUKEBOX,
         [](TextEngineTest& t, c_TEXT_ENGINE&, int) { EXPECT_EQ(0, t.music->GetAutoAdvance()); }},
        {"back with an empty list", KEY_POP_ARTICLE,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int) { EXPECT_EQ(1, e.State); }},
        {"game", KEY_GAME_MODE,
         [](TextEngineTest&, c_TEXT_ENGINE& e, int)
         {
             // The key only files the request. The game itself starts in the following frame, so
             // GameRunning is still 0.
             EXPECT_EQ(1, e.GameRequested);
             EXPECT_EQ(0, e.GameRunning);
         }},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        musicCalls.clear();
        // The engine holds a raw pointer to the music engine, so it has to go first. Make replaces
        // music before it replaces engine, and without this reset the old engine would outlive the
        // music it points to.
        engine.reset();
        music.reset();
        Make();
        // The toggle needs a known starting value: from 1, one press must give 0.
        if (c.key == KEY_MUSIC_JUKEBOX)
            music->SetAutoAdvance(1);
        // Press asks the engine's own Keyboard for the key code, so it can only come after Make.
        Press(c.key);
        const int result = Frame();
        c.check(*this, *engine, result);
    }
}

TEST_F(TextEngineTest, OneEventPerFrameAndKeysWaitOutsideReading)
{
    Make();
    Press(KEY_NEXT_PANEL);
    Frame();
    ASSERT_EQ(2, engine->State);
    // Pressed during the panel fade: latched, and run by the first reading frame.
    Press(KEY_NEXT_SCROLL_METHOD);
    Frame();
    // The frame above ran inside the fade, so the key must not have changed anything yet.
    EXPECT_EQ(1, engine->ScrollMethod);
    FramesUntilReading();
    // FramesUntilReading stops right after the frame that ended the fade, and that frame runs no
    // key. The waiting key needs this further frame.
    Frame();
    EXPECT_EQ(2, engine->ScrollMethod);
}

TEST_F(TextEngineTest, KeysPressedDuringAFadeRunInTheirOrderOnePerFrame)
{
    Make();
    Press(KEY_NEXT_PANEL);
    Frame();
    ASSERT_EQ(2, engine->State);
    // Pressed during the fade, in an order other than the one the flags are read in: they wait
    // for the reading state and run in the order they were pressed.
    for (const e_KEY_ACTION key : {KEY_NEXT_SCROLL_METHOD, KEY_PG_DOWN, KEY_NEXT_LINK, KEY_EXIT})
    {
        // These go through the SDL event handler rather than Press, because LastKey holds a single
        // key and a second Press would overwrite the first. The code is narrowed to one char, so
        // this works only for keys whose code fits in a byte.
        Keys({static_cast<char>(engine->Keyboard->GetCode(key))});
        Frame();
    }
    FramesUntilReading();
    ASSERT_EQ(1, engine->State);
    EXPECT_EQ(1, engine->ScrollMethod);
    EXPECT_EQ(0, Frame()); // the scroll method first
    EXPECT_EQ(2, engine->ScrollMethod);
    engine->StateStart = clock;
    clock += 1000; // the page-down effect ends in its first frame
    EXPECT_EQ(0, engine->TextEngineFrame(clock));
    EXPECT_EQ(3, engine->State); // then page down
    // TextEngineFrame was called directly to keep the clock where the test put it, so the new
    // event batch that Frame would begin has to be begun by hand.
    BeginSdlEventBatch();
    FramesUntilReading();
    EXPECT_EQ(0, Frame()); // next link
    // Only exit makes a frame return 1. The 0 from the frame before shows that the link key and
    // the exit key did not share a frame.
    EXPECT_EQ(1, Frame()); // exit last
}

TEST_F(TextEngineTest, FadeEndsInTheFirstFrameStrictlyPastTheFadeTime)
{
    Make(100);
    Press(KEY_NEXT_PANEL);
    Frame();
    // The fade's start is read back from the engine because the frame that ran the key set it. The
    // two frames below then bypass Frame, whose 1 ms step would blur the border between 100 and
    // 101.
    const int start = engine->StateStart;
    clock = start + 100;
    engine->TextEngineFrame(clock);
    EXPECT_EQ(2, engine->State); // drawn fully faded in, still fading
    clock = start + 101;
    engine->TextEngineFrame(clock);
    EXPECT_EQ(1, engine->State);
    EXPECT_EQ(1, engine->PanelOld);
    // The next state is timed from the frame that ended the fade, not from the nominal end at
    // start + 100.
    EXPECT_EQ(clock, engine->StateStart);
}

TEST_F(TextEngineTest, TheFrameThatEndsAFadeIsDrawnFullyFadedInWhileTheClockMovesOn)
{
    // Each fade's last frame must show what fades in at alpha 1, even when the clock has moved on
    // between the reading that gave the alpha and the one that ended the state.
    const struct
    {
        const char* action;
        int state;
        const char* fadingIn; // the picture, or the text, drawn with the fade's alpha
    } cases[] = {{"EVENT:12", 2, "bcg1.png"}, {"PIX:big.png", 12, "big.png"}, {"ART:next.art", 4, "line 0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        engine.reset();
        // The clock stands still while the engine is built and the action is run. It begins to
        // tick per reading only once the fade is under way.
        tickPerRead = 0;
        Make(100);
        Frame();
        Run(c.action);
        ASSERT_EQ(c.state, engine->State);
        tickPerRead = 1;
        // -1 is no possible alpha, so a fading item that is never drawn fails the final check
        // instead of passing for transparent.
        float last = -1.0f;
        // Nothing steps the clock here except the engine's own readings, one ms each. The limit of
        // 500 keeps a fade that never ends from hanging the test, and the state check after the
        // loop reports that case.
        for (int n = 0; n < 500 && engine->State == c.state; ++n)
        {
            renderer.ClearCalls();
            engine->TextEngineFrame(clock);
            for (const s_FAKE_CALL& call : renderer.calls)
            {
                // Text carries its alpha in the top byte of the colour, so 0xFF there gives 255 /
                // 255 = 1. Pictures carry it in the call's alpha field and are recognised by the
                // name behind their texture handle.
                if (call.kind == "OutText" && call.text == c.fadingIn)
                    last = static_cast<float>(call.colour >> 24) / 255.0f;
                else if (call.kind != "OutText" && renderer.textures.count(call.handle) &&
                         renderer.textures.at(call.handle) == c.fadingIn)
                    last = call.alpha;
            }
        }
        EXPECT_NE(c.state, engine->State);
        EXPECT_FLOAT_EQ(1.0f, last);
    }
}

// The engine reads the program's 32-bit milliseconds as an int: they turn negative after 24.8 days
// and wrap to 0 after 49.7. Fades and the notice last as long over either point as anywhere else.
TEST_F(TextEngineTest, FadesAndTheNoticeLastAlikeWhereverTheClockStands)
{
    // Each start puts the critical point inside the span being timed. From INT_MAX - 45 the int
    // turns negative 46 ms into a 100 ms fade, and from -46 it reaches 0 after 46 ms. From INT_MAX
    // - 3050 the notice's 3000 ms pass first, and the sign changes about halfway through its
    // fade-out.
    const struct
    {
        const char* what;
        int start;
    } clocks[] = {{"early in the run", 1000},
                  {"turning negative", INT_MAX - 45},
                  {"wrapping to 0", -46},
                  {"a notice turning negative", INT_MAX - 3050}};
    const struct
    {
        const char* action;
        int state;
    } fades[] = {{"EVENT:12", 2}, {"PIX:big.png", 12}, {"ART:next.art", 4}};
    for (const auto& c : clocks)
    {
        SCOPED_TRACE(c.what);
        for (const auto& f : fades)
        {
            SCOPED_TRACE(f.action);
            engine.reset();
            clock = c.start;
            Make(100);
            // A step of 0 runs the first frame at exactly the chosen start, so the distances to
            // the wrap stay as given in the table.
            Frame(0);
            Run(f.action);
            ASSERT_EQ(f.state, engine->State);
            int frames = 0;
            while (engine->State == f.state && frames < 100)
            {
                Frame(10);
                ++frames;
            }
            // Frame 10 lands at 100 ms, which is not yet past the fade time, and frame 11 at 110
            // ms is the first that is.
            EXPECT_EQ(11, frames) << "the first frame past 100 ms ends the fade";
        }
        engine.reset();
        clock = c.start;
        Make(100);
        Frame(0);
        Run("ART:none.art");
        // Draws one frame without moving the clock, so looking at the notice does not age it. A
        // notice drawn twice would also count as not shown.
        const auto shown = [this]
        {
            renderer.calls.clear();
            Frame(0);
            const std::vector<std::string> texts = renderer.Texts();
            return std::count(texts.begin(), texts.end(), "Missing article [none.art]") == 1;
        };
        EXPECT_TRUE(shown());
        // The step goes through After because a plain addition near INT_MAX would overflow a
        // signed int, which is undefined.
        clock = After(clock, 3000 + 100);
        EXPECT_TRUE(shown()) << "the last moment of its fade";
        clock = After(clock, 1);
        EXPECT_FALSE(shown());
    }
}

TEST_F(TextEngineTest, PanelEventsClampToThePanels)
{
    Make();
    // The rows build on each other: 5 is clamped to the last panel, 1, then -3 to the first, 0,
    // and only from there can EVENT:12 move on to 1.
    const std::pair<const char*, int> cases[] = {{"EVENT:11:5", 1}, {"EVENT:11:-3", 0}, {"EVENT:12", 1}};
    for (const auto& [action, panel] : cases)
    {
        SCOPED_TRACE(action);
        Run(action);
        EXPECT_EQ(panel, engine->PanelNew);
        // The fade has to finish before the next row, so that each event starts from the reading
        // state.
        FramesUntilReading();
    }
    Run("EVENT:12"); // on the last panel: nothing
    EXPECT_EQ(1, engine->State);
}

TEST_F(TextEngineTest, OpeningAnArticleAndGoingBackReturnsToTheSamePlace)
{
    Make();
    Frame();
    Run("EVENT:4");
    Run("EVENT:4");
    Frame();
    const float where = engine->CurrentArticle->GetScrollFraction();
    ASSERT_GT(where, 0.0f);
    // Asking for the article already shown must not leave a record either. The count of 1 further
    // down would be 2 if it did.
    Run("ART:index.art"); // the article shown: nothing
    EXPECT_EQ(1, engine->State);
    Run("ART:next.art");
    EXPECT_EQ(4, engine->State);
    // Both articles exist during the fade, since the old one is still needed on screen. It is
    // released when the reading state returns.
    EXPECT_STREQ("index.art", engine->PreviousArticle->GetName());
    FramesUntilReading();
    EXPECT_EQ(nullptr, engine->PreviousArticle);
    ASSERT_NE(nullptr, engine->NavigationList);
    EXPECT_EQ(1, engine->NavigationList->Count());
    EXPECT_STREQ("next.art", engine->CurrentArticle->GetName());

    Run("EVENT:10");
    EXPECT_EQ(5, engine->State);
    // The record is taken when going back begins, not when its fade ends, and a list that becomes
    // empty is deleted, leaving a null pointer rather than a count of 0.
    EXPECT_EQ(nullptr, engine->NavigationList);
    FramesUntilReading();
    Frame();
    EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
    EXPECT_FLOAT_EQ(where, engine->CurrentArticle->GetScrollFraction());
}

// A link to an article that is missing, leaves the issue's data folder or names no regular file
// does not end the magazine and shows nothing from outside: the reader is told in the search box
// and stays on the page. A link inside the folder that reaches its file through a link opens it.
TEST_F(TextEngineTest, ArticleLinksStayInsideTheIssueAndABrokenOneStaysOnThePage)
{
    namespace fs = std::filesystem;
    std::ofstream("outside.art") << "secret\n";
    WriteFile("data/scenes/shared/inner.art", "inner\n");
    fs::create_symlink(fs::absolute("outside.art"), "data/Orvel/arts/out.art");
    // A relative link target is resolved from the folder the link lies in, so this one leads from
    // data/Orvel/arts to data/scenes/shared/inner.art. The link before it uses an absolute path to
    // point out of the data folder.
    fs::create_symlink("../../scenes/shared/inner.art", "data/Orvel/arts/in.art");
    fs::create_directory("data/Orvel/arts/folder.art");
    ASSERT_EQ(0, ::mkfifo("data/Orvel/arts/fifo.art", 0644)); // an open would wait for a writer
    Make();
    const std::string names[] = {
        "none.art", "../../../outside.art", fs::absolute("outside.art").string(), "out.art",
        "fifo.art", "folder.art",
    };
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        renderer.calls.clear();
        Run(("ART:" + name).c_str());
        EXPECT_EQ(1, engine->State);
        EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
        EXPECT_EQ(1, log.CountContaining("WARNING::Article [" + name + "] is missing, the page stays !"));
        Frame();
        const std::vector<std::string> texts = renderer.Texts();
        EXPECT_EQ(1, std::count(texts.begin(), texts.end(), "Missing article [" + name + "]"));
        EXPECT_EQ(0, std::count(texts.begin(), texts.end(), "secret"));
    }
    Run("ART:in.art");
    EXPECT_EQ(4, engine->State);
    FramesUntilReading();
    EXPECT_STREQ("in.art", engine->CurrentArticle->GetName());
}

// The notice stays for three seconds, fades out over the fade time and is gone; leaving the page
// takes it away at once.
TEST_F(TextEngineTest, TheMissingArticleNoticeFadesOutAndLeavesWithThePage)
{
    Make(100);
    const auto shown = [this]
    {
        renderer.calls.clear();
        Frame(0);
        const std::vector<std::string> texts = renderer.Texts();
        return std::count(texts.begin(), texts.end(), "Missing article [none.art]") == 1;
    };
    Run("ART:none.art");
    EXPECT_TRUE(shown());
    clock += 3000 + 100; // the last moment of the fade
    EXPECT_TRUE(shown());
    clock += 1;
    EXPECT_FALSE(shown());

    // The notice is raised afresh, and the fade to the next article takes at most 1000 ms here,
    // well under the notice's 3000. If it is gone afterwards, leaving the page removed it, not its
    // age.
    Run("ART:none.art");
    EXPECT_TRUE(shown());
    Run("ART:next.art");
    FramesUntilReading();
    EXPECT_FALSE(shown());
}

// Music and picture links to a file that is missing, leaves the issue's data folder or is no
// regular file keep the page and what plays: the reader is told in the search box, and no back-end
// or texture load (which would end the run) is asked for the file.
TEST_F(TextEngineTest, BrokenMusicAndPictureLinksKeepThePage)
{
    namespace fs = std::filesystem;
    std::ofstream("outside.xm") << "x";
    std::ofstream("outside.png") << "x";
    fs::create_directories("data/sound/folder.xm");
    fs::create_directories("data/textures/folder.png");
    ASSERT_EQ(0, ::mkfifo("data/sound/fifo.xm", 0644));
    ASSERT_EQ(0, ::mkfifo("data/textures/fifo.png", 0644));
    fs::create_symlink(fs::absolute("outside.png"), "data/textures/out.png");
    WriteFile("data/sound/a.xm", "x");
    WriteFile("data/textures/frames.ani",
              "{\n\"__TokenID__\" \"INT\" <\"-1\">\n\"NumOfFrames\" \"INT\" "
              "<\"2\">\n\"Frequency\" \"INT\" <\"50\">\n\"Frame_0\" \"STRING\" "
              "<\"big.png\">\n\"Frame_1\" \"STRING\" <\"../../outside.png\">\n}\n");
    Make();
    // A good track plays first, so that there is something for the broken links to disturb. The
    // call list saved next must be unchanged at the end, which also rules out a stop or a restart.
    Run("MSX:a.xm");
    const std::vector<std::string> before = musicCalls;
    const struct
    {
        const char* action;
        const char* kind;
    } cases[] = {
        {"MSX:missing.xm", "music"},    {"MSX:../../outside.xm", "music"},
        {"MSX:fifo.xm", "music"},       {"MSX:folder.xm", "music"},
        {"PIX:missing.png", "picture"}, {"PIX:../../outside.png", "picture"},
        {"PIX:out.png", "picture"},     {"PIX:fifo.png", "picture"},
        {"PIX:folder.png", "picture"},  {"PIX:frames.ani", "picture"},
        {"PIX:missing.ani", "picture"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        // The name is everything after the first colon, so "PIX:../../outside.png" gives
        // "../../outside.png", the form the log and the notice repeat.
        const std::string name = std::strchr(c.action, ':') + 1;
        renderer.textureSizes[name] = {64, 64}; // a texture load would open the viewer
        LogCapture log;
        renderer.calls.clear();
        Run(c.action);
        EXPECT_EQ(1, engine->State);
        EXPECT_EQ(nullptr, engine->Viewer);
        std::string kind = c.kind;
        // The log line starts with the kind in capitals, "Music" or "Picture", while the notice on
        // screen uses it in lower case after "Missing".
        kind[0] = static_cast<char>(std::toupper(kind[0]));
        EXPECT_EQ(1,
                  log.CountContaining("WARNING::" + kind + " [" + name + "] is missing, the page stays !"));
        EXPECT_EQ(0, Calls("LoadTexture"));
        Frame();
        const std::vector<std::string> texts = renderer.Texts();
        EXPECT_EQ(
            1, std::count(texts.begin(), texts.end(), "Missing " + std::string(c.kind) + " [" + name + "]"));
    }
    EXPECT_EQ(before, musicCalls);
    EXPECT_STREQ("a.xm", music->GetCurrentName());
}

TEST_F(TextEngineTest, BackTakesTheLastRecordAndHomeTheFirst)
{
    Make();
    const char* path[] = {"ART:next.art", "ART:index.art", "ART:next.art"};
    for (const char* a : path)
    {
        Run(a);
        FramesUntilReading();
    }
    // The list now holds index, next, index, and next.art is on screen. Back takes the last record
    // and adds none, which leaves two. Opening next.art again makes it three, and EVENT:27 returns
    // to the first and drops the whole list.
    ASSERT_EQ(3, engine->NavigationList->Count());
    Run("EVENT:10");
    FramesUntilReading();
    EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
    ASSERT_NE(nullptr, engine->NavigationList);
    EXPECT_EQ(2, engine->NavigationList->Count());
    Run("ART:next.art");
    FramesUntilReading();
    Run("EVENT:27");
    FramesUntilReading();
    EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
    EXPECT_EQ(nullptr, engine->NavigationList);
}

TEST_F(TextEngineTest, ARightClickGoesBack)
{
    Make();
    Run("ART:next.art");
    FramesUntilReading();
    LastMouseButton = GetButtonRight();
    Frame();
    EXPECT_EQ(5, engine->State);
}

TEST_F(TextEngineTest, ShellCommandsGoToTheLauncher)
{
    Make();
    LogCapture log;
    Run("EXE:http://example.org/?a=1&b=2");
    Run("EXE:--version");
    // Two commands but one launch: "--version" must never reach the launcher. The address arrives
    // as a single argument with its ? and & intact, so no shell has split it.
    ASSERT_EQ(1u, launcher.launches.size());
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "http://example.org/?a=1&b=2"}), launcher.launches[0]);
}

TEST_F(TextEngineTest, MusicEvents)
{
    // The doubled path is intended: a music link is looked up below data/sound, so the link
    // "data/sound/a.xm" needs its file there.
    WriteFile("data/sound/data/sound/a.xm", "x");
    Make();
    Run("MSX:data/sound/a.xm");
    ASSERT_FALSE(musicCalls.empty());
    EXPECT_EQ("Play data/sound/a.xm 1", musicCalls.back());
    const size_t calls = musicCalls.size();
    Run("MSX:DATA/sound/A.xm"); // the same file by the file-name rules
    EXPECT_EQ(calls, musicCalls.size());
    Run("EVENT:20");
    Run("EVENT:21");
    EXPECT_EQ("Resume", musicCalls.back());
}

TEST_F(TextEngineTest, ScrollMethodEvents)
{
    Make();
    // The methods form the row 1, 2, 3, 4, 9. EVENT:28 steps up and stays at 9, EVENT:29 steps
    // down and stays at 1, and EVENT:30 picks one directly. Each row starts from the method the
    // row before left.
    const std::pair<const char*, int> cases[] = {
        {"EVENT:28", 2}, {"EVENT:28", 3},   {"EVENT:28", 4}, {"EVENT:28", 9},   {"EVENT:28", 9},
        {"EVENT:29", 4}, {"EVENT:30:1", 1}, {"EVENT:29", 1}, {"EVENT:30:9", 9},
    };
    for (const auto& [action, method] : cases)
    {
        Run(action);
        EXPECT_EQ(method, engine->ScrollMethod) << action;
        EXPECT_EQ(method, engine->ScrollEFX) << action;
    }
    EXPECT_FATAL(Run("EVENT:30:5"), "Unknown ScrollEFX state ");
    c_ACTION unknown{};
    unknown.ActionID = 31;
    EXPECT_FATAL(engine->RunEvent(unknown), "Unknown Event state !");
    // An id of 99 is passed over with result 0, while 31 is fatal, so the engine does not treat
    // all ids it has no action for alike.
    unknown.ActionID = 99;
    EXPECT_EQ(0, engine->RunEvent(unknown));
}

TEST_F(TextEngineTest, ColumnSwapOnAnArticleThatAllowsOneColumnOnlyKeepsTheToggle)
{
    work.Dir().Write("data/Orvel/arts/one.art", "<#ALLOWCOLUMNS:[ALLOWONECOLUMN:1][ALLOWTWOCOLUMNS:0]#>x\n");
    Make();
    Run("EVENT:26");
    EXPECT_EQ(1, engine->TwoColumns);
    EXPECT_EQ(5, engine->State); // index allows both: opened again
    FramesUntilReading();
    EXPECT_EQ(1, engine->CurrentArticle->twoColumns);
    Run("ART:one.art");
    FramesUntilReading();
    Run("EVENT:26");
    // The setting still flips from 1 to 0, but the state stays 1: an article with a single layout
    // is not opened again.
    EXPECT_EQ(0, engine->TwoColumns);
    EXPECT_EQ(1, engine->State);
}

TEST_F(TextEngineTest, PictureViewerOpensShowsAndClosesOnEachCloseInput)
{
    const std::pair<const char*, std::function<void(TextEngineTest&)>> closers[] = {
        {"left click", [](TextEngineTest&) { LastMouseButton = GetButtonLeft(); }},
        {"right click", [](TextEngineTest&) { LastMouseButton = GetButtonRight(); }},
        {"pop key", [](TextEngineTest& t) { t.Press(KEY_POP_ARTICLE); }},
    };
    for (const auto& [name, close] : closers)
    {
        SCOPED_TRACE(name);
        engine.reset();
        Make();
        Run("PIX:big.png");
        ASSERT_EQ(12, engine->State);
        ASSERT_NE(nullptr, engine->Viewer);
        // An open viewer does not return to state 1 by itself, so the limit is what ends this
        // wait: 20 frames of 10 ms, enough for the 100 ms fade to finish and state 13 to begin.
        FramesUntilReading(10, 20);
        EXPECT_EQ(13, engine->State);
        renderer.ClearCalls();
        Frame();
        EXPECT_EQ(0, Calls("OutText")); // only the picture
        // While the viewer shows the picture, one unit of the font scale is a 400th of the width
        // and a 200th of the height, not the article's scale.
        EXPECT_FLOAT_EQ(1.0f / 400.0f, engine->FontScaleX);
        EXPECT_FLOAT_EQ(1.0f / 200.0f, engine->FontScaleY);
        close(*this);
        Frame();
        EXPECT_EQ(14, engine->State);
        FramesUntilReading();
        // The viewer is kept through the closing fade in state 14 and released once reading
        // resumes.
        EXPECT_EQ(nullptr, engine->Viewer);
    }
}

TEST_F(TextEngineTest, APictureWithoutSizeDoesNotOpenTheViewer)
{
    Make();
    LogCapture log;
    Run("PIX:empty.png");
    EXPECT_EQ(1, engine->State);
    EXPECT_EQ(nullptr, engine->Viewer);
    bool warned = false;
    // This is a different warning from the one for a missing file: the picture is found, and it is
    // refused for its size.
    for (const std::string& line : log.Lines())
        warned |= line.find("WARNING::Picture [empty.png] has no size") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(TextEngineTest, PointerScalesToTheViewportInFloatingPoint)
{
    Make();
    MouseX = 400;
    MouseY = 384;
    Frame();
    EXPECT_FLOAT_EQ(400.0f / 1024.0f, engine->GetMouseX());
    // No frame runs between this change and the checks, so the getters must work from the
    // renderer's current viewport rather than a ratio stored earlier.
    renderer.viewportX = 512;
    renderer.viewportY = 512;
    // 1024 / 512 and 768 / 512: an integer ratio would give 2 and 1.
    EXPECT_FLOAT_EQ(400.0f / 512.0f, engine->GetMouseX());
    EXPECT_FLOAT_EQ(384.0f / 512.0f, engine->GetMouseY());
    engine->PointerOff = 1;
    // With the pointer off, the position is moved far outside the page, so that nothing drawn
    // there can lie under it.
    EXPECT_EQ(100000000.0f, engine->GetMouseX());
}

TEST_F(TextEngineTest, SoftPointerIsDrawnOnlyWhileActiveAndNotOff)
{
    Make(100, 1);
    ASSERT_NE(0u, engine->CursorTexture);
    MouseX = 512;
    MouseY = 384;
    const auto cursorBlits = [&]
    {
        int n = 0;
        // The pointer is told apart from other blits by its texture handle, since the article's
        // pictures may be blitted in the same frame.
        for (const s_FAKE_CALL& c : renderer.Calls("Blit"))
            n += c.handle == engine->CursorTexture;
        return n;
    };
    Frame();
    EXPECT_EQ(1, cursorBlits());
    renderer.ClearCalls();
    engine->PointerOff = 1;
    Frame();
    EXPECT_EQ(0, cursorBlits());
    engine->PointerOff = 0;
    clock += 5000; // idle longer than the mouse fade time
    renderer.ClearCalls();
    Frame();
    EXPECT_EQ(0, cursorBlits());
}

TEST_F(TextEngineTest, GameRunsInsteadOfTheFrameUntilItsKeyAgain)
{
    Make();
    Press(KEY_GAME_MODE);
    Frame();
    ASSERT_EQ(1, engine->GameRequested);
    renderer.ClearCalls();
    // This is the frame that acts on the request: it creates the game and draws it in place of the
    // article.
    EXPECT_EQ(0, Frame());
    EXPECT_EQ(1, engine->GameRunning);
    ASSERT_NE(nullptr, engine->GameHooks.Game());
    // The game's 800 x 600 space, not the article's.
    EXPECT_FLOAT_EQ(1.0f / 800.0f, engine->FontScaleX);
    EXPECT_FLOAT_EQ(1.0f / 600.0f, engine->FontScaleY);
    EXPECT_GT(Calls("BlitFree") + Calls("Blit"), 0); // the game's pictures
    Press(KEY_GAME_MODE);
    Frame();
    EXPECT_EQ(0, engine->GameRequested);
    EXPECT_EQ(0, engine->GameRunning);
    EXPECT_EQ(nullptr, engine->GameHooks.Game());
    renderer.ClearCalls();
    // The frame that ended the game is not the one checked for text. The record is cleared and one
    // more frame run, so the text counted comes from the article.
    Frame();
    EXPECT_EQ(1, engine->State);
    EXPECT_GT(Calls("OutText"), 0); // reading again
}

TEST_F(TextEngineTest, SearchOpensItsResultAndBackReturnsToTheArticleBefore)
{
    work.Dir().Write("data/Orvel/arts/found.art", "<#KEYWORDS:[WORDS:<zebra>]#>Zebra text.\n");
    std::filesystem::create_directories(work.Dir().File("data/Orvel/arts/SETemp"));
    Make();
    Run("EVENT:25");
    ASSERT_EQ(6, engine->State);
    // 200 ms is past the 100 ms fade, so the box is fully open before the first letter is typed.
    Frame(200); // faded in
    for (const char c : std::string("zebra"))
    {
        Keys(std::string(1, c));
        Frame();
    }
    EXPECT_STREQ("zebra", engine->Search->GetQuery());
    Keys("\r");
    Frame();
    Frame(200); // faded out: the result opens
    EXPECT_EQ(4, engine->State);
    FramesUntilReading();
    // Wrapping one side in std::string makes this compare the characters. Two plain char pointers
    // would be compared by address and differ even for equal names.
    EXPECT_NE(std::string("index.art"), engine->CurrentArticle->GetName());
    Run("EVENT:10");
    FramesUntilReading();
    EXPECT_STREQ("index.art", engine->CurrentArticle->GetName());
}

TEST_F(TextEngineTest, UnknownStatesAreFatal)
{
    Make();
    engine->State = 7;
    EXPECT_FATAL(Frame(), "Unknown Orvel state !");
    engine->State = 6;
    // Search exists without the box ever having been opened, so its inner state can be set
    // directly. State 6 is needed as well, because only then does the frame look at boxState.
    engine->Search->boxState = 5;
    EXPECT_FATAL(Frame(), "Unknown SearchEngine state !");
    // Puts back a valid state before the fixture destroys the engine.
    engine->State = 1;
}

} // namespace

namespace
{

TEST_F(TextEngineTest, DestructionReleasesWhatTheEngineAllocated)
{
    // Counted after the fixture has written its data but before Make, so the difference covers
    // just the engine, its music and what they allocate on the way.
    const size_t before = zvHeapBlocks();
    Make();
    Run("ART:next.art");
    FramesUntilReading();
    Run("ART:index.art");
    // One frame of 1 ms leaves the 100 ms article fade unfinished, so the engine is destroyed with
    // more than a single settled page to free.
    Frame();
    Run("PIX:big.png"); // still open when the engine goes
    // The engine goes before the music it points to. Both must be gone before the blocks are
    // counted, and the renderer's map must be empty as well, since textures are not heap blocks of
    // this count.
    engine.reset();
    music.reset();
    EXPECT_EQ(before, zvHeapBlocks());
    EXPECT_TRUE(renderer.textures.empty());
}

} // namespace
