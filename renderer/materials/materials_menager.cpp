// The material manager: load with sharing, release by reference count, handle lookups.
#include "renderer/materials/materials_menager.h"
#include "PARSER/script_parser.h"
#include "renderer/materials/material_phong.h"
#include "renderer/materials/material_simple.h"
#include "renderer/materials/material_simple_attenuated_omni.h"
#include "renderer/materials/material_simple_env.h"

#include <cstring>
#include <memory>

namespace
{
// Creates, shares and destroys materials. Load first looks for a shared material to reuse; failing
// that, it reads the TypeID, has CreateOfType build the matching class and lets that object read
// the rest of the script. The material then enters both the owning list and the handle registry,
// and Release takes it out of both when the last reference goes. The two containers must therefore
// stay in step.
std::unique_ptr<c_MATERIAL_INTERFACE> CreateOfType(int typeID, c_RENDER_ENGINE* engine)
{
    switch (typeID)
    {
    case MATERIAL_TYPE_PHONG:
        return std::make_unique<c_MATERIAL_PHONG>(engine);
    case MATERIAL_TYPE_SIMPLE:
        return std::make_unique<c_MATERIAL_SIMPLE>(engine);
    case MATERIAL_TYPE_SIMPLE_ENV:
        return std::make_unique<c_MATERIAL_SIMPLE_ENV>(engine);
    case MATERIAL_TYPE_SIMPLE_ATTENUATED_OMNI:
        return std::make_unique<c_MATERIAL_SIMPLE_ATTENUATED_OMNI>(engine);
    default:
        ZV_FATAL("This type of material is unimplemented ! [%i]", typeID);
    }
}
} // namespace

c_MATERIALS_MENAGER::c_MATERIALS_MENAGER(c_RENDER_ENGINE* engine) : engine(engine)
{
    if (!engine)
        ZV_FATAL_NOMSG();
}

c_MATERIALS_MENAGER::~c_MATERIALS_MENAGER()
{
    materials.DeleteItems();
}

c_MATERIAL_INTERFACE* c_MATERIALS_MENAGER::Load(const char* fileName, int isPrivate)
{
    if (!fileName)
        ZV_FATAL_NOMSG();
    // Names are stored whole: a cut name would later share with another file's material.
    if (std::strlen(fileName) >= ZV_NAME_SIZE)
        ZV_FATAL("Material name too long (1023 characters at most) [%.1023s] !", fileName);
    // A private load skips this search, and private materials are skipped within it, so a private
    // material is not handed to a second loader.
    if (!isPrivate)
        for (c_MATERIAL_INTERFACE* m : materials)
            if (!m->Private && fnamecmp(m->FileName, fileName) == 0)
            {
                ++m->RefCount;
                return m;
            }

    std::unique_ptr<c_MATERIAL_INTERFACE> material;
    {
        // The new material reads from the same open parser that gave the TypeID. The block closes
        // the parser before the material is registered.
        c_SCRIPT_PARSER parser(fileName, PARSER_READ, PARSER_TEXT);
        int typeID = 0;
        parser.GetInt("TypeID", &typeID, 1);
        material = CreateOfType(typeID, engine);
        material->LoadFromScript(fileName, &parser);
    }
    // Ownership passes from the unique_ptr to the list, which deletes the material later.
    c_MATERIAL_INTERFACE* m = material.release();
    m->RefCount = 1;
    m->Private = isPrivate;
    m->Handle = handles.Register(m);
    materials.Add(m);
    return m;
}

void c_MATERIALS_MENAGER::Release(c_MATERIAL_INTERFACE* material)
{
    // The registry is asked about the pointer before any of its fields is read, so a pointer it
    // does not hold stops here.
    if (materials.IsEmpty() || !material || handles.Find(material) == 0)
        ZV_FATAL_NOMSG();
    // With two references the count drops to 1 and the material stays; with one, it falls through
    // to deletion.
    if (material->RefCount >= 2)
    {
        --material->RefCount;
        return;
    }
    // The handle is stored in the material, so it must be retired before Remove deletes the
    // object.
    handles.Release(material->Handle);
    materials.Remove(material, true);
}

c_MATERIAL_INTERFACE* c_MATERIALS_MENAGER::GetByHandle(unsigned handle) const
{
    c_MATERIAL_INTERFACE* m = handles.Lookup(handle);
    if (!m)
        ZV_FATAL("Unknown material handle [%u] !", handle);
    return m;
}

c_MATERIAL_INTERFACE* c_MATERIALS_MENAGER::FindByHandle(unsigned handle) const
{
    return handles.Lookup(handle);
}

c_MATERIAL_INTERFACE* c_MATERIALS_MENAGER::FilenameToMatInterface(const char* fileName)
{
    if (materials.IsEmpty() || !fileName)
        ZV_FATAL_NOMSG();
    c_MATERIAL_INTERFACE* found = nullptr;
    for (c_MATERIAL_INTERFACE* m : materials)
        if (fnamecmp(m->FileName, fileName) == 0)
        {
            // The search goes on after the first match just to detect a duplicate, and stops at
            // the second; the first match is still returned.
            if (found)
            {
                ZV_LOG("WARNING::c_MATERIALS_MENAGER::FilenameToMatInterface -- duplicated name found [%s] !",
                       fileName);
                break;
            }
            found = m;
        }
    if (!found)
        ZV_FATAL_NOMSG();
    return found;
}
