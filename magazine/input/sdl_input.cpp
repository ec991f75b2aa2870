#include "magazine/input/sdl_input.h"

#include "magazine/input/key_input.h"
#include "magazine/input/key_queue.h"
#include "magazine/input/pointer_input.h"

#include "hubrik.h"

#include <bitset>
#include <deque>

namespace
{
// One button press as the event handler saw it.
struct c_BUTTON_PRESS
{
    int button = 0;   // SDL button number
    int x = 0, y = 0; // window pixels at the press
};

c_KEY_QUEUE waiting;                         // presses that no frame has been shown yet
std::bitset<KEY_STATE_COUNT> down;           // keys down now, as the events tell
std::bitset<KEY_STATE_COUNT> pressedInBatch; // key states set since the batch began
std::bitset<KEY_STATE_COUNT> heldRelease;    // released in their own batch: cleared at the next
c_KEY_PRESS shownKey;                        // the press LastKey shows
bool shownUnseen = false;                    // LastKey shows a press that no frame has seen yet
bool releaseAfterShown = false; // a key went up after the shown press: LastKey ends once it is seen
bool keyHeld = false;           // a frame asked to be shown the press again
bool overflowLogged = false;

std::deque<c_BUTTON_PRESS> buttonsWaiting; // button presses that no frame has been shown yet
c_BUTTON_PRESS shownButton;                // the press LastMouseButton shows
bool buttonShown = false;                  // ... and no frame has seen it yet
bool buttonHeld = false;                   // a frame asked to be shown the press again
bool buttonOverflowLogged = false;
int pointerX = 0, pointerY = 0; // where the pointer is now
bool pinned = false;            // MouseX, MouseY show a left press's place, not the pointer's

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
    shownKey = press;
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

void Unpin()
{
    if (!pinned)
        return;
    MouseX = pointerX;
    MouseY = pointerY;
    pinned = false;
}

// A left press holds the pointer where it was pressed for the frame that sees it, so that the
// click acts there; the other buttons do not depend on the pointer.
void ShowButton(const c_BUTTON_PRESS& press)
{
    shownButton = press;
    buttonShown = true;
    LastMouseButton = press.button;
    if (press.button != GetButtonLeft())
    {
        Unpin();
        return;
    }
    MouseX = press.x;
    MouseY = press.y;
    pinned = true;
}

void ButtonDown(const SDL_MouseButtonEvent& button)
{
    c_BUTTON_PRESS press;
    press.button = int(button.button);
    press.x = int(button.x);
    press.y = int(button.y);
    pointerX = press.x;
    pointerY = press.y;
    if (!pinned)
    {
        MouseX = press.x;
        MouseY = press.y;
    }
    if (!buttonShown)
        ShowButton(press);
    else if (buttonsWaiting.size() < size_t(c_KEY_QUEUE::CAPACITY))
        buttonsWaiting.push_back(press);
    else if (!buttonOverflowLogged)
    {
        ZV_LOG("WARNING::More than %d button presses wait for a frame, button [%i] is dropped",
               c_KEY_QUEUE::CAPACITY, press.button);
        buttonOverflowLogged = true;
    }
}

void Motion(const SDL_MouseMotionEvent& motion)
{
    pointerX = int(motion.x);
    pointerY = int(motion.y);
    if (pinned)
        return;
    MouseX = pointerX;
    MouseY = pointerY;
}

void BeginKeyBatch()
{
    if (keyHeld)
    {
        keyHeld = false;
        Show(shownKey, releaseAfterShown);
        return;
    }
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
}

void BeginButtonBatch()
{
    // The wheel's press stays until the pointer state takes it.
    const bool wheelUntaken =
        buttonShown && IsWheel(shownButton.button) && LastMouseButton == shownButton.button;
    if (buttonHeld || wheelUntaken)
    {
        buttonHeld = false;
        ShowButton(shownButton);
        return;
    }
    if (buttonShown && LastMouseButton == shownButton.button)
        LastMouseButton = 0; // seen by a frame that did not take it
    buttonShown = false;
    if (buttonsWaiting.empty())
    {
        Unpin();
        buttonOverflowLogged = false;
        return;
    }
    ShowButton(buttonsWaiting.front());
    buttonsWaiting.pop_front();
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
    BeginKeyBatch();
    BeginButtonBatch();
}

void HoldShownKey()
{
    keyHeld = shownUnseen;
}

void HoldShownButton()
{
    buttonHeld = buttonShown;
}

void ResetSdlInput()
{
    waiting.Clear();
    down.reset();
    pressedInBatch.reset();
    heldRelease.reset();
    GetTypedPress() = c_KEY_PRESS{};
    shownKey = c_KEY_PRESS{};
    shownUnseen = releaseAfterShown = keyHeld = overflowLogged = false;
    buttonsWaiting.clear();
    shownButton = c_BUTTON_PRESS{};
    buttonShown = buttonHeld = buttonOverflowLogged = false;
    pointerX = pointerY = 0;
    pinned = false;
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
        // A press is shown to one frame of its own whenever it is released.
        break;
    case SDL_QUIT:
        return 1;
    default:
        break;
    }
    return 0;
}
