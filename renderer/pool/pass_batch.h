// c_PASS_BATCH: the entry loops' grouping of one-pass materials. Consecutive entries with an equal
// state key (material, entity factor, alpha factor, mesh has colours, opacity) are drawn between
// one Begin and one End of the material's pass; a changed key ends the open pass and begins the
// next. DrawEntryPasses is the entry loop itself, shared by the stage draw and the shadow-buffer
// caster loop, which differ only in the material calls (Begin/EndPass or Begin/EndShadowPass).
#pragma once

#include "renderer/pool/render_pool.h"

#include "hubrik.h"

struct c_PASS_KEY
{
    c_MATERIAL_INTERFACE* Material;
    float Factor, Alpha;
    int HasColours, Opaque;

    static c_PASS_KEY Of(const c_POOL_ENTRY& e)
    {
        return {e.Material, e.Entity->Factor, e.Entity->AlphaFactor, e.Entity->Mesh->ColorsTab != nullptr,
                EntryOpacity(e)};
    }
    bool operator==(const c_PASS_KEY& o) const
    {
        return Material == o.Material && Factor == o.Factor && Alpha == o.Alpha &&
               HasColours == o.HasColours && Opaque == o.Opaque;
    }
};

// Begin(key) opens pass 0 of key's material, End(key) closes it.
template <class Begin, class End> class c_PASS_BATCH
{
  public:
    c_PASS_BATCH(Begin begin, End end) : begin(begin), end(end) {}
    ~c_PASS_BATCH() { Close(); }
    // Makes key's pass the open one (nothing when it already is).
    void Open(const c_PASS_KEY& key)
    {
        if (open && key == current)
            return;
        Close();
        begin(key);
        current = key;
        open = true;
    }
    void Close()
    {
        if (open)
            end(current);
        open = false;
    }

  private:
    Begin begin;
    End end;
    c_PASS_KEY current{};
    bool open = false;
};

// Draws entries [first, last) of the pool. An entry of a one-pass material joins the open batch;
// one of more passes ends it and draws every pass in turn with the mesh's arrays set up once
// (second mapping on). Passes provides Count(material) (0 or less is fatal),
// UsesMapping2(material, pass), Begin(key, pass), End(key, pass) and
// Draw(mesh, material, pass, matrix); before(entry) runs first for every entry.
template <class Passes, class Before>
void DrawEntryPasses(c_RENDER_POOL& pool, int first, int last, Passes& passes, Before before)
{
    auto begin = [&passes](const c_PASS_KEY& k) { passes.Begin(k, 0); };
    auto end = [&passes](const c_PASS_KEY& k) { passes.End(k, 0); };
    c_PASS_BATCH<decltype(begin), decltype(end)> batch(begin, end);
    for (int i = first; i < last; ++i)
    {
        c_POOL_ENTRY& e = pool.GetEntry(i);
        before(e);
        c_MATERIAL_INTERFACE* material = e.Material;
        c_MESH* mesh = e.Entity->Mesh;
        const c_MATRIX matrix = e.Entity->Matrix;
        const int count = passes.Count(material);
        if (count <= 0)
            ZV_FATAL_NOMSG();
        const c_PASS_KEY key = c_PASS_KEY::Of(e);
        if (count == 1)
        {
            batch.Open(key);
            const int mapping2 = passes.UsesMapping2(material, 0);
            pool.SetupArrays(mesh, mapping2);
            passes.Draw(mesh, material, 0, &matrix);
            pool.EndArrays(mesh, mapping2);
            continue;
        }
        batch.Close();
        pool.SetupArrays(mesh, 1);
        for (int p = 0; p < count; ++p)
        {
            passes.Begin(key, p);
            passes.Draw(mesh, material, p, &matrix);
            passes.End(key, p);
        }
        pool.EndArrays(mesh, 1);
    }
}
