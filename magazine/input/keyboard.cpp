/*
 * Turns raw key input into latched action flags and typed characters. The constructor reads a code
 * and a consume setting for each action from the script. Update then compares the pending key with
 * those codes and latches the matches, while GetTypedChar takes the separate typing press, so
 * consuming a key for an action does not remove it from typing.
 */
#include "magazine/input/keyboard.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"
#include "magazine/input/key_input.h"

#include <cctype>
#include <cstdio>
#include <cstring>

const char* const KEY_ACTION_NAMES[KEY_ACTION_COUNT] = {
    "KeyAction",         "KeyScrollLineUp",     "KeyScrollLineDown",   "KeyScrollPageUp",
    "KeyScrollPageDown", "KeyScrollHome",       "KeyScrollEnd",        "KeyPreviousLink",
    "KeyNextLink",       "KeyStopMusic",        "KeyResumeMusic",      "KeyNextMusic",
    "KeyPrevMusic",      "KeyNextPanel",        "KeyPrevPanel",        "KeySaveArticle",
    "KeyExit",           "KeyPopArticle",       "KeySearchEngine",     "KeyXCHColumns",
    "KeyMusicJukebox",   "KeyBackSpace",        "KeyReturn",           "KeyPgDown",
    "KeyPgUp",           "KeyNextScrollMethod", "KeyPrevScrollMethod", "KeyGameMode",
};

namespace
{
// The printable keys of a US keyboard; each SDL symbol equals its character.
bool IsTypedKey(int symbol)
{
    // The gaps leave out 37 and 65 to 90; letters pass as their lower-case symbols 97 to 122.
    return (symbol >= 32 && symbol <= 36) || (symbol >= 38 && symbol <= 64) ||
           (symbol >= 91 && symbol <= 122);
}

char Shifted(char c)
{
    static const char plain[] = "`1234567890-=[];'\\,./";
    static const char shifted[] = "~!@#$%^&*()_+{}:\"|<>?";
    // strchr also finds the terminator, so a zero character needs its own test below. The two
    // tables run in parallel: '2' at index 2 gives '@'.
    const char* at = std::strchr(plain, c);
    if (c != '\0' && at)
        return shifted[at - plain];
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
} // namespace

c_KEYBOARD::c_KEYBOARD(const char* script)
{
    // Set before the script is read, so an action without a "Res" key keeps 1.
    for (int& c : consume)
        c = 1;
    c_SCRIPT_PARSER parser(script, PARSER_READ, PARSER_TEXT);
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
        parser.GetInt(KEY_ACTION_NAMES[i], &codes[i], 0);
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
    {
        char key[64];
        std::snprintf(key, sizeof key, "%sRes", KEY_ACTION_NAMES[i]);
        parser.GetBool(key, &consume[i], 0);
    }
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
        if (codes[i] == 0)
            ZV_LOG("WARNING::No key is given for [%s] in [%s], the action is off", KEY_ACTION_NAMES[i],
                   script);
}

void c_KEYBOARD::Update(int)
{
    if (LastKey == 0)
        return;
    for (int i = 0; i < KEY_ACTION_COUNT; ++i)
        if (codes[i] != 0 && LastKey == codes[i])
        {
            flags[i] = 1;
            // Once LastKey is 0 no later action can match, so of two actions sharing a code the
            // earlier one wins if it consumes the key. Without consuming, both latch.
            if (consume[i])
                LastKey = 0;
        }
}

void c_KEYBOARD::Wait()
{
    HoldShownKey();
}

void c_KEYBOARD::ClearAll()
{
    // Each key state is one byte, so the entry count is also the size in bytes.
    std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    std::memset(flags, 0, sizeof flags);
    LastKey = 0;
    GetTypedPress() = c_KEY_PRESS{};
}

char c_KEYBOARD::GetTypedChar()
{
    // Typing follows the presses one by one, in their order (the key states say only which keys
    // are down, not in which order or how often they went down).
    const c_KEY_PRESS press = GetTypedPress();
    // Emptied before any return, so a second call for the same press gives 0.
    GetTypedPress() = c_KEY_PRESS{};
    // Return is not a typed key: it sets its flag here and the function then returns 0.
    if (press.symbol == KEY_RETURN)
        flags[KEY_RETURN_ACTION] = 1;
    if (!IsTypedKey(press.symbol))
        return 0;
    const char c = static_cast<char>(press.symbol);
    return press.shift ? Shifted(c) : c;
}
