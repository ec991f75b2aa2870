// Pointer state: activity fade, latched clicks and the position in fractions of the screen.
#include "magazine/input/mouse.h"
#include "magazine/input/pointer_input.h"
#include "support/fake_owner.h"
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct MouseTest : ::testing::Test
{
    c_FAKE_OWNER owner;
    MouseTest() { MouseX = MouseY = LastMouseButton = 0; }
    ~MouseTest() override { MouseX = MouseY = LastMouseButton = 0; }
};
} // namespace

TEST_F(MouseTest, BecomesIdleAfterTheFadeTime)
{
    c_MOUSE mouse(&owner, 500);
    EXPECT_EQ(1, mouse.IsActive());
    mouse.Update(500);
    EXPECT_EQ(1, mouse.IsActive());
    mouse.Update(501);
    EXPECT_EQ(0, mouse.IsActive());
    MouseX = 3;
    mouse.Update(2000);
    EXPECT_EQ(1, mouse.IsActive());
    mouse.Update(2500);
    EXPECT_EQ(1, mouse.IsActive());
    mouse.Update(2501);
    EXPECT_EQ(0, mouse.IsActive());
}

TEST_F(MouseTest, TheRightClickAndTheWheelLatchUntilClearedTheLeftClickForOneFrame)
{
    c_MOUSE mouse(&owner, 100);
    const struct
    {
        int button;
        int (c_MOUSE::*get)() const;
        void (c_MOUSE::*clear)();
        int keptByTheNextUpdate;
    } buttons[] = {{1, &c_MOUSE::GetLeftClick, &c_MOUSE::ClearLeftClick, 0},
                   {3, &c_MOUSE::GetRightClick, &c_MOUSE::ClearRightClick, 1},
                   {4, &c_MOUSE::GetWheelUp, &c_MOUSE::ClearWheelUp, 1},
                   {5, &c_MOUSE::GetWheelDown, &c_MOUSE::ClearWheelDown, 1}};
    uint32_t time = 0;
    for (const auto& b : buttons)
    {
        SCOPED_TRACE(b.button);
        LastMouseButton = b.button;
        mouse.Update(time += 1000);
        EXPECT_EQ(0, LastMouseButton);
        EXPECT_EQ(1, (mouse.*b.get)());
        // Unconsumed, a latch that stays keeps the pointer active; a left click is gone.
        mouse.Update(time += 1000);
        EXPECT_EQ(b.keptByTheNextUpdate, (mouse.*b.get)());
        EXPECT_EQ(b.keptByTheNextUpdate, mouse.IsActive());
        (mouse.*b.clear)();
        EXPECT_EQ(0, (mouse.*b.get)());
        mouse.Update(time += 1000);
        EXPECT_EQ(0, mouse.IsActive());
    }
    // A new left press in the next frame latches again.
    LastMouseButton = 1;
    mouse.Update(time += 10);
    LastMouseButton = 1;
    mouse.Update(time += 10);
    EXPECT_EQ(1, mouse.GetLeftClick());
    mouse.ClearLeftClick();
    // Another number (the middle button) latches nothing and stays for its consumer.
    LastMouseButton = 2;
    mouse.Update(time += 1000);
    EXPECT_EQ(2, LastMouseButton);
    EXPECT_EQ(0, mouse.GetLeftClick() + mouse.GetRightClick() + mouse.GetWheelUp() + mouse.GetWheelDown());
}

TEST_F(MouseTest, PositionInFractionsOfTheScreen)
{
    c_MOUSE mouse(&owner, 100);
    MouseX = 400;
    MouseY = 300;
    mouse.Update(0);
    EXPECT_FLOAT_EQ(0.5f, mouse.GetX());
    EXPECT_FLOAT_EQ(0.5f, mouse.GetY());
    owner.resolution = 4;
    EXPECT_FLOAT_EQ(400.0f / 1024.0f, mouse.GetX());
    EXPECT_FLOAT_EQ(300.0f / 768.0f, mouse.GetY());
    owner.resolution = 7;
    EXPECT_FATAL(mouse.GetX(), "Unknown resolution !");
    EXPECT_FATAL(mouse.GetY(), "Unknown resolution !");
    FatalTrap trap;
    EXPECT_THROW(c_MOUSE(nullptr, 100), ZvFatal);
}

// A press of a button the frame does not take is not latched: it stays shown for a later frame.
// ClearAll ends every latch.
TEST_F(MouseTest, APressOfAButtonNotTakenWaitsAndClearAllEndsEveryLatch)
{
    c_MOUSE mouse(&owner, 100);
    const struct
    {
        int button, takes;
        int (c_MOUSE::*get)() const;
    } cases[] = {{3, MOUSE_TAKES_LEFT, &c_MOUSE::GetRightClick},
                 {5, MOUSE_TAKES_LEFT | MOUSE_TAKES_RIGHT, &c_MOUSE::GetWheelDown},
                 {1, MOUSE_TAKES_NONE, &c_MOUSE::GetLeftClick}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        LastMouseButton = c.button;
        mouse.Update(10, c.takes);
        EXPECT_EQ(c.button, LastMouseButton);
        EXPECT_EQ(0, (mouse.*c.get)());
        mouse.Update(20);
        EXPECT_EQ(0, LastMouseButton);
        EXPECT_EQ(1, (mouse.*c.get)());
    }
    LastMouseButton = 3;
    mouse.Update(30);
    LastMouseButton = 4;
    mouse.Update(40);
    mouse.ClearAll();
    EXPECT_EQ(0, mouse.GetLeftClick() + mouse.GetRightClick() + mouse.GetWheelUp() + mouse.GetWheelDown());
}

// The frame times are 32-bit milliseconds that wrap to 0 after 49.7 days: the fade counts the
// milliseconds since the last activity across the wrap as anywhere else.
TEST_F(MouseTest, TheFadeCountsAcrossTheClockWrap)
{
    constexpr uint32_t END = UINT32_MAX; // the last millisecond before the clock starts again at 0
    const struct
    {
        const char* what;
        struct
        {
            uint32_t time;
            int moved;  // the pointer moves before this update
            int active; // expected after it
        } steps[4];
    } cases[] = {
        {"idle before the wrap stays idle after it",
         {{END - 2000, 1, 1}, {END - 1000, 0, 0}, {5, 0, 0}, {400, 0, 0}}},
        {"a move just before the wrap fades fadeTime later",
         {{END - 99, 1, 1}, {END, 0, 1}, {400, 0, 1}, {401, 0, 0}}},
        {"a move at the wrap", {{END - 600, 1, 1}, {0, 1, 1}, {500, 0, 1}, {501, 0, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c_MOUSE mouse(&owner, 500);
        for (const auto& s : c.steps)
        {
            SCOPED_TRACE(s.time);
            if (s.moved)
                ++MouseX;
            mouse.Update(s.time);
            EXPECT_EQ(s.active, mouse.IsActive());
        }
    }
}
