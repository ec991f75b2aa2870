/*
 * Holds the key state shared by the event handler and its readers.
 */
#include "magazine/input/key_input.h"

int LastKey = 0;

namespace
{
uint8_t keyStates[KEY_STATE_COUNT];
c_KEY_PRESS typedPress;
} // namespace

uint8_t* GetKeyboardState()
{
    return keyStates;
}

c_KEY_PRESS& GetTypedPress()
{
    return typedPress;
}
