// Private declarations of the script parser library, shared by the front end (parser.cpp) and the
// two forms (tex_parser.cpp, bin_parser.cpp). Nothing here leaves the library.
#pragma once

#ifndef ZV_PARSER_INTERNALS
#error "parser_local.h is private to the script parser: include PARSER/script_parser.h"
#endif

#include "PARSER/script_parser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

// ---- parser.cpp ----

// Opens a script file through the path resolver: "rb" in read mode, "wb" in write mode.
// An unknown mode is fatal without a message; a file that cannot be opened is fatal with
// "Cannot open [%s] for parsing !". Failures are reported at the caller's source position.
FILE* OpenScriptFile(const char* path, int mode, int line, const char* sourceFile);
#define ZV_OPEN_SCRIPT(path, mode) OpenScriptFile((path), (mode), __LINE__, __FILE__)

// Length of an open file in bytes; the file position is put back at the start.
long ScriptFileSize(FILE* file);

// The script file of a parser in read mode, with a read position. Both forms look values up in
// it; offsets past the end read as EOF. Its memory is a plain heap block, not cleared first: the
// reads fill what is used. It starts on a cache line, where the kernel copies a read markedly
// faster than to malloc's alignment. The text form reads the whole file at opening. An image read
// on demand (the binary form) reads the file in pieces of PIECE_BYTES, each the first time Have or
// Need asks for a byte of it, so a reader that walks a large file copies its values out of the
// caches the read just filled; its file stays open while the image lives, and a byte once read
// stays.
class c_SCRIPT_IMAGE
{
  public:
    enum
    {
        PIECE_BYTES = 1 << 17
    };

    // Reads `size` bytes of `f` from its start; fewer when the file is shorter.
    c_SCRIPT_IMAGE(FILE* f, long size);
    // Room for the `size` bytes of `f`, none read yet.
    static std::unique_ptr<c_SCRIPT_IMAGE> OnDemand(FILE* f, long size);

    const unsigned char* Data() const { return bytes; }
    long Size() const { return count; }
    // Reads the bytes [at, at + length) that are not in the image yet (those before Size()):
    // false when the file no longer holds them.
    bool Have(long at, long length) const { return at + length <= readBefore || ReadPieces(at, at + length); }
    // Have, where a file that no longer holds the bytes is a short read, fatal without a message.
    void Need(long at, long length) const
    {
        if (!Have(at, length))
            ZV_FATAL_NOMSG();
    }
    void Seek(long at) { pos = at; }
    int Get()
    {
        if ((unsigned long)pos >= (unsigned long)count)
            return EOF;
        return bytes[pos++];
    }
    int Peek() const
    {
        if ((unsigned long)pos >= (unsigned long)count)
            return EOF;
        return bytes[pos];
    }
    // Copies up to `size` bytes from the position on; returns how many there were.
    size_t Read(void* out, size_t size)
    {
        if ((unsigned long)pos >= (unsigned long)count)
            return 0;
        const size_t there = (size_t)(count - pos) < size ? (size_t)(count - pos) : size;
        Need(pos, (long)there);
        std::memcpy(out, bytes + pos, there);
        pos += (long)there;
        return there;
    }

  private:
    struct s_FREE
    {
        void operator()(unsigned char* block) const { std::free(block); }
    };
    enum
    {
        LINE_BYTES = 64 // alignment of the first byte
    };
    c_SCRIPT_IMAGE() = default;
    // Room for `size` bytes (more than 0): fatal when there is none.
    void Allocate(long size);
    bool ReadPieces(long at, long end) const;

    std::unique_ptr<unsigned char, s_FREE> block; // as malloc gave it
    unsigned char* bytes = nullptr;               // the first byte, inside block
    long count = 0;
    long pos = 0;
    FILE* file = nullptr;                 // read on demand: the file, else null
    mutable std::vector<bool> piecesRead; // read on demand: one per piece
    mutable long readBefore = 0;          // every byte before this offset is in the image
};

// Names of one block's keys, each standing for the first key of that name (and tag), in a table
// built once: the names point into the script image, which outlives the table. Callers mostly ask
// for a block's keys in file order, so a lookup first tries the name after the last one found.
// A table of a few names is searched in order instead: hashing them would cost more.
class c_NAME_TABLE
{
  public:
    enum
    {
        LINEAR_ENTRIES = 16 // tables up to this size have no hash slots
    };
    void Reserve(size_t count) { order.reserve(count); }
    // Empties the table, keeping its memory for the next block.
    void Clear()
    {
        order.clear();
        next = 0;
    }
    // Collects a name; the first one of a name and tag wins once the table is built.
    void Add(const unsigned char* name, uint32_t length, int tag, uint32_t value)
    {
        order.push_back(s_ENTRY{name, length, tag, value, 0, (uint32_t)order.size(), false});
    }
    void Build();
    // The value of the first `name` with `tag`, or -1.
    long Find(const char* name, size_t length, int tag);

