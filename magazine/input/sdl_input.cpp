#include "magazine/input/sdl_input.h"

#include "magazine/input/pointer_input.h"
#include "magazine/input/key_input.h"

#include <bitset>

namespace
{
std::bitset<KEY_STATE_COUNT> pressedInBatch; // keys pressed since the batch began
std::bitset<KEY_STATE_COUNT> heldRelease;    // released in their own batch: cleared at the next
bool lastKeyReleaseHeld = false;
bool buttonPressedInBatch = false;
bool buttonReleaseHeld = false;

bool IsWheel(int button)
{
    return button == GetButtonWheelUp() || button == GetButtonWheelDown();
}

void KeyDown(int symbol)
{
    LastKey = symbol;
    if (symbol >= 0 && symbol < KEY_STATE_COUNT)
    {
        GetKeyboardState()[symbol] = 1;
        pressedInBatch.set(size_t(symbol));
        heldRelease.reset(size_t(symbol));
    }
    lastKeyReleaseHeld = false;
}

void KeyUp(int symbol)
{
    if (symbol >= 0 && symbol < KEY_STATE_COUNT)
    {
        if (pressedInBatch.test(size_t(symbol)))
            heldRelease.set(size_t(symbol));
        else
            GetKeyboardState()[symbol] = 0;
    }
    // Any release ends LastKey, unless the last key's press has not been seen by a frame yet.
    if (LastKey > 0 && LastKey < KEY_STATE_COUNT && pressedInBatch.test(size_t(LastKey)))
        lastKeyReleaseHeld = true;
    else
        LastKey = 0;
}
} // namespace

void BeginSdlEventBatch()
{
    uint8_t* keys = GetKeyboardState();
    for (size_t i = 0; i < heldRelease.size(); ++i)
        if (heldRelease.test(i))
            keys[i] = 0;
    if (lastKeyReleaseHeld)
        LastKey = 0;
    if (buttonReleaseHeld && !IsWheel(LastMouseButton))
        LastMouseButton = 0;
    heldRelease.reset();
    pressedInBatch.reset();
    lastKeyReleaseHeld = buttonPressedInBatch = buttonReleaseHeld = false;
}

int HandleSdlEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
        KeyDown(int(event.key.keysym.sym));
        break;
    case SDL_KEYUP:
        KeyUp(int(event.key.keysym.sym));
        break;
    case SDL_MOUSEMOTION:
        MouseX = int(event.motion.x);
        MouseY = int(event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        LastMouseButton = int(event.button.button);
        buttonPressedInBatch = true;
        buttonReleaseHeld = false;
        break;
    case SDL_MOUSEBUTTONUP:
        // The wheel's press survives its release until the pointer state consumes it.
        if (IsWheel(LastMouseButton))
            break;
        if (buttonPressedInBatch)
            buttonReleaseHeld = true;
        else
            LastMouseButton = 0;
        break;
    case SDL_QUIT:
        return 1;
    default:
        break;
    }
    return 0;
}
