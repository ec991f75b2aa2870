// Benchmarks of the driver area (outside the test run): loading plus uploading a generated
// 1024 x 1024 PNG. They open the test window, so run them under .ci/with-display. The SIMD
// routines have their own benchmark against their plain paths (tests/renderer/simd/bench_simd.cpp).
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/texmap.h"
#include "renderer/simd/simd_local.h"

#include "tests/platform/ostrel/picture_files.h"
#include "support_gl/gl_window.h"

#include "ostrel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace
{
// A generated 1024 x 1024 opaque PNG under <temp>/data/textures, with the working folder moved
// there so the texture cache finds it.
class PictureFolder
{
  public:
    PictureFolder()
    {
        folder = std::filesystem::temp_directory_path() / ("zv_bench_driver_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "data/textures");
        std::vector<unsigned char> rgba(size_t(1024) * 1024 * 4);
        std::mt19937 rng(3);
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            const unsigned noise = rng();
            rgba[i] = (unsigned char)(i / 4 % 1024 / 4);
            rgba[i + 1] = (unsigned char)(i / 4 / 1024 / 4);
            rgba[i + 2] = (unsigned char)(noise & 0x3F);
            rgba[i + 3] = 255;
        }
        WritePng((folder / "data/textures/bench_1024.png").string(), 1024, 1024, 4, rgba);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~PictureFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

  private:
    std::filesystem::path folder, previous;
};

void BM_LoadPng1024(benchmark::State& state)
{
    PictureFolder pictures;
    for (auto _ : state)
    {
        int w = 0, h = 0;
        unsigned int* pixels = nullptr;
        if (!zvLoadPicture("data/textures/bench_1024.png", &w, &h, &pixels, 1, 4096, 4096))
            state.SkipWithError("PNG not loaded");
        zvFreePicture(pixels);
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 4);
}

// LoadTexmap (Ostrel load, pixel rules, upload) and the release, with and without mipmaps.
void BM_LoadAndUploadTexture1024(benchmark::State& state)
{
    if (!zvgl::OpenWindow())
    {
        state.SkipWithError("no GL window (run under .ci/with-display)");
        return;
    }
    PictureFolder pictures;
    c_GLDRIVER* driver = new c_GLDRIVER(zvgl::WINDOW_SIZE, zvgl::WINDOW_SIZE);
    for (auto _ : state)
    {
        c_TEXMAP t;
        zvCopyName(t.baseName, "bench_1024.png", ZV_NAME_SIZE);
        t.compress = 0;
        t.mipmap = int(state.range(0));
        if (!driver->LoadTexmap(&t))
            state.SkipWithError("texture not loaded");
        glFinish();
    }
    delete driver;
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 4);
}

BENCHMARK(BM_LoadPng1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndUploadTexture1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Ostrel for the whole run, as in the magazine.
const int ostrelStarted = (zvOstrelInit(), 1);
} // namespace
