// Mesh objects: loading the static or sampled geometry, the per-frame geometry update (modifiers
// over the restored reference shape, or the morph between two sampled sets) and spawning.
#include "framer/mesh_object.h"

#include "SPLINESLIB/spline_track.h"
#include "framer/framer_scene.h"
#include "framer/general_modifier.h"

#include <cmath>
#include <cstring>

namespace
{
// Turns a parsed geometry block into sets of renderer entities and keeps the spawned ones in step
// with scene time. Loading fills either staticSet or the sampled sets, while entitySet holds what
// is shown: borrowed pointers when nothing writes into the meshes, separate copies when modifiers
// or morphing do. Update evaluates the modifiers, Transform stores the time, and Render then
// rebuilds the geometry for that time and spawns what is not yet spawned. Unspawn works from the
// flags in entitySet, so it has to run before that set is replaced.
enum
{
    TOKEN_STATIC = 0x0EFFFFFF,
    TOKEN_SAMPLED = 0x0EFFFFFE,
    TOKEN_FIRST_SET = 0x0EFFFFF0,
    TOKEN_LAST_SET = 0x0EFFFFF1
};

constexpr float SAMPLE_STEP = 10.0f; // scene time between two sampled frames
} // namespace

c_MESH_OBJECT::c_MESH_OBJECT(c_FRAMER_SCENE* scene) : c_PLACED_OBJECT(scene)
{
    ObjectType = OBJECT_MESH;
}

// entitySet is freed only where CopyEntities gave it entities of its own. For switched sampled
// sets, and for static geometry without modifiers, its pointers belong to sets freed here already,
// and freeing them again would be a double free.
c_MESH_OBJECT::~c_MESH_OBJECT()
{
    if (IsSampledGeometry())
    {
        FreeSet(&first);
        FreeSet(&last);
        for (auto& set : frames)
            FreeSet(set.get());
        if (IsMorphalble)
            FreeSet(&entitySet);
    }
    else
    {
        FreeSet(&staticSet);
        if (!entitiesShareStatic)
            FreeSet(&entitySet);
    }
}

void c_MESH_OBJECT::Load(c_SCRIPT_PARSER* parser, int token)
{
    // The three flags are read before any geometry because they pick the loader, and ReadSet
    // depends on IsMultimaterial to know the layout of a block.
    EnterTypeBlock(parser, token);
    parser->GetBool("IsMultimaterial", &IsMultimaterial, 0);
    parser->GetBool("IsSampled", &IsSampled, 0);
    parser->GetBool("IsSampledWSM", &IsSampledWSM, 0);
    if (IsSampledGeometry())
        LoadSampled(parser);
    else
        LoadStatic(parser);
    parser->LeaveBlock();
}

void c_MESH_OBJECT::LoadStatic(c_SCRIPT_PARSER* parser)
{
    int count = 0;
    // The modifier count is needed before the geometry: with modifiers the vertexes must keep the
    // file's order, so welding is allowed only when there are none.
    parser->GetInt("NumOfModifiers", &count, 0);
    ReadSet(parser, TOKEN_STATIC, &staticSet, count <= 0);
    if (count <= 0)
    {
        entitySet = staticSet;
        entitiesShareStatic = 1;
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // CheckMesh runs while entitySet is still empty; at this point staticSet is the loaded
        // geometry.
        modifiers.push_back(CreateModifier(scene, parser, i));
        modifiers.back()->CheckMesh(*this);
    }
    CopyEntities(staticSet);
}

void c_MESH_OBJECT::LoadSampled(c_SCRIPT_PARSER* parser)
{
    if (!parser->EnterBlock(TOKEN_SAMPLED))
        ZV_FATAL_NOMSG();
    int count = 0;
    parser->GetInt("NumSampledFrames", &count, 0);
    parser->GetBool("IsMorphalble", &IsMorphalble, 0);
    // Morphing pairs vertex i of one set with vertex i of another. Welding each set by itself
    // could merge different vertexes and break that pairing.
    const bool weldable = !IsMorphalble;
    ReadSet(parser, TOKEN_FIRST_SET, &first, weldable);
    ReadSet(parser, TOKEN_LAST_SET, &last, weldable);
    // Frames are added as their blocks are read, so a count the file cannot back allocates nothing.
    for (int i = 0; i < count; ++i)
    {
        frames.push_back(std::make_unique<s_SUBMESH_SET>());
        ReadSet(parser, i, frames.back().get(), weldable);
    }
    parser->LeaveBlock();
    CheckSampledSets();
    if (IsMorphalble)
        CopyEntities(first);
}

void c_MESH_OBJECT::Update(float t)
{
    UpdateLocal(t);
    for (auto& m : modifiers)
        m->EvaluateIfChanged(t);
}

void c_MESH_OBJECT::Transform(c_MATRIX* parentWorld, float t)
{
    UpdateWorld(parentWorld);
    time = t;
}

void c_MESH_OBJECT::SetEntityMatrices(const c_MATRIX& m)
{
    for (int i = 0; i < entitySet.count; ++i)
        if (c_ENTITY* e = entitySet.entities[i])
        {
            e->UpdateFlag = 1;
            e->Matrix = m;
        }
}

