// Raw pointer input of the program: written only by the SDL event handler (position in window
// pixels, the SDL number of the last pressed button, 0 = none) and read once per frame by c_MOUSE,
// which also clears the button it latched. The program's one thread only.
#pragma once

extern int MouseX;
extern int MouseY;
extern int LastMouseButton;

// The frame cannot act on the press LastMouseButton shows: the next frame is shown it again (a
// left press at its own place), and the presses after it wait (the SDL event handler).
void HoldShownButton();

// SDL's button numbers.
inline int GetButtonLeft()
{
    return 1;
}
inline int GetButtonRight()
{
    return 3;
}
inline int GetButtonWheelUp()
{
    return 4;
}
inline int GetButtonWheelDown()
{
    return 5;
}
