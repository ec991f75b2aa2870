#include "magazine/setup/engine_setup.h"

#include "hubrik.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr int RECORD_BYTES = 60;
constexpr int WORDS = RECORD_BYTES / 4;

struct c_FILE_CLOSER
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using c_FILE = std::unique_ptr<FILE, c_FILE_CLOSER>;

// The record as 15 little-endian words, whatever the host's byte order.
void EncodeRecord(const c_ENGINE_SETUP& setup, unsigned char out[RECORD_BYTES])
{
    uint32_t words[WORDS];
    std::memcpy(words, &setup, RECORD_BYTES);
    for (int i = 0; i < WORDS; ++i)
        for (int b = 0; b < 4; ++b)
            out[i * 4 + b] = static_cast<unsigned char>(words[i] >> (8 * b));
}

void DecodeRecord(const unsigned char in[RECORD_BYTES], c_ENGINE_SETUP* setup)
{
    uint32_t words[WORDS];
    for (int i = 0; i < WORDS; ++i)
        words[i] = uint32_t(in[i * 4]) | uint32_t(in[i * 4 + 1]) << 8 | uint32_t(in[i * 4 + 2]) << 16 |
                   uint32_t(in[i * 4 + 3]) << 24;
    std::memcpy(setup, words, RECORD_BYTES);
}

// 1 to 4 stay (the dialog shows a stored small size checked); any other number would end the run
// at the first pointer conversion, so it becomes the nearest size the dialog offers.
int NearestValidResolution(int resolution)
{
    if (resolution > 4)
        return 4;
    return resolution < 1 ? 3 : resolution;
}

void ReadStringBlock(FILE* file, char* destination)
{
    char block[SETUP_STRING_SIZE];
    if (std::fread(block, 1, sizeof block, file) != sizeof block)
        return;
    block[SETUP_STRING_SIZE - 1] = '\0';
    std::memcpy(destination, block, sizeof block);
}
} // namespace

void SetupDefaults(c_PROGRAM_SETUP* setup)
{
    c_ENGINE_SETUP& s = setup->Setup;
    s = c_ENGINE_SETUP{};
    s.Resolution = 3;
    s.RendererType = 1;
    s.Gamma = 0.0f;
    s.MouseFadeTime = 5000;
    s.AlphaFadeTime = 1000;
    std::memset(setup->AmbientScript, 0, SETUP_STRING_SIZE);
    std::memset(setup->CustomModule, 0, SETUP_STRING_SIZE);
}

void LoadSetup(c_PROGRAM_SETUP* setup, const char* path)
{
    c_FILE file(std::fopen(path, "rb"));
    if (!file)
        return;
    unsigned char record[RECORD_BYTES];
    if (std::fread(record, 1, RECORD_BYTES, file.get()) != RECORD_BYTES)
    {
        SetupDefaults(setup);
        return;
    }
    DecodeRecord(record, &setup->Setup);
    c_ENGINE_SETUP& s = setup->Setup;
    s.Resolution = NearestValidResolution(s.Resolution);
    // NaN fails both comparisons: it becomes 0, which leaves the display alone.
    s.Gamma = s.Gamma >= 0.0f ? std::min(s.Gamma, 1.0f) : 0.0f;
    ReadStringBlock(file.get(), setup->AmbientScript);
    ReadStringBlock(file.get(), setup->CustomModule);
}

int SaveSetup(const c_PROGRAM_SETUP& setup, const char* path)
{
    c_FILE file(std::fopen(path, "wb"));
    if (!file)
    {
        ZV_LOG("WARNING::Cannot open [%s] for writing, the setup is not saved !", path);
        return 0;
    }
    unsigned char record[RECORD_BYTES];
    EncodeRecord(setup.Setup, record);
    const bool whole =
        std::fwrite(record, 1, RECORD_BYTES, file.get()) == RECORD_BYTES &&
        std::fwrite(setup.AmbientScript, 1, SETUP_STRING_SIZE, file.get()) == SETUP_STRING_SIZE &&
        std::fwrite(setup.CustomModule, 1, SETUP_STRING_SIZE, file.get()) == SETUP_STRING_SIZE;
    FILE* raw = file.release();
    if (std::fclose(raw) != 0 || !whole)
    {
        ZV_LOG("WARNING::Cannot write [%s], the setup is not saved !", path);
        return 0;
    }
    return 1;
}

void ResolutionSize(int resolution, int* width, int* height)
{
    switch (resolution)
    {
    case 1:
        *width = 320, *height = 240;
        break;
    case 3:
        *width = 800, *height = 600;
        break;
    case 4:
        *width = 1024, *height = 768;
        break;
    default:
        *width = 640, *height = 480;
        break;
    }
}
