// Mipmap builder: size rounding, the level loop and ScaleImage's resampling through float
// buffers. The GL-free core (explicit pixel store and maximum size, a level sink) is what the
// tests drive; MipmapMaker and ScaleImage wrap it with the current GL state.
// Buffers come from the debug heap and are freed before returning.
#include "renderer/driver/mipmap_builder.h"

#include "renderer/driver/driver_local.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Byte count of a buffer, fatal when it does not fit the debug heap's int sizes.
int CheckedBytes(size_t elements, size_t elementSize)
{
    // Dividing INT_MAX instead of multiplying keeps the test itself from overflowing. With 4-byte
    // floats the largest accepted count is 536870911 elements.
    if (elementSize != 0 && elements > size_t(INT_MAX) / elementSize)
        ZV_FATAL("MipmapMaker::Picture too large [%zu elements] !", elements);
    return int(elements * elementSize);
}

// Elements between row starts, by GLU's alignment rule.
size_t RowStride(int components, int rowLength, int elementSize, int alignment)
{
    // An alignment of 0 or less would otherwise reach the divisions below.
    if (alignment < 1)
        alignment = 1;
    const size_t plain = size_t(components) * size_t(rowLength);
    // Elements at least as large as the alignment need no padding, so rows follow each other
    // directly.
    if (elementSize >= alignment)
        return plain;
    const size_t bytes = plain * size_t(elementSize);
    // Rounds the row's bytes up to a multiple of the alignment, then expresses the result in
    // elements. Five RGB pixels of GL_UNSIGNED_BYTE with alignment 4 are 15 bytes, giving 4 * (18
    // / 4) = 16 elements; as GL_SHORT they are 30 bytes, giving 2 * (33 / 4) = 16 elements, or 32
    // bytes.
    return size_t(alignment / elementSize) * ((bytes + size_t(alignment) - 1) / size_t(alignment));
}

// Index of the first element of the last row, plus one row: how many elements an image of this
// store spans.
size_t SpanElements(int components, int width, int height, int elementSize, const c_PIXEL_STORE* store)
{
    // A row length of 0 means that rows are as long as the image is wide.
    const int rowLength = store->rowLength > 0 ? store->rowLength : width;
    const size_t stride = RowStride(components, rowLength, elementSize, store->alignment);
    // The last row counts without its padding. A 5 x 2 RGB byte image with alignment 4 and no
    // skips spans 1 * 16 + 15 = 31 elements.
    return size_t(store->skipRows + height - 1) * stride + size_t(store->skipPixels + width) * components;
}

// The index counts elements, not bytes, matching what RowStride returns. Wider types go through
// memcpy because skips and odd strides give no promise of an aligned address. The default case
// reads a float, so callers must have refused unknown types through ScaleElementSize first. 32-bit
// integers above 2^24 lose their low bits in the float.
float ReadElement(const unsigned char* base, size_t index, GLenum type)
{
    switch (type)
    {
    case GL_BYTE:
        return float(reinterpret_cast<const signed char*>(base)[index]);
    case GL_UNSIGNED_BYTE:
        return float(base[index]);
    case GL_SHORT:
    {
        int16_t v;
        std::memcpy(&v, base + index * 2, 2);
        return float(v);
    }
    case GL_UNSIGNED_SHORT:
    {
        uint16_t v;
        std::memcpy(&v, base + index * 2, 2);
        return float(v);
    }
    case GL_INT:
    {
        int32_t v;
        std::memcpy(&v, base + index * 4, 4);
        return float(v);
    }
    case GL_UNSIGNED_INT:
    {
        uint32_t v;
        std::memcpy(&v, base + index * 4, 4);
        return float(v);
    }
    default:
    {
        float v;
        std::memcpy(&v, base + index * 4, 4);
        return v;
    }
    }
}

// Truncates toward zero; values outside the type's range are held at its ends.
template <class T> T Truncate(float v)
{
    // The limits are doubles because a float cannot hold INT32_MAX: it would round up to
    // 2147483648, and converting that back to int32_t would overflow. In double the clamp gives
    // exactly 2147483647. For unsigned types -3 becomes 0.
    const double lo = double(std::numeric_limits<T>::lowest()), hi = double(std::numeric_limits<T>::max());
    const double d = std::clamp(double(v), lo, hi);
    return T(d);
}

