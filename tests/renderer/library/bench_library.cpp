// Benchmarks of the library (outside the test run; run under .ci/with-display): 10,000 letters a
// frame through the letter cache and flush against the bare clear-and-swap frame at 1024x768, a
// GUI frame of 500 blits, and building the glyph atlas of a TrueType face at 12 and 48.
#include "renderer/AdvFontApi/font_services.h"
#include "renderer/AdvFontApi/freetype_glyph_tesselator.h"
#include "renderer/driver/texmap.h"
#include "renderer/library/vantel.h"
#include "renderer/library/library_local.h"

#include "ostrel.h"
#include "support/bench_frames.h"
#include "support_gl/engine_pictures.h"
#include "support_gl/gl_window.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const char* const FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A working folder with the engine's pictures and the face; the library created at 1024x768.
bool OpenLibrary()
{
    static int state = 0; // 0 not tried, 1 open, -1 failed
    if (state)
        return state > 0;
    state = -1;
    const fs::path work = fs::temp_directory_path() / ("zv_bench_library_" + std::to_string(getpid()));
    fs::create_directories(work / "data/fonts");
    fs::current_path(work);
    zvgl::CopyEnginePictures();
    fs::copy_file(zvgl::EnginePictureFolder() / "qmRange256.png", "data/textures/blit.png");
    fs::copy_file(FACE, "data/fonts/DejaVuSans.ttf");
    static const fs::path removeAtExit = work;
    std::atexit(
        []
        {
            std::error_code ignored;
            fs::remove_all(removeAtExit, ignored);
        });
    if (!zvgl::OpenWindow(1024, 768))
        return false;
    zvOstrelInit();
    vantelPreSettings.loadingPauseMs = 0;
    char level[] = "none";
    Vantel_Create(1024, 768, level);
    state = 1;
    return true;
}

void BM_ClearAndSwapFrame(benchmark::State& state)
{
    BenchClearAndSwapFrames(state, OpenLibrary(), SDL_GL_SwapBuffers);
}
BENCHMARK(BM_ClearAndSwapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TenThousandLettersFrame(benchmark::State& state)
{
    if (!OpenLibrary())
        return state.SkipWithError("no display");
    char face[] = "DejaVuSans.ttf";
    Vantel_AdvFontApiAddTesselator(face);
    const unsigned long font = Vantel_AdvFontApiCreateFont(face, 10, 10, 0, 0, 0, 1);
    std::string line(100, 'a');
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = char('A' + i % 58);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int row = 0; row < 100; ++row)
            Vantel_AdvFontApiOutText(font, line.data(), 0, 10 + row * 5, 0xFFFFFFFF, row % 2, 0, 0);
        Vantel_AdvFontApiFlushFontCache();
        Vantel_AdvFontApiClearFontCache();
        SDL_GL_SwapBuffers();
        glFinish();
    }
    Vantel_AdvFontApiRemoveFont(font);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandLettersFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GuiFrameOf500Blits(benchmark::State& state)
{
    if (!OpenLibrary())
        return state.SkipWithError("no display");
    char name[] = "blit.png";
    const unsigned long picture = Vantel_LoadGUITexture(name, 0, 1, 0);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < 500; ++i)
        {
            const float x = float(i % 25) / 25.0f, y = float(i / 25) / 20.0f;
            Vantel_BlittGuiTexture(x, y, x + 0.06f, y + 0.07f, 0.8f, i % 2, picture);
        }
        SDL_GL_SwapBuffers();
        glFinish();
    }
    Vantel_DeleteGUITexture(picture);
}
BENCHMARK(BM_GuiFrameOf500Blits)->Unit(benchmark::kMillisecond)->UseRealTime();

// The atlas alone: texture loads are accepted without an upload.
class c_NO_UPLOAD : public c_FONT_SERVICES
{
  public:
    int LoadTexmap(c_TEXMAP* t) override
    {
        t->glName = 1;
        return 1;
    }
    int GetMaxTextureSize() override { return 16384; }
    void GetViewport(int* width, int* height) override { *width = 1024, *height = 768; }
};

void BM_TrueTypeAtlas(benchmark::State& state)
{
    static bool ostrel = (zvOstrelInit(), true);
    (void)ostrel;
    c_NO_UPLOAD services;
    FreetypeGlyphTesselator source(&services);
    source.Load(FACE);
    c_GLYPH_INFO table[GLYPH_COUNT];
    const int size = int(state.range(0));
    for (auto _ : state)
    {
        std::unique_ptr<c_TEXMAP> texture(source.Tesselate(table, size, size, 0, 0, 0, 0));
        texture->glName = 0;
        benchmark::DoNotOptimize(table[65].advance);
    }
}
BENCHMARK(BM_TrueTypeAtlas)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);
} // namespace
