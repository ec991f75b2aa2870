// The vertex tables of an octree mesh filled from its file's values, in one pass a table, with
// what the loader does to them once they are read: positions get w = 1, normals w = 0, and the
// colours' alphas give the mesh's opacity. The bytes are those of reading each value into its
// table and then changing it.
#pragma once

enum
{
    OCTTREE_TABLES = 4 // positions, colours, texture coordinates, normals: in the file's order
};

// tables: the mesh's four tables of `count` 16-byte entries, 16-byte aligned; values: the four
// DATA values of exactly that size, at any alignment. Colours, texture coordinates and normals are
// written past the caches (nothing reads them while the level loads); positions through them, as
// the box is computed from them next. Returns 1 when every colour's alpha is 1.0, else 0.
int FillOcttreeTables(float* const tables[OCTTREE_TABLES], const unsigned char* const values[OCTTREE_TABLES],
                      int count);
