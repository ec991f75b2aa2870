// SkipBufferSwap: set while a page-change effect draws frames that must not be shown (the small
// snapshot viewport); the frame loop does not swap buffers while it is 1. The program's one thread.
#pragma once

extern int SkipBufferSwap;
