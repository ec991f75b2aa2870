// Mipmap building for texture uploads: brings a picture to power-of-two sides within the GL limit
// and uploads every level down to 1 x 1, resampling with ScaleImage. Follows the size rounding,
// filters and pixel-store rules of GLU's gluBuild2DMipmaps / gluScaleImage, except that every
// error is fatal and the pixel-store state is read, never changed (the caller sets it).
// Needs a current GL context; GL thread only.
#pragma once

#include <GL/gl.h>

// target: GL_TEXTURE_2D or a cube-map side; internalFormat goes to every glTexImage2D.
// A size below 1 or an unsupported format or type is fatal. Returns the closing CheckGlError.
int MipmapMaker(GLenum target, int internalFormat, int width, int height, GLenum format, GLenum type,
                const void* pixels);
// Resamples `in` (read with the GL unpack state) into `out` (written with the pack state).
// 0 on success, 1 for an unsupported format or type (GL_BITMAP among them).
int ScaleImage(GLenum format, int widthIn, int heightIn, GLenum typeIn, const void* in, int widthOut,
               int heightOut, GLenum typeOut, void* out);
