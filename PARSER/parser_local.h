// Private declarations of the script parser library, shared by the front end (parser.cpp) and the
// two forms (tex_parser.cpp, bin_parser.cpp). Nothing here leaves the library.
#pragma once

#ifndef ZV_PARSER_INTERNALS
#error "parser_local.h is private to the script parser: include PARSER/script_parser.h"
#endif

#include "PARSER/script_parser.h"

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

// Buffered reads at any offset of a script opened for reading. Both forms seek back to a block's
// start for every lookup; inside the buffered window a seek costs nothing, so a lookup in a block
// that fits the window never reaches the system. Offsets past the end read as EOF.
class c_READ_WINDOW
{
  public:
    explicit c_READ_WINDOW(FILE* f) : file(f) {}

    void Seek(long at) { pos = at; }
    long Tell() const { return pos; }
    int Get()
    {
        if ((unsigned long)(pos - base) >= (unsigned long)count && !Refill())
            return EOF;
        return data[pos++ - base];
    }
    int Peek()
    {
        if ((unsigned long)(pos - base) >= (unsigned long)count && !Refill())
            return EOF;
        return data[pos - base];
    }
    // Copies up to `size` bytes from the position on; returns how many there were.
    size_t Read(void* out, size_t size)
    {
        const long offset = pos - base;
        if ((unsigned long)offset < (unsigned long)count && (long)size <= count - offset)
        {
            std::memcpy(out, data + offset, size);
            pos += (long)size;
            return size;
        }
        return ReadAcross(out, size);
    }
    // Moves past the next line feed or carriage return that lies before `limit`: 1 when found,
    // 0 when `limit` comes first (the position is then `limit`), -1 at the end of the file.
    int SkipLine(long limit);

  private:
    enum
    {
        WINDOW = 64 * 1024
    };
    // Loads the window starting at `pos`; false at the end of the file.
    bool Refill();
    // Read for a range that is not wholly in the window.
    size_t ReadAcross(void* out, size_t size);

    FILE* file;
    long base = 0;  // file offset of data[0]
    long count = 0; // bytes in data
    long pos = 0;   // next offset to read
    unsigned char data[WINDOW];
};

// Text form, read mode: the child blocks found so far in each block (keyed by the block's start
// offset), in file order, so that repeated walks over a block's children scan its bytes once.
// Filled lazily by tex_parser.cpp; an entry is exactly what a new scan would find again, because
// the file does not change while it is open. Bounded by the number of blocks in the file.
class c_TEX_BLOCK_INDEX
{
  public:
    struct s_CHILD
    {
        long start;    // offset after '{'
        long end;      // offset of the matching '}'
        int token;     // valid when hasToken
        bool hasToken; // the "__TokenID__" line has been read
    };
    struct s_LIST
    {
        std::vector<s_CHILD> children;
        bool complete = false; // every child of the block is listed
    };
    s_LIST& Children(long blockStart) { return lists[blockStart]; }

  private:
    std::unordered_map<long, s_LIST> lists;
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
    // The current block's range; false when no block is open.
    static bool CurrentBlock(const c_SCRIPT_PARSER& p, long* start, long* end);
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

  private:
    struct s_RECORD;
    // Reads and checks the header of the record at `at` inside contents ending at `end`.
    static void ReadRecord(const c_SCRIPT_PARSER& p, long at, long end, s_RECORD* r);
    template <typename VISIT> static int Walk(const c_SCRIPT_PARSER& p, VISIT visit);
    static void EnterRoot(c_SCRIPT_PARSER& p, int token);
    static bool FindKey(const c_SCRIPT_PARSER& p, const char* key, int type, int* valueLength);
    static bool FindFixed(const c_SCRIPT_PARSER& p, const char* key, int type, int bytes);
};
