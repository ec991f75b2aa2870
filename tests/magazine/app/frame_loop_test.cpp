// The frame loop over SDL's dummy video driver and real SDL events: a key pressed and released
// between two frames reaches the next frame, a quit event ends the loop though events follow it,
// the stages' quit ends it, the click is cleared after a frame and the wheel is not, and an SDL
// error text is logged and cleared.
#include "magazine/app/frame_loop.h"
#include "magazine/app/stages.h"
#include "magazine/input/pointer_input.h"
#include "magazine/input/key_input.h"
#include "magazine/input/sdl_input.h"
#include "tests/magazine/scenes/recording_scene_seam.h"

#include "support/log_capture.h"
#include "support/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
void Push(Uint8 type, int code)
{
    SDL_Event e = SdlKey(type, code);
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP)
        e = SdlButton(type, code);
    ASSERT_EQ(0, SDL_PushEvent(&e));
}

// Each text engine frame runs the test's step for that frame number.
class ScriptedHooks : public c_STAGE_HOOKS
{
  public:
    int ShowCover(unsigned long) override { return 1; }
    int TextEngineFrame(int) override
    {
        if (step)
            step(frames);
        ++frames;
        return 0;
    }
    void SwapBuffers() override {}
    void MusicUpdate(int) override {}

    int frames = 0;
    std::function<void(int)> step;
};

class FrameLoopTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO));
        ASSERT_NE(nullptr, SDL_SetVideoMode(64, 64, 32, 0));
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
        }
        ResetSdlInput();
        LastKey = LastMouseButton = 0;
        stages.stage = 2;
    }
    void Run()
    {
        unsigned long t = 0;
        RunFrameLoop(stages, [&] { return t += 10; });
    }

    c_RECORDING_SCENE_SEAM seam;
    ScriptedHooks hooks;
    c_STAGES stages{seam, hooks, nullptr, nullptr};
};

TEST_F(FrameLoopTest, AQuickKeyPressReachesTheNextFrameAndQuitEndsTheLoop)
{
    std::vector<int> seen;
    hooks.step = [&](int frame)
    {
        seen.push_back(LastKey);
        if (frame == 0)
        {
            Push(SDL_KEYDOWN, SDLK_PAGEDOWN);
            Push(SDL_KEYUP, SDLK_PAGEDOWN);
        }
        if (frame == 2)
        {
            Push(SDL_QUIT, 0);
            Push(SDL_KEYDOWN, 'q'); // after the quit, in the same batch
        }
    };
    Run();
    EXPECT_EQ(3, hooks.frames);
    EXPECT_EQ(std::vector<int>({0, SDLK_PAGEDOWN, 0}), seen);
    EXPECT_EQ(2, stages.stage);
}

TEST_F(FrameLoopTest, ButtonsAfterAFrameAndTheStagesQuit)
{
    std::vector<int> buttons;
    hooks.step = [&](int frame)
    {
        buttons.push_back(LastMouseButton);
        if (frame == 0)
            Push(SDL_MOUSEBUTTONDOWN, 1);
        if (frame == 2)
        {
            Push(SDL_MOUSEBUTTONDOWN, 4);
            Push(SDL_MOUSEBUTTONUP, 4);
        }
        if (frame == 5)
            stages.quitRequested = 1;
    };
    Run();
    EXPECT_EQ(6, hooks.frames);
    // The click is seen once and cleared after its frame; the wheel stays until consumed.
    EXPECT_EQ(std::vector<int>({0, 1, 0, 4, 4, 4}), buttons);
}

TEST_F(FrameLoopTest, AnSdlErrorIsLoggedAndCleared)
{
    LogCapture log;
    hooks.step = [&](int frame)
    {
        if (frame == 0)
            SDL_SetError("no gamma ramp");
        if (frame == 1)
            stages.quitRequested = 1;
    };
    Run();
    EXPECT_EQ(1, log.CountContaining("SDL: [no gamma ramp] "));
    EXPECT_STREQ("", SDL_GetError());
}
} // namespace
