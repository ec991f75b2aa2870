/*
 * Runs a stage frame first and polls SDL's events after it, so a quit event ends the loop before
 * the next frame starts.
 */
#include "magazine/app/frame_loop.h"

#include "magazine/app/heap_trimmer.h"
#include "magazine/input/sdl_input.h"
#include "magazine/app/stages.h"
#include "magazine/input/pointer_input.h"
#include "magazine/input/key_input.h"

#include "hubrik.h"

#include <cstdio>

void RunFrameLoop(c_STAGES& stages, const std::function<unsigned long()>& now)
{
    bool quitEvent = false;
    c_HEAP_TRIMMER heapTrimmer;
    while (!stages.quitRequested && !quitEvent)
    {
        // Read once per turn, so the stages and the heap trimmer see the same time.
        const unsigned long t = now();
        stages.StageFrame(t, LastKey);
        heapTrimmer.Frame(t);
        if (LastMouseButton != GetButtonWheelUp() && LastMouseButton != GetButtonWheelDown())
            LastMouseButton = 0;
        // SDL keeps its error text until it is cleared; without the clear below, one error would
        // be reported again every frame.
        const char* error = SDL_GetError();
        if (error && error[0])
        {
            std::printf("\n SDL: [%s] ", error);
            ZV_LOG("SDL: [%s] ", error);
            SDL_ClearError();
        }
        BeginSdlEventBatch();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (HandleSdlEvent(event))
                quitEvent = true;
    }
}
