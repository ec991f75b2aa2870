// Ostrel's own declarations, shared by its source files. Nothing here is seen by the callers.
//
// A load goes: name -> memory picture or file bytes -> reader by content -> rows as they are
// decoded -> grey or 32-bit form and halving down to the limits, row by row -> the caller's block.
// Every pixel block is a Hubrik debug-heap block (ZV_MALLOC), so one the caller forgets shows up
// in the final allocation report.
#pragma once

#ifndef ZV_OSTREL_INTERNALS
#error "ostrel_local.h is private to Ostrel: include ostrel.h"
#endif

#include "hubrik.h"
#include "ostrel.h"

#include <cstddef>
#include <vector>

namespace ostrel
{

constexpr int kMaxSide = 16384; // longest side a file may declare, in pixels
// Most pixels a picture may have: an 8192 x 8192 texture, 256 MB as 32-bit pixels when it is kept
// at its size. Larger pictures exceed what GL drivers take as one texture.
constexpr long long kMaxPixels = 8192LL * 8192;
constexpr size_t kMaxFileBytes = size_t(256) << 20; // largest picture file read into memory
// Interlaced PNG and progressive JPEG cannot be given row by row: they are decoded whole first,
// in at most this many bytes (a 5792 x 5792 interlaced PNG, about 4900 x 4900 progressive JPEG).
constexpr size_t kMaxWholeDecodeBytes = size_t(128) << 20;
constexpr int kGrey = 1; // channels of the grey form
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
// Lowers (or restores) the bytes a picture decoded whole may take, kMaxWholeDecodeBytes at most;
// tests and the fuzz target lower it to reach the refusal with small files. Process-wide.
void SetWholeDecodeLimit(size_t bytes);
size_t WholeDecodeLimit();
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

// What a caller asked for: the pixel form, and the limits of the result (0 or less: none).
struct s_PICTURE_TARGET
{
    int channels; // kGrey or kBgra
    int maxWidth, maxHeight;
};

// Picks the reader by the first bytes of `data` (a whole file) and decodes into `out` in the
// form and within the limits of `target`; false, with a warning naming `name`, for an unknown
// format or a failed read. The fuzz target calls it.
bool ReadPictureBytes(const unsigned char* data, size_t size, const char* name,
                      const s_PICTURE_TARGET& target, Picture* out);

// ---- png_reader.cpp, jpeg_reader.cpp, gif_reader.cpp ----
// Each: true when `data` starts with the format's signature. Read*: decodes the whole file of
// `size` bytes into `out`, handing its rows to a c_PICTURE_REDUCER for `target`; false on any
// error, with a warning logged, nothing allocated and `out` untouched.
bool IsPng(const unsigned char* data, size_t size);
bool ReadPng(const unsigned char* data, size_t size, const char* name, const s_PICTURE_TARGET& target,
             Picture* out);
bool IsJpeg(const unsigned char* data, size_t size);
bool ReadJpeg(const unsigned char* data, size_t size, const char* name, const s_PICTURE_TARGET& target,
              Picture* out);
// First frame only, clipped to the logical screen (the canvas); a transparent index gives alpha 0.
bool IsGif(const unsigned char* data, size_t size);
bool ReadGif(const unsigned char* data, size_t size, const char* name, const s_PICTURE_TARGET& target,
             Picture* out);

// ---- grey_conversion.cpp ----
// Rec. 601 luminance in 8-bit fixed point; a grey colour (r == g == b) keeps its value.
inline unsigned char Luminance(unsigned r, unsigned g, unsigned b)
{
    return static_cast<unsigned char>((77 * r + 150 * g + 29 * b + 128) >> 8);
}
// `count` pixels of `srcChannels` (kGrey or kBgra) written as `dstChannels`: colour to grey by
// luminance (alpha dropped), grey to opaque R = G = B, equal forms copied.
void ConvertRow(const unsigned char* src, int srcChannels, unsigned char* dst, int dstChannels, int count);

// ---- picture_reducer.cpp ----
// Receives a picture's rows top row first, in the form its reader decodes (kGrey or kBgra), and
// builds the picture `target` asks for: converted, and each side that exceeds its limit halved
// with a box filter, again and again, until it fits. Memory: the result and a few rows.
// Usage: for each source row, write it into Row() and call Push(); then Finish.
class c_PICTURE_REDUCER
{
  public:
    // The sizes must have passed CheckDimensions.
    c_PICTURE_REDUCER(int width, int height, int channels, const s_PICTURE_TARGET& target);
    ~c_PICTURE_REDUCER();
    c_PICTURE_REDUCER(const c_PICTURE_REDUCER&) = delete;
    c_PICTURE_REDUCER& operator=(const c_PICTURE_REDUCER&) = delete;

    // Where the next source row goes: width * channels bytes.
    unsigned char* Row();
    // The row written at Row() is complete.
    void Push();
    // When rows pass unchanged, the result block, into which the caller then writes every row at
    // once instead of pushing them; else NULL.
    unsigned char* Whole();
    // Every source row pushed (or written into Whole()): the result moves into `out`.
    void Finish(Picture* out);

  private:
    // One halving: its input size, the sides it halves, the first row of a pair, its output row.
    struct s_STEP
    {
        int width = 0, height = 0;
        bool halveX = false, halveY = false;
        int row = 0; // input rows seen
        std::vector<unsigned char> pending, output;
    };
    void Feed(size_t step, const unsigned char* row);
    void Halve(s_STEP& step, const unsigned char* row0, const unsigned char* row1) const;

    int sourceWidth, sourceChannels, targetChannels;
    int resultWidth = 0, resultHeight = 0, resultRow = 0;
    unsigned char* result = nullptr;              // debug-heap block until Finish
    std::vector<unsigned char> source, converted; // empty: rows go straight into the result
    std::vector<s_STEP> steps;
};
// A whole picture in memory through a reducer.
void ReducePicture(const Picture& in, const s_PICTURE_TARGET& target, Picture* out);

// ---- memory_pictures.cpp ----
// True when `name` is one that zvOstrelMakeMemName wrote, alone or behind "data/textures/" (any
// letter case, either separator). Then `out` receives a copy of the pixels (false, with a warning,
// when the registry no longer holds them).
bool IsMemoryName(const char* name);
bool ReadMemoryPicture(const char* name, Picture* out);
void DropMemoryPictures();

} // namespace ostrel
