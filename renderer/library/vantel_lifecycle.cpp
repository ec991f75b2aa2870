// Create, destroy and the frame of the library, the loading screen and the background.
#include "renderer/library/vantel.h"

#include "renderer/AdvFontApi/font_menager.h"
#include "renderer/driver/basic_font.h"
#include "renderer/driver/gl_driver.h"
#include "renderer/engine/render_engine.h"
#include "renderer/gui/gui_handler.h"
#include "renderer/library/library_local.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

// The one shared state behind the exports. Most of them test its initialised flag and then use the
// driver, GUI handler, engine or font manager without testing those pointers one by one.
c_VANTEL_LIBRARY vantel;

namespace
{
// The formatted text (cut at 1023 characters) as a new or the current console line; only with a
// flip procedure and the driver. True when the line was written.
bool ProgressLine(int replace, const char* format, va_list args)
{
    // Without a flip procedure the text is dropped, and the false return keeps ShowLoadingProgress
    // from drawing a screen.
    if (!vantel.flipProcedure || !vantel.driver)
        return false;
    char text[ZV_NAME_SIZE];
    std::vsnprintf(text, sizeof text, format, args);
    if (replace)
        vantel.driver->ReplaceConsoleLine(text);
    else
        vantel.driver->AddConsoleLine(text);
    return true;
}

unsigned LoadingClockMs()
{
    // A clock set by the host takes precedence. Only differences between readings are used, so the
    // starting point does not matter, but both readings must come from the same clock.
    if (vantel.clockMs)
        return vantel.clockMs();
    using namespace std::chrono;
    return unsigned(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Whether a rewritten console line is to be shown now.
bool ReplacedLineDue()
{
    // With a limit of 100 ms and a last screen that ended at 5000, a reading of 5099 is too early
    // and 5100 is due. The subtraction is unsigned, so it survives a wrap of the clock: an end of
    // 4294967290 and a reading of 10 give 16 ms. A limit of zero or less shows every replaced
    // line.
    return !vantel.loadingScreenDrawn || vantelPreSettings.replacedLineRedrawMs <= 0 ||
           LoadingClockMs() - vantel.loadingScreenEndMs >= unsigned(vantelPreSettings.replacedLineRedrawMs);
}

// Redraws the loading picture and the console three times (one per buffer of a swap chain); only
// with the driver, the GUI handler and a flip procedure.
void ShowLoadingScreen()
{
    if (!vantel.driver || !vantel.guiHandler || !vantel.flipProcedure)
        return;
    // The picture is loaded on the first screen only and its handle kept. Vantel_Destroy sets the
    // flag again, because the handle belongs to the GUI handler deleted there.
    if (vantel.loaderPictureNeeded)
    {
        vantel.loaderPicture = vantel.guiHandler->LoadTexture("EngineStuff/qmLoader.png", 0, 1, 1);
        vantel.loaderPictureNeeded = 0;
    }
    for (int i = 0; i < 3; ++i)
    {
        // The picture goes first so that the console is drawn over it, and the flip then shows
        // both.
        vantel.guiHandler->Blit(0, 0, 1, 1, 1.0f, 0, unsigned(vantel.loaderPicture));
        vantel.driver->RenderConsole();
        vantel.flipProcedure();
    }
    // Read after the last flip, so the redraw limit counts the time between screens and not the
    // time spent drawing one.
    vantel.loadingScreenEndMs = LoadingClockMs();
    vantel.loadingScreenDrawn = 1;
}

// A pre-setting changes only while the library is not created.
template <class T, class V> void PreSetting(T& setting, V value)
{
    // A call that comes too late is ignored without an error. The setting is taken by reference,
    // so the same helper serves vantelPreSettings and vantel.flipProcedure.
    if (!vantel.initialised)
        setting = value;
}

// A console line of create without the loading screen.
void Console(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Vantel_Create uses this for its early lines, some of which are written before the basic font and
// GUI handler exist.
void Console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ProgressLine(0, format, args);
    va_end(args);
}
} // namespace

void RequireParameter(const void* p)
{
    if (!p)
        ZV_FATAL("NULL parameter !");
}

// The text is passed through "%s" so that a percent sign in it is not read as a format. The
// leading :: selects the free function, since the plain name would find this member.
void c_VANTEL_ENGINE_SERVICES::ShowLoadingProgress(const char* text, int replace)
{
    ::ShowLoadingProgress(replace, "%s", text);
}

void ShowLoadingProgress(int replace, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool written = ProgressLine(replace, format, args);
    va_end(args);
    // A new line brings up the screen whenever it was written. A replaced line does so only when
    // ReplacedLineDue agrees, which keeps fast progress updates from redrawing each time.
    if (written && (!replace || ReplacedLineDue()))
        ShowLoadingScreen();
}

// Vantel_Create installs this as the engine's background hook. It returns 1 when it drew a
// background and 0 when there is none or the library is still being created.
int RenderBackground()
{
    if (!vantel.initialised || !vantel.background)
        return 0;
    Vantel_DiscardStates();
    vantel.guiHandler->Blit(0, 0, 1, 1, 1.0f, 0, unsigned(vantel.background));
    return 1;
}

extern "C" {

void Vantel_Create(int width, int height, char* levelName)
{
    RequireParameter(levelName);
    // A second creation is fatal, not ignored; Vantel_Destroy has to run first.
    if (vantel.initialised)
        ZV_FATAL("Another instance of Vantel already exist !");
    ZV_LOG("Creating engine ... [%s]", "v. 0.4");
    ZV_LOG("UseSimd = [%i]", vantelPreSettings.UseSimd);
    static const char* const typeLogs[] = {"Renderer type -- Generic (OpenGl 1.2 + ARB Extensions)",
                                           "Renderer type -- NVIDIA (GF2/GF3) Specific",
                                           "Renderer type -- ATI (R8500) Specific"};
    static const char* const typeConsole[] = {"Generic OpenGL 1.2 renderer initialized.",
                                              "NVIDIA specific OpenGL renderer initialized.",
                                              "ATI specific OpenGL renderer initialized."};
    const int type = vantelPreSettings.rendererType;
    // The range test must come before the tables are used, as type - 1 is the index into both. The
    // enum therefore has to run from 1 to 3, in the order of the table entries.
    if (type < HW_TYPE_GENERIC || type > HW_TYPE_ATI)
        ZV_FATAL("Unknown renderer !");
    ZV_LOG("%s", typeLogs[type - 1]);

    // The driver comes first because the console lines below go through it, and without it
    // ProgressLine drops them.
    vantel.driver = new c_GLDRIVER(width, height);
    Console("Tarvex-3d Engine v3.0");
    Console("---------------------");
    Console("glDriver created.");
    Console("%s", typeConsole[type - 1]);
    if (vantelPreSettings.UseSimd)
        Console("Will use SIMD optimized code.");
    if (vantelPreSettings.textureCompression)
        Console("Textures will be compressed.");

    vantel.basicFont = new c_BASIC_FONT("EngineStuff/Vantel_Font.gif");
    Console("Basic font handler initialized.");
    vantel.guiHandler = new c_GUI_HANDLER();
    // From here on progress lines can show the loading screen, as the driver and the GUI handler
    // both exist.
    ShowLoadingProgress(0, "GUI handler initialized.");

    vantel.engineServices = new c_VANTEL_ENGINE_SERVICES();
    vantel.levelFiles = new c_LEVEL_FILES();
    // The level loader and background hook are set before the engine is constructed, so they are
    // in place when it receives the services.
    vantel.engineServices->levelLoader = vantel.levelFiles;
    vantel.engineServices->backgroundHook = RenderBackground;
    vantel.engine = new c_RENDER_ENGINE(vantel.engineServices);
    ShowLoadingProgress(0, "Main renderer class initialized.");

    ShowLoadingProgress(0, "Preloading level script from [%s].", levelName);
    // The level is loaded while initialised is still 0, so exports guarded by that flag,
    // Vantel_DiscardStates among them, do nothing during the load.
    vantel.engine->LoadLevel(levelName);

    ShowLoadingProgress(0, "Initialising TTF font menager.");
    vantel.fontManager = new c_FONT_MENAGER(&vantel.fontServices);
    ShowLoadingProgress(0, "TTF font menager initialized OK.");
    ShowLoadingProgress(0, "Loading procedure complete.");

    // Blocks the calling thread for the configured time; zero or a negative value skips the pause.
    if (vantelPreSettings.loadingPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(vantelPreSettings.loadingPauseMs));
    ZV_LOG("Vantel initialised succesfully !");
    // Set only when every object exists, because the guarded exports take this flag as proof of
    // that.
    vantel.initialised = 1;
}

void Vantel_Destroy()
{
    // Makes a second call, or one without a creation, harmless.
    if (!vantel.initialised)
        return;
    ZV_LOG("Vantel destruction begins");
    // Must come before the deletions, since showing the line needs the driver and the GUI handler.
    ShowLoadingProgress(0, "Engine destruction.");
    Vantel_DiscardStates();
    delete vantel.fontManager;
    vantel.fontManager = nullptr;
    ZV_LOG("TTF font menager destroyed");
    Vantel_DiscardStates();
    // The engine is deleted before the level files and services, because it was given a pointer to
    // the services, which in turn point to the level files.
    delete vantel.engine;
    vantel.engine = nullptr;
    delete vantel.levelFiles;
    vantel.levelFiles = nullptr;
    delete vantel.engineServices;
    vantel.engineServices = nullptr;
    ZV_LOG("Vantel main engine object destroyed");
    Vantel_DiscardStates();
    delete vantel.basicFont;
    vantel.basicFont = nullptr;
    ZV_LOG("Vantel default fonts destroyed");
    Vantel_DiscardStates();
    delete vantel.guiHandler;
    vantel.guiHandler = nullptr;
    ZV_LOG("Vantel GUI class destroyed");
    // This is the last discard: the flag is still 1 and Vantel_DiscardStates writes through the
    // driver, so it must not be called once the driver is deleted.
    Vantel_DiscardStates();
    delete vantel.driver;
    vantel.driver = nullptr;
    ZV_LOG("Vantel OpenGL warper destroyed");
    vantel.initialised = 0;
    // The picture and background handles came from the deleted GUI handler, so they are cleared
    // and the picture is loaded again next time. The flip procedure and pre-settings are kept for
    // the next creation.
    vantel.loaderPictureNeeded = 1;
    vantel.loadingScreenDrawn = 0;
    vantel.loaderPicture = 0;
    vantel.background = 0;
}

void Vantel_Render(unsigned long time)
{
    if (!vantel.initialised)
        return;
    // The recorded 2D state is dropped on both sides, so neither the engine's frame nor the 2D
    // calls after it rely on the other's setup.
    Vantel_DiscardStates();
    vantel.engine->Render(unsigned(time));
    Vantel_DiscardStates();
}

void Vantel_DiscardStates()
{
    // Changes only the driver's record and makes no GL call. The flag also protects the driver
    // pointer.
    if (vantel.initialised)
        vantel.driver->state2D = c_GLDRIVER::STATE2D_NONE;
}

void Vantel_SetBackground(unsigned long handle)
{
    // Handle 0 turns the background off, since RenderBackground then draws nothing and returns 0.
    // The handle is stored unchecked.
    if (vantel.initialised)
        vantel.background = handle;
}

void Vantel_ResetRendercache()
{
    if (vantel.initialised)
        ZV_FATAL("This function is not used anymore !");
}

void Vantel_PRE_EnableNVVAR()
{
    PreSetting(vantelPreSettings.nvVertexArrayRange, 1);
}
void Vantel_PRE_DisableNVVAR()
{
    PreSetting(vantelPreSettings.nvVertexArrayRange, 0);
}
void Vantel_PRE_EnableTexCompresion()
{
    PreSetting(vantelPreSettings.textureCompression, 1);
}
void Vantel_PRE_DisableTexCompresion()
{
    PreSetting(vantelPreSettings.textureCompression, 0);
}
void Vantel_PRE_EnableSIMD()
{
    PreSetting(vantelPreSettings.UseSimd, 1);
}
void Vantel_PRE_DisableSIMD()
{
    PreSetting(vantelPreSettings.UseSimd, 0);
}
void Vantel_PRE_SetFlippProc(void (*flip)(void))
{
    // A null procedure switches progress lines and the loading screen off, as both test for it.
    PreSetting(vantel.flipProcedure, flip);
}
void Vantel_PRE_SetRendererType(_c_VANTEL_HW_TYPE type)
{
    // The type is stored unchecked; a value out of range becomes fatal only in Vantel_Create.
    PreSetting(vantelPreSettings.rendererType, type);
}
}
