// The data pack "Kestra.dna": the entries' bytes, a directory of 44-byte records and a trailing
// 44-byte record whose offset field locates the directory and whose size field holds the record
// count. The directory is never trusted: it must lie inside the file, every entry's bytes must
// too, names are read within their 36 bytes and the walk ends at the count or at "EndOfFile".
// The file stays open between PackOpen and PackClose; reads take only the entry's own bytes.
#include "kestra_local.h"

#include "hubrik.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
constexpr char END_OF_FILE[] = "EndOfFile";

struct c_PACK_STATE
{
    FILE* file = nullptr;
    std::vector<PACK_ENTRY> directory; // up to and without the "EndOfFile" record
    PACK_ENTRY current{};
} pack;

uint32_t U32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

PACK_ENTRY Record(const uint8_t* p)
{
    PACK_ENTRY e{};
    std::memcpy(e.name, p, KESTRA_PACK_NAME_SIZE);
    e.name[KESTRA_PACK_NAME_SIZE] = 0;
    e.offset = U32(p + KESTRA_PACK_NAME_SIZE);
    e.size = U32(p + KESTRA_PACK_NAME_SIZE + 4);
    return e;
}

const PACK_ENTRY* Find(const char* name)
{
    if (!name)
        return nullptr;
    for (const PACK_ENTRY& e : pack.directory)
        if (strncasecmp(e.name, name, KESTRA_PACK_NAME_SIZE) == 0 &&
            std::strlen(name) <= KESTRA_PACK_NAME_SIZE)
            return &e;
    return nullptr;
}

bool ReadAt(FILE* f, long offset, void* out, size_t size)
{
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
}
} // namespace

namespace
{
// Where the directory lies, from the trailer; empty when it fits the file, else why not.
std::string CheckTrailer(const uint8_t* trailer, uint64_t fileSize, uint64_t& dirOffset, uint64_t& count)
{
    dirOffset = U32(trailer + KESTRA_PACK_NAME_SIZE);
    count = U32(trailer + KESTRA_PACK_NAME_SIZE + 4);
    if (dirOffset > fileSize || count > (fileSize - dirOffset) / KESTRA_PACK_RECORD)
        return "directory past the end of the file";
    return {};
}

std::string ParseRecords(const uint8_t* records, uint64_t count, uint64_t fileSize,
                         std::vector<PACK_ENTRY>& out)
{
    out.clear();
    for (uint64_t i = 0; i < count; ++i)
    {
        PACK_ENTRY e = Record(records + i * KESTRA_PACK_RECORD);
        if (std::strcmp(e.name, END_OF_FILE) == 0)
            break;
        if ((uint64_t)e.offset + e.size > fileSize)
            return std::string("entry past the end of the file: ") + e.name;
        out.push_back(e);
    }
    return {};
}
} // namespace

std::string PackParseDirectory(const uint8_t* bytes, size_t size, std::vector<PACK_ENTRY>& out)
{
    out.clear();
    if (size < KESTRA_PACK_RECORD)
        return "shorter than its trailer";
    uint64_t dirOffset, count;
    std::string problem = CheckTrailer(bytes + size - KESTRA_PACK_RECORD, size, dirOffset, count);
    return problem.empty() ? ParseRecords(bytes + dirOffset, count, size, out) : problem;
}

int PackOpen(void)
{
    PackClose();
    FILE* f = zvOpenFile(KESTRA_PACK_NAME, "rb");
    if (!f)
    {
        KESTRA_MessageBox("File System: Can`t open data file: %s", KESTRA_PACK_NAME);
        return 0;
    }
    // Only the trailer and the directory are read: entries stay on disk until asked for.
    std::string problem;
    long end = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    uint8_t trailer[KESTRA_PACK_RECORD];
    uint64_t dirOffset = 0, count = 0;
    std::vector<uint8_t> records;
    if (end < KESTRA_PACK_RECORD || !ReadAt(f, end - KESTRA_PACK_RECORD, trailer, sizeof trailer))
        problem = "shorter than its trailer";
    else
        problem = CheckTrailer(trailer, (uint64_t)end, dirOffset, count);
    if (problem.empty())
    {
        records.resize((size_t)(count * KESTRA_PACK_RECORD));
        if (!ReadAt(f, (long)dirOffset, records.data(), records.size()))
            problem = "short read of the directory";
        else
            problem = ParseRecords(records.data(), count, (uint64_t)end, pack.directory);
    }
    if (!problem.empty())
    {
        std::fclose(f);
        pack.directory.clear();
        std::fprintf(stderr, "%s: %s\n", KESTRA_PACK_NAME, problem.c_str());
        KESTRA_MessageBox("File System: Can`t open data file: %s", KESTRA_PACK_NAME);
        return 0;
    }
    pack.file = f;
    return 1;
}

void PackClose(void)
{
    if (pack.file)
        std::fclose(pack.file);
    pack.file = nullptr;
    pack.directory.clear();
    pack.current = PACK_ENTRY{};
}

int PackIsOpen(void)
{
    return pack.file != nullptr;
}

int PackLookup(const char* name)
{
    const PACK_ENTRY* e = pack.file ? Find(name) : nullptr;
    if (!e || std::fseek(pack.file, (long)e->offset, SEEK_SET) != 0)
    {
        KESTRA_MessageBox("File System: Can`t find file: %s", name ? name : "(null)");
        return 0;
    }
    pack.current = *e;
    return 1;
}

const PACK_ENTRY* PackCurrentEntry(void)
{
    return &pack.current;
}

bool PackReadEntry(const char* name, std::vector<uint8_t>& out)
{
    out.clear();
    if (!PackLookup(name))
        return false;
    out.resize(pack.current.size);
    if (std::fread(out.data(), 1, out.size(), pack.file) != out.size())
    {
        out.clear();
        KESTRA_MessageBox("File System: Can`t find file: %s", name);
        return false;
    }
    return true;
}

int KESTRA_ExtractFile(char* name)
{
    std::vector<uint8_t> bytes;
    if (!PackReadEntry(name, bytes))
        return 0;
    FILE* f = std::fopen(name, "wb");
    if (!f)
    {
        KESTRA_MessageBox("File System: Can`t create file: %s", name);
        return 0;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        KESTRA_MessageBox("File System: Can`t create file: %s", name);
    return ok ? 1 : 0;
}

unsigned long KESTRA_GetFileInfo(char* name, int which)
{
    const PACK_ENTRY* e = Find(name);
    if (!e)
    {
        KESTRA_MessageBox("File System: Can`t find file: %s", name ? name : "(null)");
        return 0;
    }
    return which == 0 ? e->size : which == 1 ? e->offset : 0;
}
