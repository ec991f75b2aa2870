// The frame loop over SDL's dummy video driver and real SDL events: a key pressed and released
// between two frames reaches the next frame, a quit event ends the loop though events follow it,
// the stages' quit ends it, the click is cleared after a frame and the wheel is not, an SDL error
// text is logged and cleared, and the pages of a free hole in the C heap go back to the system.
#include "magazine/app/frame_loop.h"
#include "magazine/app/heap_trimmer.h"
#include "magazine/app/stages.h"
#include "magazine/input/pointer_input.h"
#include "magazine/input/key_input.h"
#include "magazine/input/sdl_input.h"
#include "tests/magazine/scenes/recording_scene_seam.h"

#include "support/log_capture.h"
#include "support/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
void* volatile g_keep; // keeps the compiler from dropping an allocation it can see is unused

// Resident pages of [begin, end), both page-aligned; a page no longer mapped is not resident.
size_t ResidentPages(char* begin, char* end)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    size_t resident = 0;
    for (char* p = begin; p < end; p += page)
    {
        unsigned char flag = 0;
        if (mincore(p, page, &flag) == 0)
            resident += flag & 1;
    }
    return resident;
}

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

TEST_F(FrameLoopTest, APassOfTheTrimIntervalHandsAFreeHeapHoleBack)
{
    // A freed 4 MB mapped block raises glibc's mapping threshold, so the 2 MB block after it comes
    // from the heap; the block above it keeps it off the heap's top once it is freed.
    g_keep = std::malloc(4 << 20);
    std::free(g_keep);
    const size_t bytes = 2 << 20;
    const size_t mappedBefore = mallinfo2().hblkhd;
    char* block = static_cast<char*>(std::malloc(bytes));
    ASSERT_EQ(mappedBefore, mallinfo2().hblkhd) << "the block was mapped on its own, not taken from the heap";
    char* guard = static_cast<char*>(std::malloc(1 << 20));
    ASSERT_GT(guard, block) << "the hole should lie below another block of the heap";
    std::memset(block, 1, bytes);
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    char* first = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(block) + page) & ~(page - 1));
    char* last = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1));
    const size_t pages = size_t(last - first) / page;
    std::free(block);
    ASSERT_GT(ResidentPages(first, last), pages * 9 / 10) << "the hole's pages should still be resident";

    hooks.step = [&](int frame)
    {
        if (frame == 1)
            stages.quitRequested = 1;
    };
    unsigned long t = 0;
    RunFrameLoop(stages, [&] { return t += HEAP_TRIM_INTERVAL_MS; });
    // A few pages may be touched again by what the loop allocates after the trim.
    EXPECT_LT(ResidentPages(first, last), pages / 10);
    std::free(guard);
}
} // namespace
