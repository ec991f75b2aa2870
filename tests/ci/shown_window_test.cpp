// The end-to-end tests find the program's windows with xdotool, which ends on the X error it meets
// when a window goes away while it walks the tree (the setup dialog closing as the intro opens):
// a wait for a window asks again rather than taking that failed search for the answer.
#include "support/orvel_session.h"
#include "support/vanishing_window_xdotool.h"

#include <gtest/gtest.h>

TEST(ShownWindow, AWaitAsksAgainAfterASearchThatMetAVanishingWindow)
{
    std::string found, calls;
    {
        VanishingWindowXdotool xdotool("4194305");
        found = OrvelSession::WaitForShownWindow("^The Zunda: Intro$");
        calls = xdotool.Calls();
    }
    EXPECT_EQ("4194305", found);
    EXPECT_EQ("search --onlyvisible --name ^The Zunda: Intro$\n"
              "search --onlyvisible --name ^The Zunda: Intro$\n",
              calls);
}
