// c_OCTTREE_NODE: a level's static geometry as an octree read from a binary script (".oct"). Inner
// nodes hold up to eight children, leaves a list of entities whose meshes are in world space
// (identity matrices) and whose materials come from scripts named relative to the level's folder.
// The tree owns its entities (never spawned); they reach the render pool only through Traverse.
// Renderer thread only.
#pragma once

#include "shared/linked_list.h"
#include "shared/math_vector.h"

class c_ENTITY;
class c_RENDER_ENGINE;
class c_SCRIPT_PARSER;

class c_OCTTREE_NODE
{
  public:
    enum
    {
        MAX_CHILDREN = 8
    };

    c_RENDER_ENGINE* engine;
    c_VECTOR BoxMin, BoxMax;             // world box, (0, 0, 0, 0) until read
    c_LINKED_LIST<c_ENTITY>* leafList;   // leaf: its entities in file order; null for an inner node
    c_OCTTREE_NODE* child[MAX_CHILDREN]; // filled from index 0; null where absent

    // engine must not be null (fatal without text).
    explicit c_OCTTREE_NODE(c_RENDER_ENGINE* engine);
    // Deletes the leaf entities (releasing their materials, freeing their meshes) and the subtree.
    ~c_OCTTREE_NODE();
    c_OCTTREE_NODE(const c_OCTTREE_NODE&) = delete;
    c_OCTTREE_NODE& operator=(const c_OCTTREE_NODE&) = delete;

    // Reads the file open in `parser` (read mode, binary form, root block current) into this empty
    // root. `fileName` names the file in the messages of the table checks: every table must be
    // exactly the size its counts need, every face index below the vertex count, the index count
    // a multiple of 3, at most 8 children a node.
    void Load(c_SCRIPT_PARSER* parser, const char* fileName);
    // Queues the visible leaf entities of the subtree in the render pool.
    void Traverse();

  private:
    struct s_LOAD;
    void LoadNode(s_LOAD& load, int token);
    // Appends the mesh block's entity to the leaf list; a block without vertexes adds none.
    void LoadMesh(s_LOAD& load, int token);
};
