// Result records of the collision and path queries (the queries themselves are not finished, so
// nothing fills them yet). Each buffer is owned by the record: from the debug heap when
// OwnAllocated is set, else from the renderer's vertex memory; freeing the record returns it there.
#pragma once

class c_COLISIONITEM; // argument of the collision and path queries, declared by the interface

class c_CDETINFO
{
  public:
    int OwnAllocated; // 1: buffers come from the debug heap, else from the vertex memory
    int Word1;        // unused by the renderer
    void* Buffer1;
    int Word2; // unused by the renderer
    void* Buffer2;

    c_CDETINFO() { Reset(); }
    void Reset()
    {
        OwnAllocated = 0;
        Word1 = 0;
        Buffer1 = nullptr;
        Word2 = 0;
        Buffer2 = nullptr;
    }
};

class c_PATHDEF
{
  public:
    int OwnAllocated; // 1: the buffer comes from the debug heap, else from the vertex memory
    int Word1;        // unused by the renderer
    void* Buffer;

    c_PATHDEF() { Reset(); }
    void Reset()
    {
        OwnAllocated = 0;
        Word1 = 0;
        Buffer = nullptr;
    }
};
