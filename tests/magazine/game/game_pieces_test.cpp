// Players from the game script (descriptions, faces, faults), picture sequences, the sprites'
// poses and the ball's frames.
#include "game_fixture.h"
#include "magazine/game/game_ball.h"
#include "magazine/game/game_player.h"
#include "magazine/game/game_sprites.h"
#include "support/fatal_trap.h"

#include "PARSER/script_parser.h"

#include <filesystem>
#include <memory>

namespace
{
// The script path is relative, so this works only while the fixture's folder is the working one.
// The parser is a local and is gone on return: the name and description lines the tests read must
// outlive the script they came from.
std::unique_ptr<c_GAME_PLAYER> LoadPlayer(FakeGameOwner& owner, int index)
{
    c_SCRIPT_PARSER script("data/orvel/game.script", PARSER_READ, PARSER_TEXT);
    return std::make_unique<c_GAME_PLAYER>(&owner, &script, index);
}
} // namespace

TEST_F(GameTest, DescriptionsSplitAtLineFeeds)
{
    // An empty description is written without a "Desc" key and gives no lines at all, whereas a
    // line feed at the very end still opens a last, empty line. A carriage return is dropped only
    // in front of a line feed.
    const struct
    {
        std::string desc;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"two\nwords", {"two", "words"}},
        {"ends\n", {"ends", ""}},
        {"crlf\r\nlines\r\n", {"crlf", "lines", ""}}, // a file written with CR LF line ends
        {"keeps\rinner", {"keeps\rinner"}},
    };
    for (const auto& c : cases)
    {
        // Replaces the fixture's script with a one-player one, so index 0 is the case under test;
        // it has to come before the load.
        WriteGameData({{"Ann", c.desc}});
        const auto p = LoadPlayer(owner, 0);
        ASSERT_EQ(static_cast<int>(c.lines.size()), p->GetDescCount()) << c.desc;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_STREQ(c.lines[i].c_str(), p->GetDescLine(static_cast<int>(i))) << c.desc;
        // Both ends of the range are checked: one past the last line and any negative index give
        // null, also when there are no lines.
        EXPECT_EQ(nullptr, p->GetDescLine(p->GetDescCount()));
        EXPECT_EQ(nullptr, p->GetDescLine(-1));
        EXPECT_EQ(nullptr, p->GetDescLine(-100000));
    }
}

TEST_F(GameTest, PlayerNameFolderAndFace)
{
    const auto p = LoadPlayer(owner, 1);
    EXPECT_STREQ("Bob", p->GetName());
    EXPECT_STREQ("GameStuff/Player01/", p->GetFolder());
    const auto loads = owner.renderer.Calls("LoadTexture");
    // Loading a player takes only its face; the pose pictures are left to the sprites.
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ("GameStuff/Player01/Face.png", loads[0].text);
    // Highlighted faces pulse between 0.7 and 1.0; plain ones are drawn at 0.6.
    owner.FontScaleX = owner.FontScaleY = 1.0f;
    p->DrawFace(0, 10, 20, 1);
    // The pulse adds 0.3 * |sin(time / 500)| to 0.7: nothing at time 0, and at 785 the sine of
    // 1.57 brings it to about 1.0.
    p->DrawFace(785, 10, 20, 1); // |sin(1.57)| ~ 1
    p->DrawFace(785, 10, 20, 0);
    const auto blits = owner.renderer.Calls("BlitFree");
    ASSERT_EQ(3u, blits.size());
    EXPECT_FLOAT_EQ(0.7f, blits[0].alpha);
    EXPECT_NEAR(1.0f, blits[1].alpha, 1e-4f);
    EXPECT_FLOAT_EQ(0.6f, blits[2].alpha);
    EXPECT_FLOAT_EQ(10.0f, blits[0].f[0]);
    EXPECT_FLOAT_EQ(20.0f, blits[0].f[1]);
    // Each corner takes four floats, so f[4] is the x of the second one: 10 + 64 at a font scale
    // of 1.
    EXPECT_FLOAT_EQ(74.0f, blits[0].f[4]); // 64 wide
}

TEST_F(GameTest, ScriptFaults)
{
    WriteGameData({{"Ann", ""}});
    {
        FatalTrap trap;
        c_SCRIPT_PARSER script("data/orvel/game.script", PARSER_READ, PARSER_TEXT);
        EXPECT_THROW(c_GAME_PLAYER(&owner, &script, 1), ZvFatal); // no block 1
    }
    // Written by hand because WriteGameData puts a "Name" in every block.
    c_SCRIPT_WRITER w;
    w.AddInt("NumberOfPlayers", 1);
    w.EnterBlock(0);
    w.AddString("Desc", "no name");
    w.LeaveBlock();
    w.WriteText("data/orvel/game.script");
    EXPECT_FATAL(LoadPlayer(owner, 0), "Required key not found ! [Name]");
}

