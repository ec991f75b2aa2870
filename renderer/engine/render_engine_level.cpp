// The level: its name and directory, its three optional files (static lights, octree, terrain)
// and the explicit octree operations. Octree handles are ids of this engine's registry of the
// octrees it loaded, so a handle from elsewhere is refused instead of being used as an address.
// Every octree and terrain call reaches the level loader here and only here.
#include "renderer/engine/level_loader.h"
#include "renderer/engine/render_engine.h"

#include <cstdio>
#include <cstring>

namespace
{
// A relative path, so level files are found from the working directory of the process.
const char* const SCENES_FOLDER = "data/scenes/";

// A file counts as existing only if it can be opened for reading.
int FileExists(const char* path)
{
    FILE* probe = zvOpenFile(path, "rb");
    if (!probe)
        return 0;
    std::fclose(probe);
    return 1;
}

// The name up to and including its last '\\' or '/', or empty.
void DirectoryOf(char* out, const char* name)
{
    // Clearing the whole buffer also terminates the copy below. The caller must provide
    // ZV_NAME_SIZE bytes, and the directory part of the name must be shorter than that.
    std::memset(out, 0, ZV_NAME_SIZE);
    const char* last = nullptr;
    for (const char* c = name; *c; ++c)
        if (*c == '\\' || *c == '/')
            last = c;
    // The + 1 keeps the separator: "city/block1" gives "city/".
    if (last)
        std::memcpy(out, name, static_cast<size_t>(last - name + 1));
}

// The loader is fetched at each use and its absence is fatal; path serves only the message.
c_LEVEL_LOADER* Loader(c_ENGINE_SERVICES* services, const char* path)
{
    c_LEVEL_LOADER* loader = services->LevelLoader();
    if (!loader)
        ZV_FATAL("No level loader for [%s] !", path);
    return loader;
}
} // namespace

// For "city/block1" and "oct" the result is "data/scenes/city/block1.oct".
void c_RENDER_ENGINE::BuildLevelPath(char* out, const char* name, const char* extension)
{
    // snprintf returns the length it wanted to write, so a value equal to ZV_NAME_SIZE already
    // means that the last character was cut off for the terminator.
    const int n = std::snprintf(out, ZV_NAME_SIZE, "%s%s.%s", SCENES_FOLDER, name, extension);
    if (n < 0 || n >= ZV_NAME_SIZE)
        ZV_FATAL("Level path too long [%s%s.%s] !", SCENES_FOLDER, name, extension);
}

void c_RENDER_ENGINE::LoadLevel(const char* name)
{
    if (!name || !name[0])
        ZV_FATAL_NOMSG();
    zvCopyName(LevelName, name, sizeof LevelName);
    DirectoryOf(LevelDirectory, LevelName);

    char path[ZV_NAME_SIZE];
    BuildLevelPath(path, LevelName, "ent");
    LoadStaticLights(path);

    // Handle 0 means that no octree was loaded, and currentOcttree is then left as it is.
    const unsigned octree = LoadOcttreeFile(LevelName);
    if (octree)
        currentOcttree = octrees.Lookup(octree);

    BuildLevelPath(path, LevelName, "roam");
    if (FileExists(path))
    {
        // The extra 64 bytes leave room for the fixed text around a path of full length.
        char line[ZV_NAME_SIZE + 64];
        std::snprintf(line, sizeof line, "Procesing ROAM script from [%s].", path);
        services->ShowLoadingProgress(line, 0);
        Loader(services, path)->LoadROAMs(this, path);
        // RemoveAllROAMs calls the loader only when this flag is set.
        roamsLoaded = 1;
    }
}

unsigned c_RENDER_ENGINE::LoadOcttreeFile(const char* name)
{
    char path[ZV_NAME_SIZE];
    BuildLevelPath(path, name, "oct");
    if (!FileExists(path))
        return 0;
    char line[ZV_NAME_SIZE + 64];
    std::snprintf(line, sizeof line, "Loading octtree from [%s].", path);
    services->ShowLoadingProgress(line, 0);
    c_OCTTREE_NODE* root = Loader(services, path)->LoadOcttree(this, path);
    return root ? octrees.Register(root) : 0;
}

unsigned c_RENDER_ENGINE::GetCurrentOcttree() const
{
    return octrees.Find(currentOcttree);
}

unsigned c_RENDER_ENGINE::ExplicitOcttreeLoad(const char* name)
{
    if (!name || !name[0])
        ZV_FATAL_NOMSG();
    // LevelDirectory is switched to the octree's own directory during the load, because the loader
    // receives this engine, and is then put back. The current octree does not change; that takes
    // ExplicitOcttreeSet.
    char saved[ZV_NAME_SIZE];
    std::memcpy(saved, LevelDirectory, sizeof saved);
    DirectoryOf(LevelDirectory, name);
    const unsigned handle = LoadOcttreeFile(name);
    std::memcpy(LevelDirectory, saved, sizeof saved);
    return handle;
}

void c_RENDER_ENGINE::ExplicitDeleteOcttree(unsigned handle)
{
    if (handle == 0)
        return;
    // Release takes the handle out of the registry before the tree is deleted, so a second delete
    // with the same handle ends as unknown.
    c_OCTTREE_NODE* root = octrees.Release(handle);
    if (!root)
        ZV_FATAL("Unknown octtree handle [%u] !", handle);
    // Without this, currentOcttree would point to a deleted tree.
    if (root == currentOcttree)
        currentOcttree = nullptr;
    Loader(services, "octtree")->DeleteOcttree(this, root);
}

void c_RENDER_ENGINE::ExplicitOcttreeSet(unsigned handle)
{
    // Handle 0 deselects the current octree without deleting it.
    if (handle == 0)
    {
        currentOcttree = nullptr;
        return;
    }
    c_OCTTREE_NODE* root = octrees.Lookup(handle);
    if (!root)
        ZV_FATAL("Unknown octtree handle [%u] !", handle);
    currentOcttree = root;
}

void c_RENDER_ENGINE::DeleteAllOcttrees()
{
    currentOcttree = nullptr;
    // With nothing registered the function returns before asking for a loader, whose absence would
    // be fatal.
    if (octrees.LiveCount() == 0)
        return;
    c_LEVEL_LOADER* loader = Loader(services, "octtree");
    // Handles are tried upwards from 1 until none is live, and gaps are skipped. With only 2 and 5
    // live, 1, 3 and 4 release nothing and the loop ends after 5.
    for (unsigned handle = 1; octrees.LiveCount() > 0; ++handle)
        if (c_OCTTREE_NODE* root = octrees.Release(handle))
            loader->DeleteOcttree(this, root);
}

void c_RENDER_ENGINE::RemoveAllROAMs()
{
    if (!roamsLoaded)
        return;
    Loader(services, "roam")->RemoveAllROAMs(this);
    roamsLoaded = 0;
}
