// A terrain patch: its variance trees, the top-down tessellation and the emission of its leaf
// triangles into the chunk's vertex cache.
#include "renderer/level/roam_path.h"
#include "hubrik.h"
#include "renderer-shared/record_values.h"
#include "renderer/level/roam_engine.h"
#include "renderer/level/roam_vertex_cache.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The first of base, left, right (or base, right, left) of `n` that designates `from` designates `to`.
void Relink(c_ROAM_TRIANGLE* n, c_ROAM_TRIANGLE* from, c_ROAM_TRIANGLE* to, bool leftFirst)
{
    // Changes one link at most, and none if `n` does not point at `from`. The base link is tried
    // first; the flag picks which side comes next.
    if (n->BaseNeighbor == from)
        n->BaseNeighbor = to;
    else if (leftFirst ? n->LeftNeighbor == from : n->RightNeighbor == from)
        (leftFirst ? n->LeftNeighbor : n->RightNeighbor) = to;
    else if (leftFirst ? n->RightNeighbor == from : n->LeftNeighbor == from)
        (leftFirst ? n->RightNeighbor : n->LeftNeighbor) = to;
}
} // namespace

c_ROAM_PATH::c_ROAM_PATH(c_ROAM_ENGINE* chunk)
    : chunk(chunk), VertexCounter(0), Material(0), Visible(0), VarianceDirty(1), X0(0), Y0(0), SX(0),
      SY(0), LeftVariance{}, RightVariance{}, CurrentVariance(LeftVariance), BaseLeft{}, BaseRight{}
{
    if (!chunk)
        ZV_FATAL_NOMSG();
}

float c_ROAM_PATH::H(int x, int y) const
{
    return chunk->Height(X0 + x, Y0 + y);
}

void c_ROAM_PATH::Init(int x0, int y0, unsigned material)
{
    // H() adds the origin, so X0 and Y0 must be set before the heights are read below.
    X0 = x0;
    Y0 = y0;
    Material = material;
    VarianceDirty = 1;
    SX = chunk->HFieldXSize / chunk->XPatches;
    SY = chunk->HFieldYSize / chunk->YPatches;
    BaseLeft.BaseNeighbor = &BaseRight;
    BaseRight.BaseNeighbor = &BaseLeft;
    // Start values beyond any height, so the first sample replaces both.
    float minH = 1e8f, maxH = -1e8f;
    for (int y = 0; y <= SY; ++y)
        for (int x = 0; x <= SX; ++x)
        {
            const float h = H(x, y);
            minH = h < minH ? h : minH;
            maxH = h > maxH ? h : maxH;
        }
    // Widened by a small margin, so a completely flat patch still has a box with some thickness.
    LocalMin = c_VECTOR(x0 - ZV_EPSILON, y0 - ZV_EPSILON, minH - ZV_EPSILON, 1.0f);
    LocalMax = c_VECTOR(x0 + SX + ZV_EPSILON, y0 + SY + ZV_EPSILON, maxH + ZV_EPSILON, 1.0f);
    WorldMin = c_VECTOR(1e8f, 1e8f, 1e8f, 1.0f);
    WorldMax = c_VECTOR(-1e8f, -1e8f, -1e8f, 1.0f);
    // Bits 0, 1 and 2 of the number pick the maximum of x, y and z: corner 5 is maximum x, minimum
    // y, maximum z. All eight are needed because a rotation can make any of them the extreme in
    // world space.
    for (int corner = 0; corner < 8; ++corner)
    {
        const c_VECTOR p((corner & 1) ? LocalMax.x : LocalMin.x, (corner & 2) ? LocalMax.y : LocalMin.y,
                         (corner & 4) ? LocalMax.z : LocalMin.z, 1.0f);
        c_VECTOR w;
        chunk->ToWorldM.TransformPoint(&p, &w);
        for (int k = 0; k < 3; ++k)
        {
            (&WorldMin.x)[k] = (&w.x)[k] < (&WorldMin.x)[k] ? (&w.x)[k] : (&WorldMin.x)[k];
            (&WorldMax.x)[k] = (&w.x)[k] > (&WorldMax.x)[k] ? (&w.x)[k] : (&WorldMax.x)[k];
        }
    }
}