TEST_F(GameTest, FramesAreTakenUpToTheFirstGap)
{
    std::filesystem::remove_all("data/textures/gamestuff/ball");
    for (int f : {0, 1, 2, 3, 5})
        TouchTexture("gamestuff/ball/ball_0" + std::to_string(f) + ".png");
    c_GAME_BALL ball(&owner);
    const auto loads = owner.renderer.Calls("LoadTexture");
    ASSERT_EQ(4u, loads.size()); // the search stops at 04
    EXPECT_EQ("gamestuff/ball/ball_03.png", loads[3].text);
    // Frames cycle every 100 ms, centred on the position, 64 x 64.
    owner.FontScaleX = owner.FontScaleY = 1.0f;
    // With four frames, 250 / 100 gives frame 2, and 450 / 100 gives 4, which wraps to frame 0.
    // Half of 64 either side of x = 100 gives the 68 and 132 below.
    ball.Draw(250, 100, 200);
    ball.Draw(450, 100, 200);
    const auto blits = owner.renderer.Calls("BlitFree");
    EXPECT_EQ(loads[2].handle, blits[0].handle);
    EXPECT_EQ(loads[0].handle, blits[1].handle);
    EXPECT_FLOAT_EQ(68.0f, blits[0].f[0]);
    EXPECT_FLOAT_EQ(168.0f, blits[0].f[1]);
    EXPECT_FLOAT_EQ(132.0f, blits[0].f[8]);
}

TEST_F(GameTest, MissingFramesAreFatalNamingTheFirst)
{
    std::filesystem::remove_all("data/textures/gamestuff/ball");
    EXPECT_FATAL(c_GAME_BALL ball(&owner), "At least [gamestuff/ball/ball_00.png] must exist !");
    const auto p = LoadPlayer(owner, 0);
    // Removed after the player has loaded. The jump pictures and stand_01 are still there, so the
    // failure comes from the stand sequence lacking its frame 00.
    std::filesystem::remove("data/textures/GameStuff/Player00/stand_00.png");
    EXPECT_FATAL(c_GAME_SPRITES sprites(&owner, p.get(), 0),
                 "At least [GameStuff/Player00/stand_00.png] must exist !");
}

TEST_F(GameTest, SpritePosesChooseTheirFrames)
{
    WriteGameData({{"Ann", ""}}, 3);
    const auto p = LoadPlayer(owner, 0);
    c_GAME_SPRITES sprites(&owner, p.get(), 0);
    EXPECT_EQ(0, sprites.score);
    owner.FontScaleX = owner.FontScaleY = 1.0f;
    // The rows run in time order on one object, as jump frames count from the draw where the pose
    // began. Pose 2 starts at 2000, so 2150 is frame 1 and 3000 stays at 2; pose 3 starts at 3100,
    // so 3250 is 2 - 1 = 1.
    const struct
    {
        uint32_t time;
        int pose, frame;
    } trace[] = {
        {1250, 0, 0},                                           // stand: (1250 / 100) mod 3
        {1310, 1, 1},                                           // walk: 13 mod 3
        {2000, 2, 0}, {2150, 2, 1}, {2250, 2, 2}, {3000, 2, 2}, // jump held at its last frame
        {3100, 3, 2}, {3250, 3, 1}, {3500, 3, 0},               // backwards, held at the first
        {3600, 0, 0}, {4000, 2, 0},                             // a new jump starts at frame 00
    };
    for (const auto& t : trace)
    {
        sprites.Draw(t.time, t.pose, 400, 300);
        EXPECT_EQ(t.frame, sprites.GetLastFrame()) << t.time;
    }
    // Handles: after the face, the jump frames load first, then stand, then walk.
    const auto loads = owner.renderer.Calls("LoadTexture");
    const auto blits = owner.renderer.Calls("BlitFree");
    // One face and three kinds of three frames: jump at 1 to 3, stand at 4 to 6, walk at 7 to 9.
    ASSERT_EQ(10u, loads.size());
    EXPECT_EQ("GameStuff/Player00/jump_00.png", loads[1].text);
    EXPECT_EQ("GameStuff/Player00/walk_02.png", loads[9].text);
    EXPECT_EQ(loads[4 + 0].handle, blits[0].handle);
    EXPECT_EQ(loads[7 + 1].handle, blits[1].handle);
    // The sixth draw is the one at 3000, where the jump holds frame 2.
    EXPECT_EQ(loads[1 + 2].handle, blits[5].handle);
    // Centred 100 x 100, side 0 not mirrored.
    EXPECT_FLOAT_EQ(350.0f, blits[0].f[0]);
    EXPECT_FLOAT_EQ(250.0f, blits[0].f[1]);
    EXPECT_FLOAT_EQ(0.0f, blits[0].f[2]);
}

TEST_F(GameTest, SideOneSpritesFaceTheOtherWay)
{
    const auto p = LoadPlayer(owner, 0);
    // Both sides share one player, so only the side argument can make the pictures differ.
    c_GAME_SPRITES left(&owner, p.get(), 0), right(&owner, p.get(), 1);
    left.Draw(0, 0, 200, 500);
    right.Draw(0, 0, 600, 500);
    const auto blits = owner.renderer.Calls("BlitFree");
    ASSERT_EQ(2u, blits.size());
    EXPECT_FLOAT_EQ(0.0f, blits[0].f[2]); // s of the first corner
    // Starting at s = 1 puts the picture's right edge on the left, which mirrors it.
    EXPECT_FLOAT_EQ(1.0f, blits[1].f[2]);
}
