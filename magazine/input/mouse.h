// c_MOUSE: the pointer state the reader's objects use once per frame — whether the pointer counts
// as active (moved or clicked within the fade time), latched clicks and wheel steps that a
// consumer takes and clears, and the position as fractions of the setup's screen size. A left
// click lasts one frame (it acts where it was pressed or not at all); the right click and the
// wheel stay latched until taken. Reads the raw input of pointer_input.h; updated by the text
// engine at the start of every frame.
#pragma once

#include <cstdint>

class c_ARTICLE_OWNER;

// The buttons a frame can act on (c_MOUSE::Update): a press of another button waits for a frame
// that can.
enum e_MOUSE_TAKES
{
    MOUSE_TAKES_NONE = 0,
    MOUSE_TAKES_LEFT = 1,
    MOUSE_TAKES_RIGHT = 2,
    MOUSE_TAKES_WHEEL = 4,
    MOUSE_TAKES_ALL = 7
};

class c_MOUSE
{
  public:
    c_MOUSE(c_ARTICLE_OWNER* owner, int fadeTime);

    // Drops a left click left from the last update, latches the shown button press (and clears
    // it) when `takes` holds its button, else asks for it again in the next frame; notes activity,
    // then takes the position.
    void Update(uint32_t time, int takes = MOUSE_TAKES_ALL);

    int IsActive() const { return active; }
    int GetLeftClick() const { return leftClick; }
    int GetRightClick() const { return rightClick; }
    int GetWheelUp() const { return wheelUp; }
    int GetWheelDown() const { return wheelDown; }
    void ClearLeftClick() { leftClick = 0; }
    void ClearRightClick() { rightClick = 0; }
    void ClearWheelUp() { wheelUp = 0; }
    void ClearWheelDown() { wheelDown = 0; }
    // Every latch cleared: what the buttons did while their reader was away ends with it.
    void ClearAll() { leftClick = rightClick = wheelUp = wheelDown = 0; }
    // Fractions 0..1 of the setup's screen; an unknown resolution is fatal.
    float GetX() const;
    float GetY() const;

  private:
    int active = 1;
    c_ARTICLE_OWNER* owner;
    int fadeTime; // milliseconds
    uint32_t activityTime = 0;
    int leftClick = 0, rightClick = 0;
    int wheelUp = 0, wheelDown = 0;
    int lastX = 0, lastY = 0; // window pixels at the last update
};
