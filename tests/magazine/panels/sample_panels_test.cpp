// The sample issue's "panels.script": both panels have every element (title bar, scroll bar of
// either kind, clock, equalizer, strips behind and in front, buttons with click masks), the
// buttons' actions are the ones the reader expects, and every picture they load exists.
#include "panel_fixture.h"
#include "magazine/panels/equalizer.h"
#include "magazine/panels/panel.h"
#include "magazine/panels/panel_button.h"
#include "support/log_capture.h"

#include <array>
#include <cmath>
#include <set>

TEST(SamplePanels, EveryPanelHasEveryElementAndItsPictures)
{
    WorkFolder work;
    std::filesystem::create_directory_symlink(std::filesystem::path(ZV_SOURCE_DIR) / "data", "data");
    c_FAKE_PANEL_OWNER owner;
    LogCapture log;
    c_PANELS_MENAGER panels(&owner, "data/Orvel/panels.script");
    ASSERT_EQ(2, panels.GetPanelCount());
    for (int i = 0; i < panels.GetPanelCount(); ++i)
    {
        c_PANEL* p = panels.GetPanel(i);
        EXPECT_TRUE(p->HasTitleBar() && p->HasScrollBar() && p->HasClock()) << "panel " << i;
        ASSERT_NE(nullptr, p->GetEqualizer());
        EXPECT_EQ(16, p->GetEqualizer()->GetSteps());
        EXPECT_EQ(i == 0 ? 12 : 11, p->GetStrips().Count()); // the buttons' plates among them
        std::set<int> events;
        for (const c_PANEL_BUTTON* b : p->GetButtons())
        {
            EXPECT_EQ(0, b->GetType());
            events.insert(b->GetAction().ActionID);
            if (b->GetAction().ActionID == 17)
            {
                EXPECT_STREQ("orvel_theme.xm", b->GetAction().ActionDTAString);
            }
        }
        EXPECT_EQ((std::set<int>{1, 3, 4, 10, 17, 20, 25, 26, 27}), events) << "panel " << i;
    }
    char out[ZV_NAME_SIZE];
    for (const auto& [handle, name] : owner.renderer.textures)
        EXPECT_EQ(1, zvResolvePath(("data/textures/" + name).c_str(), out, sizeof out)) << name;
    EXPECT_EQ(0, log.CountContaining("WARNING"));
}

namespace
{
class SamplePanelDraw : public PanelTest
{
  protected:
    SamplePanelDraw()
    {
        std::filesystem::create_directory_symlink(std::filesystem::path(ZV_SOURCE_DIR) / "data", "data");
    }

    // The corners of the pictures named `texture` drawn since the calls were last cleared, in
    // the sample's 800 x 600 panel units.
    std::vector<std::array<int, 4>> Drawn(const std::string& texture) const
    {
        std::vector<std::array<int, 4>> out;
        for (const Blit& b : Blits())
            if (b.texture == texture)
                out.push_back(
                    {static_cast<int>(std::lround(b.x0 * 800)), static_cast<int>(std::lround(b.y0 * 600)),
                     static_cast<int>(std::lround(b.x1 * 800)), static_cast<int>(std::lround(b.y1 * 600))});
        return out;
    }
};
} // namespace

