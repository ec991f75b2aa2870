// _c_ALLOC_PLACE: where a mesh's or particle system's tables live in the renderer's vertex memory.
#pragma once

enum _c_ALLOC_PLACE
{
    ALLOC_VRAM = 1,    // video memory (NVIDIA vertex array range), else served from the heap
    ALLOC_AGP = 2,     // AGP memory inside the vertex array range, else served from the heap
    ALLOC_RAM = 3,     // system memory
    ALLOC_EXTERNAL = 4 // no tables are allocated: the owner supplies them and keeps them
};
