// The program's settings of glibc's allocator, made once at the start of main.
#pragma once

#include <cstddef>

// Blocks of at least this many bytes are mapped on their own and go back to the system when freed.
// Below it stay the blocks a frame allocates and frees by the thousand (llvmpipe's 64 KB vertex
// copies), which the heap recycles without a system call.
constexpr size_t HEAP_MAPPED_BLOCK_BYTES = 128 * 1024;

// glibc raises its mapping threshold to the size of every mapped block that is freed (up to
// 32 MB). After the first large picture, texture or file image is freed, the next ones come from
// the heap, and the heap keeps the pages of the holes they leave: the resident size grows to the
// high-water mark of a run's largest visit and stays there. A fixed threshold ends that.
void KeepLargeBlocksMapped();
