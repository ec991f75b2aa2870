// The bare frame that frame benchmarks measure against: colour and depth cleared, the buffers
// swapped by the window's own swap, the GL finished. Its time is what a frame costs on this
// machine's GL before anything is drawn.
#pragma once

#include <benchmark/benchmark.h>

void ClearAndSwapFrame(void (*swap)());
// Times bare frames in the window the caller opened; skipped ("no display") when it is not open.
void BenchClearAndSwapFrames(benchmark::State& state, bool windowOpen, void (*swap)());
