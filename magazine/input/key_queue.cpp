/*
 * Keeps waiting presses in a ring buffer and tracks releases as a count of its oldest entries.
 */
#include "magazine/input/key_queue.h"

bool c_KEY_QUEUE::Push(const c_KEY_PRESS& press)
{
    if (count == CAPACITY)
        return false;
    // With first 250 and count 10, the slot is 260 % 256 = 4.
    presses[(first + count) % CAPACITY] = press;
    ++count;
    return true;
}

void c_KEY_QUEUE::MarkReleased()
{
    released = count;
}

bool c_KEY_QUEUE::Pop(c_KEY_PRESS* press, bool* wasReleased)
{
    if (count == 0)
        return false;
    *press = presses[first];
    *wasReleased = released > 0;
    first = (first + 1) % CAPACITY;
    --count;
    if (released > 0)
        --released;
    return true;
}

void c_KEY_QUEUE::Clear()
{
    first = count = released = 0;
}
