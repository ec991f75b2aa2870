// Panels drawn through the fake renderer: selection, drawing spaces, buttons (edges, masks, clicks,
// frames over time), the equalizer's bars, the scroll bar, the clock and the unfinished scroll
// button.
#include "panel_fixture.h"

#include "magazine/panels/equalizer.h"
#include "magazine/panels/local_time_clock.h"
#include "magazine/panels/panel.h"
#include "magazine/panels/panel_button.h"
#include "ostrel.h"
#include "support/fake_paint.h"
#include "support/fatal_trap.h"

#include <cstring>
#include <map>

namespace
{

// A point of panel units (1000 x 750) in GUI units, computed as the hit test computes it.
float PanelX(int x)
{
    // Multiplying by the reciprocal can round differently from dividing by 1000. The tests place
    // the pointer exactly on button edges, so the last bit of the result matters.
    return static_cast<float>(x) * (1.0f / 1000.0f);
}
float PanelY(int y)
{
    return static_cast<float>(y) * (1.0f / 750.0f);
}

// Each field has a single digit, so a clock that forgot to pad any one of the three would show it.
c_LOCAL_TIME_OF_DAY FixedTime()
{
    return {0, 5, 9};
}
} // namespace

// Each test builds a small script, loads it through the fixture, sets the owner's pointer, click
// or level, draws, and then reads either the panel's state or the blits the renderer recorded. The
// fixture's owner outlives the local panels that point to it.
class PanelDraw : public PanelTest
{
  protected:
    // The time source is set through a free function and would outlast the test that set it, so it
    // is cleared after each test, whether or not that test set one.
    ~PanelDraw() override { zvSetLocalTimeSource(nullptr); }

    // The buttons are the sole child block and the minimal panel has no clock or scroll bar, so a
    // foreground draw of this panel records button pictures and nothing else. FrameAt relies on
    // that.
    std::unique_ptr<c_PANELS_MENAGER> WithButtons(std::vector<ScriptBlock> buttons)
    {
        ScriptBlock p = MinimalPanel();
        p.children[c_PANEL::BLOCK_BUTTONS] = ButtonsBlock(std::move(buttons));
        return Load({p});
    }

    // A four-frame picture script at 100 ms per frame.
    std::string FourFrames()
    {
        c_SCRIPT_WRITER w;
        w.AddInt("NumOfFrames", 4);
        w.AddInt("Frequency", 100);
        for (int i = 0; i < 4; ++i)
            w.AddString("Frame_" + std::to_string(i), "f" + std::to_string(i) + ".png");
        dir.Write("data/textures/anim.ani", "");
        w.WriteText(dir.File("data/textures/anim.ani"));
        // The frames get the same 40 x 20 texels as button.png. The sizes are looked up by picture
        // name, so they are entered before the panel is loaded.
        for (int i = 0; i < 4; ++i)
            owner.renderer.textureSizes["f" + std::to_string(i) + ".png"] = {40, 20};
        // The name is relative to data/textures/, which is the form ACFname takes in the block.
        return "anim.ani";
    }

    // The button frame drawn at `time` ("" when nothing is drawn).
    std::string FrameAt(c_PANEL* panel, int time)
    {
        // Without the clear, the blits of earlier frames would still be in the recording and an
        // empty frame would report an old picture. The button keeps its animation state between
        // calls, so a test has to pass times in rising order.
        owner.renderer.ClearCalls();
        panel->DrawForeground(time, 0.0f, 1.0f);
        const auto blits = Blits();
        return blits.empty() ? "" : blits.back().texture;
    }
};

TEST_F(PanelDraw, SelectionClampsToThePanelsThereAre)
{
    auto panels = Load({MinimalPanel(), MinimalPanel(), MinimalPanel()});
    EXPECT_EQ(0, panels->GetCurrentIndex());
    // Each row is the requested index and the resulting one. The rows run in order on one manager,
    // so each starts from the panel the row before selected: with three panels 5 becomes 2 and -1
    // becomes 0, and the last row asks past the end while panel 2 is already current.
    const int table[][2] = {{5, 2}, {1, 1}, {-1, 0}, {2, 2}, {5, 2}};
    for (const auto& row : table)
    {
        panels->SelectPanel(row[0]);
        EXPECT_EQ(row[1], panels->GetCurrentIndex()) << row[0];
        EXPECT_EQ(panels->GetPanel(row[1]), panels->GetCurrentPanel());
    }
}

