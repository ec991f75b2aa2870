// The magazine's frame in one process, as the program runs it: the 1024 x 768 window, the whole
// load sequence on the sample data (sound off, the panel ambient scene on unless
// ORVEL_BENCH_AMBIENT=0), then the index article full page with its panels over the ambient
// scene, each frame the stage frame with its buffer swap. Against it the same
// window's bare clear-and-swap frame; the ratio line's goal is 3x with the ambient scene, 1.8x
// without. Counters of the magazine frame:
// load_ms (window open to "Get ready ...", the renderer's closing pause included) and
// first_frame_ms (the first stage frame). Run under .ci/with-display after building sample_fonts.
#include "magazine/setup/engine_setup.h"
#include "magazine/app/engine_stuff.h"
#include "magazine/app/magazine_window.h"
#include "magazine/app/stages.h"
#include "support/bench_ratios.h"

#include "hubrik.h"
#include "ostrel.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool AmbientSceneWanted()
{
    const char* ambient = std::getenv("ORVEL_BENCH_AMBIENT");
    return !(ambient && ambient[0] == '0');
}

// The program's run up to its frame loop, made once for both benchmarks, in a scratch folder
// holding a link to the sample data (the magazine writes its visited-link file where it runs).
struct c_MAGAZINE_RUN
{
    std::string folder;
    c_PROGRAM_SETUP setup{};
    std::unique_ptr<c_ENGINE_STUFF> stuff;
    std::unique_ptr<c_STAGES> stages;
    double loadMs = 0, firstFrameMs = 0;

    bool Open()
    {
        char scratch[] = "/tmp/bench_orvel_frame.XXXXXX";
        if (!mkdtemp(scratch))
            return false;
        folder = scratch;
        std::error_code error;
        std::filesystem::create_directory_symlink(ZV_SOURCE_DIR "/data", folder + "/data", error);
        if (error || chdir(folder.c_str()) != 0 || !std::filesystem::exists("data/fonts"))
            return false;
        zvSetLogFile((folder + "/Hubrik.log").c_str());
        zvOstrelInit();
        SetupDefaults(&setup);
        setup.Setup.Resolution = 4;
        setup.Setup.UseAmbientScene = AmbientSceneWanted();
        std::snprintf(setup.AmbientScript, sizeof setup.AmbientScript, "%s", SETUP_DEFAULT_AMBIENT);

        const Clock::time_point start = Clock::now();
        OpenMagazineWindow(setup.Setup);
        stuff = std::make_unique<c_ENGINE_STUFF>(setup);
        stuff->LoadEngineStuff();
        loadMs = MsSince(start);
        stages = std::make_unique<c_STAGES>(stuff->MakeStages());
        const Clock::time_point first = Clock::now();
        Frame();
        firstFrameMs = MsSince(first);
        // Past the index article's fade-in: the full page from here on.
        while (stuff->Now() < static_cast<unsigned long>(setup.Setup.AlphaFadeTime) + 500)
            Frame();
        return stages->stage == 2;
    }

    void Frame()
    {
        stages->StageFrame(stuff->Now(), 0);
        glFinish();
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
    }

    void Close()
    {
        stages.reset();
        if (stuff)
            stuff->DestroyEngineStuff();
        stuff.reset();
        SDL_Quit();
        zvOstrelDeInit();
        if (chdir("/") == 0 && !folder.empty())
            std::filesystem::remove_all(folder);
    }
};

c_MAGAZINE_RUN* Run()
{
    static c_MAGAZINE_RUN* run = nullptr;
    static bool tried = false;
    if (!tried)
    {
        tried = true;
        run = new c_MAGAZINE_RUN;
        if (!run->Open())
        {
            run->Close();
            delete run;
            run = nullptr;
        }
    }
    return run;
}

void BM_MagazineFrame(benchmark::State& state)
{
    c_MAGAZINE_RUN* run = Run();
    if (!run)
    {
        state.SkipWithError("no magazine (run under .ci/with-display with data/fonts built)");
        return;
    }
    for (auto _ : state)
        run->Frame();
    state.counters["load_ms"] = run->loadMs;
    state.counters["first_frame_ms"] = run->firstFrameMs;
}
BENCHMARK(BM_MagazineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareFrame(benchmark::State& state)
{
    if (!Run())
    {
        state.SkipWithError("no magazine (run under .ci/with-display with data/fonts built)");
        return;
    }
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapBuffers();
        glFinish();
    }
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The ambient scene is a whole 3D level under the page: its frame may cost more.
    const bool ambient = AmbientSceneWanted();
    const int result = RunBenchmarksWithRatios(
        argc, argv,
        {{ambient ? "magazine frame with the ambient scene / bare clear-and-swap frame, 1024x768"
                  : "magazine frame without the ambient scene / bare clear-and-swap frame, 1024x768",
          "BM_MagazineFrame/real_time", "BM_BareFrame/real_time", ambient ? 3.0 : 1.8}});
    if (c_MAGAZINE_RUN* run = Run())
    {
        std::printf(
            "load (window to \"Get ready ...\"): %.0f ms; first magazine frame: %.1f ms; ambient scene %s\n",
            run->loadMs, run->firstFrameMs, run->setup.Setup.UseAmbientScene ? "on" : "off");
        run->Close();
        delete run;
    }
    return result;
}
