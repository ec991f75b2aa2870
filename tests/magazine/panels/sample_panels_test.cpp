// The sample issue's "panels.script": both panels have every element (title bar, scroll bar,
// clock, equalizer, strips behind and in front, buttons with click masks), the buttons' actions
// are the ones the reader expects, and every picture they load exists.
#include "panel_fixture.h"
#include "magazine/panels/equalizer.h"
#include "magazine/panels/panel.h"
#include "magazine/panels/panel_button.h"
#include "support/log_capture.h"

#include <set>

TEST(SamplePanels, EveryPanelHasEveryElementAndItsPictures)
{
    WorkFolder work;
    std::filesystem::create_directory_symlink(std::filesystem::path(ZV_SOURCE_ROOT) / "data", "data");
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
        EXPECT_EQ(2, p->GetStrips().Count());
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
