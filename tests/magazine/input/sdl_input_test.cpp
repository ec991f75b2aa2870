// The SDL event handler without a window: keys, the key-state array, the pointer and its buttons,
// quit; presses released within one batch of events stay for the next frame, every press of a
// batch is shown to a frame of its own in order, and a button acts where it was pressed.
#include "magazine/input/sdl_input.h"
#include "magazine/input/pointer_input.h"
#include "magazine/input/key_input.h"
#include "support/log_capture.h"
#include "support/sdl_events.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace
{
class SdlInputTest : public ::testing::Test
{
  protected:
    SdlInputTest()
    {
        ResetSdlInput();
        LastKey = LastMouseButton = MouseX = MouseY = 0;
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    }
    ~SdlInputTest() override { ResetSdlInput(); }
    // One frame: what its consumers see, then the next batch begins.
    static void Frame() { BeginSdlEventBatch(); }
};

TEST_F(SdlInputTest, AKeyHeldAcrossFramesIsClearedByItsRelease)
{
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'a'));
    EXPECT_EQ('a', LastKey);
    EXPECT_EQ(1, GetKeyboardState()['a']);
    Frame();
    EXPECT_EQ('a', LastKey) << "still held";
    HandleSdlEvent(SdlKey(SDL_KEYUP, 'a'));
    EXPECT_EQ(0, LastKey);
    EXPECT_EQ(0, GetKeyboardState()['a']);
}

TEST_F(SdlInputTest, APressAndReleaseBetweenFramesIsSeenByTheNextFrame)
{
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, SDLK_PAGEDOWN));
    HandleSdlEvent(SdlKey(SDL_KEYUP, SDLK_PAGEDOWN));
    EXPECT_EQ(SDLK_PAGEDOWN, LastKey);
    EXPECT_EQ(1, GetKeyboardState()[SDLK_PAGEDOWN]);
    Frame();
    EXPECT_EQ(0, LastKey) << "the release applies once a frame has seen the press";
    EXPECT_EQ(0, GetKeyboardState()[SDLK_PAGEDOWN]);

    // Typed letters of one batch are all down in the key states for the frame after it.
    for (int c : {'w', 'o', 'r', 'd'})
    {
        HandleSdlEvent(SdlKey(SDL_KEYDOWN, c));
        HandleSdlEvent(SdlKey(SDL_KEYUP, c));
    }
    for (int c : {'w', 'o', 'r', 'd'})
        EXPECT_EQ(1, GetKeyboardState()[c]) << char(c);
    Frame();
    for (int c : {'w', 'o', 'r', 'd'})
        EXPECT_EQ(0, GetKeyboardState()[c]) << char(c);
}

// The printable presses shown to the frames to come, one a frame (upper case when Shift was down),
// until none is left; LastKey shows the same press as the one kept for typing.
std::string ShownFrameByFrame()
{
    std::string shown;
    for (int frame = 0; frame < 1000 && GetTypedPress().symbol != 0; ++frame)
    {
        EXPECT_EQ(GetTypedPress().symbol, LastKey);
        if (LastKey < 128)
            shown += GetTypedPress().shift ? char(std::toupper(LastKey)) : char(LastKey);
        BeginSdlEventBatch();
    }
    return shown;
}

TEST_F(SdlInputTest, EveryPressOfABatchIsShownToAFrameOfItsOwnInOrder)
{
    for (const char* word : {"volleyball", "sport"})
    {
        SCOPED_TRACE(word);
        for (const char* c = word; *c; ++c)
        {
            HandleSdlEvent(SdlKey(SDL_KEYDOWN, *c));
            HandleSdlEvent(SdlKey(SDL_KEYUP, *c));
        }
        EXPECT_EQ(word, ShownFrameByFrame());
        EXPECT_EQ(0, LastKey) << "each press was released";
    }

    // Shift as it was at each press, though the frame that shows the press comes later.
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'a'));
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, SDLK_LSHIFT));
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'b'));
    HandleSdlEvent(SdlKey(SDL_KEYUP, SDLK_LSHIFT));
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'c'));
    SDL_Event shifted = SdlKey(SDL_KEYDOWN, 'd'); // Shift held before the window had the focus
    shifted.key.keysym.mod = KMOD_RSHIFT;
    HandleSdlEvent(shifted);
    EXPECT_EQ("aBcD", ShownFrameByFrame());
}

