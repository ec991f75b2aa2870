// Every key the sample issue's articles name does what the sentence says: the reading keys through
// the sample's keyboard.script, the volleyball keys through the game itself (they are not in the
// script), Escape at the outro through the outro. A table of claims, each the words of a sentence
// and the key they name; every key name in the text must lie inside one of them, so a new
// sentence about a key cannot go unchecked.
#include "sample_articles.h"
#include "support/fatal_trap.h"
#include "tests/magazine/game/game_data.h"

#include "magazine/game/game.h"
#include "magazine/game/game_hooks.h"
#include "magazine/game/game_physics.h"
#include "magazine/game/game_sprites.h"
#include "magazine/input/key_input.h"
#include "magazine/input/keyboard.h"
#include "magazine/scenes/outro.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <variant>

namespace
{
// What a key does in the game, as the articles say it.
enum e_GAME_DOES
{
    GAME_PICKS_LEFT_PLAYER,  // on the selection screen: chooses the left-hand player
    GAME_PICKS_RIGHT_PLAYER, // chooses the right-hand player
    GAME_GIVES_COMPUTER,     // the computer takes the right-hand player, and back
    GAME_STARTS,             // the selection screen's key to the match
    GAME_STARTS_AGAIN,       // the result screen's key back to the selection
    GAME_LEFT_RUNS_LEFT,     // the left-hand player runs to the left while it is held
    GAME_LEFT_RUNS_RIGHT,
    GAME_LEFT_JUMPS,
    GAME_RIGHT_RUNS_LEFT,
    GAME_RIGHT_RUNS_RIGHT,
    GAME_RIGHT_JUMPS,
    GAME_ENDS // back to the magazine
};
// Ends the outro when it plays.
struct s_SKIPS_OUTRO
{
};
using t_DOES = std::variant<e_KEY_ACTION, e_GAME_DOES, s_SKIPS_OUTRO>;

struct s_KEY_CLAIM
{
    const char* article;
    const char* words; // as the reader sees them, naming the key and what it does
    const char* key;   // a name of kKeys
    t_DOES does;
};

// SDL 1.2 key codes by the names the claims use.
const std::map<std::string, int> kKeys = {
    {"Enter", 13},     {"Escape", 27},    {"Backspace", 8}, {"Space", 32},     {"1", '1'},
    {"A", 'a'},        {"D", 'd'},        {"W", 'w'},       {"keypad 3", 259}, {"keypad 9", 265},
    {"keypad -", 269}, {"keypad +", 270}, {"Up", 273},      {"Down", 274},     {"Right", 275},
    {"Left", 276},     {"Home", 278},     {"End", 279},     {"Page Up", 280},  {"Page Down", 281},
    {"F1", 282},       {"F2", 283},       {"F3", 284},      {"F4", 285},       {"F5", 286},
    {"F6", 287},       {"F7", 288},       {"F8", 289},      {"F9", 290},       {"F10", 291},
    {"F11", 292},      {"F12", 293},
};

const s_KEY_CLAIM kClaims[] = {
    {"index.art", "a magazine you read with the arrow keys", "Up", KEY_SCROLL_LINE_UP},
    {"index.art", "a magazine you read with the arrow keys", "Down", KEY_SCROLL_LINE_DOWN},
    {"index.art", "a magazine you read with the arrow keys", "Left", KEY_PREVIOUS_LINK},
    {"index.art", "a magazine you read with the arrow keys", "Right", KEY_NEXT_LINK},
    {"index.art", "F1 opens the search box", "F1", KEY_SEARCH_ENGINE},
    {"index.art", "Escape leaves", "Escape", KEY_EXIT},

    {"guide.art", "Up and Down move one line", "Up", KEY_SCROLL_LINE_UP},
    {"guide.art", "Up and Down move one line", "Down", KEY_SCROLL_LINE_DOWN},
    {"guide.art", "Page Up and Page Down (or 9 and 3 on the keypad) turn a page", "Page Up", KEY_PG_UP},
    {"guide.art", "Page Up and Page Down (or 9 and 3 on the keypad) turn a page", "Page Down", KEY_PG_DOWN},
    {"guide.art", "Page Up and Page Down (or 9 and 3 on the keypad) turn a page", "keypad 9",
     KEY_SCROLL_PAGE_UP},
    {"guide.art", "Page Up and Page Down (or 9 and 3 on the keypad) turn a page", "keypad 3",
     KEY_SCROLL_PAGE_DOWN},
    {"guide.art", "Home jumps to the top of an article", "Home", KEY_SCROLL_HOME},
    {"guide.art", "End to its last page", "End", KEY_SCROLL_END},
    {"guide.art", "Left and Right step from link to link", "Left", KEY_PREVIOUS_LINK},
    {"guide.art", "Left and Right step from link to link", "Right", KEY_NEXT_LINK},
    {"guide.art", "Enter or a left click follows it", "Enter", KEY_ACTION},
    {"guide.art", "Backspace or a right click goes back", "Backspace", KEY_POP_ARTICLE},
    {"guide.art", "F2 swaps between one wide column and two narrow ones", "F2", KEY_XCH_COLUMNS},
    {"guide.art", "F3 and F4 change the panel", "F3", KEY_PREV_PANEL},
    {"guide.art", "F3 and F4 change the panel", "F4", KEY_NEXT_PANEL},
    {"guide.art", "keypad plus and minus choose how pages turn", "keypad +", KEY_NEXT_SCROLL_METHOD},
    {"guide.art", "keypad plus and minus choose how pages turn", "keypad -", KEY_PREV_SCROLL_METHOD},
    {"guide.art", "F1 opens the search box", "F1", KEY_SEARCH_ENGINE},
    {"guide.art", "Type a word and press Enter", "Enter", KEY_RETURN_ACTION},
    {"guide.art", "F5 pauses the music", "F5", KEY_STOP_MUSIC},
    {"guide.art", "F6 resumes it", "F6", KEY_RESUME_MUSIC},
    {"guide.art", "F7 and F8 step back and forth through the tracks", "F7", KEY_PREV_MUSIC},
    {"guide.art", "F7 and F8 step back and forth through the tracks", "F8", KEY_NEXT_MUSIC},
    {"guide.art", "F9 tells the jukebox whether to move on by itself", "F9", KEY_MUSIC_JUKEBOX},
    {"guide.art", "F10 starts beach volleyball", "F10", KEY_GAME_MODE},
    {"guide.art", "F10 again brings you back to the page", "F10", GAME_ENDS},
    {"guide.art", "F12 saves the article you are reading", "F12", KEY_SAVE_ARTICLE},
    {"guide.art", "Escape leaves the magazine", "Escape", KEY_EXIT},
    {"guide.art", "Escape skips it", "Escape", s_SKIPS_OUTRO{}},

    {"gallery.art", "light it with Left and Right", "Left", KEY_PREVIOUS_LINK},
    {"gallery.art", "light it with Left and Right", "Right", KEY_NEXT_LINK},
    {"gallery.art", "a click or Enter shows it full size", "Enter", KEY_ACTION},
    {"gallery.art", "another click or Backspace brings you back", "Backspace", KEY_POP_ARTICLE},

    {"jukebox.art", "Pause (F5)", "F5", KEY_STOP_MUSIC},
    {"jukebox.art", "Resume (F6)", "F6", KEY_RESUME_MUSIC},
    {"jukebox.art", "Previous track (F7)", "F7", KEY_PREV_MUSIC},
    {"jukebox.art", "Next track (F8)", "F8", KEY_NEXT_MUSIC},
    {"jukebox.art", "Play on by itself, or not (F9)", "F9", KEY_MUSIC_JUKEBOX},

    {"search.art", "(or press F1)", "F1", KEY_SEARCH_ENGINE},
    {"search.art", "and press Enter", "Enter", KEY_RETURN_ACTION},
    {"search.art", "Backspace rubs out", "Backspace", KEY_BACK_SPACE},
    {"search.art", "Backspace brings you back to the list", "Backspace", KEY_POP_ARTICLE},

    {"controlroom.art", "Backspace brings you back here", "Backspace", KEY_POP_ARTICLE},
    {"controlroom.art", "it starts with F10", "F10", KEY_GAME_MODE},

    {"longread.art", "Page Down turns two pages at a time", "Page Down", KEY_PG_DOWN},
    {"demoscene.art", "Press F2 in an article that allows it", "F2", KEY_XCH_COLUMNS},
    {"markup.art", "shows only now. Press F2.", "F2", KEY_XCH_COLUMNS},

    {"volley.art", "Press F10 to go to the beach", "F10", KEY_GAME_MODE},
    {"volley.art", "F10 again to come back to this page", "F10", GAME_ENDS},
    {"volley.art", "Left and Right choose the left-hand player", "Left", GAME_PICKS_LEFT_PLAYER},
    {"volley.art", "Left and Right choose the left-hand player", "Right", GAME_PICKS_LEFT_PLAYER},
    {"volley.art", "A and D choose the right-hand one", "A", GAME_PICKS_RIGHT_PLAYER},
    {"volley.art", "A and D choose the right-hand one", "D", GAME_PICKS_RIGHT_PLAYER},
    {"volley.art", "Press 1 and the computer takes the right-hand player; press 1 again to have it back", "1",
     GAME_GIVES_COMPUTER},
    {"volley.art", "Space starts the match", "Space", GAME_STARTS},
    {"volley.art", "runs with the Left and Right arrows", "Left", GAME_LEFT_RUNS_LEFT},
    {"volley.art", "runs with the Left and Right arrows", "Right", GAME_LEFT_RUNS_RIGHT},
    {"volley.art", "jumps with Up", "Up", GAME_LEFT_JUMPS},
    {"volley.art", "runs with A and D", "A", GAME_RIGHT_RUNS_LEFT},
    {"volley.art", "runs with A and D", "D", GAME_RIGHT_RUNS_RIGHT},
    {"volley.art", "jumps with W", "W", GAME_RIGHT_JUMPS},
    {"volley.art", "Space on the result screen brings you back to the selection screen", "Space",
     GAME_STARTS_AGAIN},
};

// Names of keys in running text: function keys, named keys, arrows, the keypad, and whatever
// follows "press".
const std::regex
    kKeyNames(R"(\bF[0-9]+\b|\b(Escape|Enter|Return|Backspace|Space|Home|End|Tab|Shift|Insert|Delete)\b)"
              R"(|\b(Page )?(Up|Down)\b|\b(Left|Right)\b|\b[Aa]rrows?\b|\b[Kk]eypad\b|\b[Pp]ress(es)? \w+)");

// The text of an article in both column modes, paragraphs on lines of their own.
std::string ArticleText(const std::string& name)
{
    std::string text;
    for (int twoColumns = 0; twoColumns < 2; ++twoColumns)
        for (const std::string& p : SampleParagraphs(name, twoColumns))
            text += p + "\n";
    return text;
}

int Code(const char* key)
{
    return kKeys.at(key);
}

class SampleKeysTest : public ::testing::Test
{
  protected:
    SampleFolder folder;
    FatalTrap trap;

