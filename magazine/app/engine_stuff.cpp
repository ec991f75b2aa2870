/*
 * Builds the parts of a run around the renderer library, hands them to the stages and takes them
 * down again. The `created` flag marks the time between Vantel_Create and Vantel_Destroy, and
 * teardown does nothing outside it. Parts that are switched off stay null, and the code here tests
 * for that before using them. Progress lines draw through the renderer, so they are possible only
 * while it exists.
 */
#include "magazine/app/engine_stuff.h"

#include "magazine/scenes/ambient_scene.h"
#include "magazine/app/frame_loop.h"
#include "magazine/app/magazine_window.h"
#include "magazine/scenes/outro.h"
#include "magazine/article/image.h"
#include "magazine/music/music_engine.h"
#include "magazine/text_engine/text_engine.h"

#include "framer/solvik.h"
#include "renderer/library/vantel.h"

#include "hubrik.h"

#include <SDL.h>
#include <cstdio>
#include <new>

namespace
{
constexpr const char* EMPTY_LEVEL = "empty/empty.zvf";
constexpr const char* LOADER_PICTURE = "EngineStuff/qmLoader.png";
} // namespace

// Keeps a reference, not a copy: the caller's setup must outlive this object.
c_ENGINE_STUFF::c_ENGINE_STUFF(const c_PROGRAM_SETUP& setup_) : setup(setup_) {}

// Covers an exit that skipped the explicit teardown; after RunMagazineWindow's own call it finds
// created at 0 and returns.
c_ENGINE_STUFF::~c_ENGINE_STUFF()
{
    DestroyEngineStuff();
}

// Both values are 32-bit unsigned, so the difference holds across a wrap of SDL's ticks: a start
// at 4294967000 and ticks of 200 give 496.
unsigned long c_ENGINE_STUFF::Now() const
{
    return SDL_GetTicks() - startTime;
}

void c_ENGINE_STUFF::RefreshLoaderScreen()
{
    // Twice, so both buffers of the double-buffered window show the progress.
    for (int i = 0; i < 2; i++)
    {
        renderSeam.BlittGuiTexture(0, 0, 1, 1, 1.0f, 0, loaderPicture);
        Vantel_RenderConsole();
        SwapBuffersProc();
    }
}

// The format may hold at most one %s, filled by text, or by an empty string when text is null. A
// longer line is cut to the buffer.
void c_ENGINE_STUFF::Console(const char* format, const char* text)
{
    char line[ZV_NAME_SIZE + 64];
    std::snprintf(line, sizeof line, format, text ? text : "");
    // The log keeps the progress too: the console is gone with the renderer.
    ZV_LOG("%s", line);
    // The finished line goes in as an argument, so a percent sign in a script path is not read as
    // a format.
    Vantel_AddConsoleLine("%s", line);
    RefreshLoaderScreen();
}

