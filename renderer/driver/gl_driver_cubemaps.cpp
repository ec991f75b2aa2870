// The cube-map cache: six sides loaded like 2D textures, checked against the hardware's cube-map
// rules, uploaded to one GL cube texture and shared by reference count.
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"

#include <GL/glext.h>

#include <algorithm>

// Loads cube maps, shares them between equal requests and deletes them with their last reference.
// LoadTexmapCubemap settles the request's values, searches the cache and calls UploadCubemap only
// on a miss; a record is added only after a full upload. UploadCubemap takes the sides in order,
// and each is loaded, checked by CheckCubemapSide, uploaded and freed before the next. Releasing
// goes through DropCacheReference, which yields a GL name only when nobody else holds the cube
// map.
void ReleaseCubemapReference(c_TEXMAP_CUBEMAP* c)
{
    if (glDriver)
        glDriver->DeleteTexmapCubemap(c);
    else
        c->glName = 0;
}

int c_GLDRIVER::LoadTexmapCubemap(c_TEXMAP_CUBEMAP* c)
{
    ZV_CHECK_GL();
    if (!c)
        return 0;
    // Clamped before the search, so that the comparison and the stored record both see the factor
    // that is really applied.
    c->alphaFactor = std::clamp(c->alphaFactor, 0.0f, 1.0f);
    for (int i = 0; i < 6; ++i)
        if (!c->baseName[i][0])
        {
            c->width[i] = WhiteImageSide(c->width[i], maxCubeMapSize);
            c->height[i] = WhiteImageSide(c->height[i], maxCubeMapSize);
        }
    for (c_CUBEMAP_RECORD* r : cubeMaps)
        if (r->cubemap.IsSameAs(c))
        {
            ++r->refCount;
            // The caller gets the name, sizes and solidity found by the first load, as if it had
            // loaded the pictures itself.
            c->glName = r->cubemap.glName;
            std::copy(r->cubemap.width, r->cubemap.width + 6, c->width);
            std::copy(r->cubemap.height, r->cubemap.height + 6, c->height);
            c->solidity = r->cubemap.solidity;
            ZV_LOG("Cubemap is referenced, filenames below:");
            for (int i = 0; i < 6; ++i)
                ZV_LOG("Side: [%i] Base: [%s] Alpha: [%s]", i, c->baseName[i], c->alphaName[i]);
            ZV_CHECK_GL();
            return 1;
        }
    if (!UploadCubemap(c))
        return 0;
    c_CUBEMAP_RECORD* record = new c_CUBEMAP_RECORD;
    record->cubemap.CopyFrom(*c);
    record->refCount = 1;
    cubeMaps.Add(record);
    ZV_CHECK_GL();
    return 1;
}

// Compares with side 0, so side 0 must be loaded first. Example: 256 x 256 followed by a 128 x 128
// side breaks the first rule, while a 256 x 128 side 0 passes that one and breaks the second.
std::string c_GLDRIVER::CheckCubemapSide(const c_TEXMAP_CUBEMAP* c, int side) const
{
    if (side < 0 || side > 5)
        ZV_FATAL_NOMSG();
    if (c->width[side] != c->width[0] || c->height[side] != c->height[0])
        return "HW_LIMITATION::All cubemap sides must have same size !";
    if (c->width[side] != c->height[side])
        return "HW_LIMITATION::All cubemap sides must have same X and Y dimensions !";
    if (c->width[side] > maxCubeMapSize || c->height[side] > maxCubeMapSize)
        return "HW_LIMITATION::Cubemap texture size larger than " + std::to_string(maxCubeMapSize) + " !";
    return {};
}

int c_GLDRIVER::UploadCubemap(c_TEXMAP_CUBEMAP* c)
{
    // The format rules are fatal before anything is allocated.
    const int internal = UploadInternalFormat(c->format, c->type, c->compress, c->mipmap,
                                              c->hasInternalFormat, c->internalFormat);
    // Must run before BeginUpload, whose own push would otherwise be the entry popped here.
    RestoreBaseState();
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name)
        return 0;
    ZV_CHECK_GL();
    BeginUpload(c->format);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, name);
    ZV_CHECK_GL();
    SetTextureParameters(GL_TEXTURE_CUBE_MAP_ARB, c->repeat, c->linear, c->mipmap);
    c->solidity = SOLIDITY_SOLID;
    for (int i = 0; i < 6; ++i)
    {
        c_LOADED_PICTURE picture;
        int solidity = SOLIDITY_UNKNOWN;
        const bool nameless = c->baseName[i][0] == '\0';
        // A side without a picture becomes a white image and has no other source for its size, so
        // a zero side fails the load.
        if ((nameless && (c->width[i] == 0 || c->height[i] == 0)) ||
            !LoadCachePicture(c->baseName[i], c->alphaName[i], c->format, c->type, c->alphaFactor,
                              c->blackIsTransparent, maxCubeMapSize, &c->width[i], &c->height[i], &picture,
                              &solidity))
        {
            // Deleting the name also discards the sides uploaded so far, and the pop matches the
            // push in BeginUpload.
            glDeleteTextures(1, &name);
            glPopAttrib();
            return 0;
        }
        // One unknown side makes the whole cube map unknown for good. Otherwise one blended side
        // makes it blended: solid, blended, solid ends as blended.
        if (solidity == SOLIDITY_UNKNOWN)
            c->solidity = SOLIDITY_UNKNOWN;
        else if (solidity == SOLIDITY_BLENDED && c->solidity != SOLIDITY_UNKNOWN)
            c->solidity = SOLIDITY_BLENDED;
        if (c->compress)
            ZV_LOG("WARNING::CubeMap texture will be compressed -- possible problems !");
        // The rule comes back as text and not as a fatal error, so that the picture, the GL name
        // and the attribute entry can be given back first.
        const std::string problem = CheckCubemapSide(c, i);
        if (!problem.empty())
        {
            FreeCachePicture(&picture);
            glDeleteTextures(1, &name);
            glPopAttrib();
            ZV_FATAL("%s", problem.c_str());
        }
        UploadLevels(GetCubemapSideTarget(i), internal, c->width[i], c->height[i], c->format, c->type,
                     picture.pixels, c->mipmap);
        FreeCachePicture(&picture);
    }
    glPopAttrib();
    ZV_CHECK_GL();
    c->glName = name; // only a complete cube map holds a name, so failures leave nothing to release
    return 1;
}

void c_GLDRIVER::DeleteTexmapCubemap(c_TEXMAP_CUBEMAP* c)
{
    ZV_CHECK_GL();
    GLuint name = DropCacheReference(cubeMaps, c, &c_CUBEMAP_RECORD::cubemap);
    // Other holders remain, or c held no name, so the GL texture is left alone.
    if (!name)
        return;
    RestoreBaseState();
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glDeleteTextures(1, &name);
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
}

c_GLDRIVER::c_CUBEMAP_RECORD* c_GLDRIVER::FindTexmapCubemapByName(const char* name, int side)
{
    if (side < 0 || side > 5)
        ZV_FATAL_NOMSG();
    // Only this side's name is compared, so two cube maps that differ in their other sides still
    // count as duplicates and set off the warning.
    return FindCachedByName(cubeMaps, name, "FindTexmapCubemapByName",
                            [side](const c_CUBEMAP_RECORD* r) { return r->cubemap.baseName[side]; });
}
