// The volleyball game inside the real program under the test display: the game key (F10 in the
// sample's keyboard map) turns the magazine into the selection screen, '1' chooses the computer
// opponent, Space starts the match, Up makes side 0 serve the ball hanging over it, which flies
// away, the game key again brings the magazine back, and Escape ends the run cleanly.
// What is on screen is told apart by the window's pixels: the game's sand along the bottom, the
// panel's dark blue in the magazine, the ball over side 0 before the serve.
#include "support/orvel_session.h"
#include "support/shell_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace
{
struct Window
{
    std::string rgb;
    int width = 0, height = 0;
    bool Read(const OrvelSession& orvel)
    {
        rgb = orvel.WindowPixels(&width, &height);
        return width == 800 && height == 600 && rgb.size() == 800u * 600u * 3u;
    }
    int At(int x, int y, int channel) const
    {
        return static_cast<unsigned char>(
            rgb[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 3 + static_cast<size_t>(channel)]);
    }
    // The strip above the window's bottom edge, where the game draws sand and the panel its frame.
    bool Sand() const { return At(300, 590, 0) > At(300, 590, 2) + 30; }
    // The ball hangs over side 0 before its serve (centre 200, 350): its cream half lights many
    // pixels of that square, whatever frame of its turn is shown; the night sky behind lights few.
    bool BallOverSide0() const
    {
        int bright = 0;
        for (int y = 318; y < 382; ++y)
            for (int x = 168; x < 232; ++x)
                bright += At(x, y, 0) + At(x, y, 1) + At(x, y, 2) > 450;
        return bright > 500;
    }
};
} // namespace

TEST(GameEndToEnd, TheGameKeyOpensTheGameARallyIsPlayedAndTheKeyLeavesIt)
{
    // The screen is read through GDK in this process; GTK's accessibility bridge would keep the
    // strings it copies at start-up for the process's life, which a leak check reports.
    setenv("NO_AT_BRIDGE", "1", 1);
    OrvelSession orvel;
    ASSERT_TRUE(orvel.Start()) << "the setup dialog never appeared\n" << orvel.Output();
    const std::string window = orvel.WaitForMagazine();
    ASSERT_FALSE(window.empty()) << orvel.Output();
    Window w;
    ASSERT_TRUE(OrvelSession::WaitFor([&] { return w.Read(orvel) && !w.Sand(); }, 30)) << "no magazine";

    orvel.Key("F10");
    ASSERT_TRUE(OrvelSession::WaitFor([&] { return w.Read(orvel) && w.Sand(); }, 30))
        << "the game key did not open the game";
    orvel.Key("1");
    orvel.Key("space");
    ASSERT_TRUE(OrvelSession::WaitFor([&] { return w.Read(orvel) && w.BallOverSide0(); }, 30))
        << "the match did not start with the ball over side 0";
    // Side 0 jumps under the ball: the serve. The key is held as a player holds it; the court reads
    // held keys after each 10 ms step, which a tap shorter than a frame may fall between.
    ShellOutput("xdotool windowfocus --sync " + window + " keydown Up");
    EXPECT_TRUE(OrvelSession::WaitFor([&] { return w.Read(orvel) && !w.BallOverSide0(); }, 30))
        << "the serve did not move the ball";
    ShellOutput("xdotool windowfocus --sync " + window + " keyup Up");

    orvel.Key("F10");
    EXPECT_TRUE(OrvelSession::WaitFor([&] { return w.Read(orvel) && !w.Sand(); }, 30))
        << "the game key did not bring the magazine back";
    orvel.Key("Escape");
    int status = 0;
    ASSERT_TRUE(orvel.WaitForExit(&status)) << "Escape did not end the run";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << orvel.Output();
    const std::string log = orvel.Log();
    EXPECT_EQ(std::string::npos, log.find("FATAL")) << log;
    EXPECT_NE(std::string::npos, log.find("FinalAllocRaport: [0] blocks, [0] bytes still allocated")) << log;
}
