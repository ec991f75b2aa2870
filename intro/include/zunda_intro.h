// ZundaIntro: the magazine's opening sequence, played through the Kestra demo engine in a window
// of its own before the magazine's window exists. One export; it returns when the intro has
// ended, Escape was pressed or its window was closed (also after a failure, which the engine
// has shown in its message box).
#pragma once

#define ZUNDA_API __attribute__((visibility("default")))

// width x height of the intro's window (or of the full-screen mode); music is played when `music`
// is not 0 and a sound output can be opened.
extern "C" ZUNDA_API void ZUNDA_ExternalIntro(int width, int height, int fullscreen, int music);
