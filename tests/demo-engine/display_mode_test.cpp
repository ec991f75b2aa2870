// Full-screen display modes under an X server that offers several: this program runs under Xorg
// with the dummy video driver (.ci/with-xorg-dummy), whose screen starts at 1024 x 768. A
// full-screen window changes the screen to its size, seen through XRandR and in the screen's own
// pixels, and the mode from before comes back when the window closes.
#include "kestra_fixtures.h"
#include "kestra_gl_fixtures.h"
#include "kestra_local.h"
#include "kestra_x11_fixtures.h"

#include <X11/Xutil.h>

namespace
{
char TITLE[] = "Kestra display mode test";
const std::string DESKTOP = "1024 x 768";

// The screen's pixel at (x, y) as 0xRRGGBB, read from the root window.
unsigned long ScreenPixel(int x, int y)
{
    Display* dpy = OpenTestDisplay();
    XImage* img = dpy ? XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap) : nullptr;
    const unsigned long pixel = img ? XGetPixel(img, 0, 0) & 0xFFFFFF : 0xFFFFFFFF;
    if (img)
        XDestroyImage(img);
    if (dpy)
        XCloseDisplay(dpy);
    return pixel;
}

// Clears every frame to red until the screen shows red in both corners of a 640 x 480 screen,
// then ends the loop; the size XRandR reports is taken in the first frame.
int frames = 0;
bool screenRed = false;
std::string sizeWhileOpen;
void RedUntilTheScreenIsRed()
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (++frames == 1)
        sizeWhileOpen = XrandrCurrentSize();
    // A frame reaches the screen at its swap, after this call: the corners are looked at from the
    // next frame on, until they show it (or the loop gives up so the test fails, not hangs).
    screenRed = frames > 1 && ScreenPixel(0, 0) == 0xFF0000 && ScreenPixel(639, 479) == 0xFF0000;
    if (screenRed || frames > 2000)
        KESTRA_SafeExit();
}

class KestraDisplayModes : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(DESKTOP, XrandrCurrentSize()) << "run under .ci/with-xorg-dummy"; }
    void TearDown() override
    {
        KESTRA_DeInitializeKestra();
        KestraCloseWindow();
    }
    MessageRecorder recorder;
};
} // namespace

TEST_F(KestraDisplayModes, FullScreen640x480ChangesTheModeAndTheCloseRestoresIt)
{
    ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, 640, 480, true, false, false));
    EXPECT_EQ("640 x 480", XrandrCurrentSize());
    EXPECT_EQ(1, KestraDisplayModeChanged());
    frames = 0;
    KESTRA_MainLoop(RedUntilTheScreenIsRed);
    EXPECT_EQ("640 x 480", sizeWhileOpen);
    EXPECT_TRUE(screenRed) << "the window covers the whole 640 x 480 screen";
    EXPECT_EQ(0, KestraHasContext()) << "the loop ends with the window closed";
    EXPECT_EQ(DESKTOP, XrandrCurrentSize()) << "the close restored the mode";
    EXPECT_EQ(0, KestraDisplayModeChanged());
    EXPECT_TRUE(recorder.texts.empty());
}

TEST_F(KestraDisplayModes, AWindowInPlaceOfAnotherChangesAgainAndEscapeRestoresTheDesktop)
{
    ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, 800, 600, true, false, false));
    EXPECT_EQ("800 x 600", XrandrCurrentSize());
    ASSERT_EQ(1, KESTRA_CreateMainWindow(TITLE, 640, 480, true, false, false));
    EXPECT_EQ("640 x 480", XrandrCurrentSize());
    escapeTitle = TITLE;
    escapeFrames = 0;
    KESTRA_MainLoop(PressEscapeInFrameTwo);
    EXPECT_GE(escapeFrames, 2);
    EXPECT_LE(escapeFrames, 5000);
    EXPECT_EQ(DESKTOP, XrandrCurrentSize()) << "the mode from before the first window";
    EXPECT_EQ(0, KestraDisplayModeChanged());
    EXPECT_TRUE(recorder.texts.empty());
}