TEST_F(PanelDraw, TextAreaAndTitleBarWindows)
{
    ScriptBlock p = MinimalPanel();
    p.Bool("HaveTitleBar", 1).Int("TitleBarPosX", 0).Int("TitleBarPosY", 0).Int("TitleBarSizeX", 500);
    p.Int("TitleBarSizeY", 30).Int("TitleBarToUniformX", 250).Int("TitleBarToUniformY", 15);
    auto panels = Load({p});
    // A leftover offset in the matrix lets the check below show that setting the window clears it.
    // A matrix that started at zero would prove nothing.
    owner.GuiMatrix.m[4] = 3.0f;
    panels->GetCurrentPanel()->SetTextAreaWindow();
    EXPECT_FLOAT_EQ(0.1f, owner.GuiWindow[0]);
    // Positions and sizes are divided by the panel's 1000 x 750 units: 50 / 750 for the top, and
    // 800 / 1000 and 600 / 750 both give 0.8.
    EXPECT_FLOAT_EQ(50.0f / 750.0f, owner.GuiWindow[1]);
    EXPECT_FLOAT_EQ(0.8f, owner.GuiWindow[2]);
    EXPECT_FLOAT_EQ(0.8f, owner.GuiWindow[3]);
    EXPECT_FLOAT_EQ(0.8f / 640.0f, owner.FontScaleX); // 640 font units across the text area
    EXPECT_FLOAT_EQ(0.8f / 480.0f, owner.FontScaleY);
    EXPECT_EQ(0.0f, owner.GuiMatrix.m[4]);
    panels->GetCurrentPanel()->SetTitleBarWindow();
    EXPECT_FLOAT_EQ(0.5f, owner.GuiWindow[2]);
    EXPECT_FLOAT_EQ(0.5f / 250.0f, owner.FontScaleX);
    // The title bar is 30 of 750 units high, which is 0.04, shared among its 15 font units.
    EXPECT_FLOAT_EQ(0.04f / 15.0f, owner.FontScaleY);
}

TEST_F(PanelDraw, BackgroundCoversTheScreenAndTheSpaceIsRestored)
{
    auto panels = Load({MinimalPanel()});
    // Values that differ from a full-screen space make both halves of the test count: the picture
    // must still span 0 to 1, and these exact values must be back afterwards.
    owner.GuiWindow[0] = 0.25f;
    owner.FontScaleX = 0.5f;
    panels->GetCurrentPanel()->DrawBackground(0, 1.0f);
    const auto blits = Blits();
    ASSERT_EQ(1u, blits.size());
    EXPECT_EQ("bcg.png", blits[0].texture);
    EXPECT_FLOAT_EQ(0.0f, blits[0].x0);
    EXPECT_FLOAT_EQ(1.0f, blits[0].x1);
    EXPECT_FLOAT_EQ(1.0f, blits[0].y1);
    EXPECT_EQ(0.25f, owner.GuiWindow[0]);
    EXPECT_EQ(0.5f, owner.FontScaleX);
}

TEST_F(PanelDraw, PointerOnTheEdgesOfAButton)
{
    auto panels = WithButtons({Button(100, 100)}); // 40 x 20 units
    c_PANEL* panel = panels->GetCurrentPanel();
    const struct
    {
        int x, y;
        // The button covers x 100 to 139 and y 100 to 119. Its left and top edges belong to it,
        // while 140 and 120 are already outside, so two buttons placed side by side do not share a
        // column.
        int hover;
    } cases[] = {{100, 100, 1}, {139, 119, 1}, {140, 110, 0}, {120, 120, 0}, {99, 110, 0}, {120, 99, 0}};
    for (const auto& c : cases)
    {
        owner.mouseX = PanelX(c.x);
        owner.mouseY = PanelY(c.y);
        panel->DrawForeground(0, 0.0f, 1.0f);
        EXPECT_EQ(c.hover, panel->GetButtons().At(0)->IsHover()) << c.x << "," << c.y;
    }
    owner.mouseX = owner.mouseY = 1e8f; // the pointer is off during page effects
    panel->DrawForeground(1, 0.0f, 1.0f);
    EXPECT_EQ(0, panel->GetButtons().At(0)->IsHover());
}

