// The GUI handler: shared pictures through the driver's texture cache and their 2D drawing.
#include "renderer/gui/gui_handler.h"

#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"
#include "renderer/driver/screen_2d.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Index of the character after the last separator, 0 when there is none.
size_t SplitAt(const char* path)
{
    size_t split = 0;
    // No early exit, so the last separator of either kind wins: "a/b\c.tga" gives 4, the index of
    // "c".
    for (size_t i = 0; path[i]; ++i)
        if (path[i] == '/' || path[i] == '\\')
            split = i + 1;
    return split;
}

// The alpha-map candidate of a picture, empty when there is no such file or its name would be cut.
void FindAlphaName(const char* name, char* alphaName)
{
    // Emptied first, so that every early return below reports no alpha map.
    alphaName[0] = 0;
    char directory[ZV_NAME_SIZE], file[ZV_NAME_SIZE], candidate[ZV_NAME_SIZE], path[ZV_NAME_SIZE];
    GetDirectory(name, directory);
    GetFileName(name, file);
    // snprintf returns the length it needed, so a result that reaches the buffer size means the
    // name was cut. The directory keeps its separator: "gui/logo.tga" becomes
    // "gui/alpha_logo.tga".
    if (std::snprintf(candidate, sizeof candidate, "%salpha_%s", directory, file) >= int(sizeof candidate))
        return;
    if (std::snprintf(path, sizeof path, "data/textures/%s", candidate) >= int(sizeof path))
        return;
    // Opened only to learn whether the file exists; the name handed back is relative to
    // data/textures/, like the picture's own.
    if (FILE* f = zvOpenFile(path, "rb"))
    {
        std::fclose(f);
        zvCopyName(alphaName, candidate, ZV_NAME_SIZE);
    }
}
} // namespace

void GetDirectory(const char* path, char* out)
{
    if (path == out)
        ZV_FATAL_NOMSG();
    const size_t split = SplitAt(path);
    const size_t n = split > 1 ? split : 0; // a separator in first place gives no directory
    // The size counts the terminator: "gui/logo.tga" splits at 4, so 5 is passed and "gui/" comes
    // out. It is capped at the size of the output buffer.
    zvCopyName(out, path, n + 1 < size_t(ZV_NAME_SIZE) ? n + 1 : size_t(ZV_NAME_SIZE));
}

void GetFileName(const char* path, char* out)
{
    if (path == out)
        ZV_FATAL_NOMSG();
    zvCopyName(out, path + SplitAt(path), ZV_NAME_SIZE);
}

c_GUI_HANDLER::~c_GUI_HANDLER()
{
    // The entries must outlive this loop, which reads their texture and handle; they go last, with
    // the list's items.
    for (c_GUI_TEXTURE* t : textures)
    {
        delete t->texture;
        handles.Release(t->handle);
    }
    textures.DeleteItems();
}

unsigned c_GUI_HANDLER::LoadTexture(const char* name, int blackTransparent, int clamp, int compress)
{
    if (std::strlen(name) >= ZV_NAME_SIZE)
        ZV_FATAL("GUI texture name too long [%s] !", name);
    char alphaName[ZV_NAME_SIZE];
    // Looked up before the search because the alpha name is part of what identifies a shared
    // texture. If the alpha file appears after a first load, the next request no longer matches
    // that entry and loads its own.
    FindAlphaName(name, alphaName);
    const int repeat = clamp == 0 ? 1 : 0;
    for (c_GUI_TEXTURE* t : textures)
    {
        const c_TEXMAP* m = t->texture;
        // The option flags are compared as plain integers, so blackTransparent 1 and 2 count as
        // different textures. An entry without an alpha map matches only a request that found
        // none.
        if (fnamecmp(m->baseName, name) == 0 &&
            (alphaName[0] ? fnamecmp(m->alphaName, alphaName) == 0 : m->alphaName[0] == 0) &&
            m->blackIsTransparent == blackTransparent && m->repeat == repeat && m->compress == compress)
        {
            ++t->refs;
            return t->handle;
        }
    }
    c_TEXMAP* texture = new c_TEXMAP();
    zvCopyName(texture->baseName, name, sizeof texture->baseName);
    zvCopyName(texture->alphaName, alphaName, sizeof texture->alphaName);
    texture->blackIsTransparent = blackTransparent;
    texture->repeat = repeat;
    texture->compress = compress;
    if (!glDriver->LoadTexmap(texture))
    {
        delete texture;
        ZV_FATAL("Cannot load GUI texture ! [data/textures/%s]", name);
    }
    // The entry starts with one reference and handle 0, because the registry needs its address
    // before it can give out an id.
    c_GUI_TEXTURE* entry = new c_GUI_TEXTURE{1, texture, 0};
    entry->handle = handles.Register(entry);
    textures.Add(entry);
    return entry->handle;
}

