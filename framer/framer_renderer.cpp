#include "framer/framer_renderer.h"

#include "hubrik.h"

namespace
{
c_FRAMER_RENDERER* attached = nullptr;
}

void SolvikAttachRenderer(c_FRAMER_RENDERER* renderer)
{
    attached = renderer;
}

c_FRAMER_RENDERER* SolvikRenderer()
{
    if (!attached)
        ZV_FATAL("Solvik -- no renderer is attached !");
    return attached;
}
