// The keyboard map: codes and consume flags from keyboard.script, latching, the paired page keys,
// unmapped actions and typed characters.
#include "magazine/input/key_input.h"
#include "magazine/input/keyboard.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/script_writer/script_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{
// The pending key, the typed press and the key states are globals shared by the tests, so the
// destructor resets them. Each test writes its own script to a temporary folder and builds its
// keyboard from it; a second call to Script overwrites the same file.
struct Keyboard : testing::Test
{
    ~Keyboard() override
    {
        LastKey = 0;
        GetTypedPress() = c_KEY_PRESS{};
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    }
    // keys: action -> code; consume: action -> flag.
    std::string Script(const std::map<std::string, int>& keys, const std::map<std::string, int>& consume = {})
    {
        c_SCRIPT_WRITER w;
        for (const auto& [k, v] : keys)
            w.AddInt(k, v);
        // The flag's name is the action's name with "Res" added: {"KeyExit", 0} is written as
        // KeyExitRes.
        for (const auto& [k, v] : consume)
            w.AddBool(k + "Res", v);
        const std::string path = dir.File("keyboard.script");
        w.WriteText(path);
        return path;
    }
    TempDir dir;
};
} // namespace

TEST_F(Keyboard, CodesAndConsumeFlagsComeFromTheScript)
{
    LogCapture log;
    c_KEYBOARD keys(
        Script({{"KeyExit", 27}, {"KeyGameMode", 103}, {"KeyPgUp", 280}}, {{"KeyExit", 0}}).c_str());
    EXPECT_EQ(27, keys.GetCode(KEY_EXIT));
    EXPECT_EQ(0, keys.GetConsume(KEY_EXIT));
    EXPECT_EQ(103, keys.GetCode(KEY_GAME_MODE));
    // An action without a flag in the script consumes its key, and one without a code gets code 0.
    EXPECT_EQ(1, keys.GetConsume(KEY_GAME_MODE));
    EXPECT_EQ(280, keys.GetCode(KEY_PG_UP));
    EXPECT_EQ(0, keys.GetCode(KEY_ACTION));
    // Each of the 25 actions without a code is logged once, at loading.
    EXPECT_EQ(25, log.CountContaining("WARNING::No key is given for ["));
    EXPECT_EQ(1, log.CountContaining("[KeyAction]"));
    // Updating must not repeat the warnings, or they would fill the log frame after frame.
    keys.Update(0);
    keys.Update(1);
    EXPECT_EQ(25, log.CountContaining("WARNING::No key is given for ["));
}

TEST_F(Keyboard, EveryActionLatchesFromItsOwnKey)
{
    std::map<std::string, int> codes;
    // Each action gets a code of its own, 400, 401 and so on, so a latch on the wrong action shows
    // up in the comparison below.
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
        codes[KEY_ACTION_NAMES[i]] = 400 + i;
    c_KEYBOARD keys(Script(codes).c_str());
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
    {
        SCOPED_TRACE(KEY_ACTION_NAMES[i]);
        LastKey = 400 + i;
        keys.Update(0);
        EXPECT_EQ(0, LastKey); // consumed
        for (int j = 0; j < KEY_ACTION_COUNT; ++j)
            EXPECT_EQ(j == i, keys.Get(static_cast<e_KEY_ACTION>(j)));
        // A latch stays set until it is cleared, so without this the next round would find two
        // actions set.
        keys.Clear(static_cast<e_KEY_ACTION>(i));
    }
}

TEST_F(Keyboard, NoPendingKeyFiresNothing)
{
    c_KEYBOARD keys(Script({{"KeyExit", 27}}).c_str());
    // Actions without a code have code 0, and 0 also means that no key is pending. A bare
    // comparison of the two would fire all of them in each frame.
    LastKey = 0;
    for (int frame = 0; frame < 3; ++frame)
        keys.Update(frame);
    for (int j = 0; j < KEY_ACTION_COUNT; ++j)
        EXPECT_EQ(0, keys.Get(static_cast<e_KEY_ACTION>(j))) << KEY_ACTION_NAMES[j];
}

