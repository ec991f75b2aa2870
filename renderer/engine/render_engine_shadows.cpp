// Shadow emitters' views and the engine side of render stages 3 and 4: for every spawned emitter
// the casters seen from it are collected and drawn into its shadow buffer, then the render pool's
// apply passes darken what the buffers hide from the emitter.
#include "renderer/driver/texmap.h"
#include "renderer/engine/render_engine.h"
#include "renderer/pool/render_pool.h"

// Turns each shadow emitter into a view, draws the casters seen from it into its texture, and
// later hands those textures to the render pool to darken the scene. One view record per emitter
// and face feeds both the matrix getters and the drawing, so the buffers and the matrices used to
// look them up agree. RenderShadowBuffers overwrites the shared CurrentView and the viewport: it
// restores the viewport itself, while Render rebuilds the view. ApplyShadows relies on the
// textures filled earlier in the same frame.
void c_RENDER_ENGINE::GetShadowViewRecord(c_VIEW* out, const c_SHADOW_EMITER* e, int face)
{
    *out = c_VIEW{};
    out->Eye = e->Position;
    out->Aspect = 1.0f;
    out->Far = e->Far;
    if (e->Type == SH_TYPE_OMNI)
    {
        c_VECTOR direction, up;
        GetCubemapSideDirection(&direction, face);
        GetCubemapSideUp(&up, face);
        out->Target = c_VECTOR(e->Position.x + direction.x, e->Position.y + direction.y,
                               e->Position.z + direction.z, 0.0f);
        out->Up = up;
        // The near plane of an omni emitter is fixed at 1 whatever its Near says, so its Far must
        // be greater than 1 or MakePerspectiveMatrix ends the run.
        out->Near = 1.0f;
        out->Fov = 90.0f;
    }
    else if (e->Type == SH_TYPE_SPOT)
    {
        // Direction is used as the point looked at, as it is for spot projectors.
        out->Target = e->Direction;
        out->Up = c_VECTOR(0, 0, 1, 0);
        out->Near = e->Near;
        out->Fov = e->Angle;
    }
    else
        ZV_FATAL("Unknown shadow emiter type !");
}

void c_RENDER_ENGINE::GetShadowProjection(c_MATRIX* out, const c_SHADOW_EMITER* e)
{
    c_VIEW view;
    // Any face would do: the fov, aspect, near and far of the record do not depend on it.
    GetShadowViewRecord(&view, e, 0);
    MakePerspectiveMatrix(out, view.Fov, view.Aspect, view.Near, view.Far);
}

void c_RENDER_ENGINE::GetShadowView(c_MATRIX* out, const c_SHADOW_EMITER* e, int face)
{
    c_VIEW view;
    GetShadowViewRecord(&view, e, face);
    MakeLookAtMatrix(out, view.Eye.x, view.Eye.y, view.Eye.z, view.Target.x, view.Target.y, view.Target.z,
                     view.Up.x, view.Up.y, view.Up.z);
}

int c_RENDER_ENGINE::ShadowBufferSideFor(const c_SHADOW_EMITER* e)
{
    const int size = ShadowBufferSize(e->SizeCode);
    if (size == 0)
        ZV_FATAL("Unsupported ShadowEmiter shadowbuffer size !");
    int width = 0, height = 0;
    services->GetViewport(&width, &height);
    // The buffers are drawn in the window's frame buffer, so a side cannot exceed the shorter
    // window side. The loop finds the largest power of two that fits: a 1024x768 window gives 768,
    // hence 512, and a requested 1024 is reduced to 512.
    const int window = width < height ? width : height;
    int fits = 1;
    while (fits * 2 <= window)
        fits *= 2;
    if (size <= fits)
        return size;
    c_TEXTURE_EXTRA& extra = shadowContainer->ExtraOf(e);
    if (!(extra.Warned & SHADOW_WARNED_SIZE))
    {
        extra.Warned |= SHADOW_WARNED_SIZE;
        ZV_LOG("HW_LIMITATION::Shadow buffer of [%i] texels does not fit the window [%ix%i], using [%i] !",
               size, width, height, fits);
    }
    return fits;
}

