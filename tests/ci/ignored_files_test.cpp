// Reading the sample issue from the tree's root leaves files in the working folder (the visited-
// link history, saved article texts, the log, search results): git ignores every one of them, so
// none shows as untracked; the sample's own files, its saved setup among them, stay tracked.
#include "support/shell_output.h"

#include <gtest/gtest.h>

#include <string>

TEST(IgnoredFiles, WhatTheProgramWritesInTheTreeIsIgnored)
{
    const std::string git = "git -C '" ZV_SOURCE_DIR "' ";
    if (ShellOutput(git + "rev-parse --is-inside-work-tree 2>/dev/null") != "true")
        GTEST_SKIP() << "the tree is not a git checkout";
    for (const char* written :
         {"LinkHist.tmp", "sav_0.txt", "sav_12.txt", "Hubrik.log", "data/Orvel/arts/SETemp/0_SRES.TMP"})
        EXPECT_EQ(written, ShellOutput(git + "check-ignore --no-index '" + written + "'")) << written;
    for (const char* kept :
         {"data/Orvel/keyboard.script", "data/Orvel/arts/index.art", "data/textures/cursor.png", "Orvel.cfg"})
        EXPECT_EQ("", ShellOutput(git + "check-ignore --no-index '" + kept + "'")) << kept;
}
