// Builds the picture a caller asked for from a reader's rows as they are decoded: each row is
// converted to the caller's form and passes through one halving step per time a side had to be
// halved. A step holds the first row of its pair until the second arrives, so besides the result
// only a few rows are alive at any time, whatever the file's size.
//
// Halving is a box filter: each output pixel is the rounded mean of the 2, or 2 x 2, input pixels
// it covers, every channel alike. An odd side rounds up, and its last output pixel takes the edge
// pixel twice in the mean.
#include "ostrel_local.h"

#include <algorithm>
#include <cstring>

namespace ostrel
{

c_PICTURE_REDUCER::c_PICTURE_REDUCER(int width, int height, int channels, const s_PICTURE_TARGET& target)
    : sourceWidth(width), sourceChannels(channels), targetChannels(target.channels)
{
    ZV_ASSERT(channels == kGrey || channels == kBgra);
    int w = width, h = height;
    for (;;)
    {
        const bool halveX = target.maxWidth > 0 && w > target.maxWidth;
        const bool halveY = target.maxHeight > 0 && h > target.maxHeight;
        if (!halveX && !halveY)
            break;
        s_STEP step;
        step.width = w;
        step.height = h;
        step.halveX = halveX;
        step.halveY = halveY;
        w = halveX ? (w + 1) / 2 : w;
        h = halveY ? (h + 1) / 2 : h;
        step.pending.resize(static_cast<size_t>(step.width) * targetChannels);
        step.output.resize(static_cast<size_t>(w) * targetChannels);
        steps.push_back(static_cast<s_STEP&&>(step));
    }
    resultWidth = w;
    resultHeight = h;
    result = AllocPixels(w, h, targetChannels);
    // A picture kept as it comes is decoded straight into the result.
    if (!steps.empty() || sourceChannels != targetChannels)
        source.resize(static_cast<size_t>(width) * channels);
    if (!steps.empty() && sourceChannels != targetChannels)
        converted.resize(static_cast<size_t>(width) * targetChannels);
}

c_PICTURE_REDUCER::~c_PICTURE_REDUCER()
{
    if (result)
        ZV_FREE(result);
}

unsigned char* c_PICTURE_REDUCER::Row()
{
    ZV_ASSERT(resultRow < resultHeight);
    if (source.empty())
        return result + static_cast<size_t>(resultRow) * resultWidth * targetChannels;
    return source.data();
}

void c_PICTURE_REDUCER::Push()
{
    if (source.empty())
    {
        ++resultRow;
        return;
    }
    if (steps.empty())
    {
        ConvertRow(source.data(), sourceChannels,
                   result + static_cast<size_t>(resultRow++) * resultWidth * targetChannels, targetChannels,
                   sourceWidth);
        return;
    }
    const unsigned char* row = source.data();
    if (!converted.empty())
    {
        ConvertRow(row, sourceChannels, converted.data(), targetChannels, sourceWidth);
        row = converted.data();
    }
    Feed(0, row);
}

unsigned char* c_PICTURE_REDUCER::Whole()
{
    if (!source.empty())
        return nullptr;
    resultRow = resultHeight;
    return result;
}

void c_PICTURE_REDUCER::Finish(Picture* out)
{
    ZV_ASSERT(resultRow == resultHeight);
    out->Adopt(resultWidth, resultHeight, targetChannels, result);
    result = nullptr;
}

void c_PICTURE_REDUCER::Feed(size_t index, const unsigned char* row)
{
    if (index == steps.size())
    {
        std::memcpy(result + static_cast<size_t>(resultRow++) * resultWidth * targetChannels, row,
                    static_cast<size_t>(resultWidth) * targetChannels);
        return;
    }
    s_STEP& step = steps[index];
    const int y = step.row++;
    if (step.halveY && y % 2 == 0 && y + 1 < step.height)
    {
        std::memcpy(step.pending.data(), row, step.pending.size());
        return;
    }
    // The second row of a pair, a lone last row (its own pair), or a row not halved vertically.
    const unsigned char* first = step.halveY && y % 2 == 1 ? step.pending.data() : row;
    Halve(step, first, row);
    Feed(index + 1, step.output.data());
}

void c_PICTURE_REDUCER::Halve(s_STEP& step, const unsigned char* row0, const unsigned char* row1) const
{
    const int ch = targetChannels, w = step.width;
    const int nw = static_cast<int>(step.output.size()) / ch;
    const int taps = (step.halveX ? 2 : 1) * (step.halveY ? 2 : 1);
    unsigned char* dst = step.output.data();
    for (int x = 0; x < nw; ++x)
    {
        const int x0 = step.halveX ? 2 * x : x;
        const int x1 = step.halveX ? std::min(x0 + 1, w - 1) : x0;
        for (int c = 0; c < ch; ++c)
        {
            unsigned sum = row0[x0 * ch + c];
            if (step.halveX)
                sum += row0[x1 * ch + c];
            if (step.halveY)
            {
                sum += row1[x0 * ch + c];
                if (step.halveX)
                    sum += row1[x1 * ch + c];
            }
            *dst++ = static_cast<unsigned char>((sum + taps / 2) / taps);
        }
    }
}

void ReducePicture(const Picture& in, const s_PICTURE_TARGET& target, Picture* out)
{
    c_PICTURE_REDUCER reducer(in.width, in.height, in.channels, target);
    const size_t stride = static_cast<size_t>(in.width) * in.channels;
    for (int y = 0; y < in.height; ++y)
    {
        std::memcpy(reducer.Row(), in.pixels + y * stride, stride);
        reducer.Push();
    }
    reducer.Finish(out);
}

} // namespace ostrel
