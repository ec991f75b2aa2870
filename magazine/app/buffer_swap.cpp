/*
 * Defines the one global int SkipBufferSwap, zero at program start.
 */
#include "magazine/app/buffer_swap.h"

int SkipBufferSwap = 0;
