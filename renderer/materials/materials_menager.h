// c_MATERIALS_MENAGER: the render engine's materials. Loads material scripts by file name, shares
// a loaded material between shared (non-private) loads of the same name with a reference count,
// and deletes a material at its last release. Every loaded material gets a handle, an id of the
// manager's registry (never an address, never reused); the engine hands that id to entities and
// callers. Owned by c_RENDER_ENGINE, renderer thread only.
#pragma once

#include "shared/handle_registry.h"
#include "shared/linked_list.h"

class c_MATERIAL_INTERFACE;
class c_RENDER_ENGINE;

class c_MATERIALS_MENAGER
{
  public:
    // engine must not be null (fatal without text).
    explicit c_MATERIALS_MENAGER(c_RENDER_ENGINE* engine);
    // Deletes every material left, whatever its reference count.
    ~c_MATERIALS_MENAGER();
    c_MATERIALS_MENAGER(const c_MATERIALS_MENAGER&) = delete;
    c_MATERIALS_MENAGER& operator=(const c_MATERIALS_MENAGER&) = delete;

    // A shared load (isPrivate 0) returns the first shared material of that file name (by
    // fnamecmp) with one more reference; otherwise the script is read (text form) and a new
    // material of its TypeID made. A name of 1024 characters or more, a script without TypeID, a
    // TypeID outside 1..4 and every failure of the type's reader are fatal.
    c_MATERIAL_INTERFACE* Load(const char* fileName, int isPrivate);
    // Drops one reference; the last one deletes the material and retires its handle. A material
    // the manager does not hold is fatal (no text).
    void Release(c_MATERIAL_INTERFACE* material);
    // The material of a handle; 0, or a handle that is unknown or released, is fatal with the
    // handle in the message.
    c_MATERIAL_INTERFACE* GetByHandle(unsigned handle) const;
    // The material of a handle, or null when the handle names none (0, unknown, released).
    c_MATERIAL_INTERFACE* FindByHandle(unsigned handle) const;
    // First material of that file name, private or not (a second match warns); none is fatal.
    c_MATERIAL_INTERFACE* FilenameToMatInterface(const char* fileName);

    int Count() const { return materials.Count(); }

  private:
    c_RENDER_ENGINE* engine;
    c_LINKED_LIST<c_MATERIAL_INTERFACE> materials; // load order
    c_HANDLE_REGISTRY<c_MATERIAL_INTERFACE> handles;
};
