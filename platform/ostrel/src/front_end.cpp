// Ostrel's exported calls: finds the picture (memory registry or file through Hubrik's resolver),
// picks the reader by the file's first bytes, which converts to the form asked for and fits it
// within the limits as it decodes. Reentrant: loads share nothing but the locked memory registry.
#include "ostrel_local.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace ostrel
{
namespace
{
std::atomic<long long> pixelLimit{kMaxPixels};
std::atomic<size_t> wholeDecodeLimit{kMaxWholeDecodeBytes};
} // namespace

void SetPixelLimit(long long pixels)
{
    pixelLimit = std::clamp(pixels, 1LL, kMaxPixels);
}

void SetWholeDecodeLimit(size_t bytes)
{
    wholeDecodeLimit = std::min(bytes, kMaxWholeDecodeBytes);
}

size_t WholeDecodeLimit()
{
    return wholeDecodeLimit;
}

Picture& Picture::operator=(Picture&& other) noexcept
{
    if (this != &other)
    {
        Reset();
        width = other.width;
        height = other.height;
        channels = other.channels;
        pixels = other.Release();
    }
    return *this;
}

void Picture::Adopt(int w, int h, int ch, unsigned char* block)
{
    Reset();
    width = w;
    height = h;
    channels = ch;
    pixels = block;
}

unsigned char* Picture::Release()
{
    unsigned char* block = pixels;
    pixels = nullptr;
    width = height = channels = 0;
    return block;
}

void Picture::Reset()
{
    if (pixels)
        ZV_FREE(pixels);
    pixels = nullptr;
    width = height = channels = 0;
}

bool CheckDimensions(long long width, long long height, const char* name)
{
    char why[128];
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        std::snprintf(why, sizeof why, "bad size %lld x %lld (1 to %d on a side)", width, height, kMaxSide);
    else if (width * height > pixelLimit)
        std::snprintf(why, sizeof why, "%lld x %lld is more than the %lld pixels a picture may have", width,
                      height, pixelLimit.load());
    else
        return true;
    Reject(name, why);
    return false;
}

bool CheckClaimedSize(long long width, long long height, size_t fileBytes, long long pixelsPerByte,
                      const char* name)
{
    if (!CheckDimensions(width, height, name))
        return false;
    if (width * height <= static_cast<long long>(fileBytes) * pixelsPerByte)
        return true;
    char why[128];
    std::snprintf(why, sizeof why, "%lld x %lld is more than a file of %zu bytes can hold", width, height,
                  fileBytes);
    Reject(name, why);
    return false;
}

unsigned char* AllocPixels(int width, int height, int channels)
{
    // The largest picture still fits the debug heap's int size.
    static_assert(kMaxPixels * kBgra <= 0x7fffffff);
    ZV_ASSERT(width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
              static_cast<long long>(width) * height <= kMaxPixels);
    return static_cast<unsigned char*>(ZV_MALLOC(static_cast<size_t>(width) * height * channels));
}

void Reject(const char* name, const char* why)
{
    ZV_LOG("WARNING::Ostrel -- [%s]: %s", name, why);
}

bool ReadPictureBytes(const unsigned char* data, size_t size, const char* name,
                      const s_PICTURE_TARGET& target, Picture* out)
{
    if (IsPng(data, size))
        return ReadPng(data, size, name, target, out);
    if (IsJpeg(data, size))
        return ReadJpeg(data, size, name, target, out);
    if (IsGif(data, size))
        return ReadGif(data, size, name, target, out);
    Reject(name, "not a PNG, JPEG or GIF picture");
    return false;
}

} // namespace ostrel

namespace
{
using namespace ostrel;

// The whole file, at most kMaxFileBytes; false when it cannot be opened or read or is too big.
bool ReadFileBytes(const char* name, std::vector<unsigned char>& bytes)
{
    FILE* f = zvOpenFile(name, "rb");
    if (!f)
    {
        Reject(name, "cannot open the file");
        return false;
    }
    bool ok = true;
    unsigned char chunk[65536];
    for (;;)
    {
        size_t got = std::fread(chunk, 1, sizeof chunk, f);
        if (bytes.size() + got > kMaxFileBytes)
        {
            Reject(name, "file too large");
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
        {
            if (std::ferror(f))
            {
                Reject(name, "read error");
                ok = false;
            }
            break;
        }
    }
    std::fclose(f);
    return ok;
}

bool ReadPictureFile(const char* name, const s_PICTURE_TARGET& target, Picture* out)
{
    std::vector<unsigned char> bytes;
    return ReadFileBytes(name, bytes) && ReadPictureBytes(bytes.data(), bytes.size(), name, target, out);
}

// Memory pictures are the program's own, copied whole from the registry and then reduced.
bool ReadMemory(const char* name, const s_PICTURE_TARGET& target, Picture* out)
{
    Picture copy;
    if (!ReadMemoryPicture(name, &copy))
        return false;
    ReducePicture(copy, target, out);
    return true;
}

// The common path of both load calls: the block for the caller, or NULL (then the sizes are 0 and
// nothing is allocated).
unsigned char* Load(const char* name, int* width, int* height, int channels, int maxWidth, int maxHeight)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (!name || !*name || !width || !height)
        return nullptr;

    const s_PICTURE_TARGET target{channels, maxWidth, maxHeight};
    Picture pic;
    const bool read =
        IsMemoryName(name) ? ReadMemory(name, target, &pic) : ReadPictureFile(name, target, &pic);
    if (!read)
        return nullptr;
    *width = pic.width;
    *height = pic.height;
    return pic.Release();
}
} // namespace

extern "C" {

void zvOstrelInit(void) {}

void zvOstrelDeInit(void)
{
    DropMemoryPictures();
}

// `flag` tells the texture cache's calls from the others; both get the same pictures.
int zvLoadPicture(const char* name, int* width, int* height, unsigned int** pixels, int flag, int maxWidth,
                  int maxHeight)
{
    // Without a place for the pixels nothing is loaded; the block is malloc-aligned, fit for unsigned
    // ints.
    unsigned char* block = Load(pixels ? name : nullptr, width, height, kBgra, maxWidth, maxHeight);
    if (pixels)
        *pixels = reinterpret_cast<unsigned int*>(block);
    return block != nullptr;
}

int zvLoadPictureGray(const char* name, int* width, int* height, unsigned char** pixels, int flag,
                      int maxWidth, int maxHeight)
{
    unsigned char* block = Load(pixels ? name : nullptr, width, height, kGrey, maxWidth, maxHeight);
    if (pixels)
        *pixels = block;
    return block != nullptr;
}

void zvFreePicture(void* pixels)
{
    if (pixels)
        ZV_FREE(pixels);
}
}
