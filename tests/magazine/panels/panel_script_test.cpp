// panels.script validation: each key of a panel, its equalizer and its buttons, each bad value.
#include "panel_fixture.h"

#include "magazine/panels/equalizer.h"
#include "magazine/panels/panel.h"
#include "magazine/panels/panel_button.h"
#include "ostrel.h"
#include "support/fatal_trap.h"

#include <functional>

namespace
{
using Edit = std::function<void(ScriptBlock&)>;

// One row of a validation table: what names the row when a check fails, edit changes a fresh base
// panel, and fatal holds the outcome expected from loading it.
struct Case
{
    const char* what;
    Edit edit;
    const char* fatal; // nullptr: loads; "": a fatal without a message of its own
};
} // namespace

// Runs tables of edited panel blocks through Load and checks the outcome and, after a fatal, that
// nothing stays allocated.
class PanelScript : public PanelTest
{
  protected:
    // What the fatal path says for a fatal without a message while panels.script is read.
    std::string WhileReading() const { return "While reading [" + dir.File("panels.script") + "] !"; }
    // Takes the base as a function, so each row edits its own newly built block and no edit
    // carries over to the next row.
    void Run(const std::vector<Case>& cases, const std::function<ScriptBlock()>& base)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            ScriptBlock panel = base();
            c.edit(panel);
            if (c.fatal)
            {
                // Counted after the edited block is built, so the block's own memory is in both
                // counts and only what Load leaves behind can make them differ.
                const size_t blocks = zvHeapBlocks();
                // *c.fatal reads the first character. For "" that is the terminator, so the
                // expected text becomes the one WhileReading makes from the script's path.
                EXPECT_FATAL(Load({panel}), *c.fatal ? std::string(c.fatal) : WhileReading());
                // What the panel made before the fatal is gone with it.
                EXPECT_TRUE(owner.renderer.textures.empty());
                EXPECT_EQ(0, owner.renderer.LiveFontReferences());
                EXPECT_EQ(blocks, zvHeapBlocks());
            }
            else
            {
                // The trap must exist before Load runs. The loaded panels are a temporary and are
                // destroyed within the same statement.
                FatalTrap trap;
                EXPECT_NO_THROW(Load({panel}));
            }
        }
    }
};

// Optional parts left out of the script come back as 0, a null equalizer or an empty list, so
// GetEqualizer needs a null check.
TEST_F(PanelScript, MinimalPanelHasNothingButBackgroundAndText)
{
    auto panels = Load({MinimalPanel()});
    ASSERT_EQ(1, panels->GetPanelCount());
    c_PANEL* p = panels->GetCurrentPanel();
    EXPECT_EQ(0, p->HasTitleBar());
    EXPECT_EQ(0, p->HasScrollBar());
    EXPECT_EQ(0, p->HasClock());
    EXPECT_EQ(nullptr, p->GetEqualizer());
    EXPECT_TRUE(p->GetButtons().IsEmpty());
    EXPECT_TRUE(p->GetStrips().IsEmpty());
    EXPECT_EQ(1, p->IsActive());
}

