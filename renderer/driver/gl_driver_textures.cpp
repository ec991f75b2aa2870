// The 2D texture cache: loading pictures through Ostrel with the alpha rules, uploading them, and
// sharing one GL texture between equal requests by reference count. The upload helpers here serve
// the cube maps too (gl_driver_cubemaps.cpp).
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/mipmap_builder.h"
#include "renderer/driver/driver_local.h"

#include "ostrel.h"

#include <GL/glext.h>

#include <algorithm>

namespace
{
const char* const TEXTURE_FOLDER = "data/textures/";

// The formats stored as one byte per pixel. They skip the alpha handling in LoadCachePicture and
// are uploaded with an alignment of 1.
bool IsGreyFormat(int format)
{
    return format == GL_LUMINANCE || format == GL_ALPHA || format == GL_RED || format == GL_GREEN ||
           format == GL_BLUE;
}

// Alpha map over the colour pixels, logged either way; -1 when it could not be loaded.
int ApplyAlphaPicture(const char* alphaName, unsigned int* pixels, int width, int height, int maxSize,
                      int blackIsTransparent)
{
    char path[ZV_NAME_SIZE];
    zvJoinName(path, sizeof path, TEXTURE_FOLDER, alphaName);
    int aw = 0, ah = 0;
    unsigned char* grey = nullptr;
    // A failure here does not fail the texture: LoadCachePicture takes -1 as a sign to use the
    // alpha factor instead.
    if (!zvLoadPictureGray(path, &aw, &ah, &grey, 1, maxSize, maxSize))
    {
        ZV_LOG("Cannot preload picture [%s] as texmap alpha", alphaName);
        return -1;
    }
    ZV_LOG("Picture [%s] preloaded as texmap alpha", alphaName);
    // Both sizes are passed because the alpha picture is loaded on its own and may differ from the
    // colour picture.
    const int solidity = ApplyAlphaMap(pixels, width, height, grey, aw, ah, blackIsTransparent);
    zvFreePicture(grey);
    return solidity;
}
} // namespace

// With a base name, width and height are outputs of the picture loader; without one they are
// inputs that size a white image. After a 1 the caller owns the pixels and must hand them to
// FreeCachePicture.
int LoadCachePicture(const char* baseName, const char* alphaName, int format, int type, float alphaFactor,
                     int blackIsTransparent, int maxSize, int* width, int* height, c_LOADED_PICTURE* picture,
                     int* solidity)
{
    const bool colour = format == GL_BGRA && type == GL_UNSIGNED_BYTE;
    // Only BGRA or one-channel data in unsigned bytes is handled; any other pair ends the program
    // before a picture is read.
    if (!colour && !(IsGreyFormat(format) && type == GL_UNSIGNED_BYTE))
        ZV_FATAL("!::TODO::!");
    const int bytes = colour ? 4 : 1;
    *picture = c_LOADED_PICTURE();
    if (baseName[0])
    {
        char path[ZV_NAME_SIZE];
        zvJoinName(path, sizeof path, TEXTURE_FOLDER, baseName);
        const int ok =
            colour
                ? zvLoadPicture(path, width, height, reinterpret_cast<unsigned int**>(&picture->pixels), 1,
                                maxSize, maxSize)
                : zvLoadPictureGray(path, width, height, reinterpret_cast<unsigned char**>(&picture->pixels),
                                    1, maxSize, maxSize);
        if (!ok)
        {
            ZV_LOG("Cannot preload picture [%s] as texmap", baseName);
            return 0;
        }
        ZV_LOG("Picture [%s] preloaded as texmap", baseName);
        // Remembers which allocator owns the pixels, since Ostrel's pictures and ZV_MALLOC blocks
        // are released by different calls.
        picture->fromOstrel = 1;
    }
    else
    {
        // Widened to size_t before multiplying, so the product is not limited to int. A 256 x 256
        // colour image takes 65536 * 4 = 262144 bytes; filled with 0xFF it is opaque white.
        const size_t count = size_t(*width) * size_t(*height);
        picture->pixels = ZV_MALLOC(count * bytes);
        std::fill_n(static_cast<unsigned char*>(picture->pixels), count * bytes, (unsigned char)0xFF);
    }

    if (!colour)
    {
        *solidity = format == GL_ALPHA ? SOLIDITY_UNKNOWN : SOLIDITY_SOLID;
        return 1;
    }
    unsigned int* pixels = static_cast<unsigned int*>(picture->pixels);
    // A loaded alpha map wins and the alpha factor is then ignored; the two are never combined.
    // The factor applies when no map is named or the map cannot be loaded.
    const int mapped =
        alphaName[0] ? ApplyAlphaPicture(alphaName, pixels, *width, *height, maxSize, blackIsTransparent)
                     : -1;
    *solidity =
        mapped >= 0 ? mapped : ApplyAlphaFactor(pixels, *width * *height, alphaFactor, blackIsTransparent);
    return 1;
}

