// Texture records: what a user of the texture cache fills (file names relative to
// "data/textures/", load options) and hands to c_GLDRIVER::LoadTexmap, which fills in the GL name,
// the size and the solidity. A loaded record holds one reference to a cache entry; Reset and the
// destructor give it back. c_TEXMAP_CUBEMAP is the same over six sides (0 +X, 1 -X, 2 +Y, 3 -Y,
// 4 +Z, 5 -Z). GL thread only.
#pragma once

#include "hubrik.h"
#include "shared/math_vector.h"

// What a record's solidity says of its texels.
enum
{
    SOLIDITY_SOLID = 1,   // no partial alpha
    SOLIDITY_BLENDED = 2, // partial alpha: drawn with blending
    SOLIDITY_UNKNOWN = 3  // not determined
};

// The GL values of the formats, types and internal formats that the renderer's own texture
// records ask for, so that their users need no GL header.
extern const int TEXMAP_FORMAT_BGRA;         // GL_BGRA: 32-bit colour
extern const int TEXMAP_FORMAT_LUMINANCE;    // GL_LUMINANCE: grey
extern const int TEXMAP_TYPE_UNSIGNED_BYTE;  // GL_UNSIGNED_BYTE
extern const int TEXMAP_INTERNAL_INTENSITY8; // GL_INTENSITY8

class c_TEXMAP
{
  public:
    unsigned int glName;          // OpenGL texture name; 0 = not loaded
    char baseName[ZV_NAME_SIZE];  // picture file; empty = white image of width x height
    char alphaName[ZV_NAME_SIZE]; // grey picture that becomes the alpha channel; empty = none
    int hasInternalFormat;        // upload with internalFormat (only without mipmaps)
    int internalFormat;
    int compress;           // ask for compression when the driver offers it
    int blackIsTransparent; // RGB exactly 0 becomes fully transparent (without an alpha map)
    int doNotShare;         // this request never shares a cached texture
    int mipmap;             // build mipmaps
    int linear;             // linear filtering, else nearest
    int repeat;             // GL_REPEAT, else GL_CLAMP_TO_EDGE
    float alphaFactor;      // alpha of the whole picture without an alpha map; clamped to 0..1
    int width;              // texels; set by loading, by the user for a white image
    int height;
    int format;   // GL_BGRA (32-bit colour), GL_LUMINANCE, GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE
    int type;     // GL_UNSIGNED_BYTE
    int solidity; // SOLIDITY_SOLID, SOLIDITY_BLENDED or SOLIDITY_UNKNOWN

    c_TEXMAP();
    ~c_TEXMAP();
    c_TEXMAP(const c_TEXMAP&) = delete;
    c_TEXMAP& operator=(const c_TEXMAP&) = delete;

    // Releases the texture when loaded, then every field to its default.
    void Reset();
    // glBindTexture(GL_TEXTURE_2D); fatal "Texture not loaded !" when glName is 0.
    void Bind();
    // Every field, the GL name included (the copy holds no reference of its own).
    void CopyFrom(const c_TEXMAP& other);
    // 1 when a load of `candidate` may share this cached record's texture.
    int IsSameAs(const c_TEXMAP* candidate) const;
};

class c_TEXMAP_CUBEMAP
{
  public:
    unsigned int glName;
    char baseName[6][ZV_NAME_SIZE];
    char alphaName[6][ZV_NAME_SIZE];
    int hasInternalFormat;
    int internalFormat;
    int compress;
    int blackIsTransparent;
    int doNotShare;
    int mipmap;
    int linear;
    int repeat;
    float alphaFactor;
    int width[6];
    int height[6];
    int format;
    int type;
    int solidity;

    c_TEXMAP_CUBEMAP();
    ~c_TEXMAP_CUBEMAP();
    c_TEXMAP_CUBEMAP(const c_TEXMAP_CUBEMAP&) = delete;
    c_TEXMAP_CUBEMAP& operator=(const c_TEXMAP_CUBEMAP&) = delete;

    void Reset();
    // glBindTexture(GL_TEXTURE_CUBE_MAP_ARB); fatal "Texture not loaded !" when glName is 0.
    void Bind();
    void CopyFrom(const c_TEXMAP_CUBEMAP& other);
    int IsSameAs(const c_TEXMAP_CUBEMAP* candidate) const;
};

// The direction a camera looks to see side i: +X, -X, +Y, -Y, +Z, -Z (w 0).
void GetCubemapSideDirection(c_VECTOR* out, int side);
// The camera's up vector for side i; returns out.
c_VECTOR* GetCubemapSideUp(c_VECTOR* out, int side);
