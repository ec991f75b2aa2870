// The frame loop: one stage frame, the C heap's free pages handed back now and then
// (heap_trimmer.h), then the pointer's button cleared (the wheel's excepted), SDL's error text
// printed, logged and cleared, and SDL's events drained, until the stages ask to quit or a quit
// event came (a quit event ends the loop even when other events follow it in its batch).
// No frame-rate cap. `now` gives the milliseconds since the end of loading.
#pragma once

#include <functional>

class c_STAGES;

void RunFrameLoop(c_STAGES& stages, const std::function<unsigned long()>& now);
