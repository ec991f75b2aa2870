// The engine's door to its vertex memory: the mesh, particle, collision and path pools take and
// return their tables here.
#include "renderer/engine/render_engine.h"
#include "renderer/driver/vertex_memory.h"

void* c_RENDER_ENGINE::VertexAlloc(int bytes, _c_ALLOC_PLACE place)
{
    return vertexAllocator->Alloc(bytes, place);
}

void* c_RENDER_ENGINE::VertexAllocToFill(int bytes, _c_ALLOC_PLACE place)
{
    return vertexAllocator->AllocToFill(bytes, place);
}

void c_RENDER_ENGINE::VertexFree(void* pointer)
{
    vertexAllocator->Free(pointer);
}
