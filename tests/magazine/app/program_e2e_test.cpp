// The program Orvel end to end under the test display with SDL's dummy audio: it runs in a fresh
// folder holding a written "Orvel.cfg" and a copy of the sample data, the setup dialog is confirmed
// with Return ("Go!"), the magazine's first frame is waited for, Escape leaves, and the log must
// show the load and teardown lines in order and end with "App finished normaly !" after a clean
// allocation report. ORVEL_E2E_SHOT=file.png keeps a screenshot of the magazine's window. With the
// soft mouse cursor on, the program draws the sample's cursor picture at the pointer.
#include "support/orvel_session.h"
#include "support/window_shot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

TEST(ProgramEndToEnd, GoOpensTheMagazineAndEscapeEndsTheRunCleanly)
{
    OrvelSession orvel;
    ASSERT_TRUE(orvel.Start()) << "the setup dialog never appeared\n" << orvel.Output();
    ASSERT_FALSE(orvel.WaitForMagazine().empty()) << "the magazine's window never appeared\n"
                                                  << orvel.Output();
    if (const char* shot = std::getenv("ORVEL_E2E_SHOT"))
    {
        EXPECT_TRUE(orvel.SaveWindow(shot));
    }
    orvel.Key("Escape");

    int status = 0;
    ASSERT_TRUE(orvel.WaitForExit(&status)) << "Escape did not end the run";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << orvel.Output();

    const std::string log = orvel.Log();
    const char* const inOrder[] = {"AppExecution begins at:",
                                   "Loading mag engine stuff:",
                                   "+ Music engine created.",
                                   "+ Text engine & panels created.",
                                   "+ Intro/Outro stuff loaded.",
                                   "All done.",
                                   "Get ready ...",
                                   "Destroying mag engine.",
                                   "+ Ambient scene destruction done.",
                                   "+ Intro/Outro stuff destruction done.",
                                   "+ Text engine & panels destruction done.",
                                   "+ Music engine destruction done.",
                                   "+ Renderer stuff.",
                                   "FinalAllocRaport: [0] blocks, [0] bytes still allocated",
                                   "App finished normaly !"};
    size_t at = 0;
    for (const char* line : inOrder)
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
    EXPECT_EQ(std::string::npos, log.find("FATAL")) << log;
    std::string last = log.substr(0, log.find_last_not_of('\n') + 1);
    last = last.substr(last.find_last_of('\n') + 1);
    EXPECT_NE(std::string::npos, last.find("App finished normaly !")) << last;
}

// "Soft mouse cursor": the program loads the sample's "cursor.png" and draws it with its tip at the
// pointer (0.025 x 0.0333 of the screen: 20 x 20 pixels at 800 x 600), white inside a dark
// outline; it goes with the pointer, and the run ends cleanly.
TEST(ProgramEndToEnd, TheSoftCursorIsDrawnAtThePointer)
{
    OrvelSession orvel;
    orvel.setup.Setup.SoftCursor = 1;
    ASSERT_TRUE(orvel.Start()) << "the setup dialog never appeared\n" << orvel.Output();
    ASSERT_FALSE(orvel.WaitForMagazine().empty()) << "the magazine's window never appeared\n"
                                                  << orvel.Output() << orvel.Log();
    const WindowRect here{400, 300, 420, 320}, there{600, 450, 620, 470};
    auto whiteIn = [](const WindowShot& shot, const WindowRect& r)
    {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                n += shot.At(x, y)[0] >= 240 && shot.At(x, y)[1] >= 240 && shot.At(x, y)[2] >= 240;
        return n;
    };
    orvel.MoveMouse(here.x0, here.y0);
    ASSERT_TRUE(orvel.WaitForFrames(3));
    const WindowShot atHere = WindowShot::Of(orvel);
    EXPECT_TRUE(orvel.SaveWindow("soft_cursor.png")); // in the test's working folder
    orvel.MoveMouse(there.x0, there.y0);
    ASSERT_TRUE(orvel.WaitForFrames(3));
    const WindowShot atThere = WindowShot::Of(orvel);
    ASSERT_FALSE(atHere.Empty() || atThere.Empty());
    EXPECT_GT(whiteIn(atHere, here) - whiteIn(atThere, here), 40) << "the arrow below the pointer";
    EXPECT_GT(whiteIn(atThere, there) - whiteIn(atHere, there), 40) << "the arrow follows the pointer";
    orvel.Key("Escape");
    EXPECT_EQ("", orvel.WaitForCleanEnd());
}

// Sound on without a sound device (an SDL audio driver that cannot open): the magazine opens,
// says in one line why it plays silently, and ends cleanly.
TEST(ProgramEndToEnd, SoundOnWithoutASoundDeviceGoesOnSilently)
{
    OrvelSession orvel;
    orvel.setup.Setup.SoundSupport = 1;
    ASSERT_TRUE(orvel.Start("no_such_driver")) << "the setup dialog never appeared\n" << orvel.Output();
    ASSERT_FALSE(orvel.WaitForMagazine().empty()) << "the magazine's window never appeared\n"
                                                  << orvel.Output();
    const char* const line = "WARNING::Sound is on, but no sound device opens (Audio target 'no_such_driver' "
                             "not available): the magazine goes on without sound !";
    EXPECT_NE(std::string::npos, orvel.Log().find(line)) << orvel.Log();
    orvel.Key("Escape");
    EXPECT_EQ("", orvel.WaitForCleanEnd());
}
