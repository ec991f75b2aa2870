// The most heap a piece of work holds at once, for benchmarks that give a memory figure beside a
// time. Linking ZvHeapPeak puts a counting layer over glibc's malloc family in the program (so it
// sees every library's blocks, FreeType's and the C++ runtime's among them); it is for benchmark
// programs only. Any thread may allocate; the figures are of the whole process.
#pragma once

// Bytes in use now, by malloc_usable_size of every live block.
long long HeapInUse();
// Starts a new peak at the bytes in use now; HeapPeakSinceReset then gives the most held above them.
void HeapPeakReset();
long long HeapPeakSinceReset();
