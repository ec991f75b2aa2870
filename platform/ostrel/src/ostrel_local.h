// Ostrel's own declarations, shared by its source files. Nothing here is seen by the callers.
//
// A load goes: name -> memory picture or file bytes -> reader by content -> grey or 32-bit form ->
// halving down to the limits -> the caller's block. Every pixel block is a Hubrik debug-heap
// block (ZV_MALLOC), so one the caller forgets shows up in the final allocation report.
#pragma once

#ifndef ZV_OSTREL_INTERNALS
#error "ostrel_local.h is private to Ostrel: include ostrel.h"
#endif

#include "hubrik.h"
#include "ostrel.h"

#include <cstddef>

namespace ostrel
{

constexpr int kMaxSide = 16384; // longest side a file may declare, in pixels
// Most pixels a picture may have: an 8192 x 8192 texture, 256 MB as 32-bit pixels. Larger
// pictures exceed what GL drivers take as one texture and would only be halved after decoding.
constexpr long long kMaxPixels = 8192LL * 8192;
constexpr size_t kMaxFileBytes = size_t(256) << 20; // largest picture file read into memory
constexpr int kGrey = 1;                            // channels of the grey form
constexpr int kBgra = 4; // channels of the 32-bit form: words 0xAARRGGBB, bytes B, G, R, A

// A decoded picture: width*height pixels of `channels` bytes, top row first, rows packed.
// Owns its debug-heap block; moving hands the block on, Release hands it to the caller.
class Picture
{
  public:
    Picture() = default;
    ~Picture() { Reset(); }
    Picture(Picture&& other) noexcept { *this = static_cast<Picture&&>(other); }
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Takes ownership of `block` (from AllocPixels) holding w*h pixels of `ch` bytes.
    void Adopt(int w, int h, int ch, unsigned char* block);
    // Gives the block to the caller, who frees it with zvFreePicture.
    unsigned char* Release();
    void Reset();

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = nullptr;
};

// Lowers (or restores) the most pixels a picture may have, kMaxPixels at most; the fuzz target
// lowers it so that every input decodes quickly. Process-wide.
void SetPixelLimit(long long pixels);
// True when both sides lie in 1..kMaxSide and the total within the pixel limit; otherwise logs a
// warning naming `name` and returns false.
bool CheckDimensions(long long width, long long height, const char* name);
// CheckDimensions, and the total within what a file of `fileBytes` bytes can decode to in a format
// that packs at most `pixelsPerByte` pixels into one byte. Readers call it on the sizes a header
// claims, before they allocate anything for them.
bool CheckClaimedSize(long long width, long long height, size_t fileBytes, long long pixelsPerByte,
                      const char* name);
// A zero-filled debug-heap block of w*h*channels bytes; the sizes must have passed CheckDimensions.
unsigned char* AllocPixels(int width, int height, int channels);
// Logs "WARNING::Ostrel -- [name]: why" for a picture that cannot be loaded.
void Reject(const char* name, const char* why);

// Picks the reader by the first bytes of `data` (a whole file) and decodes into `out`; false,
// with a warning naming `name`, for an unknown format or a failed read. The fuzz target calls it.
bool ReadPictureBytes(const unsigned char* data, size_t size, const char* name, Picture* out);

// ---- png_reader.cpp, jpeg_reader.cpp, gif_reader.cpp ----
// Each: true when `data` starts with the format's signature. Read*: decodes the whole file of
// `size` bytes into `out` (grey sources as kGrey, all others as kBgra); false on any error, with
// a warning logged, nothing allocated and `out` untouched.
bool IsPng(const unsigned char* data, size_t size);
bool ReadPng(const unsigned char* data, size_t size, const char* name, Picture* out);
bool IsJpeg(const unsigned char* data, size_t size);
bool ReadJpeg(const unsigned char* data, size_t size, const char* name, Picture* out);
// First frame only, clipped to the logical screen (the canvas); a transparent index gives alpha 0.
bool IsGif(const unsigned char* data, size_t size);
bool ReadGif(const unsigned char* data, size_t size, const char* name, Picture* out);

// ---- grey_conversion.cpp ----
// Rec. 601 luminance in 8-bit fixed point; a grey colour (r == g == b) keeps its value.
inline unsigned char Luminance(unsigned r, unsigned g, unsigned b)
{
    return static_cast<unsigned char>((77 * r + 150 * g + 29 * b + 128) >> 8);
}
// Brings `pic` to `channels` (kGrey or kBgra): colour to grey by luminance (alpha dropped),
// grey to opaque R = G = B.
void ConvertChannels(Picture& pic, int channels);

// ---- down_scale.cpp ----
// Halves each side that exceeds its limit (0 or less: none) with a box filter, repeatedly,
// until both fit. An odd side rounds up; its last column or row averages what is there.
void FitWithin(Picture& pic, int maxWidth, int maxHeight);

// ---- memory_pictures.cpp ----
// True when `name` is one that zvOstrelMakeMemName wrote, alone or behind "data/textures/" (any
// letter case, either separator). Then `out` receives a copy of the pixels (false, with a warning,
// when the registry no longer holds them).
bool IsMemoryName(const char* name);
bool ReadMemoryPicture(const char* name, Picture* out);
void DropMemoryPictures();

} // namespace ostrel
