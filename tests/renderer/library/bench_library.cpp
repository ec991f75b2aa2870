// Benchmarks of the library (outside the test run; run under .ci/with-display): 10,000 letters a
// frame through the letter cache and flush against the bare clear-and-swap frame at 1024x768, a
// GUI frame of 500 blits, and building the glyph atlas of a TrueType face at 12 and 48 against
// FreeType rendering the same glyphs into one atlas itself, in time and in the most heap held.
#include "renderer/AdvFontApi/font_services.h"
#include "renderer/AdvFontApi/freetype_glyph_tesselator.h"
#include "renderer/AdvFontApi/glyph_shelf_packer.h"
#include "renderer/driver/texmap.h"
#include "renderer/library/vantel.h"
#include "renderer/library/library_local.h"

#include "ostrel.h"
#include "support/bench_frames.h"
#include "support/bench_ratios.h"
#include "support/heap_peak.h"
#include "support_gl/engine_pictures.h"
#include "support_gl/gl_window.h"

#include <ft2build.h>
#include FT_OUTLINE_H
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Two groups of benchmarks run here. The frame benchmarks share one window and one created
// library, which the first of them to run sets up through OpenLibrary and the rest reuse; if that
// setup failed they skip. The atlas benchmarks need no display: each times its build, then repeats
// it once under heap tracking and leaves the peak in atlasPeakBytes. After the run, main reads
// that map for the memory ratios, so the keys written by the benchmarks and those built in main
// must match.
const char* const FACE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A working folder with the engine's pictures and the face; the library created at 1024x768.
bool OpenLibrary()
{
    static int state = 0; // 0 not tried, 1 open, -1 failed
    if (state)
        return state > 0;
    // Failure is recorded before any work, so an early return below leaves -1 and later callers
    // skip instead of repeating the setup.
    state = -1;
    // The process id keeps the folders of two runs at the same time apart.
    const fs::path work = fs::temp_directory_path() / ("zv_bench_library_" + std::to_string(getpid()));
    fs::create_directories(work / "data/fonts");
    // This changes the folder of the whole process: the relative "data/..." paths below depend on
    // it, while FACE is absolute and is not affected.
    fs::current_path(work);
    zvgl::CopyEnginePictures();
    fs::copy_file(zvgl::EnginePictureFolder() / "qmRange256.png", "data/textures/blit.png");
    fs::copy_file(FACE, "data/fonts/DejaVuSans.ttf");
    // A lambda given to atexit cannot capture, so the path is static. It is constructed before the
    // handler is registered, hence destroyed only after the handler has run.
    static const fs::path removeAtExit = work;
    std::atexit(
        []
        {
            // With an error code remove_all does not throw on a file system error; an exception
            // leaving an exit handler would end the program.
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
// Wall time is used because waiting for a swap hardly shows as CPU time. UseRealTime also appends
// "/real_time" to the benchmark's name, which the ratio list in main has to spell out.
BENCHMARK(BM_ClearAndSwapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TenThousandLettersFrame(benchmark::State& state)
{
    if (!OpenLibrary())
        return state.SkipWithError("no display");
    char face[] = "DejaVuSans.ttf";
    Vantel_AdvFontApiAddTesselator(face);
    const unsigned long font = Vantel_AdvFontApiCreateFont(face, 10, 10, 0, 0, 0, 1);
    std::string line(100, 'a');
    // The 58 codes run from 'A' (65) to 'z' (122): i = 57 gives 'z' and i = 58 starts again at
    // 'A', so a line mixes many glyphs.
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = char('A' + i % 58);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // 100 rows of 100 letters make the 10,000. Baselines run from 10 to 505, inside the 768
        // lines of the window, and odd rows go to the second pass of the letter cache.
        for (int row = 0; row < 100; ++row)
            Vantel_AdvFontApiOutText(font, line.data(), 0, 10 + row * 5, 0xFFFFFFFF, row % 2, 0, 0);
        Vantel_AdvFontApiFlushFontCache();
        // Flushing draws the cached letters but keeps them; without this clear each frame would
        // also draw the letters of all frames before it.
        Vantel_AdvFontApiClearFontCache();
        SDL_GL_SwapBuffers();
        // Waits until GL has finished, so that an iteration pays for its own drawing and not for
        // commands queued by an earlier one.
        glFinish();
    }
    Vantel_AdvFontApiRemoveFont(font);
    // 10,000 items an iteration turn the report's rate into letters per second.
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
            // A grid of 25 columns and 20 rows in window fractions: i = 26 lands at (0.04, 0.05)
            // and i = 499 at (0.96, 0.95). The steps are smaller than the 0.06 by 0.07 quads, so
            // neighbours overlap.
            const float x = float(i % 25) / 25.0f, y = float(i / 25) / 20.0f;
            Vantel_BlittGuiTexture(x, y, x + 0.06f, y + 0.07f, 0.8f, i % 2, picture);
        }
        SDL_GL_SwapBuffers();
        glFinish();
    }
    // The library enters a benchmark function several times while it settles the iteration count,
    // so each entry gives its picture back.
    Vantel_DeleteGUITexture(picture);
}
BENCHMARK(BM_GuiFrameOf500Blits)->Unit(benchmark::kMillisecond)->UseRealTime();

// The atlas alone: texture loads are accepted without an upload.
class c_NO_UPLOAD : public c_FONT_SERVICES
{
  public:
    int LoadTexmap(c_TEXMAP* t) override
    {
        // A nonzero name that GL never issued marks the texture as loaded; BM_TrueTypeAtlas sets
        // it back to 0 before deleting the texture.
        t->glName = 1;
        return 1;
    }
    int GetMaxTextureSize() override { return 16384; }
    void GetViewport(int* width, int* height) override { *width = 1024, *height = 768; }
};

// The most heap one atlas build held, by benchmark name, for the memory lines.
std::map<std::string, long long> atlasPeakBytes;

// Runs the build once more, outside the timed loop, so the peak covers a single build and the
// tracking does not touch the timings. A benchmark entered again overwrites its entry. The peak is
// kept in bytes in the map and shown in KB in the counter.
template <class Build> void RecordAtlasPeak(benchmark::State& state, const std::string& name, Build build)
{
    HeapPeakReset();
    build();
    const long long peak = HeapPeakSinceReset();
    atlasPeakBytes[name] = peak;
    state.counters["peak_kb"] = double(peak) / 1024.0;
}

void BM_TrueTypeAtlas(benchmark::State& state)
{
    // The comma expression in a static initialiser runs zvOstrelInit on the first entry only,
    // however often the benchmark is entered.
    static bool ostrel = (zvOstrelInit(), true);
    (void)ostrel;
    c_NO_UPLOAD services;
    FreetypeGlyphTesselator source(&services);
    source.Load(FACE);
    c_GLYPH_INFO table[GLYPH_COUNT];
    const int size = int(state.range(0));
    // Counted after the face is loaded, so the comparison after the loop sees only what the builds
    // themselves left behind.
    const int pictures = zvOstrelMemNameCount();
    // The timed loop and the heap measurement share this lambda and therefore do the same work.
    auto build = [&]
    {
        c_TEXMAP* texture = source.Tesselate(table, size, size, 0, 0, 0, 0);
        // Counts one byte a texel: an atlas of 512 by 256 would read 128.
        state.counters["atlas_kb"] = double(texture->width) * double(texture->height) / 1024.0;
        // Takes back the invented name before the destructor sees it, since no GL texture stands
        // behind it and this benchmark opens no context.
        texture->glName = 0;
        delete texture;
    };
    for (auto _ : state)
    {
        build();
        benchmark::DoNotOptimize(table[65].advance);
    }
    // Each build must unregister the memory pictures it registers. On a mismatch the function
    // returns before a peak is recorded.
    if (zvOstrelMemNameCount() != pictures)
        return state.SkipWithError("the atlas builds left memory pictures registered");
    RecordAtlasPeak(state, "BM_TrueTypeAtlas/" + std::to_string(size), build);
}
BENCHMARK(BM_TrueTypeAtlas)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: FreeType rendering the same glyphs (codes 0-255 through the same charmap, the same
// size at 96 dpi, hinted) into one atlas of its own, the same shelf packer placing them. A first
// pass loads each glyph for its bitmap's size, a second renders it (FT_LOAD_RENDER) and copies the
// bitmap in, as a builder that holds one atlas and no glyph images must.
class c_FREETYPE_ATLAS
{
  public:
    explicit c_FREETYPE_ATLAS(int size)
    {
        // If FT_Init_FreeType fails, the face is not tried. Either failure leaves ok false, and
        // the destructor frees whatever was opened.
        if (FT_Init_FreeType(&library) || FT_New_Face(library, FACE, 0, &face))
            return;
        // Platform 3 with encoding 1 is the TrueType id of the Windows Unicode charmap. If the
        // face has none, the charmap FreeType chose on opening stays.
        for (int i = 0; i < face->num_charmaps; ++i)
            if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 1)
                FT_Set_Charmap(face, face->charmaps[i]);
        // Size 12 becomes 18 points and 48 becomes 72, which at 96 dpi is 24 and 96 pixels.
        // FreeType takes the size in 1/64 points, hence the factor 64.
        const int side = size * 3 / 2;
        ok = FT_Set_Char_Size(face, side * 64, side * 64, 96, 96) == 0;
    }
    ~c_FREETYPE_ATLAS()
    {
        // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the
        // other order would free this one twice.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // Width x height bytes, the glyphs on shelves; empty on a FreeType failure.
    std::vector<unsigned char> Build(int* width, int* height)
    {
        int widths[GLYPH_COUNT], heights[GLYPH_COUNT];
        for (int c = 0; c < GLYPH_COUNT; ++c)
        {
            // A code the charmap lacks gives index 0, the face's missing-glyph shape, which is
            // measured and packed like any other.
            if (FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(c)), FT_LOAD_DEFAULT))
                return {};
            FT_BBox box;
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
            // The box is in 1/64 pixel; the upper edge is rounded up and the lower one down to
            // whole pixels. For xMin = -10 and xMax = 70 that is -64 and 128, so 3 pixels.
            widths[c] = int(((box.xMax + 63) & -64) - (box.xMin & -64)) / 64;
            heights[c] = int(((box.yMax + 63) & -64) - (box.yMin & -64)) / 64;
        }
        s_GLYPH_PLACE places[GLYPH_COUNT];
        if (!PackGlyphShelves(widths, heights, GLYPH_COUNT, 1, 4096, places, width, height))
            return {};
        // The sides are widened before multiplying, and the zero fill keeps the space between
        // glyphs blank.
        std::vector<unsigned char> atlas(size_t(*width) * size_t(*height), 0);
        for (int c = 0; c < GLYPH_COUNT; ++c)
        {
            if (FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(c)), FT_LOAD_RENDER))
                return {};
            // The bitmap belongs to the face's single glyph slot and is replaced by the next load,
            // so it has to be copied within this pass.
            const FT_Bitmap& b = face->glyph->bitmap;
            // Clamped to the size the packer was given, so that a larger bitmap cannot run into a
            // neighbour's place.
            const int w = std::min(int(b.width), widths[c]), h = std::min(int(b.rows), heights[c]);
            for (int y = 0; y < h; ++y)
                std::copy_n(b.buffer + y * b.pitch, w,
                            atlas.data() + size_t(places[c].y + y) * size_t(*width) + size_t(places[c].x));
        }
        return atlas;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Build does not check the face itself, so callers must test this first.
    bool ok = false;
};