// Buttons draw only while lit, so each one's plate is a strip at its place and the button itself
// is the lit plate: at rest every plate shows, under the pointer its lit picture covers it. The
// exit button lights up through a frame animation.
TEST_F(SamplePanelDraw, EveryButtonRestsAsItsPlateAndLightsUnderThePointer)
{
    c_PANELS_MENAGER panels(&owner, "data/Orvel/panels.script");
    const char* names[] = {"up", "down", "back", "home", "search", "columns", "music", "stop", "exit"};
    for (int i = 0; i < panels.GetPanelCount(); ++i)
    {
        SCOPED_TRACE("panel " + std::to_string(i));
        panels.SelectPanel(i);
        c_PANEL* p = panels.GetCurrentPanel();
        for (int b = 0; b < 9; ++b)
        {
            const std::string plate = std::string("Orvel/panels/button_") + names[b];
            const std::array<int, 4> place = {40 + 40 * b, 548, 72 + 40 * b, 580};
            owner.mouseX = owner.mouseY = 1e8f;
            owner.renderer.ClearCalls();
            p->DrawForeground(1000, 0.0f, 1.0f);
            EXPECT_EQ((std::vector<std::array<int, 4>>{place}), Drawn(plate + ".png")) << names[b];
            EXPECT_TRUE(Drawn(plate + "_lit.png").empty()) << names[b];
            owner.mouseX = (place[0] + 16) / 800.0f;
            owner.mouseY = (place[1] + 16) / 600.0f;
            owner.renderer.ClearCalls();
            p->DrawForeground(2000, 0.0f, 1.0f);
            if (std::string(names[b]) != "exit")
            {
                EXPECT_EQ((std::vector<std::array<int, 4>>{place}), Drawn(plate + "_lit.png")) << names[b];
                continue;
            }
            // The exit button's frames run forward 40 ms apart and hold the lit one.
            for (const auto& [time, frame] : std::vector<std::pair<int, std::string>>{
                     {2000, "_0"}, {2039, "_0"}, {2040, "_1"}, {2120, "_3"}, {5000, "_3"}})
            {
                owner.renderer.ClearCalls();
                p->DrawForeground(time, 0.0f, 1.0f);
                EXPECT_EQ((std::vector<std::array<int, 4>>{place}), Drawn(plate + frame + ".png")) << time;
            }
            // Off the button they run back and the button vanishes.
            owner.mouseX = owner.mouseY = 1e8f;
            for (const auto& [time, frame] : std::vector<std::pair<int, std::string>>{
                     {6000, "_3"}, {6040, "_2"}, {6159, "_0"}, {6160, ""}})
            {
                owner.renderer.ClearCalls();
                p->DrawForeground(time, 0.0f, 1.0f);
                for (const char* f : {"_0", "_1", "_2", "_3"})
                    EXPECT_EQ(frame == f ? 1u : 0u, Drawn(plate + f + ".png").size()) << time << f;
            }
        }
        owner.mouseX = owner.mouseY = 1e8f;
        p->DrawForeground(3000, 0.0f, 1.0f);
    }
}

// The first panel's knob travels along its track; the second panel's bar stays put and slides
// half of its picture.
TEST_F(SamplePanelDraw, ThePanelsShowBothKindsOfScrollBar)
{
    c_PANELS_MENAGER panels(&owner, "data/Orvel/panels.script");
    const std::string knob = "Orvel/panels/scrollknob.png";
    const float fractions[] = {0.0f, 1.0f};
    std::vector<std::array<int, 4>> at[2];
    for (int i = 0; i < 2; ++i)
    {
        panels.SelectPanel(i);
        for (float f : fractions)
        {
            owner.renderer.ClearCalls();
            panels.GetCurrentPanel()->DrawForeground(0, f, 1.0f);
            const auto drawn = Drawn(knob);
            ASSERT_EQ(1u, drawn.size()) << "panel " << i;
            at[i].push_back(drawn[0]);
        }
    }
    EXPECT_EQ((std::array<int, 4>{752, 56, 768, 88}), at[0][0]);
    EXPECT_EQ((std::array<int, 4>{752, 480, 768, 512}), at[0][1]); // the track's end
    EXPECT_EQ(at[1][0], at[1][1]);
    // The track under the first panel's knob is drawn with the background.
    owner.renderer.ClearCalls();
    panels.SelectPanel(0);
    panels.GetCurrentPanel()->DrawBackground(0, 1.0f);
    EXPECT_EQ((std::vector<std::array<int, 4>>{{752, 56, 768, 512}}), Drawn("Orvel/panels/scrollbar.png"));
}