TEST_F(Keyboard, ConsumeFlagDecidesWhetherLaterActionsSeeTheKey)
{
    const struct
    {
        int consumeFirst;
        int secondFlag;
        // LastKey ends at 0 in both cases. With flag 1 KeyAction takes the key and KeyReturn sees
        // nothing; with flag 0 KeyAction latches and passes 13 on, and KeyReturn, which has no
        // flag in the script and so consumes, takes it. This relies on KeyAction being checked
        // before KeyReturn.
        int lastKeyAfter;
    } cases[] = {{1, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases)
    {
        c_KEYBOARD keys(
            Script({{"KeyAction", 13}, {"KeyReturn", 13}}, {{"KeyAction", c.consumeFirst}}).c_str());
        LastKey = 13;
        keys.Update(0);
        EXPECT_EQ(1, keys.Get(KEY_ACTION));
        EXPECT_EQ(c.secondFlag, keys.Get(KEY_RETURN_ACTION));
        EXPECT_EQ(c.lastKeyAfter, LastKey);
    }
    // With no second action on code 13 nobody takes the key, so it outlives the update.
    c_KEYBOARD keys(Script({{"KeyAction", 13}}, {{"KeyAction", 0}}).c_str());
    LastKey = 13;
    keys.Update(0);
    EXPECT_EQ(13, LastKey); // kept for the next reader
}

TEST_F(Keyboard, PagedKeysShareOneGetterAndClearer)
{
    c_KEYBOARD keys(
        Script({{"KeyScrollPageDown", 281}, {"KeyPgDown", 110}, {"KeyScrollPageUp", 280}, {"KeyPgUp", 117}})
            .c_str());
    LastKey = 281;
    keys.Update(0);
    // The second key comes in a later update, so both latches of the pair are set when the single
    // clear has to drop them.
    LastKey = 110;
    keys.Update(1);
    EXPECT_EQ(1, keys.GetKeyScrollPageDown());
    EXPECT_EQ(0, keys.GetKeyScrollPageUp());
    keys.ClearKeyScrollPageDown();
    EXPECT_EQ(0, keys.Get(KEY_SCROLL_PAGE_DOWN));
    EXPECT_EQ(0, keys.Get(KEY_PG_DOWN));
    LastKey = 117;
    keys.Update(2);
    EXPECT_EQ(1, keys.GetKeyScrollPageUp());
    keys.ClearKeyScrollPageUp();
    EXPECT_EQ(0, keys.GetKeyScrollPageUp());
}

TEST_F(Keyboard, ClearAllDropsFlagsStatesAndTheKey)
{
    c_KEYBOARD keys(Script({{"KeyExit", 27}}).c_str());
    LastKey = 27;
    keys.Update(0);
    GetKeyboardState()[int('a')] = 1;
    GetTypedPress() = {'a', 0};
    // The update has already consumed 27, so another key is put in place to give ClearAll
    // something to drop.
    LastKey = 99;
    keys.ClearAll();
    EXPECT_EQ(0, keys.Get(KEY_EXIT));
    EXPECT_EQ(0, LastKey);
    EXPECT_EQ(0, GetKeyboardState()[int('a')]);
    EXPECT_EQ(0, keys.GetTypedChar());
}

TEST_F(Keyboard, TypedCharactersWithAndWithoutShift)
{
    // The symbol is the key without Shift, and Shift picks the character as on a US keyboard: '2'
    // becomes '@'. Symbols such as '%' or a capital 'A', control codes and codes beyond the
    // character range type nothing and give 0.
    const struct
    {
        int symbol;
        int shift;
        char typed;
    } cases[] = {
        {'2', 1, '@'},  {'a', 1, 'A'},  {'a', 0, 'a'}, {'`', 1, '~'}, {'/', 1, '?'},
        {'\\', 1, '|'}, {'\'', 1, '"'}, {' ', 1, ' '}, {'z', 0, 'z'}, {'#', 0, '#'},
        {'%', 0, 0},    {'A', 0, 0},    {8, 0, 0},     {282, 0, 0},
    };
    c_KEYBOARD keys(Script({}).c_str());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.symbol);
        GetTypedPress() = {c.symbol, c.shift};
        EXPECT_EQ(c.typed, keys.GetTypedChar());
        EXPECT_EQ(0, keys.GetTypedChar()); // taken once
    }
    // The key states say which keys are down, not what was typed: only the press counts.
    GetKeyboardState()[int('b')] = GetKeyboardState()[KEY_RSHIFT] = 1;
    EXPECT_EQ(0, keys.GetTypedChar());
}

TEST_F(Keyboard, AReturnPressSetsTheReturnFlagWhateverItsCode)
{
    // The action is mapped to 271 and Update is never called, so the flag can come only from
    // GetTypedChar, which sets it on a KEY_RETURN press and still returns 0.
    c_KEYBOARD keys(Script({{"KeyReturn", 271}}).c_str());
    GetKeyboardState()[KEY_RETURN] = 1;
    EXPECT_EQ(0, keys.GetTypedChar());
    EXPECT_EQ(0, keys.Get(KEY_RETURN_ACTION)) << "held down, but not the press shown to this frame";
    GetTypedPress() = {KEY_RETURN, 0};
    EXPECT_EQ(0, keys.GetTypedChar());
    EXPECT_EQ(1, keys.Get(KEY_RETURN_ACTION));
}

TEST_F(Keyboard, AMissingScriptIsFatal)
{
    // The constructor stops with a fatal error and does not fall back to default keys.
    EXPECT_FATAL(c_KEYBOARD keys(dir.File("none.script").c_str()),
                 "Cannot open [" + dir.File("none.script") + "] for parsing !");
}
