// The version gate, the extension checks and the entry points beyond OpenGL 1.1, in the order
// the renderer types need them. Entry points are looked up with glXGetProcAddressARB (through
// c_GL_FACTS, so tests can hand in strings and a lookup of their own) and kept in zgl... pointers.
#include "renderer/driver/driver_local.h"

#include <GL/glx.h>

#include <cstdio>
#include <cstring>

// Decides whether the context can run the chosen renderer type and fills the function pointers
// that type needs. Each entry list is expanded twice, once into null pointers and once into a
// table of names and pointer addresses, so the two cannot drift apart. InitExtensionsFrom then
// works through the version, the extensions and the tables, and the first thing missing is fatal.
// Until it has run, the pointers are null and must not be called.
#define ZV_GL_DEFINE_ENTRY(type, name) type z##name = nullptr;
ZV_GL_IMAGING_ENTRIES(ZV_GL_DEFINE_ENTRY)
ZV_GL_VERTEX_ARRAY_ENTRIES(ZV_GL_DEFINE_ENTRY)
ZV_GL_COMPILED_VERTEX_ARRAY_ENTRIES(ZV_GL_DEFINE_ENTRY)
ZV_GL_MULTITEXTURE_ENTRIES(ZV_GL_DEFINE_ENTRY)
ZV_GL_REGISTER_COMBINER_ENTRIES(ZV_GL_DEFINE_ENTRY)
ZV_GL_NV_MEMORY_ENTRIES(ZV_GL_DEFINE_ENTRY)
ZV_GL_VERTEX_ARRAY_RANGE_ENTRIES(ZV_GL_DEFINE_ENTRY)
ZV_GL_FENCE_ENTRIES(ZV_GL_DEFINE_ENTRY)
#undef ZV_GL_DEFINE_ENTRY

namespace
{
// Pointers of many function types are filled through one void** type, so a single loop can serve
// all tables. This needs function and data pointers of equal size, as on POSIX systems.
struct c_ENTRY_POINT
{
    const char* name;
    void** slot;
};

// An entry glAbc becomes the row of the string "glAbc" and the address of zglAbc.
#define ZV_GL_ENTRY_ROW(type, name) {#name, reinterpret_cast<void**>(&z##name)},
const c_ENTRY_POINT imagingEntries[] = {ZV_GL_IMAGING_ENTRIES(ZV_GL_ENTRY_ROW)};
const c_ENTRY_POINT vertexArrayEntries[] = {ZV_GL_VERTEX_ARRAY_ENTRIES(ZV_GL_ENTRY_ROW)};
const c_ENTRY_POINT compiledVertexArrayEntries[] = {ZV_GL_COMPILED_VERTEX_ARRAY_ENTRIES(ZV_GL_ENTRY_ROW)};
const c_ENTRY_POINT multitextureEntries[] = {ZV_GL_MULTITEXTURE_ENTRIES(ZV_GL_ENTRY_ROW)};
const c_ENTRY_POINT registerCombinerEntries[] = {ZV_GL_REGISTER_COMBINER_ENTRIES(ZV_GL_ENTRY_ROW)};
const c_ENTRY_POINT nvMemoryEntries[] = {ZV_GL_NV_MEMORY_ENTRIES(ZV_GL_ENTRY_ROW)};
const c_ENTRY_POINT vertexArrayRangeEntries[] = {ZV_GL_VERTEX_ARRAY_RANGE_ENTRIES(ZV_GL_ENTRY_ROW)};
const c_ENTRY_POINT fenceEntries[] = {ZV_GL_FENCE_ENTRIES(ZV_GL_ENTRY_ROW)};
#undef ZV_GL_ENTRY_ROW

// A missing lookup function is treated like a failed lookup, so no null pointer is ever stored in
// a slot.
void* GetExtensionProc(const c_GL_FACTS* facts, const char* name)
{
    void* address = facts->getProcAddress ? facts->getProcAddress(name) : nullptr;
    if (!address)
        ZV_FATAL("Cannot get addres of [%s] !", name);
    ZV_LOG("Got: ->[%s]->[%p]", name, address);
    return address;
}

template <size_t N> void FetchEntries(const c_GL_FACTS* facts, const c_ENTRY_POINT (&entries)[N])
{
    for (const c_ENTRY_POINT& e : entries)
        *e.slot = GetExtensionProc(facts, e.name);
}

// glXGetProcAddressARB may return an address even for a function the driver lacks, so the
// extension string has to be checked as well.
void RequireExtension(const c_GL_FACTS* facts, const char* name)
{
    if (!IsExtensionInList(facts->extensions, name))
        ZV_FATAL("%s not supported !", name);
}
} // namespace

// A plain strstr would find GL_EXT_texture inside GL_EXT_texture3D. Here the 3 after the match
// fails the end test and the search goes on one character later. A name with a space is refused,
// since it could match two neighbouring entries.
int IsExtensionInList(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name || std::strchr(name, ' '))
        return 0;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
    {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return 1;
    }
    return 0;
}

// Reads just the first three characters, so "2.1.2 Mesa" becomes "2.1" and then 2.1. NULL or text
// that does not start with a number is fatal.
float CheckGlVersion(const char* version)
{
    char head[4] = {0, 0, 0, 0};
    if (version)
        for (int i = 0; i < 3 && version[i]; ++i)
            head[i] = version[i];
    float value = 0.0f;
    if (std::sscanf(head, "%f", &value) != 1)
        ZV_FATAL_NOMSG();
    // Both sides are floats, so a version of exactly "1.2" passes.
    if (value < 1.2f)
        ZV_FATAL("I need OpenGL 1.2 support (current version is %f) !", double(value));
    return value;
}

int InitExtensionsFrom(const c_GL_FACTS* facts, int rendererType, int compressionPreSetting)
{
    CheckGlVersion(facts->version);
    FetchEntries(facts, imagingEntries);
    RequireExtension(facts, "GL_EXT_abgr");
    RequireExtension(facts, "GL_NV_blend_square");
    RequireExtension(facts, "GL_EXT_vertex_array");
    FetchEntries(facts, vertexArrayEntries);
    RequireExtension(facts, "GL_EXT_compiled_vertex_array");
    FetchEntries(facts, compiledVertexArrayEntries);
    RequireExtension(facts, "GL_ARB_multitexture");
    FetchEntries(facts, multitextureEntries);

    int compression = 0;
    // Unlike the other extensions, this one is optional: without it or with the pre-setting off
    // the result is 0 and startup goes on.
    if (IsExtensionInList(facts->extensions, "GL_ARB_texture_compression") && compressionPreSetting)
    {
        compression = 1;
        ZV_LOG("Texture compresion is avail.");
    }
    // The NV extensions below are required of the NVIDIA type alone; other types are complete
    // here.
    if (rendererType != HW_TYPE_NVIDIA)
        return compression;

    RequireExtension(facts, "GL_NV_register_combiners");
    FetchEntries(facts, registerCombinerEntries);
    FetchEntries(facts, nvMemoryEntries);
    RequireExtension(facts, "GL_NV_vertex_array_range");
    RequireExtension(facts, "GL_NV_vertex_array_range2");
    FetchEntries(facts, vertexArrayRangeEntries);
    RequireExtension(facts, "GL_NV_fence");
    FetchEntries(facts, fenceEntries);
    return compression;
}

void* GetSystemGlProc(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
