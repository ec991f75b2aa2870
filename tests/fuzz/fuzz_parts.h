// Inputs that carry several files: each part but the last is a 32-bit little-endian length n and
// n bytes (fewer when the input ends first); the last part is what remains.
#pragma once

#include <cstddef>
#include <cstdint>

struct s_FUZZ_PART
{
    const uint8_t* data;
    size_t size;
};

// The next length-prefixed part of [data, data + size); both move past it.
inline s_FUZZ_PART NextFuzzPart(const uint8_t*& data, size_t& size)
{
    uint32_t n = 0;
    if (size >= 4)
    {
        n = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
        data += 4;
        size -= 4;
    }
    const s_FUZZ_PART part{data, n < size ? n : size};
    data += part.size;
    size -= part.size;
    return part;
}
