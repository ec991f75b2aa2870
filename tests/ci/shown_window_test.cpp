// The end-to-end tests find the program's windows with xdotool, which ends on the X error it meets
// when a window goes away while it walks the tree (the setup dialog closing as the intro opens):
// a wait for a window asks again rather than taking that failed search for the answer. A stand-in
// xdotool on PATH fails its first search that way and finds the window on the next.
#include "support/orvel_session.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(ShownWindow, AWaitAsksAgainAfterASearchThatMetAVanishingWindow)
{
    TempDir dir;
    const std::string tried = dir.File("tried");
    const std::string xdotool = dir.Write(
        "bin/xdotool", "#!/bin/bash\n"
                       "echo \"$*\" >>'" +
                           tried +
                           ".args'\n"
                           "if [ ! -e '" +
                           tried +
                           "' ]; then\n"
                           "    : >'" +
                           tried +
                           "'\n"
                           "    echo 'X Error of failed request:  BadWindow (invalid Window parameter)' >&2\n"
                           "    exit 1\n"
                           "fi\n"
                           "echo 4194305\n");
    std::filesystem::permissions(xdotool, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (dir.File("bin") + ":" + path).c_str(), 1);
    const std::string found = OrvelSession::WaitForShownWindow("^The Zunda: Intro$");
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ("4194305", found);
    EXPECT_EQ("search --onlyvisible --name ^The Zunda: Intro$\n"
              "search --onlyvisible --name ^The Zunda: Intro$\n",
              ReadFileBytes(tried + ".args"));
}
