// The description shared by the shadow buffers and the render pool's two maps: a private,
// uncompressed, clamped 8-bit intensity texture from grey pixels, without mipmaps; the buffers
// are read nearest, the maps filtered. Works on c_TEXMAP and c_TEXMAP_CUBEMAP alike.
#pragma once

#include "renderer/driver/texmap.h"

template <class T> void DescribeIntensityTexture(T* t, int linear)
{
    t->hasInternalFormat = 1;
    t->internalFormat = TEXMAP_INTERNAL_INTENSITY8;
    t->compress = 0;
    t->blackIsTransparent = 0;
    t->mipmap = 0;
    t->doNotShare = 1;
    t->linear = linear;
    t->repeat = 0;
    t->alphaFactor = 1.0f;
    t->format = TEXMAP_FORMAT_LUMINANCE;
    t->type = TEXMAP_TYPE_UNSIGNED_BYTE;
    t->solidity = SOLIDITY_UNKNOWN;
}
