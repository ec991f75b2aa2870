// The chunk walker both 3DS passes share: a tree of chunks (u16 id, u32 length of the whole
// chunk, data) walked over the file's bytes with a table of handlers. Lengths are never trusted:
// one below 6 or past its parent's end makes the file corrupted, and every read a handler makes
// stays inside its own chunk.
#pragma once

#include "kestra_3ds.h"
#include "kestra_3ds_vertex_plan.h"

#include <cstring>
#include <unordered_map>

struct c_READER_3DS
{
    c_READER_3DS(const uint8_t* bytes, size_t length, Scene3ds* into) : data(bytes), size(length), scene(into)
    {
    }

    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;   // next byte to read
    size_t limit = 0; // end of the chunk being handled: reads stop there
    Scene3ds* scene = nullptr;
    int idCounter = 0;
    c_OBJECT_3DS* current = nullptr; // the record the handlers fill
    char name[64] = {};              // the last string read (longer ones are cut)
    uint16_t container = 0;          // id of the innermost container whose walk runs
    uint16_t lastChunk = 0;          // id of the chunk processed last
    int depth = 0;
    size_t facesUse = 0;     // object pass: one more than the highest vertex the current mesh's faces use
    c_VERTEX_PLANS vertices; // object pass: the meshes' vertex chunks, built once the load is done
    std::unordered_map<Mesh3ds*, c_VEC3> pivots; // keyframer pass: what each mesh is reduced by
    size_t keys = 0;                             // keyframer pass: the keys of the tracks read so far

    bool Skip(size_t n)
    {
        if (n > limit - pos)
            return false;
        pos += n;
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (2 > limit - pos)
            return false;
        v = (uint16_t)(data[pos] | data[pos + 1] << 8);
        pos += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (4 > limit - pos)
            return false;
        v = (uint32_t)data[pos] | (uint32_t)data[pos + 1] << 8 | (uint32_t)data[pos + 2] << 16 |
            (uint32_t)data[pos + 3] << 24;
        pos += 4;
        return true;
    }
    // The next n bytes of the chunk, the position moved past them; NULL when the chunk ends first.
    const uint8_t* Take(size_t n)
    {
        if (n > limit - pos)
            return nullptr;
        const uint8_t* at = data + pos;
        pos += n;
        return at;
    }
    bool F32(float& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    // Three floats with the second and third exchanged.
    bool Vec(c_VEC3& v) { return F32(v.x) && F32(v.z) && F32(v.y); }
    // A terminated string into `name`; false when the chunk ends before the terminator.
    bool String()
    {
        size_t n = 0;
        for (;;)
        {
            if (pos >= limit)
                return false;
            char c = (char)data[pos++];
            if (c == 0)
                break;
            if (n < sizeof name - 1)
                name[n++] = c;
        }
        name[n] = 0;
        return true;
    }
};

using ChunkHandler = int (*)(c_READER_3DS& r);
struct c_CHUNK_ENTRY
{
    uint16_t id;
    bool children;
    ChunkHandler handler; // NULL: a container or a skipped chunk
};

// Walks the chunks from r.pos up to `end` as children of `parent`. 0 or an error code.
int ChunkWalk(c_READER_3DS& r, size_t end, uint16_t parent, const c_CHUNK_ENTRY* table, size_t count);
// Checks the version byte and walks the whole file with `table`.
int ChunkWalkFile(c_READER_3DS& r, const c_CHUNK_ENTRY* table, size_t count);