TEST_F(SdlInputTest, AHeldKeyRepeatsAtMostOnceAFrameAndAFullQueueKeepsTheOldest)
{
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, SDLK_BACKSPACE));
    for (int repeat = 0; repeat < 50; ++repeat)
        HandleSdlEvent(SdlKey(SDL_KEYDOWN, SDLK_BACKSPACE));
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'x'));
    Frame();
    EXPECT_EQ('x', LastKey) << "the repeats of one batch did not queue up";
    HandleSdlEvent(SdlKey(SDL_KEYUP, 'x'));
    Frame();
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(SDLK_BACKSPACE, LastKey) << "with nothing waiting, a repeat is shown";
    HandleSdlEvent(SdlKey(SDL_KEYUP, SDLK_BACKSPACE));

    LogCapture log;
    Frame();
    for (int i = 0; i < 300; ++i)
    {
        HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'a' + i % 26));
        HandleSdlEvent(SdlKey(SDL_KEYUP, 'a' + i % 26));
    }
    EXPECT_EQ(1, log.CountContaining("WARNING::More than 256 key presses wait for a frame"));
    const std::string shown = ShownFrameByFrame();
    ASSERT_EQ(257u, shown.size()) << "the press shown at once and the 256 that waited";
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(char('a' + i % 26), shown[i]) << i;
}

TEST_F(SdlInputTest, AReleaseOfAnotherKeyWaitsForAFrameToEndLastKey)
{
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, SDLK_LSHIFT));
    Frame();
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'x'));
    HandleSdlEvent(SdlKey(SDL_KEYUP, SDLK_LSHIFT));
    EXPECT_EQ('x', LastKey) << "x was pressed in this batch";
    EXPECT_EQ(0, GetKeyboardState()[SDLK_LSHIFT]);
    Frame();
    EXPECT_EQ(0, LastKey) << "the release applies once a frame has seen x";
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'y'));
    Frame();
    HandleSdlEvent(SdlKey(SDL_KEYUP, 'x'));
    EXPECT_EQ(0, LastKey) << "any release after a frame ends LastKey";
    LastKey = 0; // a consumer took a key
    HandleSdlEvent(SdlKey(SDL_KEYDOWN, 'z'));
    LastKey = 0;
    HandleSdlEvent(SdlKey(SDL_KEYUP, 'z'));
    Frame();
    EXPECT_EQ(0, LastKey);
}

TEST_F(SdlInputTest, PointerButtonsAndTheWheel)
{
    HandleSdlEvent(SdlMotion(320, 200));
    EXPECT_EQ(320, MouseX);
    EXPECT_EQ(200, MouseY);

    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, 1, 320, 200));
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, 1, 320, 200));
    EXPECT_EQ(1, LastMouseButton) << "a quick click stays for the next frame";
    Frame();
    EXPECT_EQ(0, LastMouseButton);

    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, 3, 320, 200));
    EXPECT_EQ(3, LastMouseButton);
    Frame();
    EXPECT_EQ(0, LastMouseButton) << "a press held down is shown to one frame";
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, 3, 320, 200));
    EXPECT_EQ(0, LastMouseButton);

    for (int wheel : {4, 5})
    {
        HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, wheel, 320, 200));
        HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, wheel, 320, 200));
        Frame();
        EXPECT_EQ(wheel, LastMouseButton) << "only the pointer state consumes the wheel";
        Frame();
        EXPECT_EQ(wheel, LastMouseButton);
        LastMouseButton = 0;
    }
}

