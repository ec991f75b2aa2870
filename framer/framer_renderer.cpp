// The renderer scenes talk to: the attached one, else the renderer library's exports.
#include "framer/framer_renderer.h"

#include "framer/vantel_framer_renderer.h"

namespace
{
c_FRAMER_RENDERER* attached = nullptr;
c_VANTEL_FRAMER_RENDERER vantelRenderer;
} // namespace

void SolvikAttachRenderer(c_FRAMER_RENDERER* renderer)
{
    attached = renderer;
}

c_FRAMER_RENDERER* SolvikRenderer()
{
    return attached ? attached : &vantelRenderer;
}
