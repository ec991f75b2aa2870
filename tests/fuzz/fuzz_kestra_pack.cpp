// libFuzzer target: arbitrary bytes read as the demo engine's data pack; every entry that the
// directory check lets through must lie inside the bytes.
#include "kestra_local.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<PACK_ENTRY> entries;
    if (!PackParseDirectory(data, size, entries).empty())
        return 0;
    for (const PACK_ENTRY& e : entries)
        if ((uint64_t)e.offset + e.size > size)
            std::abort();
    return 0;
}
