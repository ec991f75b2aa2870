// The octree loader and traversal. Sizes read from the file are never trusted: every count is
// checked against the table the file holds for it before anything is allocated.
#include "renderer/level/octtree_node.h"
#include "PARSER/script_parser.h"
#include "renderer/engine/render_engine.h"
#include "renderer/level/level_engine.h"
#include "renderer/level/octtree_tables.h"

#include <cstdint>

struct c_OCTTREE_NODE::s_LOAD
{
    c_SCRIPT_PARSER* parser;
    const char* fileName;
    int total;   // OctTotalNodes, for the progress lines
    int counter; // nodes finished
};

namespace
{
// A DATA key must hold exactly the bytes its counts need; any other size is fatal naming the file.
void CheckTableSize(c_SCRIPT_PARSER* parser, const char* key, int64_t bytes, const char* fileName)
{
    int stored = 0;
    parser->GetDataSize(key, &stored, 1);
    if (stored != bytes)
        ZV_FATAL("Corrupt octree [%s] -- table [%s] holds [%i] bytes, [%lld] expected !", fileName, key,
                 stored, static_cast<long long>(bytes));
}

const char* const VERTEX_TABLES[OCTTREE_TABLES] = {"OctVertexTab", "OctColorTab", "OctTexmapTab",
                                                   "OctNormalsTab"};
} // namespace

c_OCTTREE_NODE::c_OCTTREE_NODE(c_RENDER_ENGINE* engine)
    : engine(engine), BoxMin(0, 0, 0, 0), BoxMax(0, 0, 0, 0), leafList(nullptr), child{}
{
    if (!engine)
        ZV_FATAL_NOMSG();
}

c_OCTTREE_NODE::~c_OCTTREE_NODE()
{
    if (leafList)
    {
        for (c_ENTITY* entity : *leafList)
            engine->DeleteEntity(entity, 1, 1);
        delete leafList;
    }
    for (c_OCTTREE_NODE* c : child)
        delete c;
}

void c_OCTTREE_NODE::Load(c_SCRIPT_PARSER* parser, const char* fileName)
{
    LevelProgress(engine, "Loading octtree data:", 0);
    LevelProgress(engine, "   ", 0);
    s_LOAD load{parser, fileName, 0, 0};
    parser->GetInt("OctTotalNodes", &load.total, 1);
    LoadNode(load, 0);
    LevelProgress(engine, "Done.", 0);
}

void c_OCTTREE_NODE::LoadNode(s_LOAD& load, int token)
{
    c_SCRIPT_PARSER* parser = load.parser;
    if (!parser->EnterBlock(token))
        ZV_FATAL_NOMSG();
    int isLeaf = 0;
    parser->GetBool("OctFlagLeaf", &isLeaf, 1);
    char line[ZV_NAME_SIZE];
    c_SCRIPT_PARSER::PrintToString(line, sizeof line, "Loading chunk [%i][%i(of:%i)][%s]", token,
                                   load.counter, load.total, isLeaf ? "leaf" : "node");
    LevelProgress(engine, line, 1);
    parser->GetVector("OctBB_Min", &BoxMin, 1);
    parser->GetVector("OctBB_Max", &BoxMax, 1);
    if (!isLeaf)
    {
        int n = 0;
        parser->GetInt("OctLeafNodesNum", &n, 0);
        if (n < 0 || n > MAX_CHILDREN)
            ZV_FATAL("Corrupt octree [%s] -- a node with [%i] children (0 to 8) !", load.fileName, n);
        for (int i = 0; i < n; ++i)
        {
            child[i] = new c_OCTTREE_NODE(engine);
            child[i]->LoadNode(load, i);
        }
    }
    else
    {
        int m = 0;
        parser->GetInt("OctLeafMeshesNum", &m, 1);
        if (m < 1)
            ZV_FATAL_NOMSG();
        for (int i = 0; i < m; ++i)
            LoadMesh(load, i);
    }
    parser->LeaveBlock();
    ++load.counter;
}

