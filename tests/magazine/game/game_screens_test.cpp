// The game's screens through the text engine's hooks over the fake renderer: texts and faces at
// their places in the 800 x 600 space, the selection keys, the fixed steps of the play screen,
// the end of a match, the result screen, and leaving and restarting the game.
#include "game_fixture.h"
#include "magazine/game/game.h"
#include "magazine/game/game_hooks.h"
#include "magazine/game/game_physics.h"
#include "magazine/game/game_player.h"
#include "magazine/game/game_sprites.h"
#include "magazine/input/key_input.h"
#include "magazine/input/keyboard.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr int KEY_GAME = 'g';
constexpr int KEY_SPACE = 32;
constexpr int KEY_RIGHT = 275;
constexpr int KEY_LEFT = 276;
constexpr int KEY_D = 'd';

const char BANNER[] = "       -- Quelm voleyball -- Quelm voleyball -- Quelm voleyball -- Quelm voleyball --";

struct TextAt
{
    std::string text;
    int x, y;
    bool operator==(const TextAt&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TextAt& t)
{
    return os << '"' << t.text << "\" at " << t.x << ", " << t.y;
}
} // namespace

class ScreensTest : public GameTest
{
  protected:
    LogCapture log; // the keyboard map logs every action without a key
    std::unique_ptr<c_KEYBOARD> keyboard;
    c_GAME_HOOKS hooks;
    uint32_t time = 1000;

    ScreensTest()
    {
        c_SCRIPT_WRITER w;
        w.AddInt("KeyGameMode", KEY_GAME);
        std::filesystem::create_directories("data/Orvel");
        w.WriteText("data/Orvel/keyboard.script");
        keyboard = std::make_unique<c_KEYBOARD>();
        hooks.GameCreate(&owner, keyboard.get(), nullptr);
    }
    ~ScreensTest() override
    {
        LastKey = 0;
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    }

    c_GAME& Game() { return *hooks.Game(); }

    // One frame `ms` after the last with `key` pressed; returns the hook's result.
    int Frame(int key = 0, uint32_t ms = 20)
    {
        time += ms;
        LastKey = key;
        owner.renderer.ClearCalls();
        return hooks.GameFrame(&owner, keyboard.get(), nullptr, time);
    }

    std::vector<TextAt> Texts() const
    {
        std::vector<TextAt> out;
        for (const auto& c : owner.renderer.Calls("OutText"))
            out.push_back({c.text, c.x, c.y});
        return out;
    }

    // Blits in the game's pixels: the corner of each.
    std::vector<std::pair<float, float>> Corners() const
    {
        std::vector<std::pair<float, float>> out;
        for (const auto& c : owner.renderer.Calls("BlitFree"))
            out.emplace_back(std::round(c.f[0] * 800.0f), std::round(c.f[1] * 600.0f));
        return out;
    }

    void Expect(const std::vector<std::pair<float, float>>& corners) { EXPECT_EQ(corners, Corners()); }
};

TEST_F(ScreensTest, SelectionScreenTextsAndFaces)
{
    const auto& fonts = owner.renderer.fonts;
    ASSERT_EQ(2u, fonts.size());
    EXPECT_EQ(1, owner.renderer.tesselators.count("arial.ttf"));
    EXPECT_EQ(16, fonts.begin()->second.sizeX);
    EXPECT_EQ(11, fonts.rbegin()->second.sizeY);

    EXPECT_EQ(0, Frame());
    // The whole screen as 800 x 600 units, for the font API and for the pictures.
    const auto scale = owner.renderer.Calls("ScaleFactors").at(0);
    EXPECT_FLOAT_EQ(0.00125f, scale.f[0]);
    EXPECT_FLOAT_EQ(1.0f / 600.0f, scale.f[1]);
    EXPECT_FLOAT_EQ(1.0f, owner.renderer.Calls("WindowSize").at(0).f[2]);
    EXPECT_FLOAT_EQ(0.00125f, owner.FontScaleX);
    EXPECT_EQ(1u, owner.renderer.Calls("Flush").size());

    const std::vector<TextAt> texts = {
        {BANNER, 0, 32},
        {"Ann", 32, 220},
        {"Quick", 32, 250},
        {"and tall", 32, 264},
        {"Ann", 32, 442},
        {"Quick", 32, 472},
        {"and tall", 32, 486},
        {"Press 'A', 'D', 'LeftArrow', 'RightArrow' to select player,", 35, 64},
        {"Press 'Space' to begin play", 35, 85},
    };
    EXPECT_EQ(texts, Texts());
    for (const auto& c : owner.renderer.Calls("OutText"))
        EXPECT_EQ(0xFFFFFFFFu, c.colour);
    // Background over the whole screen, then each row of faces; the chosen ones pulse.
    Expect({{0, 0}, {32, 128}, {96, 128}, {32, 350}, {96, 350}});
    const auto blits = owner.renderer.Calls("BlitFree");
    EXPECT_FLOAT_EQ(1.0f, blits[0].f[8]);
    EXPECT_GE(blits[1].alpha, 0.7f);
    EXPECT_FLOAT_EQ(0.6f, blits[2].alpha);
}

