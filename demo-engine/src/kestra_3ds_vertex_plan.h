// The vertex chunks of a 3DS file's meshes, kept as the object pass meets them and written into
// each mesh's vertices in one pass over them once the load knows every step they take: a vertex
// list replaces what came before it; each set of local axes after it moves every position, in
// file order, and the box is widened by the result; each mapping after it gives u, v to its first
// vertices, the last one read winning; the keyframer's pivots then reduce every position, and the
// first frame's placement may give the view positions in the same pass. Positions and u, v are
// independent, so the vertices are those of applying every step at once as it is read.
// The plans point into the file's bytes: they must outlive them until every mesh is built.
#pragma once

#include "kestra_3ds.h"

#include <unordered_map>
#include <vector>

class c_VERTEX_PLANS
{
  public:
    static constexpr int MAX_AXES = 4; // sets of local axes one mesh may apply

    // ---- object pass, on the mesh read last ----
    // A new mesh (no vertices yet) whose chunks follow.
    void Begin(Mesh3ds& m);
    size_t VertexCount() const { return plans.back().count; }
    // A vertex list of `n` items of 12 bytes at `at`: drops every chunk planned before.
    void Vertices(const uint8_t* at, uint16_t n);
    // A mapping of `n` pairs of floats at `at`, n at most VertexCount().
    void Mapping(const uint8_t* at, uint16_t n);
    // Whether the mesh has read MAX_AXES sets of local axes (also before a later vertex list).
    bool AxesFull() const { return plans.back().axesUsed == MAX_AXES; }
    // A set of local axes, none of zero length: every position p becomes, per axis i,
    // (axis_i . (p - origin)) / (axis_i . axis_i). Not to be called when AxesFull().
    void Axes(const c_VEC3 axis[3], c_VEC3 origin);

    // ---- after it ----
    // Every position of `m` reduced by `pivot`: when built, at once; else as it is built.
    void Reduce(Mesh3ds& m, c_VEC3 pivot);
    // Writes m's vertices and box (the box only when it has vertices); nothing when m has no plan
    // or is built already.
    void Build(Mesh3ds& m);
    // As Build, each view position set to view x position (a mesh built already is left as it is:
    // false, and the caller places its vertices).
    bool BuildInView(Mesh3ds& m, const c_MAT34& view);
    void BuildAll();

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
    struct c_PLAN
    {
        Mesh3ds* mesh = nullptr;
        const uint8_t* positions = nullptr;
        uint16_t count = 0;
        int axesUsed = 0; // every set this mesh read, also before a later vertex list
        bool built = false;
        bool reduced = false;
        c_VEC3 pivot;
        std::vector<c_AXES> axes;
        std::vector<c_MAP> maps; // counts strictly falling: an earlier map no later one covers whole
    };

    void Write(c_PLAN& plan, const c_MAT34* view);
    c_PLAN* Find(const Mesh3ds& m);

    std::vector<c_PLAN> plans;                        // object order
    std::unordered_map<const Mesh3ds*, size_t> index; // mesh -> its place in plans
};