void c_RENDER_ENGINE::SetupShadowView(const c_SHADOW_EMITER* e, int face)
{
    const c_TEXTURE_EXTRA& extra = shadowContainer->ExtraOf(e);
    // The view takes its size from the texture actually made, which may be smaller than SizeCode
    // asks for. A texture not yet created counts as size 0 and is fatal, so UpdateShadowTextures
    // has to run first.
    const int size = e->Type == SH_TYPE_OMNI ? (extra.Cube ? extra.Cube->width[0] : 0)
                                             : (extra.Texture2D ? extra.Texture2D->width : 0);
    if (size <= 0)
        ZV_FATAL("Texture not loaded !");
    if (e->Type == SH_TYPE_OMNI && e->Near != 1.0f)
    {
        c_TEXTURE_EXTRA& slot = shadowContainer->ExtraOf(e);
        if (!(slot.Warned & SHADOW_WARNED_NEAR))
        {
            slot.Warned |= SHADOW_WARNED_NEAR;
            ZV_LOG("WARNING::Near shadow emiter plane is ignored for omni lights !");
        }
    }
    // Filling the record resets the whole of CurrentView, so the viewport size must be set after
    // this call and before the view is applied.
    GetShadowViewRecord(&CurrentView, e, face);
    CurrentView.ViewportWidth = CurrentView.ViewportHeight = static_cast<float>(size);
    services->ResizeViewport(size, size);
    ApplyCurrentView();
}

void c_RENDER_ENGINE::RenderShadowBuffers()
{
    if (shadowContainer->Count() == 0)
        return;
    c_RENDER_POOL* pool = Pool();
    // The window size is saved before SetupShadowView shrinks the viewport to the buffer's size,
    // and is restored after the last emitter.
    int width = 0, height = 0;
    services->GetViewport(&width, &height);
    UpdateShadowTextures();
    for (int i = 0; i < shadowContainer->Count(); ++i)
    {
        c_SHADOW_EMITER* e = shadowContainer->GetNth(i);
        const c_TEXTURE_EXTRA& extra = shadowContainer->GetNthExtra(i);
        if (e->Type == SH_TYPE_OMNI)
            for (int face = 0; face < 6; ++face)
            {
                // The order matters: the view must be current before CollectAll, whose box tests
                // read it, and the reset keeps the casters of one face out of the next.
                SetupShadowView(e, face);
                pool->Reset();
                CollectAll();
                pool->RenderShadowBufferCubeSide(extra.Cube, face, e->ZBias);
            }
        else if (e->Type == SH_TYPE_SPOT)
        {
            SetupShadowView(e, 0);
            pool->Reset();
            CollectAll();
            pool->RenderShadowBuffer2D(extra.Texture2D, e->ZBias);
        }
        else
            ZV_FATAL("Unknown shadow emiter type !");
        // Tells Render that the frame buffer holds shadow leftovers and must be cleared before the
        // solid stage.
        ShadowBuffersDrawn = 1;
    }
    services->ResizeViewport(width, height);
    shadowContainer->ClearUpdateFlags();
}

void c_RENDER_ENGINE::ApplyShadows()
{
    c_RENDER_POOL* pool = Pool();
    for (int i = 0; i < shadowContainer->Count(); ++i)
    {
        c_SHADOW_EMITER* e = shadowContainer->GetNth(i);
        const c_TEXTURE_EXTRA& extra = shadowContainer->GetNthExtra(i);
        if (e->Type == SH_TYPE_OMNI)
            pool->ApplyOmniShadow(e, extra.Cube);
        else if (e->Type == SH_TYPE_SPOT)
            pool->ApplySpotShadow(e, extra.Texture2D);
        else
            ZV_FATAL("Unsupported ShadowEmiter type !");
    }
}
