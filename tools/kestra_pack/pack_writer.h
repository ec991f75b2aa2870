// Writes the demo engine's data pack ("Kestra.dna"): the files' bytes one after another, then the
// directory (one 44-byte record per file: a 36-byte name, offset and size, little-endian), an
// "EndOfFile" record, and a 44-byte trailer whose offset field locates the directory and whose
// size field counts its records. Deterministic: the same files give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct c_PACK_FILE
{
    std::string name; // at most 35 characters
    std::vector<uint8_t> bytes;
};

// The pack of `files` in the given order. Names longer than 35 characters are refused (empty).
std::vector<uint8_t> zvWritePack(const std::vector<c_PACK_FILE>& files);
// One 44-byte record (also how tests build broken directories).
std::vector<uint8_t> zvPackRecord(const std::string& name, uint32_t offset, uint32_t size);
// The regular files of `folder`, sorted by name; false when the folder cannot be read.
bool zvReadPackFolder(const std::string& folder, std::vector<c_PACK_FILE>& out);
// Writes `bytes` to the file `path` (created or replaced); false when any byte did not reach it,
// the last buffered ones included.
bool zvSaveFile(const std::string& path, const std::vector<uint8_t>& bytes);
