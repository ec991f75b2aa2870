// The volleyball game inside the real program: the game key (F10 in the sample's keyboard.script)
// opens the selection screen over the magazine, the arrow keys and 'd' choose the players, '1'
// makes side 1 the computer's, Space starts the play, the arrow-key side serves with Up and the
// rally runs until a score changes on screen; the game key leaves and the article comes back, and
// Escape ends the run cleanly. Screenshots in the working folder: game_selection.png,
// game_selection_chosen.png, game_play.png, game_play_scored.png.
#include "support/window_shot.h"

#include "support/orvel_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/wait.h>

namespace
{
// The game draws in an 800 x 600 space over the whole 800 x 600 window: one unit a pixel.
const WindowRect SIDE0_CHOICE{32, 200, 780, 300}; // name at (32, 220), description below
const WindowRect SIDE1_CHOICE{32, 422, 780, 520}; // name at (32, 442), description below
const WindowRect SIDE0_SCORE{120, 44, 400, 72};   // "%s -- %02i" at (120, 64)
const WindowRect SIDE1_SCORE{520, 44, 800, 72};   // at (520, 64)
constexpr int SETTLE_FRAMES = 4;                  // input read, drawn, presented

// The game takes one key a frame (the last one pressed): each key gets its own frames.
void Press(OrvelSession& orvel, const char* key)
{
    orvel.Key(key);
    ASSERT_TRUE(orvel.WaitForFrames(SETTLE_FRAMES)) << key;
}

// Waits until the window shows what `shows` looks for, with the last picture seen in *shot; false
// when it never does (the bound only turns a screen that never comes into a failure).
bool WaitForScreen(const OrvelSession& orvel, WindowShot* shot,
                   const std::function<bool(const WindowShot&)>& shows)
{
    return OrvelSession::WaitFor(
        [&]
        {
            *shot = WindowShot::Of(orvel);
            return !shot->Empty() && shows(*shot);
        },
        60);
}
} // namespace

TEST(GameEndToEnd, TheGameKeyPlaysARallyInsideTheMagazineAndLeavesBackToTheArticle)
{
    OrvelSession orvel;
    ASSERT_TRUE(orvel.Start()) << "the setup dialog never appeared\n" << orvel.Output();
    ASSERT_FALSE(orvel.WaitForMagazine().empty()) << orvel.Output();
    ASSERT_TRUE(orvel.WaitForFrames(SETTLE_FRAMES));
    const WindowShot magazine = WindowShot::Of(orvel);
    ASSERT_EQ(800, magazine.width);

    // A new screen is waited for as the window shows it.
    Press(orvel, "F10");
    WindowShot selection;
    EXPECT_TRUE(WaitForScreen(orvel, &selection,
                              [&](const WindowShot& s)
                              { return DifferingPixels(magazine, s, s.Whole()) > s.Whole().Area() / 4; }))
        << "the selection screen did not replace the magazine";
    EXPECT_TRUE(orvel.SaveWindow("game_selection.png"));

    // Side 0 takes the second player, side 1 the third, played by the computer.
    for (const char* key : {"Right", "d", "d", "1"})
        Press(orvel, key);
    // The faces of the choices pulse on their own: one picture once the keys have been taken.
    const WindowShot chosen = WindowShot::Of(orvel);
    EXPECT_TRUE(orvel.SaveWindow("game_selection_chosen.png"));
    EXPECT_GT(DifferingPixels(selection, chosen, SIDE0_CHOICE), 100) << "side 0's choice did not move";
    EXPECT_GT(DifferingPixels(selection, chosen, SIDE1_CHOICE), 100) << "side 1's choice did not move";

    Press(orvel, "space");
    WindowShot play;
    EXPECT_TRUE(WaitForScreen(orvel, &play,
                              [&](const WindowShot& s)
                              { return DifferingPixels(chosen, s, s.Whole()) > s.Whole().Area() / 20; }))
        << "no play screen";
    EXPECT_TRUE(orvel.SaveWindow("game_play.png"));

    // Side 0 jumps at the hanging ball to serve; the computer returns it until a point falls.
    bool scored = false;
    ASSERT_TRUE(OrvelSession::WaitFor(
        [&]
        {
            orvel.Key("Up");
            if (!orvel.WaitForFrames(SETTLE_FRAMES))
                return true;
            const WindowShot now = WindowShot::Of(orvel);
            scored =
                DifferingPixels(play, now, SIDE0_SCORE) > 20 || DifferingPixels(play, now, SIDE1_SCORE) > 20;
            return scored;
        },
        150));
    ASSERT_TRUE(scored) << "the program stopped drawing during the rally\n" << orvel.Output();
    EXPECT_TRUE(orvel.SaveWindow("game_play_scored.png"));

    Press(orvel, "F10");
    WindowShot back;
    EXPECT_TRUE(WaitForScreen(orvel, &back,
                              [&](const WindowShot& s)
                              { return DifferingPixels(magazine, s, s.Whole()) < s.Whole().Area() / 50; }))
        << "the article did not come back after the game";

    orvel.Key("Escape");
    int status = 0;
    ASSERT_TRUE(orvel.WaitForExit(&status)) << "Escape did not end the run";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << orvel.Output();
    const std::string log = orvel.Log();
    EXPECT_EQ(std::string::npos, log.find("FATAL")) << log;
    EXPECT_NE(std::string::npos, log.find("FinalAllocRaport: [0] blocks, [0] bytes still allocated")) << log;
    EXPECT_NE(std::string::npos, log.find("App finished normaly !")) << log;
}
