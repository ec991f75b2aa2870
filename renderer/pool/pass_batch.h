// c_PASS_BATCH: the entry loops' grouping of one-pass materials. Consecutive entries with an equal
// state key (material, entity factor, alpha factor, mesh has colours, opacity) are drawn between
// one Begin and one End of the material's pass; a changed key ends the open pass and begins the
// next. Shared by the stage draw and the shadow-buffer caster loop, which differ only in the
// material calls (Begin/EndPass or Begin/EndShadowPass).
#pragma once

#include "renderer/pool/render_pool.h"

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
