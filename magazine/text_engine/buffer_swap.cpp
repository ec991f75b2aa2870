/*
 * Defines the shared flag, initially 0, so buffer swapping starts enabled.
 */
#include "magazine/text_engine/buffer_swap.h"

int SkipBufferSwap = 0;
