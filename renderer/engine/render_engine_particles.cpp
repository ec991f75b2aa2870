// Particle systems: allocation with their arrays in system memory, spawning, and the per-frame
// tesselation into a generated entity whose mesh holds one camera-facing square per particle.
// The mesh, its index and mapping tables are built once and reused while the particle count and
// the presence of colours stay the same; corners and normals are rewritten every frame.
#include "renderer/engine/render_engine.h"
#include "renderer/simd/simd.h"
#include "renderer/settings/vantel_settings.h"

#include <climits>
#include <cstring>

namespace
{
// Particles of all systems allocated at one time: about 100 MB with their meshes.
constexpr int MAX_PARTICLE_ENTRIES = 1 << 18;
} // namespace

c_PARTICLE* c_RENDER_ENGINE::AllocParticle(int entries, int withColours)
{
    if (!particleAllocator->HasFree())
        ZV_FATAL("No free entries left, cannot alloc more than [%i] particles !", c_PARTICLE_KIND::Capacity);
    if (entries < 1)
        ZV_FATAL("Cannot alloc particles with number of entries <= 0 !");
    if (entries >
        INT_MAX / TABLE_ENTRY_BYTES) // the arrays' size in bytes must fit the vertex memory's int sizes
        ZV_FATAL("Cannot alloc particles with [%i] entries !", entries);
    // Counts come from scene files, and each particle becomes four corners of the frame's mesh:
    // the systems allocated together share one budget.
    long long inUse = 0;
    particleAllocator->ForEachAllocated([&inUse](c_PARTICLE* p) { inUse += p->NumParticles; });
    if (entries > MAX_PARTICLE_ENTRIES - inUse)
        ZV_FATAL("Cannot alloc particles with [%i] entries, [%lld] of [%i] are in use !", entries, inUse,
                 MAX_PARTICLE_ENTRIES);
    c_PARTICLE* particle = particleAllocator->Alloc();
    particle->PositionArray = static_cast<float*>(VertexAlloc(TABLE_ENTRY_BYTES * entries, ALLOC_RAM));
    particle->NumParticles = entries;
    particle->UpdateFlag = 1;
    if (withColours)
        particle->ColorArray = static_cast<float*>(VertexAlloc(TABLE_ENTRY_BYTES * entries, ALLOC_RAM));
    return particle;
}

void c_PARTICLE_KIND::OnFree(c_RENDER_ENGINE* owner, c_PARTICLE& particle)
{
    if (particle.PositionArray)
        owner->VertexFree(particle.PositionArray);
    if (particle.ColorArray)
        owner->VertexFree(particle.ColorArray);
}

void c_RENDER_ENGINE::SpawnParticle(c_PARTICLE* particle)
{
    SpawnChecked(particleAllocator, particlesContainer, particle);
}

void c_RENDER_ENGINE::UnspawnParticle(c_PARTICLE* particle)
{
    UnspawnChecked(particlesContainer, particle);
}

void c_RENDER_ENGINE::FreeParticle(c_PARTICLE* particle)
{
    CheckRemovable(particleAllocator, particle);
    c_PARTICLE_KIND::CheckFree(*particle);
    UnspawnParticle(particle);
    particleAllocator->Free(particle);
}

int c_RENDER_ENGINE::FreeParticleExist()
{
    return particleAllocator->HasFree();
}

void c_RENDER_ENGINE::RemoveAllParticles()
{
    RemoveAllSpawned(particlesContainer, [this](c_PARTICLE* p) { FreeParticle(p); });
}

namespace
{
// The per-rebuild part: box, entity, mesh shape, colours and (for a new mesh) the fixed tables.
void RebuildSystem(c_RENDER_ENGINE* engine, c_PARTICLE* system, c_GENERATED_EXTRA& extra)
{
    if (system->NumParticles > 0 && system->PositionArray)
        system->__RecalcBBox();
    else
    {
        system->BBoxMin = c_VECTOR(-ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED, -ZV_UNLIMITED);
        system->BBoxMax = c_VECTOR(ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED, ZV_UNLIMITED);
    }
    const int n = system->NumParticles;
    if (n < 1)
        ZV_FATAL("Cannot tesselate particle with number of entries <= 0 !");
    const int isNew =
        engine->RefreshGeneratedEntity(&extra.Generated, 4 * n, 6 * n, system->ColorArray != nullptr);
    c_ENTITY* entity = extra.Generated;
    c_MESH* mesh = entity->Mesh;
    entity->Material = system->Material;
    entity->Factor = system->Factor;
    entity->AlphaFactor = 1.0f;
    entity->Matrix = system->Matrix;
    if (system->ColorArray)
    {
        mesh->UpdateFlag = 1;
        mesh->ColorsDirty = 1;
        if (vantelPreSettings.UseSimd)
            SIMD_ReplicateVectors(reinterpret_cast<c_VECTOR*>(mesh->ColorsTab),
                                  reinterpret_cast<const c_VECTOR*>(system->ColorArray), n);
        else
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < 4; ++k)
                    std::memcpy(mesh->ColorsTab + 16 * i + 4 * k, system->ColorArray + 4 * i, 16);
        mesh->RefreshOpacity();
    }
    if (!isNew)
        return;
    static const float mapping[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < n; ++i)
    {
        unsigned* f = mesh->FacesTab + 6 * i;
        const unsigned base = 4u * i;
        f[0] = base;
        f[1] = base + 1;
        f[2] = base + 2;
        f[3] = base;
        f[4] = base + 2;
        f[5] = base + 3;
        for (int k = 0; k < 4; ++k)
        {
            float* m = mesh->MappingsTab + 16 * i + 4 * k;
            m[0] = mapping[k][0];
            m[1] = mapping[k][1];
            m[2] = 0.0f;
            m[3] = 1.0f;
        }
    }
}