TEST_F(PanelScript, PanelKeys)
{
    // The returned edit runs after this helper has returned, so it copies key and v. Copying the
    // pointer is enough because the rows pass string literals.
    const auto set = [](const char* key, int v) { return [=](ScriptBlock& b) { b.Int(key, v); }; };
    const auto drop = [](const char* key) { return [=](ScriptBlock& b) { b.Remove(key); }; };
    const auto title = [](ScriptBlock& b)
    {
        b.Bool("HaveTitleBar", 1).Int("TitleBarPosX", 0).Int("TitleBarPosY", 0).Int("TitleBarSizeX", 1000);
        b.Int("TitleBarSizeY", 40).Int("TitleBarToUniformX", 640).Int("TitleBarToUniformY", 20);
    };
    // A 20 x 40 knob at (950, 50). A height of 701 would end at 50 + 701 = 751, one past the
    // panel's 750. For the alternative kind, 40 is also the length ScrollLen must exceed: 41
    // loads, 40 does not.
    const auto scroll = [](ScriptBlock& b)
    {
        b.Bool("HaveScrollBar", 1)
            .Bool("ScrollBarIsVertical", 1)
            .Int("ScrollBarPosX", 950)
            .Int("ScrollBarPosY", 50);
        b.Int("ScrollBarSizeX", 20).Int("ScrollBarSizeY", 40).Str("ScrollBarPix", "scroll.png");
    };
    const auto clock = [](ScriptBlock& b)
    {
        b.Bool("HaveClock", 1).Int("ClockSizeX", 100).Int("ClockSizeY", 30).Int("ClockFontXSize", 10);
        b.Int("ClockFontYSize", 12).Str("ClockFontName", "clock.ttf");
    };
    // Applies a first and b second, so b can replace or remove a key that a has just written.
    // Swapped, scroll would write ScrollBarSizeY 40 back over the 701 under test.
    const auto with = [](Edit a, Edit b) { return [=](ScriptBlock& p) { a(p), b(p); }; };
    // Each bad row spoils one thing in a panel that otherwise loads, so the fatal can be laid to
    // that change. A text area 900 wide loads and 901 does not. The width 2147483647 is the
    // largest int, so adding a position above zero to it would overflow, and the row demands a
    // fatal all the same. In the last alternative row 50 + 40 + 661 is 751, one more than the
    // height.
    const std::vector<Case> cases = {
        {"minimal", [](ScriptBlock&) {}, nullptr},
        {"PanelToUniformX 0", set("PanelToUniformX", 0), ""},
        {"PanelToUniformY 0", set("PanelToUniformY", 0), ""},
        {"no PanelToUniformX", drop("PanelToUniformX"), "Required key not found ! [PanelToUniformX]"},
        {"TextAreaPosX -1", set("TextAreaPosX", -1), ""},
        {"TextAreaPosX 1001", set("TextAreaPosX", 1001), ""},
        {"TextAreaPosY 751", set("TextAreaPosY", 751), ""},
        {"TextAreaSizeX 0", set("TextAreaSizeX", 0), ""},
        {"TextAreaSizeX to the edge", set("TextAreaSizeX", 900), nullptr},
        {"TextAreaSizeX past the edge", set("TextAreaSizeX", 901), ""},
        {"TextAreaSizeY past the edge", set("TextAreaSizeY", 701), ""},
        {"TextAreaSizeX huge", set("TextAreaSizeX", 2147483647), ""},
        {"TextAreaToUniformX 0", set("TextAreaToUniformX", 0), ""},
        {"TextAreaToUniformY 0", set("TextAreaToUniformY", 0), ""},
        {"no MainBcg", drop("MainBcg"), "Required key not found ! [MainBcg]"},
        {"title bar", title, nullptr},
        {"title bar without keys", [](ScriptBlock& b) { b.Bool("HaveTitleBar", 1); },
         "Required key not found ! [TitleBarPosX]"},
        {"title bar too wide", with(title, set("TitleBarSizeX", 1001)), ""},
        {"title bar scale 0", with(title, set("TitleBarToUniformY", 0)), ""},
        {"scroll bar", scroll, nullptr},
        {"scroll bar without picture", with(scroll, [](ScriptBlock& b) { b.Remove("ScrollBarPix"); }),
         "Required key not found ! [ScrollBarPix]"},
        {"scroll bar too high", with(scroll, set("ScrollBarSizeY", 701)), ""},
        {"alternative needs ScrollLen",
         with(scroll, [](ScriptBlock& b) { b.Bool("ScrollBarAlternative", 1); }),
         "Required key not found ! [ScrollLen]"},
        {"alternative track",
         with(scroll, [](ScriptBlock& b) { b.Bool("ScrollBarAlternative", 1).Int("ScrollLen", 41); }),
         nullptr},
        {"alternative track not longer than the knob",
         with(scroll, [](ScriptBlock& b) { b.Bool("ScrollBarAlternative", 1).Int("ScrollLen", 40); }), ""},
        {"alternative track past the panel",
         with(scroll, [](ScriptBlock& b) { b.Bool("ScrollBarAlternative", 1).Int("ScrollLen", 661); }), ""},
        {"clock", clock, nullptr},
        {"clock size 0", with(clock, set("ClockSizeX", 0)), ""},
        {"clock past the edge", with(clock, set("ClockPositionX", 901)), ""},
        {"clock font size 0", with(clock, set("ClockFontYSize", 0)), ""},
        {"clock without font", with(clock, [](ScriptBlock& b) { b.Remove("ClockFontName"); }),
         "Required key not found ! [ClockFontName]"},
    };
    Run(cases, MinimalPanel);
}

// The second argument of Load is the number of panels the script announces, whatever blocks it
// holds. Zero is refused even with a block present, and so is two with one block.
TEST_F(PanelScript, PanelCount)
{
    EXPECT_FATAL(Load({MinimalPanel()}, 0), WhileReading());
    EXPECT_FATAL(Load({MinimalPanel()}, 2), WhileReading());
    EXPECT_EQ(2, Load({MinimalPanel(), MinimalPanel()})->GetPanelCount());
}

