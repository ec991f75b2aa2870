// libFuzzer target over Ostrel's exported calls. The first byte of an input chooses the call, its
// flag and its limits; the rest is a picture file. It is loaded by file name (32-bit or grey, with or
// without limits); what loads is registered as a memory picture and loaded again in the other form
// through that name, bare or behind "data/textures/". Every result must keep the calls' promises:
// sizes within the limits on success, NULL and 0 on failure. The pixel limit is lowered so that no
// input can take long to decode.
#include "ostrel.h"
#include "platform/ostrel/src/ostrel_local.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
constexpr long long kFuzzPixels = 1 << 20;

// Plain array: the exit handler still finds the name after static strings are gone.
char scratch[64];

struct Limits
{
    int width, height;
};
constexpr Limits kLimits[4] = {{0, 0}, {7, 5}, {1, 1}, {64, 0}};

void Require(bool promise)
{
    if (!promise)
        __builtin_trap();
}

// Loads `name` in 32-bit or grey form; checks the result against the call's promises.
void* LoadChecked(const char* name, bool grey, int flag, Limits limits, int* width, int* height)
{
    void* pixels = nullptr;
    const int ok = grey ? zvLoadPictureGray(name, width, height, reinterpret_cast<unsigned char**>(&pixels),
                                            flag, limits.width, limits.height)
                        : zvLoadPicture(name, width, height, reinterpret_cast<unsigned int**>(&pixels), flag,
                                        limits.width, limits.height);
    if (!ok)
    {
        Require(!pixels && *width == 0 && *height == 0);
        return nullptr;
    }
    Require(pixels && *width >= 1 && *height >= 1);
    Require(limits.width <= 0 || *width <= limits.width);
    Require(limits.height <= 0 || *height <= limits.height);
    return pixels;
}

void LoadThroughMemoryName(const void* pixels, int width, int height, bool grey, unsigned control)
{
    char name[ZV_NAME_SIZE];
    Require(
        zvOstrelMakeMemName(pixels, width, height, grey ? ostrel::kGrey : ostrel::kBgra, name, sizeof name));
    const std::string alias = control & 0x20 ? std::string("data/textures/") + name : std::string(name);
    int w = 0, h = 0;
    void* again = LoadChecked(alias.c_str(), !grey, 1, kLimits[(control >> 6) & 3], &w, &h);
    Require(again != nullptr);
    zvFreePicture(again);
    zvOstrelDeInit(); // drops the registered copy, so memory stays flat over a long run
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zvSetLogFile(nullptr);
    ostrel::SetPixelLimit(kFuzzPixels);
    zvOstrelInit();
    std::snprintf(scratch, sizeof scratch, "/tmp/fuzz_ostrel.%d", static_cast<int>(::getpid()));
    std::atexit([] { std::remove(scratch); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned control = data[0];
    FILE* f = std::fopen(scratch, "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    const bool grey = control & 4;
    int width = 0, height = 0;
    void* pixels = LoadChecked(scratch, grey, (control >> 3) & 1, kLimits[control & 3], &width, &height);
    if (pixels && (control & 0x10))
        LoadThroughMemoryName(pixels, width, height, grey, control);
    zvFreePicture(pixels);
    return 0;
}
