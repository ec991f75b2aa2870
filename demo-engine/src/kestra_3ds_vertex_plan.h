// The vertex chunks of the mesh the object pass is reading, kept as they come and turned into the
// mesh's vertices and box in one pass over them once the mesh is complete. A vertex list replaces
// what came before it; each set of local axes after it moves every position, in file order; each
// mapping after it gives u, v to its first vertices, the last one read winning. Positions and
// u, v are independent, so the result is that of applying every chunk at once as it is read.
// The plan points into the file's bytes: they must outlive it until Build.
#pragma once

#include "kestra_3ds.h"

#include <vector>

struct c_VERTEX_PLAN
{
    static constexpr int MAX_AXES = 4; // sets of local axes one mesh may apply

    // Starts the plan of `m` (NULL: no mesh is being read); the plan of the previous mesh must have
    // been built.
    void Begin(Mesh3ds* m);
    Mesh3ds* Mesh() const { return mesh; }
    size_t VertexCount() const { return count; }
    // A vertex list of `n` items of 12 bytes at `at`: drops every chunk planned before.
    void Vertices(const uint8_t* at, uint16_t n);
    // A mapping of `n` pairs of floats at `at`, n at most VertexCount().
    void Mapping(const uint8_t* at, uint16_t n);
    // Whether the mesh has read MAX_AXES sets of local axes (also before a later vertex list).
    bool AxesFull() const { return axesUsed == MAX_AXES; }
    // A set of local axes, none of zero length: every position p becomes, per axis i,
    // (axis_i . (p - origin)) / (axis_i . axis_i). Not to be called when AxesFull().
    void Axes(const c_VEC3 axis[3], c_VEC3 origin);
    // Writes the vertices and the box of the mesh (the box only when it has vertices), then plans
    // nothing until the next Begin.
    void Build();

  private:
    struct c_MAP
    {
        const uint8_t* at;
        uint16_t count;
    };
    struct c_AXES
    {
        alignas(16) float column[3][4]; // per component: that component of the three axes, then 0
        alignas(16) float length[4];    // each axis dotted with itself, then 1
        c_VEC3 origin;
    };

    Mesh3ds* mesh = nullptr;
    const uint8_t* positions = nullptr;
    uint16_t count = 0;
    int axesUsed = 0; // every set this mesh read, also before a later vertex list
    int axesPlanned = 0;
    c_AXES axes[MAX_AXES];
    std::vector<c_MAP> maps; // counts strictly falling: an earlier map no later one covers whole
};