TEST_F(PanelDraw, MaskShapesTheHitArea)
{
    // The mask has the button's own size, so one mask column matches one panel unit: x 119 falls
    // in column 19, which is zero, and x 120 in column 20, whose value of 1 is the smallest that
    // counts as a hit.
    std::vector<unsigned char> grey(40 * 20, 0);
    for (int r = 0; r < 20; ++r)
        for (int c = 20; c < 40; ++c)
            grey[r * 40 + c] = c == 20 ? 1 : 200; // right half, any non-zero value
    char name[256];
    ASSERT_TRUE(zvOstrelMakeMemName(grey.data(), 40, 20, 1, name, sizeof name));
    ScriptBlock b = Button(100, 100);
    b.Str("ColisionMask", name);
    auto panels = WithButtons({b});
    c_PANEL* panel = panels->GetCurrentPanel();
    const int table[][2] = {{105, 0}, {119, 0}, {120, 1}, {139, 1}};
    for (const auto& row : table)
    {
        // The extra 0.0001 is a tenth of a panel unit. It keeps the point inside its mask column,
        // where rounding could otherwise put x 120 into column 19.
        owner.mouseX = PanelX(row[0]) + 0.0001f;
        owner.mouseY = PanelY(110);
        panel->DrawForeground(0, 0.0f, 1.0f);
        EXPECT_EQ(row[1], panel->GetButtons().At(0)->IsHover()) << row[0];
    }
}

TEST_F(PanelDraw, AClickArmsOnlyTheFirstButtonUnderThePointer)
{
    // The buttons span x 100 to 139 and 110 to 149, so x 120 lies in both. Both light up, but the
    // first one uses up the click.
    auto panels = WithButtons({Button(100, 100, 12), Button(110, 100, 13)});
    c_PANEL* panel = panels->GetCurrentPanel();
    owner.mouseX = PanelX(120);
    owner.mouseY = PanelY(110);
    owner.leftClick = 1;
    panel->DrawForeground(0, 0.0f, 1.0f);
    EXPECT_EQ(0, owner.leftClick);
    EXPECT_EQ(1, panel->GetButtons().At(0)->IsHover());
    EXPECT_EQ(1, panel->GetButtons().At(1)->IsHover());
    c_ACTION action;
    panel->TakeAction(&action);
    EXPECT_EQ(12, action.ActionID);
    // An ActionID of 0 means that nothing is waiting. The second take shows both that the first
    // one emptied the panel and that button 13 was not armed by the same click.
    panel->TakeAction(&action);
    EXPECT_EQ(0, action.ActionID);
}

TEST_F(PanelDraw, AClickedActionWaitsThroughLaterDrawsUntilTakenAndANewerClickReplacesIt)
{
    auto panels = WithButtons({Button(100, 100, 12), Button(200, 100, 13)});
    c_PANEL* panel = panels->GetCurrentPanel();
    owner.mouseX = PanelX(110);
    owner.mouseY = PanelY(110);
    owner.leftClick = 1;
    panel->DrawForeground(0, 0.0f, 1.0f);
    // Frames that nobody takes the action in: hovered, then the pointer away.
    panel->DrawForeground(10, 0.0f, 1.0f);
    owner.mouseX = PanelX(500);
    panel->DrawForeground(20, 0.0f, 1.0f);
    c_ACTION action;
    panel->TakeAction(&action);
    EXPECT_EQ(12, action.ActionID);
    panel->TakeAction(&action);
    EXPECT_EQ(0, action.ActionID);

    // Two clicks on different buttons with no TakeAction between them: x 110 arms action 12 and x
    // 210 arms 13, and the single take that follows must give the newer one.
    for (const int x : {110, 210})
    {
        owner.mouseX = PanelX(x);
        owner.leftClick = 1;
        panel->DrawForeground(30, 0.0f, 1.0f);
    }
    panel->TakeAction(&action);
    EXPECT_EQ(13, action.ActionID) << "the later click";
}

