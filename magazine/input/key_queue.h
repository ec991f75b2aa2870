// c_KEY_QUEUE: the key presses that arrived while an earlier press still waited to be shown to a
// frame, oldest first, and which of them a key release followed (any release ends LastKey, so a
// press released before its frame is shown for that one frame only). Bounded: a press beyond its
// capacity is refused. Owned by the SDL event handler; the program's one thread only.
#pragma once

#include "magazine/input/key_input.h"

class c_KEY_QUEUE
{
  public:
    // More presses than a fast typist makes during the longest fade (10 s), while presses wait.
    static constexpr int CAPACITY = 256;

    // False, and the press not kept, when the queue is full.
    bool Push(const c_KEY_PRESS& press);
    // A key was released: every press waiting now was followed by a release.
    void MarkReleased();
    // Takes the oldest press and whether a release followed it; false when none waits.
    bool Pop(c_KEY_PRESS* press, bool* released);
    int Count() const { return count; }
    void Clear();

  private:
    c_KEY_PRESS presses[CAPACITY];
    int first = 0;    // index of the oldest press
    int count = 0;    // presses waiting
    int released = 0; // the oldest `released` presses were followed by a release
};
