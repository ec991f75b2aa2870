// c_MESH's exported method: the bounding box of the vertexes. Part of Vantel, so the framer's
// copies of the record header reach the same code.
#include "renderer/engine/engine_local.h"

void c_MESH::__RecalcBBox()
{
    ComputeBoxOfVectors(reinterpret_cast<const c_VECTOR*>(VertexesTab), VertexesTab ? NumOfVertexes : 0,
                        &BBoxMin, &BBoxMax);
}
