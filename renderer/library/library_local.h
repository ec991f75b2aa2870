// The library's private header: the module state behind the exports and the loading screen that
// create, the render engine and the level loaders report their progress through. GL thread only.
#pragma once

#ifndef ZV_VANTEL_INTERNALS
#error "renderer/library/library_local.h is private to Vantel: include renderer/library/vantel.h"
#endif

#include "renderer/AdvFontApi/font_services.h"
#include "renderer/level/level_files.h"
#include "renderer/library/render_engine_services.h"

class c_GLDRIVER;
class c_BASIC_FONT;
class c_GUI_HANDLER;
class c_RENDER_ENGINE;
class c_FONT_MENAGER;

// The render engine's services with the library's loading screen.
class c_VANTEL_ENGINE_SERVICES : public c_RENDER_ENGINE_SERVICES
{
  public:
    void ShowLoadingProgress(const char* text, int replace) override;
};

struct c_VANTEL_LIBRARY
{
    int initialised = 0; // 1 from the end of create to the end of destroy
    void (*flipProcedure)() = nullptr;
    c_GLDRIVER* driver = nullptr;
    c_BASIC_FONT* basicFont = nullptr;
    c_GUI_HANDLER* guiHandler = nullptr;
    c_RENDER_ENGINE* engine = nullptr;
    c_FONT_MENAGER* fontManager = nullptr;
    unsigned long background = 0;
    unsigned long loaderPicture = 0;
    int loaderPictureNeeded = 1;
    c_VANTEL_ENGINE_SERVICES* engineServices = nullptr;
    c_LEVEL_FILES* levelFiles = nullptr;
    c_FONT_DRIVER_SERVICES fontServices;
    unsigned (*clockMs)() = nullptr; // monotonic milliseconds for the loading screen; NULL: steady_clock
    unsigned loadingScreenEndMs = 0; // when the last loading screen was drawn
    int loadingScreenDrawn = 0;      // 1 once one has been
};
extern c_VANTEL_LIBRARY vantel;

// With a flip procedure: the text (at most 1023 characters) as a new or the current console line,
// then the loading picture and the console redrawn three times (one per buffer of a swap chain);
// a rewritten current line only once the last redraw is vantelPreSettings.replacedLineRedrawMs
// old. Without one nothing.
void ShowLoadingProgress(int replace, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The background over the whole screen; 1 when one was drawn.
int RenderBackground();

// Fatal "NULL parameter !" when p is NULL.
void RequireParameter(const void* p);
