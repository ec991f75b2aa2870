// The soak finds the setup dialog and the magazine's window with xdotool, which ends on the X error
// it meets when a window goes away while it walks the tree (the dialog closing as the magazine
// opens): tools/soak/orvel_soak.py's search_window asks again until its time is up.
#include "support/shell_output.h"
#include "support/vanishing_window_xdotool.h"

#include <gtest/gtest.h>

TEST(SoakWindowSearch, AsksAgainAfterASearchThatMetAVanishingWindow)
{
    VanishingWindowXdotool xdotool("4194305");
    // -B: no bytecode cache is written into the source tree.
    const std::string found =
        ShellOutput("python3 -B -c 'import sys; sys.path.insert(0, \"" ZV_SOURCE_DIR "/tools/soak\"); "
                    "import orvel_soak; print(orvel_soak.search_window(\"^Tarvex-3d$\", 60))'");
    EXPECT_EQ("4194305", found);
    EXPECT_EQ("search --onlyvisible --name ^Tarvex-3d$\n"
              "search --onlyvisible --name ^Tarvex-3d$\n",
              xdotool.Calls());
}