void c_ENGINE_STUFF::LoadEngineStuff()
{
    const c_ENGINE_SETUP& s = setup.Setup;
    int width = 0, height = 0;
    ResolutionSize(s.Resolution, &width, &height);

    // Pre-settings and the swap procedure are given before Vantel_Create; a new one belongs in
    // this block too.
    s.UseSimd ? Vantel_PRE_EnableSIMD() : Vantel_PRE_DisableSIMD();
    s.UseVar ? Vantel_PRE_EnableNVVAR() : Vantel_PRE_DisableNVVAR();
    Vantel_PRE_SetRendererType(_c_VANTEL_HW_TYPE(s.RendererType));
    s.TexCompression ? Vantel_PRE_EnableTexCompresion() : Vantel_PRE_DisableTexCompresion();
    Vantel_PRE_SetFlippProc(SwapBuffersProc);

    char level[SETUP_STRING_SIZE];
    zvCopyName(level, s.UseAmbientScene ? setup.AmbientScript : EMPTY_LEVEL, sizeof level);
    Vantel_Create(width, height, level);
    // From here on DestroyEngineStuff has work to do, even if a later step does not finish.
    created = 1;
    loaderPicture = renderSeam.LoadGUITexture(LOADER_PICTURE, 0, 1, 1);

    Console("Loading mag engine stuff:");
    if (s.UseAmbientScene)
    {
        Console("+ Panel ambient scene [%s].", setup.AmbientScript);
        ambient = new c_AMBIENT_SCENE(sceneSeam, setup.AmbientScript);
        Console("+ Panel ambient scene loaded.");
    }

    Console("+ Music engine.");
    // With nothrow a failed allocation leaves music null, which the Play calls below and
    // MusicUpdate test for.
    music = new (std::nothrow) c_MUSIC_ENGINE(s.SoundSupport, s.UseBass);
    Console("+ Music engine created.");

    Console("+ Text engine & panels.");
    c_TEXT_ENGINE_ENV env;
    // env gets the addresses of members, and its clock captures this, so the object has to outlive
    // the text engine's use of them.
    env.renderer = &renderSeam;
    env.resolution = s.Resolution;
    env.softCursor = s.SoftCursor;
    // The clock's 32 bits as an int, negative after 24.8 days: the engine measures across that.
    env.now = [this] { return int(Now()); };
    env.launcher = &launcher;
    CreateTextEngine(s.TwoColumns, s.AlphaFadeTime, s.MouseFadeTime, music, env);
    textEngine = TextEngine;
    Console("+ Text engine & panels created.");

    Console("+ Intro/Outro stuff.");
    if (s.PlayIntroOutro)
    {
        // The cover is loaded under the same switch as the outro, so at teardown a non-null outro
        // stands for both.
        LoadCover(renderSeam);
        outro = new c_OUTRO(sceneSeam, music);
        outro->Load();
    }
    Console("+ Intro/Outro stuff loaded.");

    if (ambient)
        ambient->MakePostPass();
    Console("All done.");

    // Taken after the slow steps, so the loading time does not count in the stages' clock.
    startTime = SDL_GetTicks();
    if (music)
    {
        // An empty CustomModule means no choice was made, and index 0 is played.
        if (setup.CustomModule[0])
            music->Play(setup.CustomModule, 0);
        else
            music->PlayIndex(0);
    }
    Console("Get ready ...");
}

c_STAGES c_ENGINE_STUFF::MakeStages()
{
    // The pointers are passed as they are now, so call this after LoadEngineStuff; ambient and
    // outro may be null.
    return c_STAGES(sceneSeam, *this, ambient, outro);
}

void c_ENGINE_STUFF::RunStages()
{
    c_STAGES stages = MakeStages();
    RunFrameLoop(stages, [this] { return Now(); });
}

void c_ENGINE_STUFF::DestroyEngineStuff()
{
    // Must come before the first Console call, which would otherwise draw without a renderer.
    if (!created)
        return;
    Console("Destroying mag engine.");
    Console("+ Ambient scene.");
    // Unsets the background as the renderer's before deleting it, then the blur texture and scene.
    delete ambient;
    ambient = nullptr;
    Console("+ Ambient scene destruction done.");

    Console("+ Intro/Outro stuff.");
    if (outro)
    {
        FreeCover(renderSeam);
        delete outro;
        outro = nullptr;
    }
    glSolvik_AllocRaport();
    Console("+ Intro/Outro stuff destruction done.");

    Console("+ Text engine & panels.");
    // Goes before the music engine, whose pointer it was given at creation.
    DestroyTextEngine();
    textEngine = nullptr;
    Console("+ Text engine & panels destruction done.");

    Console("+ Music engine.");
    delete music;
    music = nullptr;
    Console("+ Music engine destruction done.");

    Console("+ Renderer stuff.");
    // Each Console call draws this picture, so it is deleted only after the last progress line.
    renderSeam.DeleteGUITexture(loaderPicture);
    loaderPicture = 0;
    Vantel_Destroy();
    created = 0;
}

int c_ENGINE_STUFF::ShowCover(unsigned long t)
{
    // The :: picks the free function; without it the name would find this method.
    return ::ShowCover(renderSeam, uint32_t(t));
}

int c_ENGINE_STUFF::TextEngineFrame(int t)
{
    return textEngine->TextEngineFrame(t);
}

void c_ENGINE_STUFF::SwapBuffers()
{
    SwapBuffersProc();
}

void c_ENGINE_STUFF::MusicUpdate(int t)
{
    if (music)
        music->Update(t);
}

void RunMagazineWindow(const c_PROGRAM_SETUP& setup)
{
    // The window comes first because loading needs its GL context.
    OpenMagazineWindow(setup.Setup);
    c_ENGINE_STUFF stuff(setup);
    stuff.LoadEngineStuff();
    stuff.RunStages();
    stuff.DestroyEngineStuff();
}
