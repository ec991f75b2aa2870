// Welding of a triangle list into an indexed mesh: vertexes whose sixteen components (position,
// mapping, normal, colour) all lie strictly within 0.0005 of an earlier unique vertex become that
// vertex; the lowest matching unique index wins.
#pragma once

#include <vector>

struct s_WELD_INPUT
{
    const float* tables[4]; // position, mapping, normal, colour: four floats per vertex each
    int count;              // vertexes
};

struct s_WELD_RESULT
{
    std::vector<unsigned> index; // per input vertex, its unique vertex
    std::vector<int> firstOf;    // per unique vertex, the input vertex it was first seen as
};

// Hashes positions into cells four times the tolerance wide, so a match lies in the same cell or
// the neighbour towards the nearer border on each axis: linear time for ordinary meshes.
void WeldVertexes(const s_WELD_INPUT& in, s_WELD_RESULT* out);
// The plain scan against every unique vertex so far, the reference the hash must agree with.
void WeldVertexesPairwise(const s_WELD_INPUT& in, s_WELD_RESULT* out);
