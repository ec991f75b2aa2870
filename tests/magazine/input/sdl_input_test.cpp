// The SDL event handler without a window: keys, the key-state array, the pointer and its buttons,
// quit; presses released within one batch of events stay for the next frame.
#include "magazine/input/sdl_input.h"
#include "magazine/input/pointer_input.h"
#include "magazine/input/key_input.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
SDL_Event Key(Uint8 type, int symbol)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = SDLKey(symbol);
    return e;
}

SDL_Event Button(Uint8 type, int button)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = Uint8(button);
    return e;
}

class SdlInputTest : public ::testing::Test
{
  protected:
    SdlInputTest()
    {
        BeginSdlEventBatch();
        LastKey = LastMouseButton = 0;
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    }
    // One frame: what its consumers see, then the next batch begins.
    static void Frame() { BeginSdlEventBatch(); }
};

TEST_F(SdlInputTest, AKeyHeldAcrossFramesIsClearedByItsRelease)
{
    HandleSdlEvent(Key(SDL_KEYDOWN, 'a'));
    EXPECT_EQ('a', LastKey);
    EXPECT_EQ(1, GetKeyboardState()['a']);
    Frame();
    EXPECT_EQ('a', LastKey) << "still held";
    HandleSdlEvent(Key(SDL_KEYUP, 'a'));
    EXPECT_EQ(0, LastKey);
    EXPECT_EQ(0, GetKeyboardState()['a']);
}

TEST_F(SdlInputTest, APressAndReleaseBetweenFramesIsSeenByTheNextFrame)
{
    HandleSdlEvent(Key(SDL_KEYDOWN, SDLK_PAGEDOWN));
    HandleSdlEvent(Key(SDL_KEYUP, SDLK_PAGEDOWN));
    EXPECT_EQ(SDLK_PAGEDOWN, LastKey);
    EXPECT_EQ(1, GetKeyboardState()[SDLK_PAGEDOWN]);
    Frame();
    EXPECT_EQ(0, LastKey) << "the release applies once a frame has seen the press";
    EXPECT_EQ(0, GetKeyboardState()[SDLK_PAGEDOWN]);

    // Typed letters of one batch all stay in the key states for the search box.
    for (int c : {'w', 'o', 'r', 'd'})
    {
        HandleSdlEvent(Key(SDL_KEYDOWN, c));
        HandleSdlEvent(Key(SDL_KEYUP, c));
    }
    for (int c : {'w', 'o', 'r', 'd'})
        EXPECT_EQ(1, GetKeyboardState()[c]) << char(c);
    EXPECT_EQ('d', LastKey);
    Frame();
    for (int c : {'w', 'o', 'r', 'd'})
        EXPECT_EQ(0, GetKeyboardState()[c]) << char(c);
}

TEST_F(SdlInputTest, AReleaseOfAnotherKeyWaitsForAFrameToEndLastKey)
{
    HandleSdlEvent(Key(SDL_KEYDOWN, SDLK_LSHIFT));
    Frame();
    HandleSdlEvent(Key(SDL_KEYDOWN, 'x'));
    HandleSdlEvent(Key(SDL_KEYUP, SDLK_LSHIFT));
    EXPECT_EQ('x', LastKey) << "x was pressed in this batch";
    EXPECT_EQ(0, GetKeyboardState()[SDLK_LSHIFT]);
    Frame();
    EXPECT_EQ(0, LastKey) << "the release applies once a frame has seen x";
    HandleSdlEvent(Key(SDL_KEYDOWN, 'y'));
    Frame();
    HandleSdlEvent(Key(SDL_KEYUP, 'x'));
    EXPECT_EQ(0, LastKey) << "any release after a frame ends LastKey";
    LastKey = 0; // a consumer took a key
    HandleSdlEvent(Key(SDL_KEYDOWN, 'z'));
    LastKey = 0;
    HandleSdlEvent(Key(SDL_KEYUP, 'z'));
    Frame();
    EXPECT_EQ(0, LastKey);
}

TEST_F(SdlInputTest, PointerButtonsAndTheWheel)
{
    SDL_Event motion;
    std::memset(&motion, 0, sizeof motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 320;
    motion.motion.y = 200;
    HandleSdlEvent(motion);
    EXPECT_EQ(320, MouseX);
    EXPECT_EQ(200, MouseY);

    HandleSdlEvent(Button(SDL_MOUSEBUTTONDOWN, 1));
    HandleSdlEvent(Button(SDL_MOUSEBUTTONUP, 1));
    EXPECT_EQ(1, LastMouseButton) << "a quick click stays for the next frame";
    Frame();
    EXPECT_EQ(0, LastMouseButton);

    HandleSdlEvent(Button(SDL_MOUSEBUTTONDOWN, 3));
    Frame();
    EXPECT_EQ(3, LastMouseButton);
    HandleSdlEvent(Button(SDL_MOUSEBUTTONUP, 3));
    EXPECT_EQ(0, LastMouseButton);

    for (int wheel : {4, 5})
    {
        HandleSdlEvent(Button(SDL_MOUSEBUTTONDOWN, wheel));
        HandleSdlEvent(Button(SDL_MOUSEBUTTONUP, wheel));
        Frame();
        EXPECT_EQ(wheel, LastMouseButton) << "only the pointer state consumes the wheel";
        Frame();
        EXPECT_EQ(wheel, LastMouseButton);
        LastMouseButton = 0;
    }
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
    EXPECT_EQ(0, HandleSdlEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE)));
}
} // namespace