// Drops the children, which lie in the pool the chunk has just emptied, and restores the link
// between the two halves. Links to other patches stay null until the chunk sets them.
void c_ROAM_PATH::Reset()
{
    Visible = 0;
    BaseLeft = c_ROAM_TRIANGLE{};
    BaseRight = c_ROAM_TRIANGLE{};
    BaseLeft.BaseNeighbor = &BaseRight;
    BaseRight.BaseNeighbor = &BaseLeft;
}

// The corners are passed as left, right, apex. Tessellate must start from the same corners with
// node 1, or the node numbers would fetch the variance of other triangles.
void c_ROAM_PATH::ComputeVariance()
{
    CurrentVariance = LeftVariance;
    RecursComputeVariance(0, SY, SX, 0, 0, 0, 1);
    CurrentVariance = RightVariance;
    RecursComputeVariance(SX, 0, 0, SY, SX, SY, 1);
    VarianceDirty = 0;
}

float c_ROAM_PATH::RecursComputeVariance(int lx, int ly, int rx, int ry, int ax, int ay, int node)
{
    // The midpoint of the hypotenuse is where a split adds a vertex.
    const int px = (lx + rx) / 2, py = (ly + ry) / 2;
    // How far the terrain there lies from the straight edge, in whole thousandths of the 256
    // height range. Ends at 4 and 8 with a midpoint of 12 give |12 - 6| / 256 * 1000 = 23.4,
    // stored as 23.
    float v = std::floor(std::fabs(H(px, py) - (H(lx, ly) + H(rx, ry)) * 0.5f) * 0.00390625f * 1000.0f);
    // The opposite of the stop test in RecursTessellate. Taking the larger of own and child errors
    // means a parent never hides a bump further down.
    if (std::abs(lx - rx) >= 4 || std::abs(ly - ry) >= 4)
    {
        const float a = RecursComputeVariance(ax, ay, lx, ly, px, py, 2 * node);
        v = a > v ? a : v;
        const float b = RecursComputeVariance(rx, ry, ax, ay, px, py, 2 * node + 1);
        v = b > v ? b : v;
    }
    // Nodes past the table are computed but not stored; their error still reaches the stored
    // ancestors through the return value.
    if (node < VARIANCE_NODES)
        CurrentVariance[node] = v;
    return v;
}

void c_ROAM_PATH::Split(c_ROAM_TRIANGLE* tri)
{
    // Already split, perhaps forced by a neighbour earlier in the frame.
    if (tri->LeftChild)
        return;
    // The base neighbour is coarser and does not point back. Splitting it first relinks tri to the
    // child that shares the full hypotenuse, and this may force further splits in turn.
    if (tri->BaseNeighbor && tri->BaseNeighbor->BaseNeighbor != tri)
    {
        Split(tri->BaseNeighbor);
        if (tri->BaseNeighbor->BaseNeighbor != tri)
            return; // the partner stayed whole: splitting alone would crack the shared edge
    }
    // Read only now, since the forced split above may have changed the link.
    c_ROAM_TRIANGLE* base = tri->BaseNeighbor;
    c_ROAM_TTREE* pool = chunk->Pool;
    // Two nodes for this triangle and two for an unsplit partner, checked together so that the
    // recursive call at the end cannot run out half-way.
    if (pool->Free() < ((base && !base->LeftChild) ? 4 : 2))
        return;
    c_ROAM_TRIANGLE* left = pool->Alloc();
    c_ROAM_TRIANGLE* right = pool->Alloc();
    tri->LeftChild = left;
    tri->RightChild = right;
    // Each child's hypotenuse is one of the parent's short sides, so it takes that side's
    // neighbour as its base. The two children meet along the line from the apex to the midpoint.
    left->BaseNeighbor = tri->LeftNeighbor;
    left->LeftNeighbor = right;
    right->BaseNeighbor = tri->RightNeighbor;
    right->RightNeighbor = left;
    // The outer neighbours still point at tri and must now point at the child on their side.
    if (tri->LeftNeighbor)
        Relink(tri->LeftNeighbor, tri, left, true);
    if (tri->RightNeighbor)
        Relink(tri->RightNeighbor, tri, right, false);
    if (!base)
    {
        left->RightNeighbor = nullptr;
        right->LeftNeighbor = nullptr;
    }
    else if (base->LeftChild)
    {
        // The partner is split already, so the four children are joined across the halved
        // hypotenuse. When tri goes first, the call for the partner ends up here and sets the
        // links for both.
        base->LeftChild->RightNeighbor = right;
        base->RightChild->LeftNeighbor = left;
        left->RightNeighbor = base->RightChild;
        right->LeftNeighbor = base->LeftChild;
    }
    else
        Split(base);
}

