// Picture loading speed: a 1024 x 1024 file of each format to 32-bit pixels, and the halving of a
// 2048 x 2048 memory picture to 1024 x 1024 (what a texture over the GL limit costs).
#include "picture_files.h"

#include "hubrik.h"
#include "ostrel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = 1024;

// A smooth gradient with some noise: compresses like a photograph-ish texture, not like a flat fill.
std::vector<unsigned char> Texture(int side, int channels)
{
    std::vector<unsigned char> px(static_cast<size_t>(side) * side * channels);
    uint32_t state = 1;
    for (size_t i = 0; i < px.size(); ++i)
    {
        // The fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same bytes on
        // each run, so timings compare like with like.
        state = state * 1103515245u + 12345u;
        const size_t pixel = i / channels;
        // Channels of one pixel share its gradient value and differ only in the noise, the top
        // three bits of the state (0 to 7). The sum may pass 255 and the cast wraps it: pixel
        // (1023, 1023) gives 2046 / 8 = 255, and with noise 3 the byte is 2.
        px[i] = static_cast<unsigned char>((pixel % side + pixel / side) / 8 + (state >> 29));
    }
    return px;
}

struct Files
{
    Files()
    {
        zvSetLogFile(nullptr);
        WritePng(png, kSide, kSide, 4, Texture(kSide, 4));
        WriteJpeg(jpg, kSide, kSide, 3, Texture(kSide, 3));
        GifFrame frame{0, 0, kSide, kSide, false, -1, Texture(kSide, 1)};
        std::vector<Rgba> palette;
        for (int i = 0; i < 256; ++i)
            palette.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 128, 255});
        WriteGif(gif, kSide, kSide, palette, {frame});
    }
    ~Files() { std::filesystem::remove_all(dir); }
    // Declared before the three paths because members are initialised in declaration order and the
    // paths are built from it.
    std::string dir = Folder();
    std::string png = dir + "/bench.png", jpg = dir + "/bench.jpg", gif = dir + "/bench.gif";

    static std::string Folder()
    {
        const auto path =
            std::filesystem::temp_directory_path() / ("bench_ostrel." + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }
};

Files& TheFiles()
{
    // Built on the first call, which the benchmarks make while forming LoadFile's argument, so
    // encoding the fixtures stays outside the timed loop.
    static Files files;
    return files;
}

void LoadFile(benchmark::State& state, const std::string& path)
{
    for (auto _ : state)
    {
        int w = 0, h = 0;
        unsigned int* px = nullptr;
        if (!zvLoadPicture(path.c_str(), &w, &h, &px, 1, 0, 0))
        {
            // SkipWithError does not leave the loop by itself; the break must follow.
            state.SkipWithError("load failed");
            break;
        }
        zvFreePicture(px);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_LoadPng1024(benchmark::State& state)
{
    LoadFile(state, TheFiles().png);
}
void BM_LoadJpeg1024(benchmark::State& state)
{
    LoadFile(state, TheFiles().jpg);
}
void BM_LoadGif1024(benchmark::State& state)
{
    LoadFile(state, TheFiles().gif);
}

void BM_Halve2048To1024(benchmark::State& state)
{
    const std::vector<unsigned char> px = Texture(2048, 4);
    char name[ZV_NAME_SIZE];
    zvOstrelMakeMemName(px.data(), 2048, 2048, 4, name, sizeof name);
    for (auto _ : state)
    {
        int w = 0, h = 0;
        unsigned int* out = nullptr;
        // Limits of 1024 against sides of 2048 ask for one halving each way.
        zvLoadPicture(name, &w, &h, &out, 1, 1024, 1024);
        zvFreePicture(out);
    }
    // Counts source pixels, four for each pixel of the result.
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
    // Comes after the loop, since the loads need the registered picture behind the name.
    zvOstrelDeInit();
}
} // namespace

BENCHMARK(BM_LoadPng1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpeg1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGif1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Halve2048To1024)->Unit(benchmark::kMillisecond);
