// The two sources of AGP and video memory behind c_VERTEX_MEMORY_PROVIDER: the NVIDIA driver's
// allocator and vertex array range (entry points fetched by the GL driver on the NVIDIA type),
// and aligned system memory from the debug heap where the driver has no such memory.
#include "renderer/driver/driver_local.h"
#include "renderer/driver/vertex_memory.h"

#include <GL/glext.h>

namespace
{
class c_NV_VERTEX_MEMORY : public c_VERTEX_MEMORY_PROVIDER
{
  public:
    void* Allocate(int size, float readFrequency, float writeFrequency, float priority) override
    {
        return zglXAllocateMemoryNV(size, readFrequency, writeFrequency, priority);
    }
    void Free(void* block) override { zglXFreeMemoryNV(block); }
    int EstablishRange(void* base, int length) override
    {
        zglVertexArrayRangeNV(length, base);
        glEnableClientState(GL_VERTEX_ARRAY_RANGE_NV);
        GLint reported = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_RANGE_LENGTH_NV, &reported);
        return reported;
    }
    void ReleaseRange() override
    {
        glDisableClientState(GL_VERTEX_ARRAY_RANGE_NV);
        zglVertexArrayRangeNV(0, nullptr);
    }
    void FlushRange() override { zglFlushVertexArrayRangeNV(); }
};

// Ordinary memory standing in for AGP and video memory: the range is only remembered.
class c_SYSTEM_VERTEX_MEMORY : public c_VERTEX_MEMORY_PROVIDER
{
  public:
    void* Allocate(int size, float, float, float) override { return ZV_MALLOC(size); }
    void Free(void* block) override { ZV_FREE(block); }
    int EstablishRange(void*, int length) override { return length; }
    void ReleaseRange() override {}
    void FlushRange() override {}
};

c_NV_VERTEX_MEMORY nvMemory;
c_SYSTEM_VERTEX_MEMORY systemMemory;
c_VERTEX_MEMORY_PROVIDER* replacement = nullptr;
} // namespace

void SetVertexMemoryProvider(c_VERTEX_MEMORY_PROVIDER* provider)
{
    replacement = provider;
}

// The provider of a new allocator: the replacement, else the driver's memory when its entry points
// were fetched, else system memory.
c_VERTEX_MEMORY_PROVIDER* ChosenVertexMemoryProvider()
{
    if (replacement)
        return replacement;
    if (zglXAllocateMemoryNV && zglXFreeMemoryNV && zglVertexArrayRangeNV && zglFlushVertexArrayRangeNV)
        return &nvMemory;
    return &systemMemory;
}
