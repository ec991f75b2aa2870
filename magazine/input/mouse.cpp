// c_MOUSE: latches, activity fade and the position in fractions of the screen.
#include "magazine/input/mouse.h"

#include "magazine/article/article_owner.h"
#include "magazine/input/pointer_input.h"
#include "shared/ms_clock.h"

#include "hubrik.h"

namespace
{
// Screen size of a setup resolution index; false for an unknown index.
bool ScreenSize(int resolution, int* width, int* height)
{
    static const int sizes[4][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}};
    if (resolution < 1 || resolution > 4)
        return false;
    *width = sizes[resolution - 1][0];
    *height = sizes[resolution - 1][1];
    return true;
}
} // namespace

c_MOUSE::c_MOUSE(c_ARTICLE_OWNER* owner_, int fadeTime_) : owner(owner_), fadeTime(fadeTime_)
{
    if (!owner)
        ZV_FATAL_NOMSG();
}

void c_MOUSE::Update(uint32_t time, int takes)
{
    // A left click acts on what is under the pointer in the frame of its press, or on nothing:
    // one that no consumer took by then is dropped, never left to fire on a later target.
    leftClick = 0;
    int* const latches[4] = {&leftClick, &rightClick, &wheelUp, &wheelDown};
    const int buttons[4] = {GetButtonLeft(), GetButtonRight(), GetButtonWheelUp(), GetButtonWheelDown()};
    const int taken[4] = {MOUSE_TAKES_LEFT, MOUSE_TAKES_RIGHT, MOUSE_TAKES_WHEEL, MOUSE_TAKES_WHEEL};
    for (int i = 0; i < 4; ++i)
        if (LastMouseButton == buttons[i])
        {
            if (!(takes & taken[i]))
            {
                HoldShownButton();
                break;
            }
            *latches[i] = 1;
            LastMouseButton = 0;
        }
    if (MouseX != lastX || MouseY != lastY || leftClick || rightClick || wheelUp || wheelDown)
        activityTime = time;
    active = static_cast<int64_t>(zvMsSince(activityTime, time)) <= fadeTime ? 1 : 0;
    lastX = MouseX;
    lastY = MouseY;
}

float c_MOUSE::GetX() const
{
    int width = 0, height = 0;
    if (!ScreenSize(owner->GetResolution(), &width, &height))
        ZV_FATAL("Unknown resolution !");
    return static_cast<float>(lastX) / static_cast<float>(width);
}

float c_MOUSE::GetY() const
{
    int width = 0, height = 0;
    if (!ScreenSize(owner->GetResolution(), &width, &height))
        ZV_FATAL("Unknown resolution !");
    return static_cast<float>(lastY) / static_cast<float>(height);
}
