// Little-endian byte buffer used by the file writers of the sound generator.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class c_BYTE_WRITER
{
  public:
    void U8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void U16(unsigned v)
    {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // `text` in exactly `size` bytes: cut, or padded with zeros.
    void Fixed(const std::string& text, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
    void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void Append(const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    // Overwrites a 16-bit value written earlier at `offset`.
    void PatchU16(size_t offset, unsigned v)
    {
        bytes[offset] = static_cast<uint8_t>(v & 0xFF);
        bytes[offset + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    size_t Size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;
};
