// The render engine's level loader: octree files and terrain scripts.
#include "renderer/level/level_files.h"
#include "PARSER/script_parser.h"
#include "renderer/level/octtree_node.h"
#include "renderer/level/roam_engine.h"

#include <memory>

c_LEVEL_FILES::~c_LEVEL_FILES()
{
    DeleteROAMList(chunks);
}

c_OCTTREE_NODE* c_LEVEL_FILES::LoadOcttree(c_RENDER_ENGINE* engine, const char* path)
{
    // The root stays owned here until Load has returned; only then does release hand it to the
    // caller, who frees it through DeleteOcttree.
    auto root = std::make_unique<c_OCTTREE_NODE>(engine);
    c_SCRIPT_PARSER parser(path, PARSER_READ, PARSER_BINARY);
    root->Load(&parser, path);
    return root.release();
}

void c_LEVEL_FILES::DeleteOcttree(c_RENDER_ENGINE*, c_OCTTREE_NODE* root)
{
    delete root;
}

void c_LEVEL_FILES::TraverseOcttree(c_RENDER_ENGINE*, c_OCTTREE_NODE* root)
{
    if (root)
        root->Traverse();
}

void c_LEVEL_FILES::LoadROAMs(c_RENDER_ENGINE* engine, const char* path)
{
    c_LINKED_LIST<c_ROAM_ENGINE>* loaded = LoadROAMScript(engine, path);
    // The first script's list is adopted whole; later ones are appended chunk by chunk, which
    // keeps file order.
    if (!chunks)
    {
        chunks = loaded;
        return;
    }
    for (c_ROAM_ENGINE* chunk : *loaded)
        chunks->Add(chunk);
    delete loaded; // the nodes only: the chunks moved
}

void c_LEVEL_FILES::UpdateROAMs(c_RENDER_ENGINE*)
{
    // Before the first load and after RemoveAllROAMs there is no list, and the update does
    // nothing.
    if (!chunks)
        return;
    for (c_ROAM_ENGINE* chunk : *chunks)
    {
        if (!chunk)
            ZV_FATAL_NOMSG();
        chunk->Update();
    }
}

void c_LEVEL_FILES::RemoveAllROAMs(c_RENDER_ENGINE*)
{
    DeleteROAMList(chunks);
    // Reset so that the destructor does not delete the list again and the next LoadROAMs adopts a
    // fresh one.
    chunks = nullptr;
}
