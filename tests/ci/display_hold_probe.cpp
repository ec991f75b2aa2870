// Run by display_hold_test.cpp on a private X server that resets when its last client leaves: a
// test that closes its only connection and opens another must find the server as it left it (an
// atom it made is still there), which holds only while the test process keeps the display open.
#include <gtest/gtest.h>

#include <X11/Xlib.h> // after gtest: its macros (None) break gtest's headers

TEST(DisplayHoldProbe, ASecondConnectionFindsTheServerAsTheFirstLeftIt)
{
    Display* first = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, first);
    const Atom made = XInternAtom(first, "ZV_DISPLAY_HOLD_PROBE", False);
    ASSERT_NE(Atom(None), made);
    XCloseDisplay(first);
    Display* second = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, second) << "the server refused the second connection";
    EXPECT_EQ(made, XInternAtom(second, "ZV_DISPLAY_HOLD_PROBE", True)) << "the server was reset";
    XCloseDisplay(second);
}
