#include "magazine/setup/engine_setup.h"

#include "hubrik.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// Every word as the dialog would leave it: check boxes 0 or 1, a renderer type it offers (the
// generic one for any other number), fade times within the dialog's range, gamma within 0..1.
void BringIntoRange(c_ENGINE_SETUP* s)
{
    s->Resolution = NearestValidResolution(s->Resolution);
    if (s->RendererType < 1 || s->RendererType > 3)
        s->RendererType = 1;
    for (int c_ENGINE_SETUP::*flag :
         {&c_ENGINE_SETUP::UseSimd, &c_ENGINE_SETUP::FullScreen, &c_ENGINE_SETUP::SoundSupport,
          &c_ENGINE_SETUP::TexCompression, &c_ENGINE_SETUP::UseVar, &c_ENGINE_SETUP::TwoColumns,
          &c_ENGINE_SETUP::UseAmbientScene, &c_ENGINE_SETUP::PlayIntroOutro, &c_ENGINE_SETUP::SoftCursor,
          &c_ENGINE_SETUP::UseBass})
        s->*flag = s->*flag != 0;
    s->MouseFadeTime = std::clamp(s->MouseFadeTime, SETUP_FADE_TIME_MIN, SETUP_FADE_TIME_MAX);
    s->AlphaFadeTime = std::clamp(s->AlphaFadeTime, SETUP_FADE_TIME_MIN, SETUP_FADE_TIME_MAX);
    // NaN fails both comparisons: it becomes 0, which leaves the display alone.
    s->Gamma = s->Gamma >= 0.0f ? std::min(s->Gamma, 1.0f) : 0.0f;
}

// A new file beside `path`, created exclusively (an existing file or link of that name is never
// opened) with the mode a new file takes under the umask; its name goes to `temporary`. -1 when
// none could be made.
int CreateBeside(const std::string& path, std::string* temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        *temporary = path + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
    c_FILE file(zvOpenFile(path, "rb"));
    if (!file)
        return;
    unsigned char record[RECORD_BYTES];
    if (std::fread(record, 1, RECORD_BYTES, file.get()) != RECORD_BYTES)
    {
        SetupDefaults(setup);
        return;
    }
    DecodeRecord(record, &setup->Setup);
    BringIntoRange(&setup->Setup);
    ReadStringBlock(file.get(), setup->AmbientScript);
    ReadStringBlock(file.get(), setup->CustomModule);
}

// The file is written whole beside the old one and then renamed over it, so a save that fails
// part-way (a full disk, a file-size limit) leaves the old settings as they were.
int SaveSetup(const c_PROGRAM_SETUP& setup, const char* path)
{
    struct stat old;
    const bool replaces = ::stat(path, &old) == 0;
    if (replaces && !S_ISREG(old.st_mode))
    {
        ZV_LOG("WARNING::Cannot write [%s]: not a regular file, the setup is not saved !", path);
        return 0;
    }
    std::string temporary;
    const int fd = CreateBeside(path, &temporary);
    c_FILE file(fd < 0 ? nullptr : ::fdopen(fd, "wb"));
    if (!file)
    {
        if (fd >= 0)
        {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        ZV_LOG("WARNING::Cannot open [%s] for writing, the setup is not saved !", path);
        return 0;
    }
    unsigned char record[RECORD_BYTES];
    EncodeRecord(setup.Setup, record);
    bool whole = (!replaces || ::fchmod(fd, old.st_mode & 07777) == 0) &&
                 std::fwrite(record, 1, RECORD_BYTES, file.get()) == RECORD_BYTES &&
                 std::fwrite(setup.AmbientScript, 1, SETUP_STRING_SIZE, file.get()) == SETUP_STRING_SIZE &&
                 std::fwrite(setup.CustomModule, 1, SETUP_STRING_SIZE, file.get()) == SETUP_STRING_SIZE &&
                 std::fflush(file.get()) == 0 && ::fsync(fd) == 0;
    whole = std::fclose(file.release()) == 0 && whole;
    if (!whole || std::rename(temporary.c_str(), path) != 0)
    {
        ::unlink(temporary.c_str());
        ZV_LOG("WARNING::Cannot write [%s], the setup is not saved (the old file is kept) !", path);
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