// Counterpart of ReadElement with the same element indexing. Integer types drop the fraction, so
// an average of 127.75 is stored as 127, while GL_FLOAT keeps the value as it is.
void WriteElement(unsigned char* base, size_t index, GLenum type, float v)
{
    switch (type)
    {
    case GL_BYTE:
        reinterpret_cast<signed char*>(base)[index] = Truncate<signed char>(v);
        break;
    case GL_UNSIGNED_BYTE:
        base[index] = Truncate<unsigned char>(v);
        break;
    case GL_SHORT:
    {
        const int16_t t = Truncate<int16_t>(v);
        std::memcpy(base + index * 2, &t, 2);
        break;
    }
    case GL_UNSIGNED_SHORT:
    {
        const uint16_t t = Truncate<uint16_t>(v);
        std::memcpy(base + index * 2, &t, 2);
        break;
    }
    case GL_INT:
    {
        const int32_t t = Truncate<int32_t>(v);
        std::memcpy(base + index * 4, &t, 4);
        break;
    }
    case GL_UNSIGNED_INT:
    {
        const uint32_t t = Truncate<uint32_t>(v);
        std::memcpy(base + index * 4, &t, 4);
        break;
    }
    default:
        std::memcpy(base + index * 4, &v, 4);
        break;
    }
}

// ScaleImage's types: GL_BYTE to GL_FLOAT; GL_BITMAP is refused.
int ScaleElementSize(GLenum type)
{
    // MipmapElementSize gives GL_BITMAP a size of 1, so it has to be singled out here; 0 makes
    // ScaleImageWithStore return 1.
    return type == GL_BITMAP ? 0 : MipmapElementSize(type);
}

float ScaleFactor(int sizeIn, int sizeOut)
{
    // Maps the first and last output samples onto the first and last input samples: 4 to 2 gives 3
    // / 1 = 3, so outputs 0 and 1 start at inputs 0 and 3. With one output the division would be
    // by zero; that output sits at index 0 whatever the factor, which then matters just for the
    // choice of filter.
    return sizeOut > 1 ? float(sizeIn - 1) / float(sizeOut - 1) : float(sizeIn - 1);
}

void GlTexImageSink(void*, GLenum target, int level, int internalFormat, int width, int height, GLenum format,
                    GLenum type, const void* pixels)
{
    glTexImage2D(target, level, internalFormat, width, height, 0, format, type, pixels);
}

void ReadStore(GLenum rowLength, GLenum alignment, GLenum skipRows, GLenum skipPixels, c_PIXEL_STORE* store)
{
    glGetIntegerv(rowLength, &store->rowLength);
    glGetIntegerv(alignment, &store->alignment);
    glGetIntegerv(skipRows, &store->skipRows);
    glGetIntegerv(skipPixels, &store->skipPixels);
}

void ReadPixelStores(c_PIXEL_STORE* unpack, c_PIXEL_STORE* pack)
{
    ReadStore(GL_UNPACK_ROW_LENGTH, GL_UNPACK_ALIGNMENT, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, unpack);
    ReadStore(GL_PACK_ROW_LENGTH, GL_PACK_ALIGNMENT, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, pack);
}

// A level buffer: GLU's (w + 4) x h pixels, or more when the pack store spans more.
void* NewLevelBuffer(int width, int height, int components, int elementSize, const c_PIXEL_STORE* pack)
{
    // Levels are written with the pack store, so its skips and row padding must fit as well as the
    // pixels. Leaving out the span would let WriteElement run past the end when they exceed the
    // four spare columns.
    const size_t plain = size_t(width + 4) * size_t(height) * size_t(components);
    const size_t span = SpanElements(components, width, height, elementSize, pack);
    return ZV_MALLOC(CheckedBytes(std::max(plain, span), size_t(elementSize)));
}
} // namespace

// Nearest power of two, with ties going up. For 5 the candidates 8 and 4 are 3 and 1 away, giving
// 4; for 6 both are 2 away, giving 8.
int MipmapRoundSize(int n)
{
    int m = 1;
    // Doubling stops at 2^30, since one more step would overflow int; larger sizes therefore round
    // to 2^30.
    while (m < n && m <= INT_MAX / 2)
        m *= 2;
    return (m - n <= n - m / 2) ? m : m / 2;
}

// Elements per pixel; 0 marks a format that the callers must refuse.
int MipmapComponents(GLenum format)
{
    switch (format)
    {
    case GL_COLOR_INDEX:
    case GL_STENCIL_INDEX:
    case GL_DEPTH_COMPONENT:
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE:
        return 1;
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    default:
        return 0;
    }
}

