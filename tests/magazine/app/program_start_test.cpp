// Orvel started in a folder that does not hold the data: before any window opens (the
// setup dialog's included) it ends with a non-zero status and one line, on the terminal and in
// the log, naming the first missing folder and the folder it looked in.
#include "support/orvel_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

TEST(ProgramStart, FromAFolderWithoutTheDataItSaysWhichFolderIsMissingAndWhere)
{
    const struct
    {
        const char* what;
        std::vector<const char*> folders; // made in the working folder
        const char* missing;
    } cases[] = {
        {"a folder of other things", {"docs"}, "data"},
        {"a clone whose fonts are not built yet",
         {"data/Orvel/arts", "data/textures/EngineStuff"},
         "data/fonts"},
        {"folders named in other letter case, no articles",
         {"DATA/orvel", "DATA/Textures/engineSTUFF", "DATA/FONTS"},
         "data/Orvel/arts"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OrvelSession orvel;
        for (const char* folder : c.folders)
            std::filesystem::create_directories(orvel.Dir().File(folder));
        ASSERT_TRUE(orvel.StartInPlace());
        int status = 0;
        ASSERT_TRUE(orvel.WaitForExit(&status)) << "the program went on without its data";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;

        const std::string where = std::filesystem::canonical(orvel.Dir().Path()).string();
        const std::string line = "Cannot start: there is no folder [" + std::string(c.missing) +
                                 "] in the working folder [" + where + "]";
        const std::string output = orvel.Output(), log = orvel.Log();
        EXPECT_EQ(1, orvel.CountInOutput(line)) << output;
        EXPECT_EQ(1, orvel.CountInOutput("\n")) << "one line on the terminal:\n" << output;
        EXPECT_EQ(1, orvel.CountInLog(line)) << log;
        EXPECT_EQ(std::string::npos, log.find("Current bpp")) << "the window was opened:\n" << log;
    }
}