void BM_FreeTypeAtlas(benchmark::State& state)
{
    c_FREETYPE_ATLAS freetype(int(state.range(0)));
    if (!freetype.ok)
        return state.SkipWithError("FreeType cannot open the face");
    int width = 0, height = 0;
    auto build = [&]
    {
        std::vector<unsigned char> atlas = freetype.Build(&width, &height);
        benchmark::DoNotOptimize(atlas.data());
        state.counters["atlas_kb"] = double(width) * double(height) / 1024.0;
    };
    for (auto _ : state)
        build();
    RecordAtlasPeak(state, "BM_FreeTypeAtlas/" + std::to_string(state.range(0)), build);
}
BENCHMARK(BM_FreeTypeAtlas)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarksWithRatios(
        argc, argv,
        {{"TrueType atlas / FreeType into one atlas, size 12", "BM_TrueTypeAtlas/12/real_time",
          "BM_FreeTypeAtlas/12/real_time", 1.5},
         {"TrueType atlas / FreeType into one atlas, size 48", "BM_TrueTypeAtlas/48/real_time",
          "BM_FreeTypeAtlas/48/real_time", 1.5},
         {"10,000 letters frame / bare clear-and-swap frame", "BM_TenThousandLettersFrame/real_time",
          "BM_ClearAndSwapFrame/real_time", 0}});
    std::printf("\n%-58s %10s %6s\n", "most heap held by one atlas build (ours / peer)", "ratio", "goal");
    for (int size : {12, 48})
    {
        // For a benchmark that was filtered out, operator[] inserts 0; the test below then prints
        // "missing" and also keeps the division away from a zero peer.
        const long long ours = atlasPeakBytes["BM_TrueTypeAtlas/" + std::to_string(size)];
        const long long peer = atlasPeakBytes["BM_FreeTypeAtlas/" + std::to_string(size)];
        const std::string label = "size " + std::to_string(size) + ": " + std::to_string(ours / 1024) +
                                  " KB / " + std::to_string(peer / 1024) + " KB";
        if (ours <= 0 || peer <= 0)
            std::printf("%-58s %10s\n", label.c_str(), "missing");
        else
            std::printf("%-58s %10.2f %6.2f %s\n", label.c_str(), double(ours) / double(peer), 2.0,
                        double(ours) / double(peer) <= 2.0 ? "reached" : "NOT reached");
    }
    // The exit code comes from the time ratios alone; a missed heap goal is only printed.
    return result;
}