TEST_F(PanelScript, EqualizerKeys)
{
    // Turns an edit of the equalizer block into an edit of the whole panel. The edit must run
    // before the block is stored, because the panel's child is a copy.
    const auto eq = [](std::function<void(ScriptBlock&)> edit)
    {
        return [=](ScriptBlock& p)
        {
            ScriptBlock e = Equalizer();
            edit(e);
            p.children[c_PANEL::BLOCK_EQUALIZER] = e;
        };
    };
    const auto set = [](const char* key, int v) { return [=](ScriptBlock& b) { b.Int(key, v); }; };
    // The block is 100 wide, so at EQPosX 2900 it ends at 3000 and is refused, while at 2899 it
    // ends at 2999 and loads. A step needs two units of width: 50 steps take 100, 51 would take
    // 102. The count has a ceiling of its own: 1023 steps on 2046 load, but 1024 on 2048 are
    // refused although each has its two units.
    const std::vector<Case> cases = {
        {"equalizer", eq([](ScriptBlock&) {}), nullptr},
        {"EQPosX -1", eq(set("EQPosX", -1)), ""},
        {"EQPosX at the edge", eq(set("EQPosX", 3000)), ""},
        {"EQPosY at the edge", eq(set("EQPosY", 750)), ""},
        {"right edge touches the panel", eq(set("EQPosX", 2900)), ""},
        {"right edge one inside", eq(set("EQPosX", 2899)), nullptr},
        {"bottom edge touches the panel", eq(set("EQSizeY", 150)), ""},
        {"EQSizeX 0", eq([](ScriptBlock& b) { b.Int("EQSizeX", 0).Int("EQNumberSteps", 0); }), ""},
        {"EQSizeY 0", eq(set("EQSizeY", 0)), ""},
        {"EQNumberSteps 0", eq(set("EQNumberSteps", 0)), ""},
        {"50 steps on 100", eq(set("EQNumberSteps", 50)), nullptr},
        {"51 steps on 100", eq(set("EQNumberSteps", 51)), ""},
        {"1023 steps",
         eq([](ScriptBlock& b) { b.Int("EQPosX", 0).Int("EQSizeX", 2046).Int("EQNumberSteps", 1023); }),
         nullptr},
        {"1024 steps",
         eq([](ScriptBlock& b) { b.Int("EQPosX", 0).Int("EQSizeX", 2048).Int("EQNumberSteps", 1024); }), ""},
        {"huge size", eq(set("EQSizeX", 2147483647)), ""},
        {"no bitmap", eq([](ScriptBlock& b) { b.Remove("EQBitmap"); }),
         "Required key not found ! [EQBitmap]"},
    };
    Run(cases,
        []
        {
            ScriptBlock p = MinimalPanel();
            // The rows 2046 and 2048 wide need this room; inside 3000 the step count alone decides
            // between them.
            p.Int("PanelToUniformX", 3000);
            return p;
        });
}

