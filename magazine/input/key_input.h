// Raw key input of the program: written only by the SDL event handler (the last key pressed, 0
// after any release, and the state of every SDL key symbol) and read once per frame by c_KEYBOARD.
// The program's one thread only.
#pragma once

#include <cstdint>

constexpr int KEY_STATE_COUNT = 322; // SDL 1.2 key symbols
constexpr int KEY_RETURN = 13;
constexpr int KEY_RSHIFT = 303;
constexpr int KEY_LSHIFT = 304;

extern int LastKey;

// The key-state array (1: down), one entry per SDL key symbol.
uint8_t* GetKeyboardState();
