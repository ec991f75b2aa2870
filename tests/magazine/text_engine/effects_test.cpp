// Page-change effects frame by frame: the cross-fade and slide, the zoom and swirl with their
// snapshot, the cut, and the snapshot viewport on windows smaller than the effect texture.
#include "magazine/text_engine/buffer_swap.h"
#include "support/fatal_trap.h"
#include "text_engine_fixture.h"

#include <algorithm>
#include <climits>

namespace
{

class EffectTest : public TextEngineTest
{
  public:
    ~EffectTest() override { SkipBufferSwap = 0; }

    // Reading with `method` chosen, then `key` pressed: the frame that enters state 3.
    void Start(int method, e_KEY_ACTION key, int fadeTime = 100)
    {
        Make(fadeTime);
        Frame();
        engine->RunEvent(c_TEXT_ENGINE::ParseAction(("EVENT:30:" + std::to_string(method)).c_str()));
        Press(key);
        Frame();
        ASSERT_EQ(3, engine->State);
        renderer.ClearCalls();
    }
    // Back in reading, `key` pressed, then the frame `elapsed` + 1 ms into the effect it starts.
    void ScrollAgain(e_KEY_ACTION key, int elapsed)
    {
        FramesUntilReading();
        Press(key);
        Frame();
        ASSERT_EQ(3, engine->State);
        renderer.ClearCalls();
        clock = engine->StateStart + elapsed;
        Frame(1);
    }
    // Position of the first call of `kind` in the record, or -1.
    int IndexOf(const std::string& kind) const
    {
        for (size_t i = 0; i < renderer.calls.size(); ++i)
            if (renderer.calls[i].kind == kind)
                return static_cast<int>(i);
        return -1;
    }
    // The x of the first text `text` drawn since the calls were cleared (INT_MIN when none).
    int TextX(const std::string& text) const
    {
        for (const s_FAKE_CALL& c : renderer.Calls("OutText"))
            if (c.text == text)
                return c.x;
        return INT_MIN;
    }
};

TEST_F(EffectTest, ZoomAndSwirlSnapshotTheOldPageThenBlendItAway)
{
    for (const int method : {3, 4})
    {
        SCOPED_TRACE(method);
        Start(method, KEY_SCROLL_PAGE_DOWN, 1); // a fade far shorter than the blend frames
        const int snapshotStep = method == 3 ? 101 : 201;

        Frame(); // set-up: nothing drawn, the viewport shrunk to the texture
        EXPECT_EQ(snapshotStep, engine->ScrollEFX);
        EXPECT_EQ(1, SkipBufferSwap);
        EXPECT_EQ(1, engine->PointerOff);
        EXPECT_EQ(100000000.0f, engine->GetMouseX());
        EXPECT_EQ(0, Calls("OutText"));
        ASSERT_EQ(1, Calls("ResizeViewPort"));
        EXPECT_EQ(512, renderer.Calls("ResizeViewPort")[0].x);
        EXPECT_EQ(512, renderer.Calls("ResizeViewPort")[0].y);

        renderer.ClearCalls();
        Frame(); // snapshot of the old page, then the viewport back
        EXPECT_EQ(snapshotStep + 1, engine->ScrollEFX);
        EXPECT_EQ(0, engine->PointerOff);
        EXPECT_EQ(0, engine->EffectFrames);
        ASSERT_EQ(1, Calls("CopyToTexture"));
        const s_FAKE_CALL copy = renderer.Calls("CopyToTexture")[0];
        EXPECT_EQ(engine->EffectTextureName, copy.text);
        EXPECT_EQ(1.0f, copy.alpha);
        EXPECT_EQ(512, copy.x);
        EXPECT_LT(IndexOf("OutText"), IndexOf("CopyToTexture"));
        EXPECT_EQ("next", renderer.Calls("OutText")[0].text); // the old page's first line
        EXPECT_EQ(1024, renderer.viewportX);
        EXPECT_EQ(768, renderer.viewportY);

        // Three blend frames at least, the first two still not shown.
        const int shown[] = {1, 1, 0};
        for (int frame = 0; frame < 3; ++frame)
        {
            SCOPED_TRACE(frame);
            ASSERT_EQ(3, engine->State);
            renderer.ClearCalls();
            Frame();
            EXPECT_EQ(shown[frame], SkipBufferSwap);
            const std::string blit = method == 3 ? "Blit" : "Swirl";
            ASSERT_EQ(1, Calls(blit));
            const s_FAKE_CALL b = renderer.Calls(blit)[0];
            EXPECT_EQ(engine->EffectTexture, b.handle);
            // The fade is over (a = 1): the zoom is shrunk to the centre, the swirl has turned
            // once forward (a page down) over the whole screen, upside down.
            const float rect[2][4] = {{0.5f, 0.5f, 0.5f, 0.5f}, {0.0f, 1.0f, 1.0f, 0.0f}};
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(rect[method - 3][i], b.f[i]) << i;
            EXPECT_FLOAT_EQ(0.0f, b.alpha);
            if (method == 4)
            {
                EXPECT_EQ(24, b.x);
                EXPECT_EQ(24, b.y);
                EXPECT_FLOAT_EQ(6.283185307179586f, b.f[4]);
            }
            EXPECT_LT(IndexOf("DiscardStates"), IndexOf(blit));
        }
        EXPECT_EQ(1, engine->State);
        engine.reset();
    }
}

TEST_F(EffectTest, ZoomShrinksTheSnapshotIntoTheCentreAndFades)
{
    Start(3, KEY_SCROLL_PAGE_DOWN, 100);
    Frame();
    Frame();
    const int start = engine->StateStart;
    clock = start + 49;
    Frame(1); // a = 0.5
    const s_FAKE_CALL b = renderer.Calls("Blit").back();
    EXPECT_FLOAT_EQ(0.25f, b.f[0]);
    EXPECT_FLOAT_EQ(0.75f, b.f[1]);
    EXPECT_FLOAT_EQ(0.75f, b.f[2]);
    EXPECT_FLOAT_EQ(0.25f, b.f[3]);
    EXPECT_FLOAT_EQ(0.5f, b.alpha);
    EXPECT_EQ(0, b.mode);
}

TEST_F(EffectTest, SwirlTurnsBackwardAfterAPageUp)
{
    Make(100);
    Frame();
    Run("EVENT:6");
    FramesUntilReading();
    Run("EVENT:30:4");
    Press(KEY_SCROLL_PAGE_UP);
    Frame();
    ASSERT_EQ(3, engine->State);
    Frame();
    Frame();
    clock = engine->StateStart + 49;
    Frame(1);
    const s_FAKE_CALL b = renderer.Calls("Swirl").back();
    EXPECT_FLOAT_EQ(-0.5f * 6.283185307179586f, b.f[4]);
}

TEST_F(EffectTest, SmallWindowsSnapshotIntoAViewportTheyOwn)
{
    renderer.viewportX = 320;
    renderer.viewportY = 240;
    Start(4, KEY_SCROLL_PAGE_DOWN);
    EXPECT_EQ(320, engine->EffectTextureX);
    EXPECT_EQ(240, engine->EffectTextureY);
    Frame();
    ASSERT_EQ(1, Calls("ResizeViewPort"));
    EXPECT_EQ(320, renderer.Calls("ResizeViewPort")[0].x);
    EXPECT_EQ(240, renderer.Calls("ResizeViewPort")[0].y);
    Frame();
    ASSERT_EQ(1, Calls("CopyToTexture"));
    EXPECT_EQ(320, renderer.Calls("CopyToTexture")[0].x);
    EXPECT_EQ(240, renderer.Calls("CopyToTexture")[0].y);
    EXPECT_EQ(320, renderer.viewportX);
    EXPECT_EQ(240, renderer.viewportY);
}

TEST_F(EffectTest, HomeAndEndCrossFadeWhateverTheChosenEffect)
{
    for (const int method : {2, 3, 4})
        for (const e_KEY_ACTION key : {KEY_SCROLL_END, KEY_SCROLL_HOME})
        {
            SCOPED_TRACE(method);
            Start(method, KEY_SCROLL_END);
            if (key == KEY_SCROLL_HOME)
            {
                FramesUntilReading();
                Press(KEY_SCROLL_HOME);
                Frame();
                ASSERT_EQ(3, engine->State);
            }
            Frame();
            EXPECT_EQ(1, engine->ScrollEFX);
            EXPECT_EQ(0, Calls("ResizeViewPort"));
            FramesUntilReading();
            Frame();
            EXPECT_EQ(method, engine->ScrollEFX); // the chosen effect again for the next change
            engine.reset();
        }
}

TEST_F(EffectTest, CutChangesThePageInOneFrame)
{
    Start(9, KEY_SCROLL_PAGE_DOWN);
    Frame();
    EXPECT_EQ(1, engine->State);
    EXPECT_EQ(INT_MIN, TextX("next")); // only the new page was drawn
}

TEST_F(EffectTest, CrossFadeDrawsBothPagesInPlace)
{
    Start(1, KEY_SCROLL_PAGE_DOWN);
    clock = engine->StateStart + 49;
    Frame(1);
    EXPECT_EQ(0, TextX("next")); // the old page, in place
    EXPECT_EQ(3, engine->State);
    EXPECT_EQ(1, FramesUntilReading(60));
}

TEST_F(EffectTest, SlideMovesTheOldPageOutAndTheNewOneIn)
{
    // After a page down the old page leaves to the left; after a page up to the right.
    Start(2, KEY_SCROLL_PAGE_DOWN);
    clock = engine->StateStart + 49;
    Frame(1); // a = 0.5 of 640 font units
    EXPECT_EQ(-320, TextX("next"));
    ScrollAgain(KEY_SCROLL_PAGE_UP, 24); // a = 0.25: the new page (with "next") comes in from the left
    EXPECT_EQ(-480, TextX("next"));
}

TEST_F(EffectTest, TwoColumnsScrolledByOnePageSlideByHalfAndDrawOnlyTheNewColumn)
{
    // Two columns of 39 lines; a one-page scroll moves by one column: 0-38 | 39-77 becomes
    // 39-77 | 78-116, whose left column is the old right one.
    WriteFile("data/Orvel/arts/cols.art",
              "<#ALLOWCOLUMNS:[ALLOWONECOLUMN:0][ALLOWTWOCOLUMNS:1]#><#SCROLLS:[BYTWOPAGES:0]#>" +
                  Lines(300));
    auto drawn = [&](const std::string& text)
    {
        const std::vector<std::string> texts = renderer.Texts();
        return std::count(texts.begin(), texts.end(), text);
    };
    Make(100);
    Run("ART:cols.art");
    FramesUntilReading();
    Run("EVENT:30:2");
    Frame();
    Press(KEY_SCROLL_PAGE_DOWN);
    Frame();
    ASSERT_EQ(3, engine->State);
    ASSERT_EQ(1, engine->CurrentArticle->effectSteps);
    renderer.ClearCalls();
    clock = engine->StateStart + 49;
    Frame(1); // a = 0.5: the old page half-way out to the left, the new right column coming in
    EXPECT_EQ(-160, TextX("line 0")); // -a x 0.5 of 640 font units
    EXPECT_EQ(1, drawn("line 39"));   // the old right column only: the new left one is not drawn
    EXPECT_EQ(1, drawn("line 78"));   // the new right column
    EXPECT_EQ(0, drawn("line 117"));

    // a = 0.25: the old page leaves to the right, the new left column comes in.
    ScrollAgain(KEY_SCROLL_PAGE_UP, 24);
    EXPECT_EQ(80, TextX("line 39"));  // +a x 0.5
    EXPECT_EQ(-240, TextX("line 0")); // -b x 0.5
    EXPECT_EQ(1, drawn("line 39"));   // the old left column only: the new right one is not drawn
    EXPECT_EQ(1, drawn("line 78"));
}

TEST_F(EffectTest, UnknownEffectStepIsFatal)
{
    Start(1, KEY_SCROLL_PAGE_DOWN);
    engine->ScrollEFX = 5;
    EXPECT_FATAL(Frame(), "Unknown ScrollEFX state ");
    engine->State = 1;
}

} // namespace