TEST_F(PanelScript, ButtonKeys)
{
    const auto button = [](std::function<void(ScriptBlock&)> edit)
    {
        return [=](ScriptBlock& p)
        {
            ScriptBlock b = Button(10, 10);
            edit(b);
            p.children[c_PANEL::BLOCK_BUTTONS] = ButtonsBlock({b});
        };
    };
    const auto set = [](const char* key, int v) { return [=](ScriptBlock& b) { b.Int(key, v); }; };
    // ButtonType takes 0 or 1, and type 1 requires a ScrollLen above 0. An ActionID is refused
    // with one of two messages: 2 and 99 are illegal, while -1, 31, 98 and 100 are unknown. ID 30
    // needs an integer and 17 a string, and leaving that out names the missing key.
    const std::vector<Case> cases = {
        {"plain action", button([](ScriptBlock&) {}), nullptr},
        {"ButtonType 2", button(set("ButtonType", 2)), ""},
        {"ButtonType -1", button(set("ButtonType", -1)), ""},
        {"scroll button needs ScrollLen", button(set("ButtonType", 1)),
         "Required key not found ! [ScrollLen]"},
        {"scroll button ScrollLen 0",
         button([](ScriptBlock& b) { b.Int("ButtonType", 1).Int("ScrollLen", 0); }), ""},
        {"scroll button loads", button([](ScriptBlock& b) { b.Int("ButtonType", 1).Int("ScrollLen", 5); }),
         nullptr},
        {"ActionID 2", button(set("ActionID", 2)), "Illegal event !"},
        {"ActionID 99", button(set("ActionID", 99)), "Illegal event !"},
        {"ActionID 31", button(set("ActionID", 31)), "Unknown Event state !"},
        {"ActionID 98", button(set("ActionID", 98)), "Unknown Event state !"},
        {"ActionID 100", button(set("ActionID", 100)), "Unknown Event state !"},
        {"ActionID -1", button(set("ActionID", -1)), "Unknown Event state !"},
        {"ActionID 30 without integer", button(set("ActionID", 30)),
         "Required key not found ! [ActionDTAInt]"},
        {"ActionID 11 with integer",
         button([](ScriptBlock& b) { b.Int("ActionID", 11).Int("ActionDTAInt", 2); }), nullptr},
        {"ActionID 17 without string", button(set("ActionID", 17)),
         "Required key not found ! [ActionDTAString]"},
        {"ActionID 9 with string",
         button([](ScriptBlock& b) { b.Int("ActionID", 9).Str("ActionDTAString", "a.art"); }), nullptr},
        {"no ActionID", button([](ScriptBlock& b) { b.Remove("ActionID"); }),
         "Required key not found ! [ActionID]"},
        {"no ACPosY", button([](ScriptBlock& b) { b.Remove("ACPosY"); }),
         "Required key not found ! [ACPosY]"},
        {"missing mask", button([](ScriptBlock& b) { b.Str("ColisionMask", "none.png"); }),
         "Cannot load [data/textures/none.png] as button ColisionMask !"},
        {"announced button missing",
         [](ScriptBlock& p)
         {
             p.children[c_PANEL::BLOCK_BUTTONS] = ButtonsBlock({Button(1, 1)});
             // Raises only the announced number, so the block says two buttons and holds one.
             p.children[c_PANEL::BLOCK_BUTTONS].Int("NumberOfButtons", 2);
         },
         ""},
    };
    Run(cases, MinimalPanel);
}

TEST_F(PanelScript, ButtonActionsCarryTheirArguments)
{
    ScriptBlock a = Button(0, 0, 11);
    a.Int("ActionDTAInt", 3);
    ScriptBlock b = Button(0, 0, 17);
    b.Str("ActionDTAString", "song.xm");
    ScriptBlock s = Button(0, 0);
    s.Int("ButtonType", 1).Int("ScrollLen", 5);
    ScriptBlock p = MinimalPanel();
    p.children[c_PANEL::BLOCK_BUTTONS] = ButtonsBlock({a, b, s});
    auto panels = Load({p});
    const auto& buttons = panels->GetCurrentPanel()->GetButtons();
    EXPECT_EQ(11, buttons.At(0)->GetAction().ActionID);
    EXPECT_EQ(3, buttons.At(0)->GetAction().ActionDTAInt);
    EXPECT_STREQ("song.xm", buttons.At(1)->GetAction().ActionDTAString);
    EXPECT_EQ(1, buttons.At(2)->GetType());
    // A type 1 button comes out with ActionID 2, the ID that a plain button may not name in the
    // script.
    EXPECT_EQ(2, buttons.At(2)->GetAction().ActionID);
}

TEST_F(PanelScript, MaskMustMatchThePictureSize)
{
    std::vector<unsigned char> grey(40 * 20, 255);
    char good[256], small[256];
    // Makes pictures in memory that are used by name in place of a file. One byte a pixel gives 40
    // * 20 = 800 bytes, of which the small one needs 400. grey stays in scope until the last load.
    ASSERT_TRUE(zvOstrelMakeMemName(grey.data(), 40, 20, 1, good, sizeof good));
    ASSERT_TRUE(zvOstrelMakeMemName(grey.data(), 20, 20, 1, small, sizeof small));
    ScriptBlock b = Button(0, 0);
    b.Str("ColisionMask", good);
    ScriptBlock p = MinimalPanel();
    p.children[c_PANEL::BLOCK_BUTTONS] = ButtonsBlock({b});
    {
        FatalTrap trap;
        EXPECT_NO_THROW(Load({p}));
    }
    // Changes the block stored in p. That block is a copy, so editing b at this point would not
    // reach the load.
    p.children[c_PANEL::BLOCK_BUTTONS].children[0].Str("ColisionMask", small);
    EXPECT_FATAL(Load({p}), "Button ColisionMask have bad dimensions, (must be: [40][20]) !");
}