    ~SampleKeysTest() override
    {
        LastKey = 0;
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    }
};

// The volleyball game over the fake renderer with the sample's players and keyboard.script,
// entered as the text engine enters it.
class SampleGame
{
  public:
    SampleGame() { hooks.GameCreate(&owner, &keyboard, nullptr); }

    c_GAME& Game() { return *hooks.Game(); }
    c_GAME_PHYSICS& Court() { return *Game().GetPhysics(); }

    // One frame 20 ms after the last with `key` pressed; 1 when the game was left.
    int Frame(int key = 0)
    {
        time += 20;
        LastKey = key;
        return hooks.GameFrame(&owner, &keyboard, nullptr, time);
    }
    // Frames with `key` held down (0: none) until `done` or a bound; true when done.
    template <typename DONE> bool Hold(int key, DONE done)
    {
        for (int i = 0; i < 500 && !done(); ++i)
        {
            if (key)
                GetKeyboardState()[key] = 1;
            Frame();
        }
        if (key)
            GetKeyboardState()[key] = 0;
        return done();
    }
    // On the court with `side` about to serve: both players at their places, the ball above it.
    void Serving(int side)
    {
        Frame(Code("Space"));
        Court().SetRallyState(side == 0 ? RALLY_WALK_BACK_0 : RALLY_WALK_BACK_1);
        const int serve = side == 0 ? RALLY_SERVE_0 : RALLY_SERVE_1;
        EXPECT_TRUE(Hold(0, [&] { return Court().GetRallyState() == serve; }));
    }