c_GUI_TEXTURE* c_GUI_HANDLER::Find(unsigned handle) const
{
    // Handle 0 returns before the log line, so only unknown ids other than 0 are reported.
    if (handle == 0)
        return nullptr;
    c_GUI_TEXTURE* t = handles.Lookup(handle);
    if (!t)
        ZV_LOG("WARNING::c_GUI_HANDLER -- unknown texture handle [%u] ignored !", handle);
    return t;
}

// Asks the registry directly instead of going through Find, so querying a deleted handle gives 0
// without Find's warning.
int c_GUI_HANDLER::RefsOf(unsigned handle) const
{
    const c_GUI_TEXTURE* t = handles.Lookup(handle);
    return t ? t->refs : 0;
}

const c_TEXMAP* c_GUI_HANDLER::TextureOf(unsigned handle) const
{
    const c_GUI_TEXTURE* t = handles.Lookup(handle);
    return t ? t->texture : nullptr;
}

void c_GUI_HANDLER::DeleteTexture(unsigned handle)
{
    c_GUI_TEXTURE* t = Find(handle);
    // Each LoadTexture needs its own DeleteTexture: with two references the first call leaves 1
    // and returns, the second reaches 0 and frees the texture.
    if (!t || --t->refs > 0)
        return;
    // The handle and the list entry go before the memory, so neither the registry nor the list
    // still leads to t once it is deleted.
    handles.Release(handle);
    textures.Remove(t, false);
    delete t->texture;
    delete t;
}

int c_GUI_HANDLER::GetTextureSizeX(unsigned handle)
{
    const c_GUI_TEXTURE* t = Find(handle);
    return t ? t->texture->width : 0;
}

int c_GUI_HANDLER::GetTextureSizeY(unsigned handle)
{
    const c_GUI_TEXTURE* t = Find(handle);
    return t ? t->texture->height : 0;
}

void c_GUI_HANDLER::Setup2D()
{
    // The marker lives in the driver, so consecutive blits share one set-up. Code that changes
    // this GL state must also change the marker, or the next blit skips the set-up it needs.
    if (glDriver->state2D == c_GLDRIVER::STATE2D_GUI)
        return;
    SetupTexturedScreen2D();
    glDriver->state2D = c_GLDRIVER::STATE2D_GUI;
}

void c_GUI_HANDLER::BeginClip() const
{
    if (!clipEnable)
        return;
    const int w = glDriver->viewportWidth, h = glDriver->viewportHeight;
    // GL measures the scissor box from the bottom, the GUI from the top, hence the flip. With h =
    // 600, clipY = 0.125 and clipH = 0.5, ch is 300, the top edge is 75 and the box starts at 600
    // - 75 - 300 = 225.
    const int ch = int(float(h) * clipH);
    glScissor(int(float(w) * clipX), h - int(float(h) * clipY) - ch, int(float(w) * clipW), ch);
    glEnable(GL_SCISSOR_TEST);
}

void c_GUI_HANDLER::EndClip() const
{
    if (clipEnable)
        glDisable(GL_SCISSOR_TEST);
}

// A null return means no GL state was touched, so callers leave without EndBlit. After any other
// return EndBlit must follow, to undo the scissor and the texture environment.
c_GUI_TEXTURE* c_GUI_HANDLER::BeginBlit(unsigned handle, float alpha, int additive)
{
    c_GUI_TEXTURE* t = Find(handle);
    if (!t || !t->texture)
        return nullptr;
    Setup2D();
    // Every texel of an opaque picture drawn at full alpha replaces what lies below: blending
    // would give the same pixels at the cost of reading them first.
    const c_TEXMAP& texture = *t->texture;
    if (!additive && alpha >= 1.0f && texture.solidity == SOLIDITY_SOLID && !texture.blackIsTransparent)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
    if (additive)
    {
        // The destination is weighted by 1 - source, so the sum never passes 1: 0.5 over 0.5 at
        // source alpha 1 gives 0.5 + 0.25 = 0.75.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
        // The fade goes into the colour because the destination factor reads the source colour;
        // lowering alpha alone would still darken what lies below.
        glColor4f(alpha, alpha, alpha, 1);
    }
    else
    {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, alpha);
    }
    // At full alpha the colour is opaque white in both modes, and modulating by it leaves every
    // texel as it is: replacing gives the same fragments for less shading work. Any other texture
    // environment left by 3D drawing is kept as it is.
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    // Kept in a member because EndBlit has to know whether to put GL_MODULATE back.
    replacing = alpha >= 1.0f && mode == GL_MODULATE;
    if (replacing)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    t->texture->Bind();
    BeginClip();
    return t;
}

