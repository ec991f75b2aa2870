#include "magazine/app/heap_settings.h"

#include <malloc.h>

void KeepLargeBlocksMapped()
{
    // Setting the threshold also fixes the heap's trim threshold at its default (128 KB).
    mallopt(M_MMAP_THRESHOLD, int(HEAP_MAPPED_BLOCK_BYTES));
}