void c_MESH_OBJECT::RebuildStatic()
{
    SetEntityMatrices(Placed());
    // Past this point entitySet has its own meshes, since LoadStatic shares them only when there
    // are no modifiers. The reference shape is copied back first so that each Apply starts from
    // undeformed vertexes instead of adding to the previous frame's result.
    if (modifiers.empty())
        return;
    if (staticSet.count != entitySet.count)
        ZV_FATAL_NOMSG();
    for (int i = 0; i < entitySet.count; ++i)
        if (c_ENTITY* e = entitySet.entities[i])
        {
            if (!staticSet.entities[i])
                ZV_FATAL_NOMSG();
            scene->Renderer()->CopyMeshFast(e->Mesh, staticSet.entities[i]->Mesh);
        }
    for (auto& m : modifiers)
        m->Apply(this, time);
}

// Finds the two sets around the current time. With FirstFrame 0, LastFrame 35 and three frames (at
// 10, 20 and 30), time 25 stops at k = 1 and blends frames[1] and frames[2] with u = 0.5; time 33
// blends frames[2] and last with u = 3 / 5 = 0.6.
void c_MESH_OBJECT::RebuildSampled()
{
    const float F = scene->FirstFrame, L = scene->LastFrame;
    const int n = (int)frames.size();
    s_SUBMESH_SET *set0, *set1;
    float t0, t1;
    if (n == 0)
    {
        set0 = &first, set1 = &last;
        t0 = F, t1 = L;
    }
    else if (time <= F + SAMPLE_STEP)
    {
        set0 = &first, set1 = frames[0].get();
        t0 = F, t1 = F + SAMPLE_STEP;
    }
    else
    {
        int k = 0;
        while (k + 1 < n && F + SAMPLE_STEP * (float)(k + 2) <= time)
            ++k;
        set0 = frames[k].get();
        t0 = F + SAMPLE_STEP * (float)(k + 1);
        if (k == n - 1)
            set1 = &last, t1 = L;
        else
            set1 = frames[k + 1].get(), t1 = t0 + SAMPLE_STEP;
    }
    // The last interval can be empty or negative when LastFrame does not lie beyond the final
    // sample; u = 0 then avoids the division and keeps set0. Times outside the range are clamped
    // in Morph.
    const float u = (t1 - t0) > SPLINE_TIME_EPSILON ? (time - t0) / (t1 - t0) : 0.0f;
    Morph(set0, set1, u);
    c_MATRIX identity;
    // Matrices come after Morph because a switch puts other entities into entitySet. World-space
    // samples get the identity, as placing them again would transform them twice.
    SetEntityMatrices(IsSampled ? Placed() : identity);
}

void c_MESH_OBJECT::Morph(s_SUBMESH_SET* set0, s_SUBMESH_SET* set1, float u)
{
    if (!set0 || !set1)
        ZV_FATAL_NOMSG();
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    if (!IsMorphalble)
    {
        s_SUBMESH_SET* shown = u >= 0.5f ? set1 : set0;
        // Switching sets swaps the spawned entities; staying on one set keeps them spawned.
        if (entitySet.count == shown->count &&
            std::memcmp(entitySet.entities, shown->entities, sizeof entitySet.entities) == 0)
            return;
        // The old entities and their spawn flags are reachable only through entitySet, so they are
        // unspawned before it is overwritten. The cleared flags make Render spawn the new ones.
        Unspawn();
        entitySet = *shown;
        std::memset(entitySet.spawned, 0, sizeof entitySet.spawned);
        return;
    }
    if (entitySet.count == 0)
        return;
    c_FRAMER_RENDERER* r = scene->Renderer();
    // Within SPLINE_TIME_EPSILON of either end one set is copied whole, and the other takes no
    // part.
    s_SUBMESH_SET* selected =
        u < SPLINE_TIME_EPSILON ? set0 : (u > 1.0f - SPLINE_TIME_EPSILON ? set1 : nullptr);
    for (int i = 0; i < entitySet.count; ++i)
    {
        c_ENTITY* e = entitySet.entities[i];
        if (!e)
            continue;
        if (selected)
        {
            if (entitySet.subMatIDs[i] != selected->subMatIDs[i] || !selected->entities[i])
                ZV_FATAL_NOMSG();
            r->CopyMeshFast(e->Mesh, selected->entities[i]->Mesh);
            continue;
        }
        if (entitySet.subMatIDs[i] != set0->subMatIDs[i] || entitySet.subMatIDs[i] != set1->subMatIDs[i])
            ZV_FATAL_NOMSG();
        if (!set0->entities[i] || !set1->entities[i])
            ZV_FATAL_NOMSG();
        r->MorphMesh(e->Mesh, set0->entities[i]->Mesh, set1->entities[i]->Mesh, u);
    }
}

void c_MESH_OBJECT::Render()
{
    if (hidden)
    {
        Unspawn();
        return;
    }
    // Matrices are refreshed in this branch too, so a change at an unchanged time reaches the
    // entities only when dirty is set.
    if (std::fabs(lastRenderTime - time) > SPLINE_TIME_EPSILON || dirty)
    {
        lastRenderTime = time;
        dirty = 0;
        if (IsSampledGeometry())
            RebuildSampled();
        else
            RebuildStatic();
    }
    for (int i = 0; i < entitySet.count; ++i)
        if (entitySet.entities[i] && !entitySet.spawned[i])
        {
            entitySet.spawned[i] = 1;
            scene->Renderer()->SpawnEntity(entitySet.entities[i]);
        }
}

void c_MESH_OBJECT::Unspawn()
{
    for (int i = 0; i < entitySet.count; ++i)
        if (entitySet.spawned[i])
        {
            entitySet.spawned[i] = 0;
            scene->Renderer()->UnspawnEntity(entitySet.entities[i]);
        }
}
