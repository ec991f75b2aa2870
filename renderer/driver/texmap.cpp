// Texture and cube-map records: defaults, copies, the sharing rule and the cube-side helpers.
// Loading and releasing live in the GL driver (gl_driver_textures.cpp, gl_driver_cubemaps.cpp).
#include "renderer/driver/texmap.h"

#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"

#include <GL/glext.h>

#include <cstring>

const int TEXMAP_FORMAT_BGRA = GL_BGRA;
const int TEXMAP_FORMAT_LUMINANCE = GL_LUMINANCE;
const int TEXMAP_TYPE_UNSIGNED_BYTE = GL_UNSIGNED_BYTE;
const int TEXMAP_INTERNAL_INTENSITY8 = GL_INTENSITY8;

namespace
{
// Options shared by both record kinds, compared field by field (alphaFactor exactly).
template <class T> bool SameOptions(const T& a, const T& b)
{
    // Neither doNotShare nor solidity is compared: the first is a wish about the request, the
    // second a result of loading that a new request does not have yet.
    return a.alphaFactor == b.alphaFactor && a.compress == b.compress &&
           a.blackIsTransparent == b.blackIsTransparent && a.mipmap == b.mipmap && a.linear == b.linear &&
           a.repeat == b.repeat && a.format == b.format && a.type == b.type &&
           a.hasInternalFormat == b.hasInternalFormat && a.internalFormat == b.internalFormat;
}

// Names, sizes and glName are left to each Reset, because their shape differs between the two
// records.
template <class T> void SetDefaults(T& t)
{
    t.hasInternalFormat = 0;
    t.internalFormat = 0;
    t.compress = 1;
    t.blackIsTransparent = 0;
    t.doNotShare = 0;
    t.mipmap = 0;
    t.linear = 1;
    t.repeat = 1;
    t.alphaFactor = 1.0f;
    t.format = GL_BGRA;
    t.type = GL_UNSIGNED_BYTE;
    t.solidity = SOLIDITY_UNKNOWN;
}

template <class T> void CopyOptions(T& t, const T& o)
{
    t.hasInternalFormat = o.hasInternalFormat;
    t.internalFormat = o.internalFormat;
    t.compress = o.compress;
    t.blackIsTransparent = o.blackIsTransparent;
    t.doNotShare = o.doNotShare;
    t.mipmap = o.mipmap;
    t.linear = o.linear;
    t.repeat = o.repeat;
    t.alphaFactor = o.alphaFactor;
    t.format = o.format;
    t.type = o.type;
    t.solidity = o.solidity;
}

// Two names of one side: the same file by fnamecmp, and a white image only of the same size.
bool SameSide(const char* baseA, const char* alphaA, int widthA, int heightA, const char* baseB,
              const char* alphaB, int widthB, int heightB)
{
    if (fnamecmp(baseA, baseB) != 0 || fnamecmp(alphaA, alphaB) != 0)
        return false;
    // A white image has no file to identify it, so its requested size decides: 64 x 64 and 128 x
    // 128 must not share. For a file the size is ignored, as loading sets it.
    return baseA[0] != '\0' || (widthA == widthB && heightA == heightB);
}

void CheckSide(int side)
{
    if (side < 0 || side > 5)
        ZV_FATAL_NOMSG();
}
} // namespace

// glName must be 0 before Reset runs, or Reset would release a garbage name.
c_TEXMAP::c_TEXMAP() : glName(0)
{
    Reset();
}

c_TEXMAP::~c_TEXMAP()
{
    if (glName)
        ReleaseTexmapReference(this);
}

void c_TEXMAP::Reset()
{
    // The reference is given back while the record is still intact; clearing glName afterwards
    // keeps the destructor from releasing it a second time.
    if (glName)
        ReleaseTexmapReference(this);
    baseName[0] = alphaName[0] = '\0';
    SetDefaults(*this);
    width = height = 0;
    glName = 0;
}

void c_TEXMAP::Bind()
{
    if (!glName)
        ZV_FATAL("Texture not loaded !");
    glBindTexture(GL_TEXTURE_2D, glName);
}

// Overwrites glName without releasing a texture already held here. A copied non-zero name makes
// this record's Reset or destructor call ReleaseTexmapReference, so whoever copies must account
// for that reference.
void c_TEXMAP::CopyFrom(const c_TEXMAP& o)
{
    glName = o.glName;
    std::memcpy(baseName, o.baseName, sizeof baseName);
    std::memcpy(alphaName, o.alphaName, sizeof alphaName);
    CopyOptions(*this, o);
    width = o.width;
    height = o.height;
}

int c_TEXMAP::IsSameAs(const c_TEXMAP* t) const
{
    // Just the candidate's flag is tested; the same flag on the cached record does not prevent
    // sharing.
    if (t->doNotShare)
        return 0;
    return SameSide(baseName, alphaName, width, height, t->baseName, t->alphaName, t->width, t->height) &&
           SameOptions(*this, *t);
}

c_TEXMAP_CUBEMAP::c_TEXMAP_CUBEMAP() : glName(0)
{
    Reset();
}

c_TEXMAP_CUBEMAP::~c_TEXMAP_CUBEMAP()
{
    if (glName)
        ReleaseCubemapReference(this);
}

// Same order as c_TEXMAP::Reset: release first, then clear all six sides. One glName stands for
// the whole cube.
void c_TEXMAP_CUBEMAP::Reset()
{
    if (glName)
        ReleaseCubemapReference(this);
    for (int i = 0; i < 6; ++i)
    {
        baseName[i][0] = alphaName[i][0] = '\0';
        width[i] = height[i] = 0;
    }
    SetDefaults(*this);
    glName = 0;
}

void c_TEXMAP_CUBEMAP::Bind()
{
    if (!glName)
        ZV_FATAL("Texture not loaded !");
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, glName);
}

void c_TEXMAP_CUBEMAP::CopyFrom(const c_TEXMAP_CUBEMAP& o)
{
    glName = o.glName;
    std::memcpy(baseName, o.baseName, sizeof baseName);
    std::memcpy(alphaName, o.alphaName, sizeof alphaName);
    CopyOptions(*this, o);
    std::memcpy(width, o.width, sizeof width);
    std::memcpy(height, o.height, sizeof height);
}

int c_TEXMAP_CUBEMAP::IsSameAs(const c_TEXMAP_CUBEMAP* t) const
{
    if (t->doNotShare)
        return 0;
    // Sides are compared position by position, so the same six pictures in another order do not
    // match.
    for (int i = 0; i < 6; ++i)
        if (!SameSide(baseName[i], alphaName[i], width[i], height[i], t->baseName[i], t->alphaName[i],
                      t->width[i], t->height[i]))
            return 0;
    return SameOptions(*this, *t);
}

GLenum GetCubemapSideTarget(int side)
{
    CheckSide(side);
    // The six GL side constants are consecutive in the order +X, -X, +Y, -Y, +Z, -Z, so side 3
    // gives the negative Y target.
    return GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + side);
}

void GetCubemapSideDirection(c_VECTOR* out, int side)
{
    static const c_VECTOR directions[6] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                                           {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
    CheckSide(side);
    *out = directions[side];
}

c_VECTOR* GetCubemapSideUp(c_VECTOR* out, int side)
{
    // The Y sides use a Z axis as up, because an up vector parallel to the viewing direction would
    // define no camera.
    static const c_VECTOR ups[6] = {{0, -1, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0},
                                    {0, 0, -1, 0}, {0, -1, 0, 0}, {0, -1, 0, 0}};
    // Must precede the table access, which has six entries.
    CheckSide(side);
    *out = ups[side];
    return out;
}
