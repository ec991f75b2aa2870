// The patch quadtree's build and culling.
#include "renderer/level/roam_visset.h"
#include "hubrik.h"
#include "renderer/level/level_engine.h"
#include "renderer/level/roam_engine.h"
#include "renderer/level/roam_path.h"

// Builds a tree over blocks of patches and walks it to set the patches' visible flags. Init runs
// once on the root, creates the children itself, and needs the patches' world boxes to be final
// because it merges them. Cull leaves the flags in a rejected block untouched, so they must be
// cleared before it runs.
c_ROAM_VISSET::c_ROAM_VISSET(c_ROAM_ENGINE* chunk)
    : chunk(chunk), Leaf(0), X0(0), Y0(0), Width(0), Height(0), Child{}
{
    if (!chunk)
        ZV_FATAL_NOMSG();
}

c_ROAM_VISSET::~c_ROAM_VISSET()
{
    for (c_ROAM_VISSET* c : Child)
        delete c;
}

void c_ROAM_VISSET::Init(int x0, int y0, int w, int h)
{
    X0 = x0;
    Y0 = y0;
    Width = w;
    Height = h;
    // Starts inside out, so the first patch replaces both corners.
    BoxMin = c_VECTOR(1e8f, 1e8f, 1e8f, 1.0f);
    BoxMax = c_VECTOR(-1e8f, -1e8f, -1e8f, 1.0f);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
        {
            const c_ROAM_PATH* p = chunk->GetPatch(x, y);
            for (int k = 0; k < 3; ++k)
            {
                (&BoxMin.x)[k] = (&p->WorldMin.x)[k] < (&BoxMin.x)[k] ? (&p->WorldMin.x)[k] : (&BoxMin.x)[k];
                (&BoxMax.x)[k] = (&p->WorldMax.x)[k] > (&BoxMax.x)[k] ? (&p->WorldMax.x)[k] : (&BoxMax.x)[k];
            }
        }
    Leaf = w <= 2 && h <= 2;
    if (Leaf)
        return;
    const int splitX = w > 2, splitY = h > 2;
    // A side must halve evenly until it is 2 or less: 8 goes to 4 and 2, while 12 goes to 6 and
    // then 3, which is fatal.
    if ((splitX && w % 2) || (splitY && h % 2))
        ZV_FATAL_NOMSG();
    const int cw = splitX ? w / 2 : w, ch = splitY ? h / 2 : h;
    int n = 0;
    for (int j = 0; j < (splitY ? 2 : 1); ++j)
        for (int i = 0; i < (splitX ? 2 : 1); ++i)
        {
            Child[n] = new c_ROAM_VISSET(chunk);
            Child[n++]->Init(x0 + i * cw, y0 + j * ch, cw, ch);
        }
}

void c_ROAM_VISSET::Cull()
{
    if (!LevelBoxVisible(chunk->Engine, BoxMin, BoxMax))
        return;
    if (!Leaf)
    {
        for (c_ROAM_VISSET* c : Child)
            if (c)
                c->Cull();
        return;
    }
    for (int y = Y0; y < Y0 + Height; ++y)
        for (int x = X0; x < X0 + Width; ++x)
        {
            c_ROAM_PATH* p = chunk->GetPatch(x, y);
            p->Visible = LevelBoxVisible(chunk->Engine, p->WorldMin, p->WorldMax);
        }
}
