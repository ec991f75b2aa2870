// The SDL event handler: turns SDL 1.2 events into the program's input globals (LastKey, the press
// shown for typing and the key-state array of key_input.h, the pointer of pointer_input.h).
// Consumers clear what they consume. No key press is lost: each is shown to one frame of its own
// in LastKey, in the order of the presses, however many arrive between two frames (those that
// wait are queued); a held key's repeats are taken only while no press waits. A key or button
// pressed and released within one batch of events (between two frames) stays visible to the next
// frame, and its release takes effect when the following batch begins. A button acts where it was
// pressed: the next frame sees the pointer at the press, and later motion of the same batch is
// applied when the following batch begins. The program's one thread only.
#pragma once

#include <SDL.h>

// 1 for a quit event, else 0.
int HandleSdlEvent(const SDL_Event& event);
// Called by the frame loop before it drains the queue: applies the releases and the motion held
// for a frame and shows the next waiting key press.
void BeginSdlEventBatch();
// Forgets every press, release and motion the handler holds (a test starting afresh).
void ResetSdlInput();
