// The SDL event handler: turns SDL 1.2 events into the program's input globals (LastKey and the
// key-state array of text_engine/key_input.h, the pointer of article/pointer_input.h). Consumers
// clear what they consume. A press is never lost: a key or button pressed and released within one
// batch of events (between two frames) stays visible to the next frame, and its release takes
// effect when the following batch begins. The program's one thread only.
#pragma once

#include <SDL.h>

// 1 for a quit event, else 0.
int HandleSdlEvent(const SDL_Event& event);
// Called by the frame loop before it drains the queue: applies the releases held for a frame.
void BeginSdlEventBatch();