// Choosing by the flag keeps each block with its own allocator, and the reset drops the stale
// pointer.
void FreeCachePicture(c_LOADED_PICTURE* picture)
{
    if (picture->fromOstrel)
        zvFreePicture(picture->pixels);
    else
        ZV_FREE(picture->pixels);
    *picture = c_LOADED_PICTURE();
}

void BeginUpload(int format)
{
    // Rows of our pictures are tight: 4-byte colour rows meet an alignment of 4, one-byte grey rows
    // need 1 (at 4, a grey picture whose width is no multiple of 4 would be read past its end).
    // Pack and unpack agree, so the mipmap builder reads back what it wrote.
    const GLint alignment = UploadComponents(format) == 4 ? 4 : 1;
    // The caller must match this with one glPopAttrib. The pop does not undo everything:
    // pixel-store modes are client state, and the texture group is outside the mask, so the
    // binding and the texture environment stay as the upload left them.
    glPushAttrib(c_GLDRIVER::BASE_STATE_MASK);
    glPixelStorei(GL_PACK_SWAP_BYTES, 0);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Works on the texture bound to target, so bind it first. Linear with mipmaps gives
// GL_LINEAR_MIPMAP_NEAREST, which filters within the closest level and does not blend between
// levels.
void SetTextureParameters(GLenum target, int repeat, int linear, int mipmap)
{
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
    // A mipmap filter is chosen only when levels are built; with just level 0 it would make the
    // texture incomplete and GL would not apply it.
    if (mipmap)
        minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// The result has two uses: it sets the row alignment in BeginUpload and serves as the plain
// internal format, since GL accepts a component count of 1 to 4 there.
int UploadComponents(int format)
{
    if (IsGreyFormat(format))
        return 1;
    if (format == GL_BGRA)
        return 4;
    ZV_FATAL("!::TODO::!");
}

// A compressed format comes first, then the caller's own internal format, then the component
// count. Plain BGRA gives 4 and plain luminance 1. With mipmaps the caller's internal format is
// ignored.
int UploadInternalFormat(int format, int type, int compress, int mipmap, int hasInternalFormat,
                         int internalFormat)
{
    const int components = UploadComponents(format);
    // The request alone is not enough: a driver must exist and have compression switched on,
    // otherwise the texture is quietly uploaded uncompressed.
    if (compress && glDriver && glDriver->compressionAvailable && type == GL_UNSIGNED_BYTE)
    {
        int compressed = 0;
        if (format == GL_LUMINANCE)
            compressed = GL_COMPRESSED_LUMINANCE_ARB;
        else if (format == GL_ALPHA)
            compressed = GL_COMPRESSED_ALPHA_ARB;
        else if (format == GL_BGRA)
            compressed = GL_COMPRESSED_RGBA_ARB;
        // GL_RED, GL_GREEN and GL_BLUE have no compressed counterpart here and fall through to the
        // uncompressed choice.
        if (compressed)
        {
            if (hasInternalFormat && !mipmap)
                ZV_FATAL("Compressed texture cannot have internal format !");
            return compressed;
        }
    }
    return (hasInternalFormat && !mipmap) ? internalFormat : components;
}

void UploadLevels(GLenum target, int internal, int width, int height, int format, int type,
                  const void* pixels, int mipmap)
{
    if (mipmap)
        MipmapMaker(target, internal, width, height, GLenum(format), GLenum(type), pixels);
    else
        glTexImage2D(target, 0, internal, width, height, 0, GLenum(format), GLenum(type), pixels);
}

void ReleaseTexmapReference(c_TEXMAP* t)
{
    if (glDriver)
        glDriver->DeleteTexmap(t);
    else
        t->glName = 0;
}

int c_GLDRIVER::LoadTexmap(c_TEXMAP* t)
{
    ZV_CHECK_GL();
    if (!t)
        return 0;
    // Done before the search, so the comparison uses the factor that would really be applied.
    t->alphaFactor = std::clamp(t->alphaFactor, 0.0f, 1.0f);
    if (!t->baseName[0])
    {
        // A white image is shared only with one of the same (rounded) size.
        t->width = WhiteImageSide(t->width, maxTextureSize);
        t->height = WhiteImageSide(t->height, maxTextureSize);
    }
    for (c_TEXMAP_RECORD* r : textures)
        if (r->texmap.IsSameAs(t))
        {
            // Every successful load counts as one reference and needs its own DeleteTexmap.
            ++r->refCount;
            t->glName = r->texmap.glName;
            t->width = r->texmap.width;
            t->height = r->texmap.height;
            t->solidity = r->texmap.solidity;
            ZV_LOG("Texture with BaseMap: [%s] and AlphaMap: [%s] is referenced", t->baseName, t->alphaName);
            ZV_CHECK_GL();
            return 1;
        }
    // A failed load returns before a record exists, so the cache holds only uploaded textures and
    // a later request tries again.
    if (!LoadTexmapPicture(t))
        return 0;
    c_TEXMAP_RECORD* record = new c_TEXMAP_RECORD;
    record->texmap.CopyFrom(*t);
    record->refCount = 1;
    textures.Add(record);
    ZV_CHECK_GL();
    return 1;
}

int c_GLDRIVER::LoadTexmapPicture(c_TEXMAP* t)
{
    // A white image has no file to take its size from, so a zero side cannot be loaded.
    if (!t->baseName[0] && (t->width == 0 || t->height == 0))
        return 0;
    // The format rules are fatal before anything is allocated.
    const int internal = UploadInternalFormat(t->format, t->type, t->compress, t->mipmap,
                                              t->hasInternalFormat, t->internalFormat);
    // Runs while the base state is still the top entry of the attribute stack, before BeginUpload
    // pushes another.
    RestoreBaseState();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name)
        return 0;
    t->solidity = SOLIDITY_UNKNOWN;
    c_LOADED_PICTURE picture;
    int solidity = SOLIDITY_UNKNOWN;
    // The picture is loaded before BeginUpload, so this failure path has no attribute entry to
    // pop, unlike the one in UploadCubemap.
    if (!LoadCachePicture(t->baseName, t->alphaName, t->format, t->type, t->alphaFactor,
                          t->blackIsTransparent, maxTextureSize, &t->width, &t->height, &picture, &solidity))
    {
        glDeleteTextures(1, &name);
        return 0;
    }
    t->solidity = solidity;

    ZV_CHECK_GL();
    // The push comes before glEnable, so the pop below also returns 2D texturing to its earlier
    // setting.
    BeginUpload(t->format);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    ZV_CHECK_GL();
    SetTextureParameters(GL_TEXTURE_2D, t->repeat, t->linear, t->mipmap);
    UploadLevels(GL_TEXTURE_2D, internal, t->width, t->height, t->format, t->type, picture.pixels, t->mipmap);
    glPopAttrib();
    ZV_CHECK_GL();
    // GL has taken its own copy of the pixels during the upload, so ours can go.
    FreeCachePicture(&picture);
    t->glName = name; // only an uploaded texture holds a name, so failures leave nothing to release
    return 1;
}

void c_GLDRIVER::DeleteTexmap(c_TEXMAP* t)
{
    ZV_CHECK_GL();
    // The name comes back in a local because t's glName is cleared on the way. It is 0 while other
    // requests still share the texture, and GL is then left untouched.
    GLuint name = DropCacheReference(textures, t, &c_TEXMAP_RECORD::texmap);
    if (!name)
        return;
    RestoreBaseState();
    glDeleteTextures(1, &name);
}

c_GLDRIVER::c_TEXMAP_RECORD* c_GLDRIVER::FindTexmapByName(const char* baseName)
{
    // Compares base names alone, so one picture cached twice with different alpha settings
    // triggers the duplicate warning and the earlier record is returned.
    return FindCachedByName(textures, baseName, "FindTexmapByName",
                            [](const c_TEXMAP_RECORD* r) { return r->texmap.baseName; });
}