TEST_F(ScreensTest, SelectionKeys)
{
    Frame(KEY_LEFT); // already the first: stays, still the sample
    EXPECT_EQ(0, Game().GetSelected(0));
    EXPECT_EQ(std::vector<int>{GAME_SAMPLE_IN_MENU}, owner.samples);
    Frame(KEY_RIGHT);
    Frame(KEY_RIGHT); // clamped to the last
    EXPECT_EQ(1, Game().GetSelected(0));
    Frame('d');
    EXPECT_EQ(1, Game().GetSelected(1));
    Frame('a');
    EXPECT_EQ(0, Game().GetSelected(1));
    EXPECT_EQ(5u, owner.samples.size());
    Frame();
    EXPECT_EQ((TextAt{"Bob", 32, 220}), Texts().at(1));
    EXPECT_EQ((TextAt{"Ann", 32, 442}), Texts().at(2)); // Bob has no description

    Frame('1');
    Frame();
    EXPECT_EQ((TextAt{"Ann (computer)", 32, 442}), Texts().at(2));
    Frame('1');
    Frame();
    EXPECT_EQ((TextAt{"Ann", 32, 442}), Texts().at(2));
    EXPECT_EQ(5u, owner.samples.size()); // '1' plays nothing
    Frame('x');
    EXPECT_EQ(GAME_SCREEN_SELECTION, Game().GetScreen());

    Frame(KEY_SPACE);
    EXPECT_EQ(GAME_SCREEN_PLAY, Game().GetScreen());
    EXPECT_EQ(GAME_SAMPLE_BEGIN_PLAY, owner.samples.back());
    EXPECT_STREQ("Bob", Game().GetSprites(0)->GetPlayer()->GetName());
    EXPECT_STREQ("Ann", Game().GetSprites(1)->GetPlayer()->GetName());
}

TEST_F(ScreensTest, PlayScreenRunsFixedStepsAndDrawsInScreenSpace)
{
    Frame(KEY_SPACE);
    GetKeyboardState()[KEY_RIGHT] = 1;
    Frame(0, 20); // the first play frame only takes the time
    EXPECT_EQ(200, Game().GetPhysics()->GetSide0X());
    const std::vector<TextAt> texts = {{BANNER, 0, 32}, {"Ann -- 00", 120, 64}, {"Ann -- 00", 520, 64}};
    EXPECT_EQ(texts, Texts());

    // 35 ms: three steps (the walk back ends, then two steps with Right held), 5 ms kept.
    Frame(0, 35);
    EXPECT_FLOAT_EQ(202.5f, Game().GetPhysics()->Side(0).x);
    // Background, both faces, then the ball hanging at (200, 250) and the players on the floor,
    // each centred on its court position with y turned downwards once.
    Expect({{0, 0}, {35, 40}, {435, 40}, {168, 318}, {152, 500}, {550, 500}});
    const auto blits = owner.renderer.Calls("BlitFree");
    EXPECT_FLOAT_EQ(0.6f, blits[1].alpha);
    EXPECT_FLOAT_EQ(0.0f, blits[4].f[2]);
    EXPECT_FLOAT_EQ(1.0f, blits[5].f[2]); // side 1 mirrored
    Frame(0, 5);                          // 5 + 5: one more step
    EXPECT_FLOAT_EQ(204.5f, Game().GetPhysics()->Side(0).x);
    Frame(0, 9); // 9 kept
    EXPECT_FLOAT_EQ(204.5f, Game().GetPhysics()->Side(0).x);
}