void c_GUI_HANDLER::EndBlit()
{
    EndClip();
    if (replacing)
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    replacing = 0;
}

void c_GUI_HANDLER::Blit(float x0, float y0, float x1, float y1, float alpha, int additive, unsigned handle)
{
    if (!BeginBlit(handle, alpha, additive))
        return;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x0, y0);
    glTexCoord2f(1, 0);
    glVertex2f(x1, y0);
    glTexCoord2f(1, 1);
    glVertex2f(x1, y1);
    glTexCoord2f(0, 1);
    glVertex2f(x0, y1);
    glEnd();
    EndBlit();
}

void c_GUI_HANDLER::BlitFree(const float c[16], float alpha, int additive, unsigned handle)
{
    if (!BeginBlit(handle, alpha, additive))
        return;
    glBegin(GL_QUADS);
    // Each corner takes four floats, so corner i starts at c[i * 4], position first and texture
    // coordinates after it.
    for (int i = 0; i < 4; ++i)
    {
        glTexCoord2f(c[i * 4 + 2], c[i * 4 + 3]);
        glVertex2f(c[i * 4], c[i * 4 + 1]);
    }
    glEnd();
    EndBlit();
}

void c_GUI_HANDLER::BlitSwirl(float x0, float y0, float x1, float y1, float alpha, int additive,
                              unsigned handle, float angle, int cellsX, int cellsY)
{
    // A single cell has only the four outer corners, where the twist is zero, so at least one
    // inner grid point is needed for it to show.
    if (cellsX < 2 || cellsY < 2)
        ZV_FATAL_NOMSG();
    if (!BeginBlit(handle, alpha, additive))
        return;
    // Distance from the picture's centre to a corner in texture space, about 0.707. The rotation
    // is the full angle at the centre and fades to 0 at the corners; halfway along an edge, at
    // distance 0.5, about 0.29 of it remains.
    const float halfDiagonal = std::sqrt(0.5f);
    auto corner = [&](int i, int j)
    {
        const float s = float(i) / float(cellsX) - 0.5f, t = float(j) / float(cellsY) - 0.5f;
        const float a = (1.0f - std::sqrt(s * s + t * t) / halfDiagonal) * angle;
        const float ca = std::cos(a), sa = std::sin(a);
        // Only the texture coordinates turn about the centre; the vertices stay on a regular grid,
        // so the rectangle keeps its outline.
        glTexCoord2f(s * ca - t * sa + 0.5f, t * ca + s * sa + 0.5f);
        glVertex2f(x0 + (x1 - x0) * float(i) / float(cellsX), y0 + (y1 - y0) * float(j) / float(cellsY));
    };
    glBegin(GL_QUADS);
    for (int j = 0; j < cellsY; ++j)
        for (int i = 0; i < cellsX; ++i)
        {
            corner(i, j);
            corner(i + 1, j);
            corner(i + 1, j + 1);
            corner(i, j + 1);
        }
    glEnd();
    EndBlit();
}

void c_GUI_HANDLER::DrawLine(float x0, float y0, float x1, float y1, unsigned long colour, int additive,
                             int width)
{
    c_GLDRIVER::RestoreBaseState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    LoadScreenProjection();
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE_MINUS_SRC_COLOR : GL_ONE_MINUS_SRC_ALPHA);
    // The casts keep the low byte of each shift: 0x80FF0000 gives red 255, green 0, blue 0 and
    // alpha 128.
    glColor4ub(GLubyte(colour >> 16), GLubyte(colour >> 8), GLubyte(colour), GLubyte(colour >> 24));
    BeginClip();
    glLineWidth(float(width));
    glBegin(GL_LINES);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glEnd();
    EndClip();
    // Line width is lasting GL state, so it returns to 1 for whatever draws lines next.
    glLineWidth(1);
}

void c_GUI_HANDLER::SetClippingWindow(float x, float y, float w, float h, int enable)
{
    clipX = x, clipY = y, clipW = w, clipH = h, clipEnable = enable;
    // The test reads the arguments as passed, before clamping, so a negative origin is fatal
    // instead of becoming 0.
    if (x < 0 || y < 0 || w <= 0 || h <= 0)
        ZV_FATAL_NOMSG();
    auto clamp01 = [](float& v) { v = v < 0 ? 0 : (v > 1 ? 1 : v); };
    // Each value is clamped on its own, so x + w may still exceed 1: 0.75 and 0.5 stay as they
    // are.
    clamp01(clipX), clamp01(clipY), clamp01(clipW), clamp01(clipH);
}
