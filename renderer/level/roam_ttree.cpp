// The triangle-node pool.
#include "renderer/level/roam_ttree.h"
#include "hubrik.h"

// Hands out the nodes of one array by advancing a counter; SetUsed can lower the counter to free
// slots again, and Alloc clears each slot as it gives it out.
c_ROAM_TTREE::c_ROAM_TTREE(int capacity) : capacity(capacity), nodes(nullptr), used(0)
{
    if (capacity < 1)
        ZV_FATAL_NOMSG();
    nodes = new c_ROAM_TRIANGLE[capacity];
}

c_ROAM_TTREE::~c_ROAM_TTREE()
{
    delete[] nodes;
}

c_ROAM_TRIANGLE* c_ROAM_TTREE::Alloc()
{
    if (used >= capacity)
        return nullptr;
    c_ROAM_TRIANGLE* node = nodes + used++;
    *node = c_ROAM_TRIANGLE{};
    return node;
}

void c_ROAM_TTREE::SetUsed(int count, int check)
{
    // With a capacity of 100, a checked count of 99 passes and 100 is fatal.
    if (check && (count < 0 || count > capacity - 1))
        ZV_FATAL("Internal pool error [%i] !", count);
    used = count;
}
