#include "magazine/input/key_input.h"

int LastKey = 0;

namespace
{
uint8_t keyStates[KEY_STATE_COUNT];
}

uint8_t* GetKeyboardState()
{
    return keyStates;
}