  private:
    struct s_ENTRY
    {
        const unsigned char* name; // null: an empty slot
        uint32_t length;
        int tag;
        uint32_t value;
        uint32_t hash;
        uint32_t position; // in file order
        bool first;        // no earlier entry has this name and tag
    };
    static uint32_t Hash(const void* name, size_t length, int tag);
    std::vector<s_ENTRY> order;  // in file order
    std::vector<uint32_t> slots; // open addressing, a power of two: 1 + position in order, 0 empty
    size_t mask = 0;
    size_t next = 0; // the entry after the last one found
};

// Text form, read mode: what one block holds, found in two scans of its bytes the first time it
// is needed, with the same rules (and at the same point, the first malformed place) as a scan
// from the block's start for every lookup would meet them:
// - its direct child blocks in file order (with their tokens once read, and their own index);
// - the quoted names at its own level, the first of each name with the position of its line.
// A scan that meets malformed text keeps what lay before it and marks the rest as malformed, so
// a lookup that a scan would have answered earlier still succeeds, and one that needs to look
// past it ends the run there.
struct c_TEX_BLOCK
{
    struct s_CHILD
    {
        long start; // offset after '{'
        long end;   // offset of the matching '}'
        int token;  // read once tokensRead passes this child
        bool leaf;  // no block opens inside it
        std::unique_ptr<c_TEX_BLOCK> index;
    };
    struct s_NAME
    {
        long quote;    // the name's opening quote
        long afterEnd; // the character after its closing quote
        long segEnd;   // end of the own-level segment that holds it
    };

    long start = 0, end = 0;
    bool childrenScanned = false;
    bool childrenMalformed = false; // a block after the last child listed is malformed
    std::vector<s_CHILD> children;
    size_t tokensRead = 0;                  // leading children whose token is known
    std::unordered_map<int, size_t> tokens; // token -> first of those children with it
    bool namesScanned = false;
    bool namesMalformed = false; // the own level is malformed after the last name listed
    std::vector<s_NAME> names;
    c_NAME_TABLE table; // name -> index in names
};

// Binary form, read mode: one open block. Its records are checked as a walk reaches them. While
// the caller asks for them in file order (keys, and child blocks numbered 0, 1, 2, ...), a lookup
// looks only at the record after the last one found, and a filter of the keys passed so far shows
// that this one is the first of its name and type. The first lookup not answered so walks the
// whole block once and indexes it, up to the first record that does not fit (kept as the failure
// a walk would meet there). Each depth keeps one of these, reused by every block opened there.
struct c_BIN_BLOCK
{
    // Starts over on the block whose contents are the `bytes` bytes from offset `at`.
    void Open(long at, long bytes);
    // Whether the key record at `record` is the first of its name and type among the records
    // passed in order; marks it passed. A false answer may be wrong only in saying "maybe not".
    bool FirstKey(const unsigned char* record);

    long start = 0, length = 0; // contents
    // In file order:
    long walked = 0;      // the records before this offset were each found in turn
    int blocksWalked = 0; // the block records among them, with the tokens 0 .. blocksWalked - 1
    uint64_t passed[64];  // two bits per key record walked, placed by its name, length and type
    // Indexed:
    bool indexed = false;
    int failure = 0;      // what a walk meets past the records indexed: 0 their end, else the fatal error
    c_NAME_TABLE records; // keys by (name, type), blocks by (token bytes, BLOCK_TAG): record offsets
};

// The destination of a string or data getter, prepared only once the key has been found: the
// caller's buffer with its first `callerSize` bytes cleared, or a new zero-filled debug-heap block
// of `allocSize` bytes that stays owned here (and is freed if a fatal error unwinds through the
// getter) until Keep hands it to the caller.
class c_GETTER_BUFFER
{
  public:
    c_GETTER_BUFFER(void* callers, int callerSize, int allocSize)
    {
        if (callers)
        {
            std::memset(callers, 0, (size_t)callerSize);
            bytes = static_cast<char*>(callers);
        }
        else
        {
            owned.reset(static_cast<char*>(ZV_MALLOC(allocSize)));
            bytes = owned.get();
        }
    }
    char* Bytes() const { return bytes; }
    // Stores a buffer allocated here in *buffer; the caller owns it from now on.
    void Keep(void** buffer)
    {
        if (owned)
            *buffer = owned.release();
    }