int MipmapElementSize(GLenum type)
{
    switch (type)
    {
    case GL_BITMAP:
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return 4;
    default:
        return 0;
    }
}

int ScaleImageWithStore(GLenum format, int widthIn, int heightIn, GLenum typeIn, const void* in, int widthOut,
                        int heightOut, GLenum typeOut, void* out, const c_PIXEL_STORE* unpack,
                        const c_PIXEL_STORE* pack)
{
    const int comps = MipmapComponents(format);
    const int sizeIn = ScaleElementSize(typeIn), sizeOut = ScaleElementSize(typeOut);
    // Refused before anything is allocated, so a return of 1 leaves the output untouched and
    // nothing to free.
    if (comps == 0 || sizeIn == 0 || sizeOut == 0 || widthIn < 1 || heightIn < 1 || widthOut < 1 ||
        heightOut < 1)
        return 1;

    // Both float buffers are packed without skips or padding, so the filter can index them by
    // width alone. A 1024 x 1024 RGBA source takes 16 MB here.
    float* src =
        static_cast<float*>(ZV_MALLOC(CheckedBytes(size_t(widthIn) * heightIn * comps, sizeof(float))));
    float* dst =
        static_cast<float*>(ZV_MALLOC(CheckedBytes(size_t(widthOut) * heightOut * comps, sizeof(float))));

    const unsigned char* inBytes = static_cast<const unsigned char*>(in);
    const int rowIn = unpack->rowLength > 0 ? unpack->rowLength : widthIn;
    const size_t strideIn = RowStride(comps, rowIn, sizeIn, unpack->alignment);
    for (int i = 0; i < heightIn; ++i)
    {
        // Rows are skipped in whole strides, but pixels must be multiplied by the component count
        // because the index is in elements.
        const size_t row = size_t(i + unpack->skipRows) * strideIn + size_t(unpack->skipPixels) * comps;
        for (int e = 0; e < widthIn * comps; ++e)
            src[size_t(i) * widthIn * comps + e] = ReadElement(inBytes, row + e, typeIn);
    }

    const float sx = ScaleFactor(widthIn, widthOut), sy = ScaleFactor(heightIn, heightOut);
    // Interpolation needs both axes to grow. An unchanged side longer than 1 has a factor of
    // exactly 1, so 3 x 4 to 4 x 4 takes the averaging branch; an input side of 1 has factor 0 and
    // counts as growing.
    const bool grows = sx < 1.0f && sy < 1.0f;
    auto texel = [&](int row, int col, int k) { return src[(size_t(row) * widthIn + col) * comps + k]; };
    for (int i = 0; i < heightOut; ++i)
    {
        const float fy = float(i) * sy;
        // The clamps keep both rows inside the source: float rounding cannot push i0 past the end,
        // and at the last row i1 repeats i0.
        const int i0 = std::min(int(fy), heightIn - 1);
        const int i1 = std::min(i0 + 1, heightIn - 1);
        const float a = fy - float(i0);
        for (int j = 0; j < widthOut; ++j)
        {
            const float fx = float(j) * sx;
            const int j0 = std::min(int(fx), widthIn - 1);
            const int j1 = std::min(j0 + 1, widthIn - 1);
            const float b = fx - float(j0);
            float* o = dst + (size_t(i) * widthOut + j) * comps;
            for (int k = 0; k < comps; ++k)
            {
                if (grows)
                {
                    // Bilinear weights come from the fractions a and b. Widening 2 to 4 has sx =
                    // 1/3, so output column 1 takes 2/3 of texel 0 and 1/3 of texel 1: values 0
                    // and 90 give about 30.
                    o[k] = (texel(i0, j0, k) * (1 - b) + texel(i0, j1, k) * b) * (1 - a) +
                           (texel(i1, j0, k) * (1 - b) + texel(i1, j1, k) * b) * a;
                    continue;
                }
                // Plain average of the texel and its next neighbours, up to 2 x 2. At an edge the
                // ranges shrink and the divisor with them: going from 4 columns to 2, output 0
                // averages columns 0 and 1, while output 1 reads column 3 alone.
                float sum = 0.0f;
                for (int r = i0; r <= i1; ++r)
                    for (int c = j0; c <= j1; ++c)
                        sum += texel(r, c, k);
                o[k] = sum * (1.0f / float((i1 - i0 + 1) * (j1 - j0 + 1)));
            }
        }
    }

    // Writing starts after the whole input has been copied to src, so the output never feeds back
    // into the filter.
    unsigned char* outBytes = static_cast<unsigned char*>(out);
    const int rowOut = pack->rowLength > 0 ? pack->rowLength : widthOut;
    const size_t strideOut = RowStride(comps, rowOut, sizeOut, pack->alignment);
    for (int i = 0; i < heightOut; ++i)
    {
        const size_t row = size_t(i + pack->skipRows) * strideOut + size_t(pack->skipPixels) * comps;
        for (int e = 0; e < widthOut * comps; ++e)
            WriteElement(outBytes, row + e, typeOut, dst[size_t(i) * widthOut * comps + e]);
    }

    ZV_FREE(src);
    ZV_FREE(dst);
    return 0;
}

