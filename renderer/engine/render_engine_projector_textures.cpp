// The textures of projectors and shadow emitters: per spawned record, the step that creates, keeps
// or replaces its texture through the driver's texture cache (a projector's picture or cube of
// pictures, an emitter's shadow buffer), and their release when the record is unspawned. The
// texture records belong to the container slot.
#include "renderer/engine/intensity_texture.h"
#include "renderer/engine/render_engine.h"
#include "renderer/driver/texmap.h"

#include <cmath>

namespace
{
// The options a projector asks of its texture, in the texture record's terms.
struct c_PROJECTOR_OPTIONS
{
    int blackIsTransparent, doNotShare, repeat;
    float alphaFactor;
};

c_PROJECTOR_OPTIONS OptionsOf(const c_PROJECTOR* p)
{
    return {p->Stenciled, p->UniqueTexture, p->NoClamp ? 1 : 0, p->AlphaFactor};
}

template <class T> int SameOptions(const T* t, const c_PROJECTOR_OPTIONS& o)
{
    return std::fabs(t->alphaFactor - o.alphaFactor) <= ZV_EPSILON && t->doNotShare == o.doNotShare &&
           t->repeat == o.repeat && t->blackIsTransparent == o.blackIsTransparent;
}

template <class T> void Describe(T* t, const c_PROJECTOR_OPTIONS& o)
{
    t->compress = 1;
    t->blackIsTransparent = o.blackIsTransparent;
    t->doNotShare = o.doNotShare;
    t->mipmap = 0;
    t->linear = 1;
    t->repeat = o.repeat;
    t->alphaFactor = o.alphaFactor;
    t->format = TEXMAP_FORMAT_BGRA;
    t->type = TEXMAP_TYPE_UNSIGNED_BYTE;
}

} // namespace

void DescribeSpotShadowTexture(c_TEXMAP* texture, int size)
{
    DescribeIntensityTexture(texture, 0);
    texture->baseName[0] = texture->alphaName[0] = 0;
    texture->width = texture->height = size;
}

void DescribeOmniShadowTexture(c_TEXMAP_CUBEMAP* texture, int size)
{
    DescribeIntensityTexture(texture, 0);
    for (int side = 0; side < 6; ++side)
    {
        texture->baseName[side][0] = texture->alphaName[side][0] = 0;
        texture->width[side] = texture->height[side] = size;
    }
}

void c_RENDER_ENGINE::ReleaseSlotTextures(const c_TEXTURE_EXTRA& extra)
{
    if (extra.Cube)
    {
        services->DeleteTexmapCubemap(extra.Cube);
        delete extra.Cube;
    }
    if (extra.Texture2D)
    {
        services->DeleteTexmap(extra.Texture2D);
        delete extra.Texture2D;
    }
}

void c_PROJECTOR_KIND::ReleaseExtra(c_RENDER_ENGINE* owner, const c_TEXTURE_EXTRA& extra)
{
    owner->ReleaseSlotTextures(extra);
}

void c_SHADOWE_KIND::ReleaseExtra(c_RENDER_ENGINE* owner, const c_TEXTURE_EXTRA& extra)
{
    owner->ReleaseSlotTextures(extra);
}

namespace
{
// The slot's pointer of each texture kind, the other kind, and the cache call that loads it.
c_TEXMAP*& SlotTexture(c_TEXTURE_EXTRA& extra, c_TEXMAP*)
{
    return extra.Texture2D;
}
c_TEXMAP_CUBEMAP*& SlotTexture(c_TEXTURE_EXTRA& extra, c_TEXMAP_CUBEMAP*)
{
    return extra.Cube;
}
// The other kind of texture a slot can hold.
template <class T> struct c_OTHER_KIND;
template <> struct c_OTHER_KIND<c_TEXMAP>
{
    using type = c_TEXMAP_CUBEMAP;
};
template <> struct c_OTHER_KIND<c_TEXMAP_CUBEMAP>
{
    using type = c_TEXMAP;
};

// Gives the slot's texture of kind T back to the cache and clears the slot's pointer.
template <class T> void Drop(c_RENDER_ENGINE* engine, c_TEXTURE_EXTRA& extra)
{
    T*& slot = SlotTexture(extra, static_cast<T*>(nullptr));
    if (!slot)
        return;
    c_TEXTURE_EXTRA released{};
    SlotTexture(released, static_cast<T*>(nullptr)) = slot;
    slot = nullptr;
    engine->ReleaseSlotTextures(released);
}
int Load(c_ENGINE_SERVICES* services, c_TEXMAP* texture)
{
    return services->LoadTexmap(texture);
}
int Load(c_ENGINE_SERVICES* services, c_TEXMAP_CUBEMAP* texture)
{
    return services->LoadTexmapCubemap(texture);
}

// Brings a slot to exactly one texture of kind T: the other kind is given back, a texture that
// keep() accepts stays, anything else is replaced by a new one that describe() fills. A texture
// that cannot be created is fatal with `failure`.
template <class T, class Keep, class Describe>
void RefreshSlotTexture(c_RENDER_ENGINE* engine, c_ENGINE_SERVICES* services, c_TEXTURE_EXTRA& extra,
                        Keep keep, Describe describe, const char* failure)
{
    Drop<typename c_OTHER_KIND<T>::type>(engine, extra);
    T*& slot = SlotTexture(extra, static_cast<T*>(nullptr));
    if (slot && keep(slot))
        return;
    Drop<T>(engine, extra);
    T* texture = new T;
    describe(texture);
    if (!Load(services, texture))
    {
        delete texture;
        ZV_FATAL("%s", failure);
    }
    slot = texture;
}

int SameProjectorCube(const c_TEXMAP_CUBEMAP* cube, const c_PROJECTOR* p, const c_PROJECTOR_OPTIONS& options)
{
    if (!SameOptions(cube, options))
        return 0;
    for (int side = 0; side < 6; ++side)
        if (fnamecmp(cube->baseName[side], p->BaseNames[side]) != 0 ||
            fnamecmp(cube->alphaName[side], p->AlphaNames[side]) != 0)
            return 0;
    return 1;
}

int SameProjectorPicture(const c_TEXMAP* texture, const c_PROJECTOR* p, const c_PROJECTOR_OPTIONS& options)
{
    return SameOptions(texture, options) && fnamecmp(texture->baseName, p->BaseNames[0]) == 0 &&
           fnamecmp(texture->alphaName, p->AlphaNames[0]) == 0;
}

int CubeHasSize(const c_TEXMAP_CUBEMAP* cube, int size)
{
    for (int side = 0; side < 6; ++side)
        if (cube->width[side] != size || cube->height[side] != size)
            return 0;
    return 1;
}
} // namespace

