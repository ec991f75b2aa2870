// A library that leak_probe.cpp loads with dlopen for its thread-local block: the dynamic linker
// allocates a thread's block with malloc, THREAD_LOCAL_BLOCK_SIZE bytes, the first time the thread
// calls ThreadLocalBlock, and never earlier.
#pragma once

#include <cstddef>

constexpr std::size_t THREAD_LOCAL_BLOCK_SIZE = 16;

#pragma GCC visibility push(default)
// The start of the calling thread's block.
extern "C" void* ThreadLocalBlock();
#pragma GCC visibility pop