TEST_F(PanelDraw, ClicksBesideButtonsOrOnAnInactivePanelStayLatched)
{
    auto panels = WithButtons({Button(100, 100)});
    c_PANEL* panel = panels->GetCurrentPanel();
    // This one click serves the whole test. It misses at (500, 500), is ignored while the panel is
    // off, and is finally used by the draw at time 30, without being set again.
    owner.leftClick = 1;
    owner.mouseX = PanelX(500);
    owner.mouseY = PanelY(500);
    panel->DrawForeground(0, 0.0f, 1.0f);
    EXPECT_EQ(1, owner.leftClick);

    owner.mouseX = PanelX(110);
    owner.mouseY = PanelY(110);
    panel->SetActive(5, 0);
    panel->DrawForeground(10, 0.0f, 1.0f);
    EXPECT_EQ(1, owner.leftClick);
    EXPECT_EQ(0, panel->GetButtons().At(0)->IsHover());

    panel->SetActive(20, 1);
    panel->DrawForeground(30, 0.0f, 1.0f);
    EXPECT_EQ(0, owner.leftClick);
    c_ACTION action;
    panel->TakeAction(&action);
    EXPECT_EQ(12, action.ActionID);
}

TEST_F(PanelDraw, SwitchingAPanelOffDropsItsHighlights)
{
    auto panels = WithButtons({Button(100, 100)});
    c_PANEL* panel = panels->GetCurrentPanel();
    owner.mouseX = PanelX(110);
    owner.mouseY = PanelY(110);
    panel->DrawForeground(0, 0.0f, 1.0f);
    ASSERT_EQ(1, panel->GetButtons().At(0)->IsHover());
    // No draw follows before the checks, so SetActive itself has to clear the hover flag instead
    // of leaving it to the next hit test.
    panel->SetActive(50, 0);
    EXPECT_EQ(0, panel->IsActive());
    EXPECT_EQ(0, panel->GetButtons().At(0)->IsHover());
}

TEST_F(PanelDraw, AnimatedButtonPlaysOnceForwardThenBackAndVanishes)
{
    ScriptBlock b = Button(100, 100);
    b.Str("ACFname", FourFrames());
    auto panels = WithButtons({b});
    c_PANEL* panel = panels->GetCurrentPanel();
    // A draw without the pointer must not start the animation either, since the times below count
    // from 1000.
    EXPECT_EQ("", FrameAt(panel, 500)); // not highlighted: nothing
    owner.mouseX = PanelX(110);
    owner.mouseY = PanelY(110);
    struct Shown
    {
        int time;
        const char* frame;
    };
    // The animation starts with the first draw that finds the pointer on the button, at 1000, and
    // moves on every 100 ms: f1 at 1100, f2 from 1200, f3 from 1300. It then holds the last frame
    // instead of starting over.
    const Shown on[] = {{1000, "f0.png"}, {1099, "f0.png"}, {1100, "f1.png"},
                        {1299, "f2.png"}, {1300, "f3.png"}, {1900, "f3.png"}};
    for (const Shown& c : on)
        EXPECT_EQ(c.frame, FrameAt(panel, c.time)) << c.time;
    owner.mouseX = 1e8f;
    // Going back starts at the first draw without the pointer, at 2000, and gives the last frame
    // its full 100 ms again. Frame f0 is reached at 2300 and its time runs out at 2400, when the
    // button disappears.
    const Shown off[] = {{2000, "f3.png"}, {2099, "f3.png"}, {2100, "f2.png"},
                         {2300, "f0.png"}, {2399, "f0.png"}, {2400, ""}};
    for (const Shown& c : off)
        EXPECT_EQ(c.frame, FrameAt(panel, c.time)) << c.time;
}

TEST_F(PanelDraw, SingleFrameButtonShowsExactlyWhileHighlighted)
{
    auto panels = WithButtons({Button(100, 100)});
    c_PANEL* panel = panels->GetCurrentPanel();
    EXPECT_EQ("", FrameAt(panel, 0));
    owner.mouseX = PanelX(110);
    owner.mouseY = PanelY(110);
    EXPECT_EQ("button.png", FrameAt(panel, 10));
    // A single picture has no way back to play, so the very next draw without the pointer, 10 ms
    // later, is already empty.
    owner.mouseX = 1e8f;
    EXPECT_EQ("", FrameAt(panel, 20));
}

TEST_F(PanelDraw, ScrollButtonLoadsButItsFirstForegroundEndsTheRun)
{
    ScriptBlock b = Button(100, 100);
    b.Int("ButtonType", 1).Int("ScrollLen", 5);
    auto panels = WithButtons({b});
    c_PANEL* panel = panels->GetCurrentPanel();
    EXPECT_FATAL(panel->DrawForeground(0, 0.0f, 1.0f), "!::TODO::!");
    panel->SetActive(0, 0); // an inactive panel hit-tests nothing, but drawing the button still ends the run
    EXPECT_FATAL(panel->DrawForeground(0, 0.0f, 1.0f), "!::TODO::!");
    c_ACTION action;
    EXPECT_FATAL(panel->GetButtons().At(0)->TakeAction(&action), "!::TODO::!");
}