  private:
    FakeGameOwner owner;
    c_KEYBOARD keyboard{"data/Orvel/keyboard.script"};
    c_GAME_HOOKS hooks;
    uint32_t time = 1000;
};

// Whether `key` does `what` in the game, seen from outside it.
void ExpectInGame(int key, e_GAME_DOES what)
{
    SampleGame g;
    switch (what)
    {
    case GAME_PICKS_LEFT_PLAYER:
    case GAME_PICKS_RIGHT_PLAYER:
    {
        // Pressed three times from the first player, the key moves one side's choice and only
        // that one, to the last player (or keeps it at the first, when it steps back).
        const int side = what == GAME_PICKS_LEFT_PLAYER ? 0 : 1;
        for (int i = 0; i < 3; ++i)
            g.Frame(key);
        const int moved = g.Game().GetSelected(side), other = g.Game().GetSelected(1 - side);
        EXPECT_EQ(0, other) << "the other side's choice moved";
        if (moved == 0)
        {
            // It steps back: from the last player, where the other key of the pair takes it.
            const int forward = side == 0 ? Code("Right") : Code("D");
            for (int i = 0; i < 3; ++i)
                g.Frame(forward);
            g.Frame(key);
            EXPECT_EQ(g.Game().GetPlayerCount() - 2, g.Game().GetSelected(side));
        }
        else
            EXPECT_EQ(g.Game().GetPlayerCount() - 1, moved);
        break;
    }
    case GAME_GIVES_COMPUTER:
    {
        g.Frame(key);
        EXPECT_EQ(1, g.Game().GetComputerFlag());
        // The right-hand player now serves on its own, no key held.
        g.Serving(1);
        EXPECT_GT(g.Court().GetSide1X(), 400);
        EXPECT_TRUE(g.Hold(0, [&] { return g.Court().GetRallyState() == RALLY_PLAY; }));
        SampleGame again;
        again.Frame(key);
        again.Frame(key);
        EXPECT_EQ(0, again.Game().GetComputerFlag());
        break;
    }
    case GAME_STARTS:
        g.Frame(key);
        EXPECT_EQ(GAME_SCREEN_PLAY, g.Game().GetScreen());
        break;
    case GAME_STARTS_AGAIN:
        g.Frame(Code("Space"));
        g.Game().GetSprites(0)->score = 16;
        g.Frame();
        ASSERT_EQ(GAME_SCREEN_RESULT, g.Game().GetScreen());
        g.Frame(key);
        EXPECT_EQ(GAME_SCREEN_SELECTION, g.Game().GetScreen());
        break;
    case GAME_LEFT_RUNS_LEFT:
    case GAME_LEFT_RUNS_RIGHT:
    case GAME_RIGHT_RUNS_LEFT:
    case GAME_RIGHT_RUNS_RIGHT:
    {
        const int side = what == GAME_LEFT_RUNS_LEFT || what == GAME_LEFT_RUNS_RIGHT ? 0 : 1;
        const int step = what == GAME_LEFT_RUNS_LEFT || what == GAME_RIGHT_RUNS_LEFT ? -1 : 1;
        g.Serving(side);
        auto x = [&] { return side == 0 ? g.Court().GetSide0X() : g.Court().GetSide1X(); };
        const int from = x();
        EXPECT_TRUE(g.Hold(key, [&] { return (x() - from) * step >= 60; }))
            << "from " << from << " to " << x();
        break;
    }
    case GAME_LEFT_JUMPS:
    case GAME_RIGHT_JUMPS:
    {
        const int side = what == GAME_LEFT_JUMPS ? 0 : 1;
        g.Serving(side);
        auto y = [&] { return side == 0 ? g.Court().GetSide0Y() : g.Court().GetSide1Y(); };
        const int from = y();
        EXPECT_TRUE(g.Hold(key, [&] { return from - y() >= 60; })) << "from " << from << " to " << y();
        break;
    }
    case GAME_ENDS:
        EXPECT_EQ(1, g.Frame(key));
        break;
    }
}

void ExpectDoes(int key, const t_DOES& does)
{
    if (const e_KEY_ACTION* action = std::get_if<e_KEY_ACTION>(&does))
    {
        c_KEYBOARD keyboard("data/Orvel/keyboard.script");
        LastKey = key;
        keyboard.Update(0);
        EXPECT_EQ(1, keyboard.Get(*action))
            << KEY_ACTION_NAMES[*action] << " is key " << keyboard.GetCode(*action);
    }
    else if (const e_GAME_DOES* game = std::get_if<e_GAME_DOES>(&does))
        ExpectInGame(key, *game);
    else
        EXPECT_EQ(c_OUTRO::KEY_ESCAPE, key);
}

TEST_F(SampleKeysTest, EveryKeyDoesWhatTheSentenceSays)
{
    std::map<std::string, std::string> texts;
    for (const s_KEY_CLAIM& c : kClaims)
    {
        SCOPED_TRACE(std::string(c.article) + ": \"" + c.words + "\" (" + c.key + ")");
        if (!texts.count(c.article))
            texts[c.article] = ArticleText(c.article);
        EXPECT_NE(std::string::npos, texts[c.article].find(c.words)) << "the article does not say so";
        ExpectDoes(Code(c.key), c.does);
    }
}

TEST_F(SampleKeysTest, EveryKeyTheArticlesNameIsClaimed)
{
    int named = 0;
    for (const std::string& name : SampleArticleNames())
    {
        const std::string text = ArticleText(name);
        for (auto m = std::sregex_iterator(text.begin(), text.end(), kKeyNames); m != std::sregex_iterator();
             ++m)
        {
            ++named;
            const size_t at = static_cast<size_t>(m->position()), end = at + static_cast<size_t>(m->length());
            bool claimed = false;
            for (const s_KEY_CLAIM& c : kClaims)
                for (size_t w = name == c.article ? text.find(c.words) : std::string::npos;
                     w != std::string::npos && !claimed; w = text.find(c.words, w + 1))
                    claimed = w <= at && end <= w + std::strlen(c.words);
            EXPECT_TRUE(claimed) << name << " names a key no claim covers: \"" << m->str() << "\" in \""
                                 << text.substr(at < 40 ? 0 : at - 40, 100) << "\"";
        }
    }
    EXPECT_GT(named, 60);
}

// The claims' own check tells a wrong key from a right one.
TEST_F(SampleKeysTest, AWrongKeyFailsItsClaim)
{
    const auto failures = [](int key, const t_DOES& does)
    {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            ExpectDoes(key, does);
        }
        return results.size();
    };
    EXPECT_GT(failures(Code("F1"), KEY_XCH_COLUMNS), 0);    // F1 opens the search
    EXPECT_GT(failures(Code("Escape"), GAME_ENDS), 0);      // only F10 leaves the game
    EXPECT_GT(failures(Code("A"), GAME_LEFT_RUNS_LEFT), 0); // A runs the right-hand player
    EXPECT_GT(failures(Code("F10"), s_SKIPS_OUTRO{}), 0);
    EXPECT_EQ(0, failures(Code("F1"), KEY_SEARCH_ENGINE));
}
} // namespace