// Each level is scaled from the one before it, not from the original picture. The sink must finish
// with the image before it returns, because the buffer is freed in the same pass.
void BuildMipmapLevels(GLenum target, int internalFormat, int width, int height, GLenum format, GLenum type,
                       const void* pixels, int maxTextureSize, const c_PIXEL_STORE* unpack,
                       const c_PIXEL_STORE* pack, MipmapLevelSink sink, void* user)
{
    if (width < 1 || height < 1)
        ZV_FATAL_NOMSG();
    // Rounding comes before the cap: 300 x 200 becomes 256 x 256, and with a maximum of 128 both
    // sides become 128.
    int w = std::min(MipmapRoundSize(width), maxTextureSize);
    int h = std::min(MipmapRoundSize(height), maxTextureSize);
    const int comps = MipmapComponents(format), elementSize = MipmapElementSize(type);
    // The product is 0 when either lookup failed, so one test covers format and type.
    if (comps * elementSize == 0)
        ZV_FATAL("MipmapMaker::Unsupported format or type of texture [%X %X] !", format, type);

    const void* image = pixels;
    void* owned = nullptr; // the current level when it is ours
    // A picture that already has its final size is handed to the sink directly; owned stays null
    // so that the caller's pixels are never freed.
    if (w != width || h != height)
    {
        owned = NewLevelBuffer(w, h, comps, elementSize, pack);
        // The result is laid out by the pack store, yet the next pass and the GL upload read it by
        // the unpack store. Both stores must therefore describe the same layout.
        if (ScaleImageWithStore(format, width, height, type, pixels, w, h, type, owned, unpack, pack) != 0)
            ZV_FATAL_NOMSG();
        image = owned;
    }
    for (int level = 0;; ++level)
    {
        sink(user, target, level, internalFormat, w, h, format, type, image);
        if (w == 1 && h == 1)
            break;
        // A side that reaches 1 stays there while the other goes on halving: 8 x 2, 4 x 1, 2 x 1,
        // 1 x 1 makes levels 0 to 3.
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        void* next = NewLevelBuffer(nw, nh, comps, elementSize, pack);
        if (ScaleImageWithStore(format, w, h, type, image, nw, nh, type, next, unpack, pack) != 0)
            ZV_FATAL_NOMSG();
        // The old level is the source of the scaling above, so it can go only now.
        if (owned)
            ZV_FREE(owned);
        owned = next;
        image = next;
        w = nw;
        h = nh;
    }
    // Frees the 1 x 1 level; null when the caller's picture was itself 1 x 1.
    if (owned)
        ZV_FREE(owned);
}

int MipmapMaker(GLenum target, int internalFormat, int width, int height, GLenum format, GLenum type,
                const void* pixels)
{
    if (width < 1 || height < 1)
        ZV_FATAL_NOMSG();
    ZV_CHECK_GL();
    int maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Read once, so all levels of this texture share one layout.
    c_PIXEL_STORE unpack, pack;
    ReadPixelStores(&unpack, &pack);
    BuildMipmapLevels(target, internalFormat, width, height, format, type, pixels, maxSize, &unpack, &pack,
                      GlTexImageSink, nullptr);
    return ZV_CHECK_GL();
}

int ScaleImage(GLenum format, int widthIn, int heightIn, GLenum typeIn, const void* in, int widthOut,
               int heightOut, GLenum typeOut, void* out)
{
    c_PIXEL_STORE unpack, pack;
    ReadPixelStores(&unpack, &pack);
    return ScaleImageWithStore(format, widthIn, heightIn, typeIn, in, widthOut, heightOut, typeOut, out,
                               &unpack, &pack);
}