// A record that changes type gives back the texture of its old type, so a slot holds one texture.
void c_RENDER_ENGINE::UpdateProjectorTextures()
{
    projectorContainer->ForEachSpawned(
        [this](c_PROJECTOR* p, c_TEXTURE_EXTRA& extra)
        {
            if (p->Type != PR_TYPE_OMNI && p->Type != PR_TYPE_SPOT)
                ZV_FATAL("Unknown Projector type !");
            const int omni = p->Type == PR_TYPE_OMNI;
            if (!p->UpdateFlag && (omni ? extra.Cube != nullptr : extra.Texture2D != nullptr))
                return;
            const c_PROJECTOR_OPTIONS options = OptionsOf(p);
            const char* failure = "Cannot create texture asociated with Projector !";
            if (omni)
                RefreshSlotTexture<c_TEXMAP_CUBEMAP>(
                    this, services, extra,
                    [&](const c_TEXMAP_CUBEMAP* t) { return SameProjectorCube(t, p, options); },
                    [&](c_TEXMAP_CUBEMAP* t)
                    {
                        for (int side = 0; side < 6; ++side)
                        {
                            zvCopyName(t->baseName[side], p->BaseNames[side], ZV_NAME_SIZE);
                            zvCopyName(t->alphaName[side], p->AlphaNames[side], ZV_NAME_SIZE);
                        }
                        Describe(t, options);
                    },
                    failure);
            else
                RefreshSlotTexture<c_TEXMAP>(
                    this, services, extra,
                    [&](const c_TEXMAP* t) { return SameProjectorPicture(t, p, options); },
                    [&](c_TEXMAP* t)
                    {
                        zvCopyName(t->baseName, p->BaseNames[0], ZV_NAME_SIZE);
                        zvCopyName(t->alphaName, p->AlphaNames[0], ZV_NAME_SIZE);
                        Describe(t, options);
                    },
                    failure);
        });
}

void c_RENDER_ENGINE::UpdateShadowTextures()
{
    shadowContainer->ForEachSpawned(
        [this](c_SHADOW_EMITER* e, c_TEXTURE_EXTRA& extra)
        {
            if (e->Type != SH_TYPE_OMNI && e->Type != SH_TYPE_SPOT)
                ZV_FATAL("Unknown ShadowEmiter type !");
            const int omni = e->Type == SH_TYPE_OMNI;
            if (!e->UpdateFlag && (omni ? extra.Cube != nullptr : extra.Texture2D != nullptr))
                return;
            const int size = ShadowBufferSideFor(e);
            const char* failure = "Cannot create texture asociated with ShadowEmiter !";
            if (omni)
                RefreshSlotTexture<c_TEXMAP_CUBEMAP>(
                    this, services, extra, [&](const c_TEXMAP_CUBEMAP* t) { return CubeHasSize(t, size); },
                    [&](c_TEXMAP_CUBEMAP* t) { DescribeOmniShadowTexture(t, size); }, failure);
            else
                RefreshSlotTexture<c_TEXMAP>(
                    this, services, extra,
                    [&](const c_TEXMAP* t) { return t->width == size && t->height == size; },
                    [&](c_TEXMAP* t) { DescribeSpotShadowTexture(t, size); }, failure);
        });
}
