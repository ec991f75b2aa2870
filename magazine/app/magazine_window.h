// The magazine's window: SDL 1.2 video with an OpenGL context of 8-bit red, green, blue and alpha,
// 16-bit depth, 1-bit stencil and double buffering, at the setup's resolution (full screen when
// asked), captioned "Tarvex-3d" with the icon "data/textures/EngineStuff/icon.bmp" when that
// picture exists. The granted mode is logged. Failures to start SDL or set the mode are fatal.
#pragma once

#include "magazine/setup/engine_setup.h"

constexpr const char* WINDOW_ICON_FILE = "data/textures/EngineStuff/icon.bmp";
constexpr const char* WINDOW_CAPTION = "Tarvex-3d";

void OpenMagazineWindow(const c_ENGINE_SETUP& setup);
// SDL_GL_SwapBuffers: the renderer library's flip procedure and the stage frame's present.
void SwapBuffersProc();
