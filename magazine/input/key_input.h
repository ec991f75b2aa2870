// Raw key input of the program: written only by the SDL event handler (the last key pressed, 0
// after any release, the press shown for typing, and the state of every SDL key symbol) and read
// once per frame by c_KEYBOARD. The program's one thread only.
#pragma once

#include <cstdint>

constexpr int KEY_STATE_COUNT = 322; // SDL 1.2 key symbols
constexpr int KEY_RETURN = 13;
constexpr int KEY_RSHIFT = 303;
constexpr int KEY_LSHIFT = 304;

// One key press as the event handler saw it.
struct c_KEY_PRESS
{
    int symbol = 0; // SDL key symbol; 0 for none
    int shift = 0;  // 1 when a Shift key was down at the press
};

extern int LastKey;

// The key-state array (1: down), one entry per SDL key symbol.
uint8_t* GetKeyboardState();
// The press that LastKey shows to the current frame, kept apart for typing: the search box takes
// it once (then it reads as none). The next press replaces it when the next frame begins.
c_KEY_PRESS& GetTypedPress();
// The frame cannot act on the press LastKey shows: the next frame is shown it again, and the
// presses after it wait (the SDL event handler). Nothing when no press is shown.
void HoldShownKey();