// Camera-facing corners: the camera's right and up directions in the system's own space, from the
// inverse of view × system matrix. A system whose matrix cannot be inverted keeps last frame's
// squares.
void PlaceCorners(const c_MATRIX& view, c_PARTICLE* system, c_MESH* mesh)
{
    c_MATRIX inverse;
    inverse.Multiply(&view, &system->Matrix);
    if (!inverse.Invert())
        return;
    c_VECTOR p(inverse.m[0], inverse.m[1], inverse.m[2], 0.0f);
    c_VECTOR q(inverse.m[4], inverse.m[5], inverse.m[6], 0.0f);
    c_VECTOR normal(inverse.m[8], inverse.m[9], inverse.m[10], 0.0f);
    p.Normalize();
    q.Normalize();
    normal.Normalize();
    const float s = system->Size;
    const c_VECTOR c[4] = {
        c_VECTOR(s * (p.x - q.x), s * (p.y - q.y), s * (p.z - q.z), 0.0f),
        c_VECTOR(s * (p.x + q.x), s * (p.y + q.y), s * (p.z + q.z), 0.0f),
        c_VECTOR(s * (q.x - p.x), s * (q.y - p.y), s * (q.z - p.z), 0.0f),
        c_VECTOR(-s * (p.x + q.x), -s * (p.y + q.y), -s * (p.z + q.z), 0.0f),
    };
    const int n = system->NumParticles;
    c_VECTOR* out = reinterpret_cast<c_VECTOR*>(mesh->VertexesTab);
    c_VECTOR* normals = reinterpret_cast<c_VECTOR*>(mesh->NormalsTab);
    if (vantelPreSettings.UseSimd)
    {
        SIMD_ExpandQuads(out, reinterpret_cast<const c_VECTOR*>(system->PositionArray), 4 * n, &c[0], &c[1],
                         &c[2], &c[3]);
        for (int v = 0; v < 4 * n; ++v)
            out[v].w = 1.0f;
        SIMD_FillVectors(normals, 4 * n, &normal);
    }
    else
    {
        const float* centre = system->PositionArray;
        for (int i = 0; i < n; ++i, centre += 4)
            for (int k = 0; k < 4; ++k)
            {
                c_VECTOR& v = out[4 * i + k];
                v.x = centre[0] + c[k].x;
                v.y = centre[1] + c[k].y;
                v.z = centre[2] + c[k].z;
                v.w = 1.0f;
                normals[4 * i + k] = normal;
            }
    }
    // The mesh box, widened as every refresh does. Since rounding is monotonic, the smallest
    // centre + corner is the smallest centre plus the smallest corner: the same box as a pass
    // over all 4n vertexes, from n centres.
    c_VECTOR centreMin, centreMax;
    ComputeBoxOfVectors(reinterpret_cast<const c_VECTOR*>(system->PositionArray), n, &centreMin, &centreMax);
    ComputeBoxOfVectors(c, 4, &mesh->BBoxMin, &mesh->BBoxMax);
    mesh->BBoxMin.x = (centreMin.x + mesh->BBoxMin.x) - ZV_EPSILON;
    mesh->BBoxMin.y = (centreMin.y + mesh->BBoxMin.y) - ZV_EPSILON;
    mesh->BBoxMin.z = (centreMin.z + mesh->BBoxMin.z) - ZV_EPSILON;
    mesh->BBoxMax.x = (centreMax.x + mesh->BBoxMax.x) + ZV_EPSILON;
    mesh->BBoxMax.y = (centreMax.y + mesh->BBoxMax.y) + ZV_EPSILON;
    mesh->BBoxMax.z = (centreMax.z + mesh->BBoxMax.z) + ZV_EPSILON;
    mesh->BBoxDirty = 0;
    mesh->UpdateFlag = 1;
}
} // namespace

void c_RENDER_ENGINE::UpdateParticles()
{
    if (particlesContainer->Count() == 0)
        return;
    particlesContainer->ForEachSpawned(
        [this](c_PARTICLE* system, c_GENERATED_EXTRA& extra)
        {
            if (system->UpdateFlag || !extra.Generated)
                RebuildSystem(this, system, extra);
            if (!extra.Generated->Mesh)
                ZV_FATAL_NOMSG();
            PlaceCorners(Camera.View, system, extra.Generated->Mesh);
        });
    particlesContainer->ClearUpdateFlags();
}

void c_RENDER_ENGINE::CollectParticles()
{
    particlesContainer->ForEachSpawned(
        [this](c_PARTICLE*, c_GENERATED_EXTRA& extra)
        {
            if (extra.Generated)
                services->PoolAdd(extra.Generated, 1, 0);
        });
}
