// The engine's own window under a display: windowed and full screen (the display mode checked
// with xrandr afterwards), the letterbox band, fog, and the main loop's ends.
#include "kestra_fixtures.h"
#include "kestra_gl_fixtures.h"
#include "kestra_local.h"
#include "kestra_x11_fixtures.h"

namespace
{
// Opens windows with KESTRA_CreateMainWindow and runs KESTRA_MainLoop with callbacks that count
// frames, send X events or end the loop through KESTRA_SafeExit. The callbacks take no arguments,
// so their progress lives in variables that a test must reset before its loop starts. Refused
// windows are judged by the one text they show, and the full screen tests compare the screen size
// before and after.
char TITLE[] = "Kestra window test";

class KestraWindow : public ::testing::Test
{
  protected:
    // Runs after the main loop has already closed the window in some tests and after a refused
    // creation in others, so both calls must accept having nothing to undo.
    void TearDown() override
    {
        KESTRA_DeInitializeKestra();
        KestraCloseWindow();
    }
    MessageRecorder recorder;
};

int frames = 0;
// The test is for exactly 3, so frames must be set to 0 before each loop; carried over from an
// earlier test, the count would pass 3 and never end the loop.
void CountAndQuitAfterThree()
{
    if (++frames == 3)
        KESTRA_SafeExit();
}

// Step by step: a key, Escape, a release, a pointer move with a button press, then the end. Each
// event is sent once and the next one only when the loop has taken it in (events from another
// connection arrive when the server gets to them).
int captureStep = 0, captureFrames = 0;
bool sent = false;
void CaptureStep()
{
    // A limit for an event that never arrives: the loop ends with captureStep below 4, and the
    // test fails instead of hanging.
    if (++captureFrames > 5000)
        return KESTRA_SafeExit();
    // One condition for each step, indexed by captureStep. The key sent as XK_a is expected as the
    // capital 'A', and the release as 0, which differs from the 27 that Escape left.
    bool arrived[] = {KESTRA_wKeyDown == 'A', KESTRA_wKeyDown == 27, KESTRA_wKeyDown == 0,
                      KESTRA_iMousePos_X == 30 && KESTRA_bMouseBtn_R == 1};
    // Must come before arrived is indexed, since the array has entries for steps 0 to 3 only.
    if (captureStep == 4)
        return KESTRA_SafeExit();
    if (sent && arrived[captureStep])
    {
        ++captureStep;
        sent = false;
        return;
    }
    if (sent)
        return;
    sent = true;
    Display* dpy = OpenTestDisplay();
    XEvent ev{};
    ev.xkey.same_screen = True;
    switch (captureStep)
    {
    case 0:
        ev.xkey.type = KeyPress;
        ev.xkey.keycode = XKeysymToKeycode(dpy, XK_a);
        SendToOwnWindow(TITLE, ev, KeyPressMask);
        break;
    case 1:
        ev.xkey.type = KeyPress;
        ev.xkey.keycode = XKeysymToKeycode(dpy, XK_Escape);
        SendToOwnWindow(TITLE, ev, KeyPressMask);
        break;
    case 2:
        ev.xkey.type = KeyRelease;
        ev.xkey.keycode = XKeysymToKeycode(dpy, XK_Escape);
        SendToOwnWindow(TITLE, ev, KeyReleaseMask);
        break;
    default:
        ev.xmotion.type = MotionNotify;
        ev.xmotion.x = 30;
        ev.xmotion.y = 20;
        SendToOwnWindow(TITLE, ev, PointerMotionMask);
        // XEvent is a union, so it is cleared to keep the motion's fields out of the button event.
        // The press thus carries position 0, 0, and the pointer must still read 30 afterwards.
        ev = XEvent{};
        ev.xbutton.type = ButtonPress;
        ev.xbutton.button = Button3;
        SendToOwnWindow(TITLE, ev, ButtonPressMask);
        break;
    }
    XCloseDisplay(dpy);
}

} // namespace

