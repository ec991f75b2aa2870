// c_HANDLE_REGISTRY: the 32-bit handles that libraries hand out (materials, octrees, GUI textures,
// fonts, framer scenes) are ids in a registry of their kind, never addresses: non-zero,
// increasing and never reused within a run. The registry does not own the objects.
#pragma once

#include "hubrik.h"

#include <cstdint>
#include <vector>

template <class T> class c_HANDLE_REGISTRY
{
  public:
    // Returns the new handle of `object` (never 0).
    uint32_t Register(T* object)
    {
        if (!object)
            ZV_FATAL("Handle registry: NULL object !");
        if (slots.size() >= UINT32_MAX - 1)
            ZV_FATAL("Handle registry exhausted !");
        slots.push_back(object);
        ++live;
        return static_cast<uint32_t>(slots.size());
    }

    // The object of `handle`, or NULL when the handle is 0, unknown or released.
    T* Lookup(uint32_t handle) const
    {
        if (handle == 0 || handle > slots.size())
            return nullptr;
        return slots[handle - 1];
    }

    // Forgets `handle` and returns its object (NULL when it was not there). The id is never reused.
    T* Release(uint32_t handle)
    {
        T* object = Lookup(handle);
        if (object)
        {
            slots[handle - 1] = nullptr;
            --live;
        }
        return object;
    }

    // The handle under which `object` is registered, or 0.
    uint32_t Find(const T* object) const
    {
        if (!object)
            return 0;
        for (size_t i = 0; i < slots.size(); ++i)
            if (slots[i] == object)
                return static_cast<uint32_t>(i + 1);
        return 0;
    }

    size_t LiveCount() const { return live; }

  private:
    std::vector<T*> slots; // slot i holds handle i + 1; NULL once released
    size_t live = 0;
};