TEST_F(PanelDraw, EqualizerBarsFromGivenLevels)
{
    ScriptBlock p = MinimalPanel();
    p.children[c_PANEL::BLOCK_EQUALIZER] = Equalizer(); // 10 steps over 100 x 50 units at (10, 600)
    auto panels = Load({p});
    c_PANEL* panel = panels->GetCurrentPanel();
    c_EQUALIZER* eq = panel->GetEqualizer();
    ASSERT_NE(nullptr, eq);
    // Nine levels are pushed here and the draw at time 20 adds the owner's as the tenth, so all
    // ten bars hold known values, with the oldest on the left.
    for (int i = 0; i < 9; ++i)
        eq->PushLevel(0.1f * static_cast<float>(i));
    owner.level = 1.0f; // drawn as 0.95
    owner.renderer.ClearCalls();
    panel->DrawForeground(20, 0.0f, 1.0f);
    const auto blits = Blits();
    ASSERT_EQ(10u, blits.size());
    EXPECT_FLOAT_EQ(0.95f, eq->GetLevel(9));
    const float levels[10] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.95f};
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        const float h = 50.0f * levels[i];
        // Height and top are cut to whole units separately. For level 0.95, h is 47.5, so the bar
        // is 47 high from 602 and ends at 649. For level 0 the height is raised to 1 and the top
        // is 650.
        const int barHeight = static_cast<int>(std::max(h, 1.0f));
        const int top = static_cast<int>(650.0f - h);
        EXPECT_FLOAT_EQ(PanelX(10 + 10 * i), blits[i].x0);
        EXPECT_FLOAT_EQ(PanelX(10 + 10 * i + 9), blits[i].x1); // 9 units wide every 10
        EXPECT_FLOAT_EQ(PanelY(top), blits[i].y0);
        EXPECT_FLOAT_EQ(PanelY(top + barHeight), blits[i].y1);
        EXPECT_FLOAT_EQ(0.0f, blits[i].t0);
        // The picture repeats downwards over the level's share of its height; a span of 0 texels is
        // the picture's whole height.
        const int span = static_cast<int>(64.0f * levels[i]);
        // The equalizer picture is 64 texels high: level 0.1 gives a span of 6 and t1 of -6/64,
        // and level 0.95 gives 60 and -60/64.
        EXPECT_FLOAT_EQ(span ? -static_cast<float>(span) / 64.0f : 1.0f, blits[i].t1);
    }
    EXPECT_FLOAT_EQ(PanelY(650), blits[0].y0); // level 0: one unit on the bottom edge
    EXPECT_FLOAT_EQ(PanelY(651), blits[0].y1);
}