void c_ROAM_PATH::Tessellate()
{
    CurrentVariance = LeftVariance;
    RecursTessellate(&BaseLeft, 0, SY, SX, 0, 0, 0, 1);
    CurrentVariance = RightVariance;
    RecursTessellate(&BaseRight, SX, 0, 0, SY, SX, SY, 1);
}

void c_ROAM_PATH::RecursTessellate(c_ROAM_TRIANGLE* tri, int lx, int ly, int rx, int ry, int ax, int ay,
                                   int node)
{
    while (tri)
    {
        // Smallest triangle: with 32 x 32 samples a patch is cut at most 8 levels deep, to corners
        // 2 samples apart.
        if (std::abs(lx - rx) < 4 && std::abs(ly - ry) < 4)
            return;
        const int px = (lx + rx) / 2, py = (ly + ry) / 2;
        // Deeper nodes have no stored error, so distance alone decides whether they split.
        const float variance = node < VARIANCE_NODES ? CurrentVariance[node] : 0.0f;
        if (chunk->SplitMetric(X0 + px, Y0 + py, H(px, py), variance) <= chunk->FrameVariance)
            return;
        // May leave tri whole when the pool is short. Both children are then null, and the
        // recursion and the loop end at once.
        Split(tri);
        RecursTessellate(tri->LeftChild, ax, ay, lx, ly, px, py, 2 * node);
        tri = tri->RightChild;
        // The right child is handled by looping instead of recursing. The order of the assignments
        // matters: each corner is read before it is overwritten.
        lx = rx, ly = ry;
        rx = ax, ry = ay;
        ax = px, ay = py;
        node = 2 * node + 1;
    }
}

void c_ROAM_PATH::Render()
{
    c_ROAM_VERTEX_CACHE* cache = chunk->Cache;
    cache->BeginPatch(Material, X0, Y0, LocalMin, LocalMax);
    // Numbers 0, 1 and 2 are the corners (0, SY), (SX, 0) and (0, 0) of the left half.
    VertexCounter = 3;
    RecursRender(&BaseLeft, 0, SY, 0, SX, 0, 1, 0, 0, 2);
    // The next free number goes to the corner (SX, SY); the right half reuses 0 and 1 on the
    // shared diagonal. If neither half is split, k is 3 and the patch has four vertices.
    const int k = VertexCounter;
    VertexCounter = k + 1;
    RecursRender(&BaseRight, SX, 0, 1, 0, SY, 0, SX, SY, k);
    cache->EndPatch();
}

void c_ROAM_PATH::RecursRender(c_ROAM_TRIANGLE* tri, int lx, int ly, int ln, int rx, int ry, int rn, int ax,
                               int ay, int an)
{
    c_ROAM_VERTEX_CACHE* cache = chunk->Cache;
    for (;;)
    {
        // Children are created in pairs, so testing one is enough to know a leaf.
        if (!tri->LeftChild)
        {
            ++chunk->EmittedTriangles;
            cache->AddTriangle(X0 + lx, Y0 + ly, H(lx, ly), ln, X0 + ax, Y0 + ay, H(ax, ay), an, X0 + rx,
                               Y0 + ry, H(rx, ry), rn);
            return;
        }
        // Each split takes one new number for its midpoint, and both children pass it on as their
        // apex, so the vertex is shared below this triangle.
        const int px = (lx + rx) / 2, py = (ly + ry) / 2, pn = VertexCounter++;
        RecursRender(tri->LeftChild, ax, ay, an, lx, ly, ln, px, py, pn);
        tri = tri->RightChild;
        lx = rx, ly = ry, ln = rn;
        rx = ax, ry = ay, rn = an;
        ax = px, ay = py, an = pn;
    }
}
