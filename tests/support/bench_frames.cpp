/*
 * Draws and times an empty frame; glFinish makes the time include the GL's pending work, not just
 * the issuing of commands.
 */
#include "support/bench_frames.h"

#include <GL/gl.h>

void ClearAndSwapFrame(void (*swap)())
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    swap();
    glFinish();
}

void BenchClearAndSwapFrames(benchmark::State& state, bool windowOpen, void (*swap)())
{
    if (!windowOpen)
        return state.SkipWithError("no display (run under .ci/with-display)");
    for (auto _ : state)
        ClearAndSwapFrame(swap);
}