void c_OCTTREE_NODE::LoadMesh(s_LOAD& load, int token)
{
    c_SCRIPT_PARSER* parser = load.parser;
    if (!parser->EnterBlock(token))
        ZV_FATAL_NOMSG();
    int nv = 0, nf = 0;
    parser->GetInt("OctVertNum", &nv, 1);
    parser->GetInt("OctFacesNum", &nf, 1);
    if (nv == 0)
    {
        parser->LeaveBlock();
        return;
    }
    if (nv < 1 || nf < 1)
        ZV_FATAL_NOMSG();
    if (nf % 3 != 0)
        ZV_FATAL("Corrupt octree [%s] -- [%i] face indices is not whole triangles !", load.fileName, nf);
    // Every table's size is checked before the mesh is taken from the pool.
    const int64_t vertexBytes = 16 * static_cast<int64_t>(nv), faceBytes = 4 * static_cast<int64_t>(nf);
    for (const char* key : VERTEX_TABLES)
        CheckTableSize(parser, key, vertexBytes, load.fileName);
    CheckTableSize(parser, "OctFacesTab", faceBytes, load.fileName);
    char name[ZV_NAME_SIZE] = {};
    parser->GetString("OctMatFname", name, sizeof name, 1);
    char path[ZV_NAME_SIZE];
    LevelFilePath(engine, name, path);
    int decalSpawn = 1, colisionSolid = 1;
    parser->GetBool("OctDecalSpawn", &decalSpawn, 0);
    parser->GetBool("OctColisionSolid", &colisionSolid, 0);

    const unsigned material = engine->LoadMaterial(path, 0);
    c_ENTITY* entity = engine->AllocEntity();
    entity->Material = material;
    entity->AlphaFactor = 1.0f;
    entity->UpdateFlag = 1;
    // Every table is filled whole below (the vertex tables from values of their exact size, the
    // faces by GetData, which clears what a value leaves over), so none need be cleared first.
    c_MESH* mesh = engine->AllocMeshToFill(nv, nf, 1, 1, ALLOC_AGP);
    entity->Mesh = mesh;
    mesh->UpdateFlag = 1;
    mesh->DecalSpawn = decalSpawn;
    mesh->ColisionSolid = colisionSolid;
    // In the leaf from now on, so a failure below leaves nothing behind once the tree is deleted.
    if (!leafList)
        leafList = new c_LINKED_LIST<c_ENTITY>;
    leafList->Add(entity);

    // The values are copied from the file's image straight into the tables, with the fourth
    // components and the opacity done on the way; their sizes were checked above.
    float* const tables[OCTTREE_TABLES] = {mesh->VertexesTab, mesh->ColorsTab, mesh->MappingsTab,
                                           mesh->NormalsTab};
    const unsigned char* values[OCTTREE_TABLES];
    for (int t = 0; t < OCTTREE_TABLES; ++t)
    {
        int length = 0;
        parser->GetDataView(VERTEX_TABLES[t], &values[t], &length, 1);
    }
    const int opaque = FillOcttreeTables(tables, values, nv);
    parser->GetData("OctFacesTab", mesh->FacesTab, static_cast<int>(faceBytes), 1);
    c_RENDER_ENGINE::CheckMeshIndices(mesh, load.fileName);

    mesh->BBoxDirty = 1;
    mesh->ColorsDirty = 1;
    mesh->RefreshBBox(1); // x, y and z only: the fourth components already set change nothing
    mesh->BBoxDirty = 0;
    mesh->Opaque = opaque; // what RefreshOpacity finds in the colour table
    mesh->ColorsDirty = 0;
    mesh->UpdateFlag = 0;
    entity->UpdateFlag = 0;
    parser->LeaveBlock();
}

void c_OCTTREE_NODE::Traverse()
{
    if (!LevelBoxVisible(engine, BoxMin, BoxMax))
        return;
    if (leafList)
    {
        for (c_ENTITY* entity : *leafList)
            if (entity->Mesh && LevelBoxVisible(engine, entity->Mesh->BBoxMin, entity->Mesh->BBoxMax))
                LevelQueueVisible(engine, entity);
        return;
    }
    for (c_OCTTREE_NODE* c : child)
        if (c)
            c->Traverse();
}
