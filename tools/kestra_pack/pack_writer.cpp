// The data-pack writer (see pack_writer.h).
#include "pack_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Turns a list of files into one pack buffer, and moves folders and buffers between disk and
// memory. zvWritePack appends each file's bytes to the output while it collects a parallel
// directory, then joins the directory and a trailer to the end, with zvPackRecord laying out every
// record. The name field's 36 bytes and two 4-byte numbers make a record 44 bytes long.
constexpr size_t NAME_FIELD = 36;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(v >> (8 * i)));
}
} // namespace

std::vector<uint8_t> zvPackRecord(const std::string& name, uint32_t offset, uint32_t size)
{
    std::vector<uint8_t> r(NAME_FIELD, 0);
    std::copy_n(name.begin(), std::min(name.size(), NAME_FIELD), r.begin());
    PutU32(r, offset);
    PutU32(r, size);
    return r;
}

std::vector<uint8_t> zvWritePack(const std::vector<c_PACK_FILE>& files)
{
    std::vector<uint8_t> out, directory;
    for (const c_PACK_FILE& f : files)
    {
        // A name of 36 characters would fill the field and leave no zero after it.
        if (f.name.size() >= NAME_FIELD)
            return {};
        // out.size() is read before this file's bytes go in, so it is the file's start: after
        // files of 10 and 5 bytes the third record gets offset 15.
        std::vector<uint8_t> r = zvPackRecord(f.name, (uint32_t)out.size(), (uint32_t)f.bytes.size());
        directory.insert(directory.end(), r.begin(), r.end());
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    uint32_t dirOffset = (uint32_t)out.size();
    std::vector<uint8_t> end = zvPackRecord("EndOfFile", 0, 0);
    directory.insert(directory.end(), end.begin(), end.end());
    out.insert(out.end(), directory.begin(), directory.end());
    // The count includes the end record: three files give 4.
    std::vector<uint8_t> trailer = zvPackRecord("EndOfFile", dirOffset, (uint32_t)(files.size() + 1));
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

bool zvReadPackFolder(const std::string& folder, std::vector<c_PACK_FILE>& out)
{
    out.clear();
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file())
            paths.push_back(e.path());
    if (ec)
        return false;
    // Directory iteration has no defined order, so the sort is what makes the pack repeatable.
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths)
    {
        std::ifstream in(p, std::ios::binary);
        out.push_back({p.filename().string(), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
        // A file that could not be opened has its fail bit set without the end-of-file bit.
        if (!in.good() && !in.eof())
            return false;
    }
    return true;
}

bool zvSaveFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed after a short write too.
    return std::fclose(f) == 0 && written; // fclose writes what was still buffered
}