TEST_F(KestraWindow, WindowedWithLetterboxDrawsInTheBandOnly)
{
    ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, 320, 240, false, true, false));
    EXPECT_EQ(1, KestraHasContext());
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(0, vp[0]);
    // The band is two thirds of the height: 240 splits into 40 below, 160 drawn and 40 above.
    EXPECT_EQ(40, vp[1]);
    EXPECT_EQ(320, vp[2]);
    EXPECT_EQ(160, vp[3]);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    KESTRA_SetFogEnable(false);
    EXPECT_TRUE(glIsEnabled(GL_FOG)) << "false turns fog on";
    KESTRA_SetFogEnable(true);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    KESTRA_DrawText(1, 1, "%s", "draws nothing");
    frames = 0;
    KESTRA_MainLoop(CountAndQuitAfterThree);
    EXPECT_EQ(3, frames);
    EXPECT_EQ(0, KestraHasContext()) << "the loop ends with the window closed";
    EXPECT_TRUE(recorder.texts.empty());
}

TEST_F(KestraWindow, EscapeClosesThePlainWindow)
{
    ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, 160, 120, false, false, false));
    escapeTitle = TITLE;
    escapeFrames = 0;
    KESTRA_MainLoop(PressEscapeInFrameTwo);
    // Only bounds are checked, because a key press sent over another connection may take some
    // frames to arrive.
    EXPECT_GE(escapeFrames, 2);
    EXPECT_LE(escapeFrames, 5000);
}

TEST_F(KestraWindow, FullScreenAtTheScreensSizeKeepsTheMode)
{
    std::string before = XrandrCurrentSize();
    ASSERT_FALSE(before.empty()) << "xrandr must run (x11-xserver-utils)";
    int w = 0, h = 0;
    // The window is asked for at the size the screen already has, so xrandr must report the same
    // text while it is open and after it closes.
    ASSERT_EQ(2, std::sscanf(before.c_str(), "%d x %d", &w, &h));
    ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, w, h, true, false, false));
    EXPECT_EQ(before, XrandrCurrentSize());
    frames = 0;
    KESTRA_MainLoop(CountAndQuitAfterThree);
    EXPECT_EQ(before, XrandrCurrentSize());
    EXPECT_TRUE(recorder.texts.empty());
}

TEST_F(KestraWindow, AFullScreenModeTheScreenLacksIsRefusedAndTheModeStays)
{
    std::string before = XrandrCurrentSize();
    ASSERT_FALSE(before.empty());
    // An odd size that a screen is unlikely to list as a mode.
    EXPECT_EQ(0, KESTRA_CreateMainWindow(TITLE, 641, 479, true, false, false));
    ASSERT_EQ(1u, recorder.texts.size());
    EXPECT_EQ("Screen System: Requested mode is not supported by video card", recorder.texts[0]);
    EXPECT_EQ(0, KestraHasContext()) << "nothing of the failed window is left";
    EXPECT_EQ(0, KestraDisplayModeChanged());
    EXPECT_EQ(before, XrandrCurrentSize());
}

TEST_F(KestraWindow, AWindowOfNoSizeIsRefused)
{
    // The height is valid, so a width of 0 alone is enough for the refusal.
    EXPECT_EQ(0, KESTRA_CreateMainWindow(TITLE, 0, 480, false, false, false));
    ASSERT_EQ(1u, recorder.texts.size());
    EXPECT_EQ("Screen System: Window creation error", recorder.texts[0]);
}

TEST_F(KestraWindow, TheCapturingWindowKeepsKeysAndPointerAndEscapeDoesNotClose)
{
    ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, 200, 100, false, false, true));
    // These engine variables outlive a window; a value left from earlier could pass for an event
    // that has not arrived yet.
    KESTRA_wKeyDown = 0;
    KESTRA_iMousePos_X = KESTRA_bMouseBtn_R = 0;
    captureStep = captureFrames = 0;
    sent = false;
    KESTRA_MainLoop(CaptureStep);
    EXPECT_EQ(4, captureStep) << "every event arrived, and Escape did not end the capturing window's loop";
    EXPECT_LE(captureFrames, 5000);
    EXPECT_EQ(30, KESTRA_iMousePos_X);
    // The motion was sent with y 20 from the top of a window 100 high, and 100 - 20 = 80.
    EXPECT_EQ(80, KESTRA_iMousePos_Y) << "y counts from the bottom";
    EXPECT_EQ(1, KESTRA_bMouseBtn_R);
    EXPECT_EQ(0, KESTRA_bMouseBtn_L);
}
