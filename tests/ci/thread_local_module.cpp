#include "thread_local_module.h"

namespace
{
thread_local unsigned char block[THREAD_LOCAL_BLOCK_SIZE]; // the module's whole thread-local data
} // namespace

extern "C" void* ThreadLocalBlock()
{
    return block;
}
