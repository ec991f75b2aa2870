// Flares: allocation and spawning, the per-frame builder (a camera-facing square per flare, its
// visibility from the depth buffer and its fade) and the hand-over of visible flares to the render
// pool in render stage 6. Fades run on the engine's frame time: one second in, one second out.
#include "renderer/engine/render_engine.h"
#include "shared/ms_clock.h"

#include <cmath>
#include <cstdint>

namespace
{
// now - ms, never below 1 (0 means "start over") and never wrapping below 0. Early in the run a
// fade can have begun "before time 1"; the mark is then 1 and the intensity is held (see StepFade)
// until the clamped fade catches up, so it never jumps.
unsigned MarkBefore(unsigned now, unsigned ms)
{
    const int64_t mark = static_cast<int64_t>(now) - static_cast<int64_t>(ms);
    return mark < 1 ? 1u : static_cast<unsigned>(mark);
}

// The fade state machine of one flare for this frame: t runs from 0 to 1 over one second after
// FadeMark; fading in shows t, fading out 1 - t.
void StepFade(c_FLARE* flare, int visible, unsigned now)
{
    // Across the frame time's wrap too; a mark ahead of now (1 at time 0, or a time that went
    // back) counts as no time.
    const int wrapped = now < flare->FadeMark && zvMsBetween(flare->FadeMark, now) > 0;
    const unsigned elapsed = now >= flare->FadeMark || wrapped ? zvMsSince(flare->FadeMark, now) : 0;
    float t = elapsed * 0.001f;
    if (t > 1.0f)
        t = 1.0f;
    if (flare->FadeMark == 0)
    {
        flare->Intensity = 0.0f;
        flare->FadeState = FLARE_FADE_IN;
        if (visible)
            flare->FadeMark = now;
    }
    else if (visible)
    {
        if (flare->FadeState == FLARE_STEADY)
        {
            flare->Intensity = 1.0f;
            flare->FadeMark = now;
        }
        else if (flare->FadeState == FLARE_FADE_OUT)
        {
            flare->FadeMark = MarkBefore(now, static_cast<unsigned>(std::floor(flare->Intensity * 1000.0f)));
            flare->FadeState = FLARE_FADE_IN;
        }
        else
        {
            flare->Intensity = std::fmax(flare->Intensity, t);
            if (t >= 1.0f)
                flare->FadeState = FLARE_STEADY;
        }
    }
    else if (flare->FadeState == FLARE_FADE_OUT)
    {
        flare->Intensity = std::fmin(flare->Intensity, 1.0f - t);
        if (t >= 1.0f)
        {
            flare->FadeState = FLARE_STEADY;
            flare->FadeMark = 0;
        }
    }
    else
    {
        flare->FadeMark =
            flare->Intensity < 1.0f
                ? MarkBefore(now, static_cast<unsigned>(std::floor((1.0f - flare->Intensity) * 1000.0f)))
                : now;
        flare->FadeState = FLARE_FADE_OUT;
    }
    flare->UpdateFlag = 1;
}
} // namespace

c_FLARE* c_RENDER_ENGINE::AllocFlare()
{
    return flareAllocator->Alloc();
}

void c_RENDER_ENGINE::SpawnFlare(c_FLARE* flare)
{
    SpawnChecked(flareAllocator, flaresContainer, flare);
}

void c_RENDER_ENGINE::UnspawnFlare(c_FLARE* flare)
{
    UnspawnChecked(flaresContainer, flare);
}

void c_RENDER_ENGINE::FreeFlare(c_FLARE* flare)
{
    CheckRemovable(flareAllocator, flare);
    UnspawnFlare(flare);
    flareAllocator->Free(flare);
}

int c_RENDER_ENGINE::FreeFlareExist()
{
    return flareAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllFlares()
{
    RemoveAllSpawned(flaresContainer, [this](c_FLARE* f) { FreeFlare(f); });
}

void c_RENDER_ENGINE::UpdateFlares()
{
    if (flaresContainer->Count() == 0)
        return;
    services->RestoreBaseState();
    const c_MATRIX clip = Camera.Clip;
    c_MATRIX inverse = Camera.View;
    if (!inverse.Invert())
        inverse.Identity();
    // The camera's right, up and backward directions in world space.
    const c_VECTOR a(inverse.m[0], inverse.m[1], inverse.m[2], 0.0f);
    const c_VECTOR b(inverse.m[4], inverse.m[5], inverse.m[6], 0.0f);
    const c_VECTOR f(inverse.m[8], inverse.m[9], inverse.m[10], 1.0f);
    static const float corner[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}; // along a, along b
    static const float mapping[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static const unsigned indices[6] = {0, 1, 2, 0, 2, 3};

    flaresContainer->ForEachSpawned(
        [&](c_FLARE* flare, c_GENERATED_EXTRA& extra)
        {
            if (flare->UpdateFlag || !extra.Generated)
            {
                RefreshGeneratedEntity(&extra.Generated, 4, 6, 0);
                c_ENTITY* e = extra.Generated;
                e->Material = flare->Material;
                e->Factor = flare->Factor;
                e->Matrix.Identity();
                e->Mesh->RefreshOpacity();
            }
            c_ENTITY* entity = extra.Generated;
            c_MESH* mesh = entity->Mesh;
            if (!mesh)
                ZV_FATAL_NOMSG();
            const c_VECTOR& p = flare->Position;
            const float s = flare->Size;
            for (int k = 0; k < 4; ++k)
            {
                const float u = s * corner[k][0], v = s * corner[k][1];
                mesh->SetVertex(k, p.x + u * a.x + v * b.x, p.y + u * a.y + v * b.y, p.z + u * a.z + v * b.z,
                                1.0f);
                mesh->SetMapping(k, mapping[k][0], mapping[k][1], 0.0f, 0.0f);
                mesh->SetNormal(k, f.x, f.y, f.z, 1.0f);
            }
            for (int i = 0; i < 6; ++i)
                mesh->SetIndex(i, indices[i]);
            mesh->RefreshBBox(0);

            StepFade(flare, services->IsPointVisible(&p, &clip), FrameTime);
            entity->AlphaFactor = flare->Intensity;
            entity->UpdateFlag = 1;
        });
    flaresContainer->ClearUpdateFlags();
}

void c_RENDER_ENGINE::DrawFlares()
{
    flaresContainer->ForEachSpawned(
        [this](c_FLARE* flare, c_GENERATED_EXTRA& extra)
        {
            if (flare->Intensity > 0.0f && extra.Generated)
                services->PoolDrawFlareEntity(extra.Generated);
        });
}
