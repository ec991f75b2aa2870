// GIF files through giflib, read record by record up to the first frame only (DGifSlurp would
// decode every frame, at sizes the file chooses). The picture is the logical screen (the frame's
// own extent when the screen is 0 x 0) and the frame is clipped to it; pixels outside the frame,
// and pixels of the graphic-control block's transparent index, are transparent black (alpha 0).
#include "ostrel_local.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ostrel
{
namespace
{
// An LZW code stands for at most 4096 pixels and takes at least 12 bits once the table is full.
constexpr long long kPixelsPerByte = 4096 * 8 / 12 + 1;

struct MemorySource
{
    const unsigned char* data;
    size_t size;
    size_t pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    MemorySource* src = static_cast<MemorySource*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(count < 0 ? 0 : count), src->size - src->pos);
    std::memcpy(buffer, src->data + src->pos, n);
    src->pos += n;
    return static_cast<int>(n);
}

const char* GifWhy(int error)
{
    const char* text = GifErrorString(error);
    return text ? text : "GIF error";
}

// Closes the decoder however the read ended.
struct GifCloser
{
    GifFileType* gif;
    ~GifCloser()
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// One canvas row: the frame's visible part of `line` (palette indices) at column `left`, every
// other pixel transparent black.
void CanvasRow(const GifPixelType* line, int left, int visibleW, int canvasW, int transparent,
               const ColorMapObject* map, unsigned char* row)
{
    std::memset(row, 0, static_cast<size_t>(canvasW) * kBgra);
    if (!line)
        return;
    unsigned char* dst = row + static_cast<size_t>(left) * kBgra;
    for (int x = 0; x < visibleW; ++x, dst += kBgra)
    {
        const int index = line[x];
        if (index == transparent)
            continue; // stays 0, 0, 0, 0
        // An index past the table is not valid GIF; it reads as the first colour.
        const GifColorType& c = map->Colors[index < map->ColorCount ? index : 0];
        dst[0] = c.Blue;
        dst[1] = c.Green;
        dst[2] = c.Red;
        dst[3] = 255;
    }
}

// Decodes the frame whose descriptor was just read, out of a file of `fileBytes` bytes, into `out`
// through a reducer for `target`. Canvas rows go to it top row first: a plain frame's lines as they
// are decoded; an interlaced frame's lines (stored in four passes) once all are in, kept as palette
// indices meanwhile. Every line is decoded, also those clipped away, so a cut file fails.
bool ReadFrame(GifFileType* gif, int transparent, size_t fileBytes, const char* name,
               const s_PICTURE_TARGET& target, Picture* out)
{
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount < 1)
    {
        Reject(name, "GIF frame without a colour table");
        return false;
    }
    if (desc.Left < 0 || desc.Top < 0 || desc.Width < 1 || desc.Height < 1)
    {
        Reject(name, "bad GIF frame");
        return false;
    }
    const bool noScreen = gif->SWidth == 0 && gif->SHeight == 0;
    const long long canvasW = noScreen ? static_cast<long long>(desc.Left) + desc.Width : gif->SWidth;
    const long long canvasH = noScreen ? static_cast<long long>(desc.Top) + desc.Height : gif->SHeight;
    if (desc.Left >= canvasW || desc.Top >= canvasH)
    {
        Reject(name, "the GIF frame lies outside the logical screen");
        return false;
    }
    // The frame is decoded whole even where it is clipped, so its size is bounded as well.
    if (!CheckClaimedSize(canvasW, canvasH, fileBytes, kPixelsPerByte, name) ||
        !CheckClaimedSize(desc.Width, desc.Height, fileBytes, kPixelsPerByte, name))
        return false;
    const int width = static_cast<int>(canvasW), height = static_cast<int>(canvasH);
    const int visibleW = static_cast<int>(std::min<long long>(desc.Width, canvasW - desc.Left));
    const int visibleH = static_cast<int>(std::min<long long>(desc.Height, canvasH - desc.Top));

    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    auto readLine = [&](GifPixelType* into)
    {
        if (DGifGetLine(gif, into, desc.Width) == GIF_OK)
            return true;
        Reject(name, GifWhy(gif->Error));
        return false;
    };
    c_PICTURE_REDUCER reducer(width, height, kBgra, target);
    if (!desc.Interlace)
    {
        for (int y = 0; y < height; ++y)
        {
            const bool inFrame = y >= desc.Top && y - desc.Top < visibleH;
            if (inFrame && !readLine(line.data()))
                return false;
            CanvasRow(inFrame ? line.data() : nullptr, desc.Left, visibleW, width, transparent, map,
                      reducer.Row());
            reducer.Push();
        }
        for (int y = visibleH; y < desc.Height; ++y)
            if (!readLine(line.data()))
                return false;
    }
    else
    {
        // Every 8th line from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
        static const int passStart[4] = {0, 4, 2, 1};
        static const int passStep[4] = {8, 8, 4, 2};
        std::vector<GifPixelType> lines(static_cast<size_t>(visibleH) * desc.Width);
        for (int pass = 0; pass < 4; ++pass)
            for (int y = passStart[pass]; y < desc.Height; y += passStep[pass])
                if (!readLine(y < visibleH ? &lines[static_cast<size_t>(y) * desc.Width] : line.data()))
                    return false;
        for (int y = 0; y < height; ++y)
        {
            const bool inFrame = y >= desc.Top && y - desc.Top < visibleH;
            CanvasRow(inFrame ? &lines[static_cast<size_t>(y - desc.Top) * desc.Width] : nullptr, desc.Left,
                      visibleW, width, transparent, map, reducer.Row());
            reducer.Push();
        }
    }
    reducer.Finish(out);
    return true;
}
} // namespace

bool IsGif(const unsigned char* data, size_t size)
{
    return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

bool ReadGif(const unsigned char* data, size_t size, const char* name, const s_PICTURE_TARGET& target,
             Picture* out)
{
    MemorySource src{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&src, ReadFromMemory, &error);
    if (!gif)
    {
        Reject(name, GifWhy(error));
        return false;
    }
    GifCloser closer{gif};

    int transparent = -1; // from the graphic-control block in front of the first frame
    for (;;)
    {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
        {
            Reject(name, GifWhy(gif->Error));
            return false;
        }
        if (type == IMAGE_DESC_RECORD_TYPE)
        {
            if (DGifGetImageDesc(gif) == GIF_ERROR)
            {
                Reject(name, GifWhy(gif->Error));
                return false;
            }
            return ReadFrame(gif, transparent, size, name, target, out);
        }
        if (type == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            {
                Reject(name, GifWhy(gif->Error));
                return false;
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                {
                    Reject(name, GifWhy(gif->Error));
                    return false;
                }
            continue;
        }
        Reject(name, "GIF without a frame");
        return false;
    }
}

} // namespace ostrel