  private:
    struct s_DEBUG_FREE
    {
        void operator()(char* block) const { ZV_FREE(block); }
    };
    std::unique_ptr<char, s_DEBUG_FREE> owned;
    char* bytes;
};

// ---- tex_parser.cpp / bin_parser.cpp ----
// One back end per form with the same operations. The front end has already counted the call
// and checked that there is a file; getters are called only in read mode.

struct c_TEX_FORM
{
    static void Open(c_SCRIPT_PARSER& p);
    static void Close(c_SCRIPT_PARSER& p);
    static int EnterBlock(c_SCRIPT_PARSER& p, int token);
    static int HasBlock(c_SCRIPT_PARSER& p, int token);
    static void LeaveBlock(c_SCRIPT_PARSER& p);
    static int GetBool(c_SCRIPT_PARSER& p, const char* key, int* out, int required);
    static int GetInt(c_SCRIPT_PARSER& p, const char* key, int* out, int required);
    static int GetFloat(c_SCRIPT_PARSER& p, const char* key, float* out, int required);
    static int GetVector(c_SCRIPT_PARSER& p, const char* key, c_VECTOR* out, int required);
    static int GetMatrix(c_SCRIPT_PARSER& p, const char* key, c_MATRIX* out, int required);
    static int GetString(c_SCRIPT_PARSER& p, const char* key, char** buffer, int size, int required);
    static int GetData(c_SCRIPT_PARSER& p, const char* key, void** buffer, int size, int required);
    static int GetDataSize(c_SCRIPT_PARSER& p, const char* key, int* out, int required);

  private:
    // The current block's index; null when no block is open.
    static c_TEX_BLOCK* CurrentBlock(const c_SCRIPT_PARSER& p);
    // Finds `key` with the type word of `type` in the current block and reads its number text
    // (4 x 1024 bytes: four numbers of at most 1023 characters); false when it is not there.
    static bool ValueText(c_SCRIPT_PARSER& p, const char* key, int type, char* text);
};

struct c_BIN_FORM
{
    static void Open(c_SCRIPT_PARSER& p);
    static void Close(c_SCRIPT_PARSER& p);
    static int EnterBlock(c_SCRIPT_PARSER& p, int token);
    static int HasBlock(c_SCRIPT_PARSER& p, int token);
    static void LeaveBlock(c_SCRIPT_PARSER& p);
    static int GetBool(c_SCRIPT_PARSER& p, const char* key, int* out, int required);
    static int GetInt(c_SCRIPT_PARSER& p, const char* key, int* out, int required);
    static int GetFloat(c_SCRIPT_PARSER& p, const char* key, float* out, int required);
    static int GetVector(c_SCRIPT_PARSER& p, const char* key, c_VECTOR* out, int required);
    static int GetMatrix(c_SCRIPT_PARSER& p, const char* key, c_MATRIX* out, int required);
    static int GetString(c_SCRIPT_PARSER& p, const char* key, char** buffer, int size, int required);
    static int GetData(c_SCRIPT_PARSER& p, const char* key, void** buffer, int size, int required);
    static int GetDataSize(c_SCRIPT_PARSER& p, const char* key, int* out, int required);
    static int GetDataView(c_SCRIPT_PARSER& p, const char* key, const unsigned char** data, int* length,
                           int required);

  private:
    // Ends the run as a walk over the block's records would past the last one indexed.
    [[noreturn]] static void Fail(const c_SCRIPT_PARSER& p, const c_BIN_BLOCK& b);
    // The offset of the first block record with `token` in the current block, or -1. `enter`
    // counts it as found, for the next lookup in file order.
    static long FindBlock(const c_SCRIPT_PARSER& p, int token, bool enter);
    // The block at `depth`, opened on the contents of the block record at `at`.
    static void OpenLevel(c_SCRIPT_PARSER& p, int depth, long at, long bytes);
    static void EnterRoot(c_SCRIPT_PARSER& p, int token);
    static const unsigned char* FindIndexed(const c_SCRIPT_PARSER& p, c_BIN_BLOCK& b, const char* key,
                                            size_t length, int type);
    static const unsigned char* FindKey(const c_SCRIPT_PARSER& p, const char* key, int type,
                                        int* valueLength);
    static const unsigned char* FindFixed(const c_SCRIPT_PARSER& p, const char* key, int type, int bytes);
};