TEST_F(ScreensTest, PointAtFifteenAllEndsTheMatchWithTheScorerAsWinner)
{
    Frame(KEY_RIGHT); // Bob for side 0
    Frame(KEY_SPACE);
    Frame();
    Game().GetSprites(0)->score = 15;
    Game().GetSprites(1)->score = 15;
    c_GAME_PHYSICS& physics = *Game().GetPhysics();
    physics.SetRallyState(RALLY_PLAY);
    physics.Ball().x = 700.0f; // falls on side 1's half: side 0's point
    physics.Ball().y = 33.0f;
    physics.Ball().vy = -1.0f;
    Frame(0, 10);
    EXPECT_EQ(16, Game().GetSprites(0)->score);
    EXPECT_EQ(GAME_SCREEN_RESULT, Game().GetScreen());
    EXPECT_EQ(0, Game().GetWinner());
    EXPECT_EQ(GAME_SAMPLE_WIN, owner.samples.back());

    Frame(0, 600);
    const uint32_t c = static_cast<uint32_t>(std::fabs(std::sin(time * 0.0025)) * 255.0);
    const std::vector<TextAt> texts = {{BANNER, 0, 32},
                                       {"... and the winner is: Bob !", 250, 380},
                                       {"Press 'Space' to continue ...", 20, 560}};
    EXPECT_EQ(texts, Texts());
    EXPECT_EQ(0xFF000000u + c * 0x10101u, owner.renderer.Calls("OutText").at(2).colour);
    Expect({{0, 0}, {368, 268}});
    EXPECT_GE(owner.renderer.Calls("BlitFree").at(1).alpha, 0.7f); // highlighted

    Frame(KEY_SPACE);
    EXPECT_EQ(GAME_SCREEN_SELECTION, Game().GetScreen());
    EXPECT_EQ(nullptr, Game().GetPhysics());
    EXPECT_EQ(0, Game().GetSelected(0)); // the first player again
    EXPECT_EQ(0, Game().GetPlayer(1)->selected0);
}

TEST_F(ScreensTest, BothAtSixteenIsADraw)
{
    Frame(KEY_SPACE);
    Frame();
    Game().GetSprites(0)->score = 16;
    Game().GetSprites(1)->score = 17;
    Frame();
    EXPECT_EQ(2, Game().GetWinner());
    Frame();
    EXPECT_EQ((TextAt{"Damn ! There was a draw !", 267, 300}), Texts().at(1));
    Expect({{0, 0}});
}

TEST_F(ScreensTest, GameKeyLeavesAndTheNextGameStartsAtTheSelection)
{
    Frame(KEY_RIGHT);
    Frame(KEY_SPACE);
    Frame();
    GetKeyboardState()[KEY_RIGHT] = 1;
    EXPECT_EQ(1, Frame(KEY_GAME));
    EXPECT_EQ(0, keyboard->Get(KEY_GAME_MODE));
    EXPECT_EQ(0, GetKeyboardState()[KEY_RIGHT]); // the keyboard map was cleared
    EXPECT_EQ(0, LastKey);
    hooks.GameDestroy();
    EXPECT_FALSE(hooks.GameRunning());
    EXPECT_EQ(0, owner.renderer.LiveFontReferences());
    EXPECT_TRUE(owner.renderer.textures.empty());

    hooks.GameCreate(&owner, keyboard.get(), nullptr);
    hooks.GameCreate(&owner, keyboard.get(), nullptr); // once only
    EXPECT_EQ(2, owner.renderer.LiveFontReferences());
    EXPECT_EQ(0, Frame());
    EXPECT_EQ(GAME_SCREEN_SELECTION, Game().GetScreen());
    EXPECT_EQ(0, Game().GetSelected(0));
}

TEST_F(GameTest, PlayerCountBelowOneIsFatal)
{
    c_KEYBOARD* noKeys = nullptr;
    for (int count : {0, -3})
    {
        WriteGameData({{"Ann", ""}}, 1, count);
        const std::string message = "Game script [data/orvel/game.script] needs at least one player, "
                                    "NumberOfPlayers is " +
                                    std::to_string(count) + " !";
        EXPECT_FATAL(c_GAME game(&owner, noKeys, nullptr), message);
    }
    WriteGameData({{"Ann", ""}}, 1, 2); // two announced, one block
    EXPECT_FATAL(c_GAME game(&owner, noKeys, nullptr), "Game script has no block for player [1] !");
}

TEST_F(ScreensTest, HeldKeysSteerTheSidesUnlessTheComputerPlaysSideOne)
{
    for (int computer : {0, 1})
    {
        if (computer)
            Frame('1');
        Frame(KEY_SPACE);
        Frame();
        c_GAME_PHYSICS& physics = *Game().GetPhysics();
        physics.SetRallyState(RALLY_SERVE_1);
        physics.Ball().x = 600.0f;
        physics.Ball().y = 420.0f; // out of reach: no serve
        GetKeyboardState()[KEY_D] = 1;
        GetKeyboardState()[KEY_LEFT] = 1; // side 0's keys do nothing during side 1's serve
        Frame(0, 30);
        GetKeyboardState()[KEY_D] = GetKeyboardState()[KEY_LEFT] = 0;
        EXPECT_EQ(200, physics.GetSide0X()) << computer;
        if (computer)
        {
            EXPECT_LT(physics.Side(1).x, 600.0f); // the computer walks left, 'd' is not read
        }
        else
        {
            EXPECT_GT(physics.Side(1).x, 600.0f);
        }
        // Leave the match for the next round.
        Game().GetSprites(0)->score = 16;
        Frame();
        Frame(KEY_SPACE);
    }
}
