// The SDL event handler: turns SDL 1.2 events into the program's input globals (LastKey, the press
// shown for typing and the key-state array of key_input.h, the pointer of pointer_input.h).
// Consumers clear what they consume. No press is lost: each key press is shown to one frame of its
// own in LastKey, and each button press (a wheel step too) in LastMouseButton, in the order of the
// presses, however many arrive between two frames (those that wait are queued); a held key's
// repeats are taken only while no press waits. A frame that cannot act on the press it is shown
// asks for it again (HoldShownKey, HoldShownButton): it is shown to the next frame, and the presses
// after it keep waiting. A wheel step stays shown until the pointer state takes it. A key or
// button pressed and released within one batch of events (between two frames) stays visible to
// the next frame, and a key's release takes effect when the following batch begins. A left click
// acts where it was pressed: the frame that sees it sees the pointer there, and motion that came
// after it is applied when the next batch begins. The program's one thread only.
#pragma once

#include <SDL.h>

// 1 for a quit event, else 0.
int HandleSdlEvent(const SDL_Event& event);
// Called by the frame loop before it drains the queue: applies the releases and the motion held
// for a frame and shows the next waiting key press and button press (or again those held).
void BeginSdlEventBatch();
// Forgets every press, release and motion the handler holds (a test starting afresh).
void ResetSdlInput();
