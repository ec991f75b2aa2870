// The sample issue's "keyboard.script" gives every action its own key, except the pairs that
// share one on purpose: Enter follows a link and ends a search, Backspace goes back and rubs out.
#include "magazine/input/keyboard.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(SampleKeyboard, MapsAllActionsWithoutClashes)
{
    LogCapture log;
    c_KEYBOARD keyboard(ZV_SOURCE_DIR "/data/Orvel/keyboard.script");
    EXPECT_EQ(0, log.CountContaining("WARNING"));
    std::map<int, std::vector<std::string>> byCode;
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
    {
        const e_KEY_ACTION action = static_cast<e_KEY_ACTION>(i);
        EXPECT_NE(0, keyboard.GetCode(action)) << KEY_ACTION_NAMES[i];
        byCode[keyboard.GetCode(action)].push_back(KEY_ACTION_NAMES[i]);
    }
    for (const auto& [code, actions] : byCode)
        if (actions.size() > 1)
        {
            // The first of a shared key passes it on; the last one takes it.
            const std::vector<std::string> shared = actions;
            EXPECT_TRUE((shared == std::vector<std::string>{"KeyAction", "KeyReturn"}) ||
                        (shared == std::vector<std::string>{"KeyPopArticle", "KeyBackSpace"}))
                << code;
        }
    EXPECT_EQ(0, keyboard.GetConsume(KEY_ACTION));
    EXPECT_EQ(0, keyboard.GetConsume(KEY_POP_ARTICLE));
    EXPECT_EQ(1, keyboard.GetConsume(KEY_RETURN_ACTION));
    EXPECT_EQ(1, keyboard.GetConsume(KEY_EXIT));
}
