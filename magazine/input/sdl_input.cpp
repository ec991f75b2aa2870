#include "magazine/input/sdl_input.h"

#include "magazine/input/key_input.h"
#include "magazine/input/key_queue.h"
#include "magazine/input/pointer_input.h"

#include "hubrik.h"

#include <bitset>

namespace
{
c_KEY_QUEUE waiting;                         // presses that no frame has been shown yet
std::bitset<KEY_STATE_COUNT> down;           // keys down now, as the events tell
std::bitset<KEY_STATE_COUNT> pressedInBatch; // key states set since the batch began
std::bitset<KEY_STATE_COUNT> heldRelease;    // released in their own batch: cleared at the next
bool shownUnseen = false;                    // LastKey shows a press that no frame has seen yet
bool releaseAfterShown = false; // a key went up after the shown press: LastKey ends once it is seen
bool overflowLogged = false;
bool buttonPressedInBatch = false;
bool buttonReleaseHeld = false;
bool motionHeld = false; // the pointer moved after a press of this batch
int heldX = 0, heldY = 0;

bool IsKeySymbol(int symbol)
{
    return symbol >= 0 && symbol < KEY_STATE_COUNT;
}

bool IsWheel(int button)
{
    return button == GetButtonWheelUp() || button == GetButtonWheelDown();
}

void Show(const c_KEY_PRESS& press, bool released)
{
    LastKey = press.symbol;
    GetTypedPress() = press;
    shownUnseen = true;
    releaseAfterShown = released;
}

void KeyDown(int symbol, bool shiftModifier)
{
    c_KEY_PRESS press;
    press.symbol = symbol;
    press.shift = down.test(KEY_LSHIFT) || down.test(KEY_RSHIFT) || shiftModifier;
    bool repeat = false;
    if (IsKeySymbol(symbol))
    {
        repeat = down.test(size_t(symbol));
        down.set(size_t(symbol));
        GetKeyboardState()[symbol] = 1;
        pressedInBatch.set(size_t(symbol));
        heldRelease.reset(size_t(symbol));
    }
    if (!shownUnseen)
        Show(press, false);
    else if (!repeat && !waiting.Push(press) && !overflowLogged)
    {
        ZV_LOG("WARNING::More than %d key presses wait for a frame, key [%i] is dropped",
               c_KEY_QUEUE::CAPACITY, symbol);
        overflowLogged = true;
    }
}

void KeyUp(int symbol)
{
    if (IsKeySymbol(symbol))
    {
        down.reset(size_t(symbol));
        if (pressedInBatch.test(size_t(symbol)))
            heldRelease.set(size_t(symbol));
        else
            GetKeyboardState()[symbol] = 0;
    }
    // Any release ends LastKey, once a frame has seen the press it shows.
    waiting.MarkReleased();
    if (shownUnseen)
        releaseAfterShown = true;
    else
        LastKey = 0;
}

void ButtonDown(const SDL_MouseButtonEvent& button)
{
    LastMouseButton = int(button.button);
    MouseX = int(button.x);
    MouseY = int(button.y);
    buttonPressedInBatch = true;
    buttonReleaseHeld = false;
    motionHeld = false;
}

void Motion(const SDL_MouseMotionEvent& motion)
{
    if (buttonPressedInBatch)
    {
        heldX = int(motion.x);
        heldY = int(motion.y);
        motionHeld = true;
        return;
    }
    MouseX = int(motion.x);
    MouseY = int(motion.y);
}
} // namespace

void BeginSdlEventBatch()
{
    uint8_t* keys = GetKeyboardState();
    for (size_t i = 0; i < heldRelease.size(); ++i)
        if (heldRelease.test(i))
            keys[i] = 0;
    heldRelease.reset();
    pressedInBatch.reset();

    // The press shown last has been seen by a frame: the next one waiting takes its place.
    GetTypedPress() = c_KEY_PRESS{};
    if (releaseAfterShown)
        LastKey = 0;
    shownUnseen = releaseAfterShown = false;
    c_KEY_PRESS next;
    bool released = false;
    if (waiting.Pop(&next, &released))
        Show(next, released);
    if (waiting.Count() == 0)
        overflowLogged = false;

    if (motionHeld)
    {
        MouseX = heldX;
        MouseY = heldY;
    }
    if (buttonReleaseHeld && !IsWheel(LastMouseButton))
        LastMouseButton = 0;
    motionHeld = buttonPressedInBatch = buttonReleaseHeld = false;
}

void ResetSdlInput()
{
    waiting.Clear();
    down.reset();
    pressedInBatch.reset();
    heldRelease.reset();
    GetTypedPress() = c_KEY_PRESS{};
    shownUnseen = releaseAfterShown = overflowLogged = false;
    motionHeld = buttonPressedInBatch = buttonReleaseHeld = false;
}

int HandleSdlEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
        KeyDown(int(event.key.keysym.sym), (event.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
    case SDL_KEYUP:
        KeyUp(int(event.key.keysym.sym));
        break;
    case SDL_MOUSEMOTION:
        Motion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
        ButtonDown(event.button);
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