TEST_F(PanelDraw, EqualizerAdvancesOnlyAfterMoreThanTenMilliseconds)
{
    ScriptBlock p = MinimalPanel();
    ScriptBlock e = Equalizer();
    // With a single bar, GetLevel(0) is the last level that was accepted. Int replaces the
    // fixture's value of 10 in place.
    e.Int("EQNumberSteps", 1);
    p.children[c_PANEL::BLOCK_EQUALIZER] = e;
    auto panels = Load({p});
    c_PANEL* panel = panels->GetCurrentPanel();
    c_EQUALIZER* eq = panel->GetEqualizer();
    const struct
    {
        int time;
        float level;
        float shown;
    } frames[] = {{5, 0.5f, 0.0f},  {10, 0.6f, 0.0f}, {15, 0.7f, 0.7f}, {20, 0.8f, 0.7f},
                  {25, 0.2f, 0.7f}, {30, 0.3f, 0.3f}, {50, 0.4f, 0.4f}, {70, 0.1f, 0.1f}};
    // The wait is counted from the last accepted level, and exactly 10 ms is too short. Time 15 is
    // accepted, 25 is refused as 10 ms after it, and 30 is accepted as 15 ms after it. Levels
    // offered in between are dropped.
    for (const auto& f : frames)
    {
        owner.level = f.level;
        panel->DrawForeground(f.time, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(f.shown, eq->GetLevel(0)) << f.time;
    }
}

TEST_F(PanelDraw, EqualizerWithFiftyStepsDrawsOneUnitBars)
{
    ScriptBlock p = MinimalPanel();
    ScriptBlock e = Equalizer();
    e.Int("EQNumberSteps", 50);
    p.children[c_PANEL::BLOCK_EQUALIZER] = e;
    auto panels = Load({p});
    panels->GetCurrentPanel()->DrawForeground(0, 0.0f, 1.0f);
    const auto blits = Blits();
    // No level was pushed, so this also shows that silent bars are drawn. Fifty steps over 100
    // units leave 2 units each, one for the bar and one for the gap: bar 1 runs from 12 to 13.
    ASSERT_EQ(50u, blits.size());
    EXPECT_FLOAT_EQ(PanelX(12), blits[1].x0);
    EXPECT_FLOAT_EQ(PanelX(13), blits[1].x1);
}

TEST_F(PanelDraw, NormalScrollBarSlidesHalfItsPicture)
{
    ScriptBlock p = MinimalPanel();
    p.Bool("HaveScrollBar", 1)
        .Bool("ScrollBarIsVertical", 1)
        .Int("ScrollBarPosX", 950)
        .Int("ScrollBarPosY", 50);
    p.Int("ScrollBarSizeX", 20).Int("ScrollBarSizeY", 600).Str("ScrollBarPix", "scroll.png");
    auto panels = Load({p});
    // Each row is the scroll position and the top texture coordinate, which is half of what is
    // left to scroll: 0.5 * (1 - 0.5) = 0.25. The bar stays in place while a window of half the
    // picture moves from its lower half to its upper one.
    const float table[][2] = {{0.0f, 0.5f}, {0.5f, 0.25f}, {1.0f, 0.0f}};
    for (const auto& row : table)
    {
        owner.renderer.ClearCalls();
        panels->GetCurrentPanel()->DrawForeground(0, row[0], 1.0f);
        const auto blits = Blits();
        ASSERT_EQ(1u, blits.size());
        EXPECT_FLOAT_EQ(row[1], blits[0].t0) << row[0];
        EXPECT_FLOAT_EQ(row[1] + 0.5f, blits[0].t1) << row[0];
        EXPECT_FLOAT_EQ(PanelY(650), blits[0].y1);
    }
}

TEST_F(PanelDraw, AlternativeScrollBarMovesItsKnobAlongTheTrack)
{
    ScriptBlock p = MinimalPanel();
    p.Bool("HaveScrollBar", 1).Bool("ScrollBarIsVertical", 1).Bool("ScrollBarAlternative", 1);
    p.Int("ScrollBarPosX", 950).Int("ScrollBarPosY", 50).Int("ScrollBarSizeX", 20).Int("ScrollBarSizeY", 40);
    p.Str("ScrollBarPix", "scroll.png").Int("ScrollLen", 540);
    auto panels = Load({p});
    // The knob travels ScrollLen less its own height, 540 - 40 = 500 units, from y 50. Halfway is
    // 50 + 250 = 300, and at the end it stands at 550, with its lower edge at 590, exactly where
    // the track ends.
    const float table[][2] = {{0.0f, 50}, {0.5f, 300}, {1.0f, 550}};
    for (const auto& row : table)
    {
        owner.renderer.ClearCalls();
        panels->GetCurrentPanel()->DrawForeground(0, row[0], 1.0f);
        const auto blits = Blits();
        ASSERT_EQ(1u, blits.size());
        EXPECT_FLOAT_EQ(PanelY(static_cast<int>(row[1])), blits[0].y0) << row[0];
        EXPECT_FLOAT_EQ(PanelY(static_cast<int>(row[1]) + 40), blits[0].y1) << row[0];
    }
}

TEST_F(PanelDraw, ClockShowsTheLocalTimeWithTwoDigits)
{
    zvSetLocalTimeSource(FixedTime);
    ScriptBlock p = MinimalPanel();
    p.Bool("HaveClock", 1).Int("ClockPositionX", 800).Int("ClockPositionY", 10).Int("ClockSizeX", 100);
    p.Int("ClockSizeY", 30).Int("ClockFontXSize", 10).Int("ClockFontYSize", 12).Int("ClockFontXOffset", 5);
    // The colour does not fit a signed int, and the script's INT keys are signed, so the cast
    // carries its 32 bits through. They are compared as unsigned below.
    p.Int("ClockFontYOffset", 20)
        .Str("ClockFontName", "clock.ttf")
        .Int("ClockFontColor", static_cast<int>(0x80FF0000));
    auto panels = Load({p});
    panels->GetCurrentPanel()->DrawForeground(0, 0.0f, 0.25f);
    const auto texts = owner.renderer.Calls("OutText");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("00:05:09", texts[0].text);
    // The text stands at the clock's position plus its font offsets: 800 + 5 and 10 + 20.
    EXPECT_EQ(805, texts[0].x);
    EXPECT_EQ(30, texts[0].y);
    EXPECT_EQ(0x80FF0000u, texts[0].colour); // the clock does not fade
    EXPECT_EQ(1, owner.renderer.tesselators.count("clock.ttf"));
    // The panels go first while the fixture's renderer lives on, so any font reference the clock
    // failed to release would still be counted.
    panels.reset();
    EXPECT_EQ(0, owner.renderer.LiveFontReferences());
}

TEST_F(PanelDraw, FullPanelPaintsEachElementInItsRegion)
{
    zvSetLocalTimeSource(FixedTime);
    auto panels = Load({FullPanel()});
    c_PANEL* panel = panels->GetCurrentPanel();
    for (int i = 0; i < 20; ++i)
        panel->GetEqualizer()->PushLevel(i == 5 ? 0.9f : 0.0f);
    owner.mouseX = PanelX(730); // over the first button only
    owner.mouseY = PanelY(700);
    // Both draws go into one recording with no clear between them, so the canvas shows what
    // finally lies on top at each point.
    panel->DrawBackground(1000, 1.0f);
    panel->DrawForeground(1000, 0.0f, 1.0f);
    // Each picture gets a colour of its own, so a single pixel tells which element painted it. A
    // picture missing from this table makes at() throw, which fails the test.
    const std::map<std::string, uint32_t> colours = {{"bcg.png", 0x203048},    {"strip.png", 0x506070},
                                                     {"scroll.png", 0x40A040}, {"clock.png", 0x603020},
                                                     {"eq.png", 0x30C0F0},     {"button.png", 0xE04040}};
    s_FAKE_CANVAS canvas;
    PaintFakeFrame(owner.renderer, &canvas,
                   [&](const s_FAKE_CALL& c)
                   {
                       const auto t = owner.renderer.textures.find(c.handle);
                       return t == owner.renderer.textures.end() ? 0x808080u : colours.at(t->second);
                   });
    // Canvas pixels (800 x 600) of a point in panel units (1000 x 750): 0.8 pixels per unit.
    const auto at = [&](int x, int y)
    {
        // Whole-number scaling: the point (500, 300) becomes pixel (400, 240). The pixel index is
        // multiplied by 3 because a pixel is three bytes.
        const uint8_t* p = &canvas.rgb[(static_cast<size_t>(y * 4 / 5) * s_FAKE_CANVAS::W + x * 4 / 5) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_EQ(0x203048u, at(500, 300)); // background under the empty text area
    EXPECT_EQ(0x506070u, at(40, 300));  // the strip behind
    EXPECT_EQ(0x506070u, at(500, 670)); // the strip in front
    EXPECT_EQ(0x40A040u, at(955, 300)); // scroll bar
    EXPECT_EQ(0xE04040u, at(740, 700)); // the highlighted button
    // This button spans x 770 to 809 and the pointer is at 730, so it is not highlighted and the
    // background shows through.
    EXPECT_EQ(0x203048u, at(790, 700)); // the other one is not drawn
    // The draw pushed one more level: the loud one is bar 4 now, 54 units high on the bottom edge.
    EXPECT_EQ(0x30C0F0u, at(20 + 4 * 10 + 4, 700));
    EXPECT_EQ(0x203048u, at(20 + 5 * 10 + 4, 700)); // silent bars stand one unit high
    // The loud bar reaches from the bottom edge at 730 up to 676, so 700 lies inside it and 672
    // just above.
    EXPECT_EQ(0x203048u, at(20 + 4 * 10 + 4, 672)); // above the loud bar's top
    EXPECT_EQ(0x603020u, at(975, 725));             // the clock picture beside its text
    // The one text is the clock's: drawing a panel writes nothing into the title bar or the text
    // area.
    EXPECT_EQ(1, owner.renderer.Texts().size());
}
