/*
 * Publishes a node's placement through an optional renderer record: Load makes the record and
 * points it at dummyMatrix, Render refreshes that matrix and spawns the record once, and hiding
 * the node unspawns it.
 */
#include "framer/dummy_object.h"

#include "framer/framer_scene.h"

c_DUMMY_OBJECT::~c_DUMMY_OBJECT()
{
    if (dummy)
        scene->Renderer()->DeleteDummy(dummy);
}

void c_DUMMY_OBJECT::Load(c_SCRIPT_PARSER* parser, int token)
{
    EnterTypeBlock(parser, token);
    parser->GetBool("RendererDummy", &RendererDummy, 0);
    parser->LeaveBlock();
    if (!RendererDummy)
        return;
    dummy = scene->Renderer()->AllocDummy();
    if (!dummy)
        return;
    dummy->UpdateFlag = 1;
    dummy->Matrix = &dummyMatrix;
    dummy->ID = (unsigned)UniqueID;
    dummy->SetName(Obj3DSName);
}

void c_DUMMY_OBJECT::Render()
{
    if (hidden)
    {
        Unspawn();
        return;
    }
    if (!RendererDummy)
        return;
    // The record holds this matrix's address, so a dummy that is already spawned follows the node
    // through this assignment alone.
    dummyMatrix = Placed();
    if (!spawned && dummy)
    {
        spawned = 1;
        scene->Renderer()->SpawnDummy(dummy);
    }
}

void c_DUMMY_OBJECT::Unspawn()
{
    if (spawned && dummy)
    {
        spawned = 0;
        scene->Renderer()->UnspawnDummy(dummy);
    }
}
