// The texture list: GL textures loaded from the data pack by the extension of their name, newest
// first, known by the name they were loaded under (the caller's pointer). Uploads use an unpack
// alignment of 1, so rows of any width upload as they are stored.
#include "kestra_local.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <memory>
#include <strings.h>

namespace
{
// Turns picture files from the data pack into GL textures and draws them as flat images over the
// window. Loading picks a decoder from the file extension, decodes the bytes, uploads them and
// adds an entry; binding and drawing then find the texture through that entry. Names are matched
// exactly when loading but without regard to case when a texture is used.
struct TEXTURE_NODE
{
    GLuint glName;
    const char* name; // the caller's string
};

std::vector<TEXTURE_NODE> textures; // newest first

bool Upload(const c_KESTRA_PICTURE& pic, bool mipmaps, GLuint& glName)
{
    GLenum format = pic.channels == 4 ? GL_RGBA : GL_RGB;
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    // A row of 3 RGB pixels is 9 bytes; with GL's default alignment of 4 it would be read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipmaps)
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, pic.width, pic.height, format, GL_UNSIGNED_BYTE,
                          pic.pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, 3, pic.width, pic.height, 0, format, GL_UNSIGNED_BYTE,
                     pic.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without mipmaps a mipmap filter, which is also GL's default, would leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return true;
}

int LoadTextureByExtension(const char* name, GLuint& glName, bool mipmaps)
{
    const char* dot = std::strrchr(name, '.');
    bool (*decode)(const uint8_t*, size_t, c_KESTRA_PICTURE&) = nullptr;
    if (dot && strcasecmp(dot, ".jpg") == 0)
        decode = KestraDecodeJpeg;
    else if (dot && strcasecmp(dot, ".png") == 0)
        decode = KestraDecodePng;
    else if (dot && strcasecmp(dot, ".bmp") == 0)
        decode = KestraDecodeBmp;
    if (!decode)
    {
        KESTRA_MessageBox("Texture System: Unknown file format: %s", name);
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!PackReadEntry(name, bytes))
        return 0;
    c_KESTRA_PICTURE pic;
    if (!decode(bytes.data(), bytes.size(), pic))
        return 0;
    return Upload(pic, mipmaps, glName) ? 1 : 0;
}

const TEXTURE_NODE* FindIgnoringCase(const char* name)
{
    // Names that differ only in case can both be in the list, and the newest one is found.
    for (const TEXTURE_NODE& t : textures)
        if (strcasecmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

void Quad(int x1, int y1, int x2, int y2)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x1, y1);
    glTexCoord2f(1, 0);
    glVertex2i(x2, y1);
    glTexCoord2f(1, 1);
    glVertex2i(x2, y2);
    glTexCoord2f(0, 1);
    glVertex2i(x1, y2);
    glEnd();
}

void ShowImage(bool alphaBlend, float alpha, char* name, int dx, int dy, int x1, int y1, int x2, int y2)
{
    // A negative alpha keeps the blend function and colour that are already set.
    if (alpha >= 0)
    {
        glBlendFunc(GL_SRC_ALPHA, alphaBlend ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
        glColor4f(1, 1, 1, alpha);
    }
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    KESTRA_SetActiveTexture(name);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, and y grows upwards from the bottom edge of the window.
    glOrtho(0, KestraWindowWidth(), 0, KestraWindowHeight(), -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef((float)dx, (float)dy, 0);
    Quad(x1, y1, x2, y2);
    // The projection is put back, but the modelview matrix stays at identity and blending stays
    // on.
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
}
} // namespace

int KESTRA_LoadTexture(char* name, bool mipmaps)
{
    if (!name)
        return 0;
    for (const TEXTURE_NODE& t : textures)
        if (std::strcmp(t.name, name) == 0)
            return 1;
    GLuint glName = 0;
    // A failed load adds no entry, so a later call tries again.
    if (!LoadTextureByExtension(name, glName, mipmaps))
        return 0;
    textures.insert(textures.begin(), TEXTURE_NODE{glName, name});
    return 1;
}

void KESTRA_SetActiveTexture(char* name)
{
    if (const TEXTURE_NODE* t = name ? FindIgnoringCase(name) : nullptr)
        glBindTexture(GL_TEXTURE_2D, t->glName);
}

unsigned int KestraTextureName(const char* name)
{
    const TEXTURE_NODE* t = name ? FindIgnoringCase(name) : nullptr;
    // GL never hands out 0 as a texture name, so it can mean not found.
    return t ? t->glName : 0;
}

void KESTRA_ShowImageBySize(bool alphaBlend, float alpha, char* name, int x, int y, int width, int height)
{
    // With x 100, y 50, width 200 and height 100 the image fills the area from (100,50) to
    // (300,150).
    ShowImage(alphaBlend, alpha, name, x, y, 0, 0, width, height);
}

void KESTRA_ShowImageByPos(bool alphaBlend, float alpha, char* name, int x1, int y1, int x2, int y2)
{
    ShowImage(alphaBlend, alpha, name, 0, 0, x1, y1, x2, y2);
}

void TextureShutdown(void)
{
    // GL calls need a context; without one only the entries are dropped.
    if (KestraHasContext())
        for (const TEXTURE_NODE& t : textures)
            glDeleteTextures(1, &t.glName);
    textures.clear();
}