TEST_F(SdlInputTest, AButtonActsWhereItWasPressed)
{
    // Pressed at (10, 20), then moved on to (500, 400) before the frame: the frame sees the press
    // where it was made; the move follows in the next frame.
    HandleSdlEvent(SdlMotion(5, 5));
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, 1, 10, 20));
    HandleSdlEvent(SdlMotion(300, 300));
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, 1, 300, 300));
    HandleSdlEvent(SdlMotion(500, 400));
    EXPECT_EQ(1, LastMouseButton);
    EXPECT_EQ(10, MouseX);
    EXPECT_EQ(20, MouseY);
    Frame();
    EXPECT_EQ(500, MouseX);
    EXPECT_EQ(400, MouseY);
    HandleSdlEvent(SdlMotion(510, 410));
    EXPECT_EQ(510, MouseX) << "without a press in the batch the pointer follows at once";
}

// Button presses of one batch, wheel steps among them, are shown one a frame in their order, each
// left press with the pointer where it was pressed.
TEST_F(SdlInputTest, EveryButtonPressOfABatchIsShownToAFrameOfItsOwnInOrder)
{
    const int presses[][3] = {{3, 10, 10}, {1, 20, 30}, {5, 40, 40}, {5, 50, 50}, {1, 60, 70}, {4, 80, 80}};
    for (const auto& p : presses)
    {
        HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, p[0], p[1], p[2]));
        HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, p[0], p[1], p[2]));
    }
    HandleSdlEvent(SdlMotion(100, 110));
    for (const auto& p : presses)
    {
        EXPECT_EQ(p[0], LastMouseButton);
        if (p[0] == 1)
        {
            EXPECT_EQ(p[1], MouseX);
            EXPECT_EQ(p[2], MouseY);
        }
        else
            EXPECT_EQ(100, MouseX) << "only a left press holds the pointer";
        LastMouseButton = 0; // the pointer state took it
        Frame();
    }
    EXPECT_EQ(0, LastMouseButton);
    EXPECT_EQ(100, MouseX);
    EXPECT_EQ(110, MouseY);
}

// A frame that cannot act on the press it is shown asks for it again: the next frame sees the
// same press (a left one at its place), and the presses after it wait their turn.
TEST_F(SdlInputTest, AHeldPressIsShownAgainAndThoseAfterItWait)
{
    for (int c : {'a', 'b'})
    {
        HandleSdlEvent(SdlKey(SDL_KEYDOWN, c));
        HandleSdlEvent(SdlKey(SDL_KEYUP, c));
    }
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, 1, 20, 30));
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, 3, 40, 40));
    HandleSdlEvent(SdlMotion(300, 300));
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ('a', LastKey) << frame;
        EXPECT_EQ('a', GetTypedPress().symbol) << frame;
        EXPECT_EQ(1, LastMouseButton) << frame;
        EXPECT_EQ(20, MouseX) << frame;
        HoldShownKey();
        HoldShownButton();
        LastMouseButton = 0; // the frame loop's own clearing does not end a held press
        Frame();
    }
    LastKey = 0;
    LastMouseButton = 0;
    Frame();
    EXPECT_EQ('b', LastKey);
    EXPECT_EQ(3, LastMouseButton);
    EXPECT_EQ(300, MouseX);
    LastMouseButton = 0;
    Frame();
    EXPECT_EQ(0, LastKey) << "b was released";
    EXPECT_EQ(0, LastMouseButton);

    // A wheel step that no pointer state took stays shown; a press behind it waits.
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, 5, 0, 0));
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, 5, 0, 0));
    HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, 1, 0, 0));
    Frame();
    Frame();
    EXPECT_EQ(5, LastMouseButton);
    LastMouseButton = 0;
    Frame();
    EXPECT_EQ(1, LastMouseButton);
}

TEST_F(SdlInputTest, OnlyAQuitEventAsksToEnd)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    EXPECT_EQ(1, HandleSdlEvent(e));
    for (Uint8 type : {Uint8(SDL_ACTIVEEVENT), Uint8(SDL_VIDEORESIZE), Uint8(SDL_USEREVENT)})
    {
        e.type = type;
        EXPECT_EQ(0, HandleSdlEvent(e));
    }
    EXPECT_EQ(0, HandleSdlEvent(SdlKey(SDL_KEYDOWN, SDLK_ESCAPE)));
}
} // namespace
