// c_SCRIPT_PARSER: reads a script (typed keys in nested blocks, each block named by an integer
// token) in its text or its binary form, and writes the block skeleton of either form.
//
// Opening enters the root block (token -1). EnterBlock / LeaveBlock walk the block tree; the
// getters read keys standing directly in the current block. Every result is 1 for "done" and 0
// for "not there"; a missing optional key leaves the destination exactly as it was. Everything
// else (missing required key, malformed file) is a fatal error through Hubrik and does not return.
//
// This library is linked statically into each deliverable that reads scripts; a parser object
// never crosses a library boundary. One object serves one thread from construction to deletion.
#pragma once

#include "hubrik.h"
#include "shared/math_matrix.h"
#include "shared/math_vector.h"

#include <cstdio>
#include <memory>
#include <vector>

enum _c_PARSER_MODE
{
    PARSER_READ = 1,
    PARSER_WRITE = 2
};

enum _c_PARSER_FORMAT
{
    PARSER_TEXT = 1,  // hand-edited scripts: quoted key lines in brace blocks
    PARSER_BINARY = 2 // length-prefixed records (scene and octree files)
};

enum _c_PARSER_KEY_TYPE
{
    KEY_TYPE_BOOL = 17,
    KEY_TYPE_INT = 18,
    KEY_TYPE_FLOAT = 19,
    KEY_TYPE_VECTOR = 20,
    KEY_TYPE_MATRIX = 21,
    KEY_TYPE_STRING = 22,
    KEY_TYPE_DATA = 23
};

class c_SCRIPT_IMAGE;
struct c_TEX_BLOCK;
struct c_BIN_BLOCK;

class c_SCRIPT_PARSER
{
  public:
    // Opens `path` ("rb" to read, "wb" to write) through the path resolver. A null or empty path,
    // or an unknown format, gives an inert object (no file). A file that cannot be opened or whose
    // header or root block is wrong is fatal.
    c_SCRIPT_PARSER(const char* path, int mode, int format);
    // Write mode closes the root block; blocks the caller left open are fatal (no message).
    ~c_SCRIPT_PARSER();
    c_SCRIPT_PARSER(const c_SCRIPT_PARSER&) = delete;
    c_SCRIPT_PARSER& operator=(const c_SCRIPT_PARSER&) = delete;

    // Read mode: makes the first direct child with `token` current (1) or changes nothing (0).
    // Write mode: opens a new child block. At most 511 blocks (root included) are open at once.
    int EnterBlock(int token);
    // Read mode: 1 when the current block has a direct child with `token`; nothing is entered.
    int HasBlock(int token);
    // Read mode: the parent becomes current. Write mode: closes the current block.
    void LeaveBlock();

    // Typed getters: 1 and the value stored, or 0 and `out` untouched; `required` makes a missing
    // key fatal ("Required key not found ! [key]").
    int GetBool(const char* key, int* out, int required);
    int GetInt(const char* key, int* out, int required);
    int GetFloat(const char* key, float* out, int required);
    int GetVector(const char* key, c_VECTOR* out, int required);
    int GetMatrix(const char* key, c_MATRIX* out, int required);

    // *buffer null: the getter allocates the destination with __malloc_debug and the caller owns
    // it (free with __free_debug). Otherwise *buffer holds `size` bytes, cleared and then filled
    // with the value cut to fit (a string always ends in a zero). Nothing is allocated for a key
    // that is not found; a buffer allocated by a getter whose read fails is freed again.
    int GetStringAlloc(const char* key, char** buffer, int size, int required);
    int GetDataAlloc(const char* key, void** buffer, int size, int required);
    // The same into the caller's buffer of `size` bytes; a null buffer is fatal.
    int GetString(const char* key, char* buffer, int size, int required);
    int GetData(const char* key, void* buffer, int size, int required);
    // The length in bytes of the DATA value of `key`: 1 and the length in *out, or 0 and *out
    // untouched. Readers that must have an exact size check it before they read.
    int GetDataSize(const char* key, int* out, int required);
    // Binary form: the DATA value of `key` where it lies in the file's image, for a reader that
    // copies it into its own table: 1 with its first byte in *data and its length in *length, or 0
    // and both untouched. Valid while the parser lives; the bytes have no alignment. The text form
    // holds values as digits and has none to give: asking it is fatal.
    int GetDataView(const char* key, const unsigned char** data, int* length, int required);

    // Read mode: the bytes in the file, a bound for what its keys can describe; 0 without a file.
    long FileSize() const { return fileSize; }
    // Tables that counts of this file size (a reader may fill part of one from a shorter DATA
    // value) are held to the file's size all together: 1 when `bytes` more still fit, and they
    // are counted; else 0.
    int ClaimTableBytes(long long bytes);
    const char* Path() const { return path; } // as given

    // Number conversions of the text form: the count of values converted (1 on success).
    static int ParseInt(const char* text, int* out);     // like scanf "%i"
    static int ParseHex(const char* text, int* out);     // like scanf "%X"
    static int ParseFloat(const char* text, float* out); // '.' and ',' both read as the decimal point
    // snprintf / fprintf; the string form never writes more than `size` bytes.
    static void PrintToString(char* buffer, size_t size, const char* format, ...) ZV_PRINTF(3, 4);
    static void PrintToFile(FILE* file, const char* format, ...) ZV_PRINTF(2, 3);

  private:
    friend struct c_TEX_FORM;
    friend struct c_BIN_FORM;

    enum
    {
        MAX_BLOCKS = 512 // entries of the block tables; at most MAX_BLOCKS - 1 are open
    };

    struct s_WRITE_ENTRY // binary write mode, one per open block
    {
        int token;
        int size;        // -1 until the block is closed
        long sizeOffset; // file offset of the block's size field
    };

    struct s_FILE_CLOSER
    {
        void operator()(FILE* f) const { std::fclose(f); }
    };

    s_WRITE_ENTRY writeStack[MAX_BLOCKS];
    int depth;                   // open blocks, root included; the current block is depth - 1
    long blockStart[MAX_BLOCKS]; // text: offset after '{'; binary: offset of the first content record
    long blockEnd[MAX_BLOCKS];   // text: offset of the closing '}'; binary: length of the contents
    int mode;                    // _c_PARSER_MODE
    int format;                  // _c_PARSER_FORMAT
    std::unique_ptr<FILE, s_FILE_CLOSER> file; // null when there is none
    std::unique_ptr<c_SCRIPT_IMAGE> image;     // read mode: the file's bytes, each read once
    // Read mode, text: the index of every open block (entry depth - 1 is the current block's) and
    // the outermost level of the file, which holds them all.
    std::unique_ptr<c_TEX_BLOCK> texFile;
    c_TEX_BLOCK* texOpen[MAX_BLOCKS];
    // Read mode, binary: one entry per depth reached so far (entry depth - 1 is the current
    // block), reused by the next block opened at that depth.
    std::vector<std::unique_ptr<c_BIN_BLOCK>> binOpen;
    long fileSize;                   // read mode: bytes in the file
    long long claimedTableBytes = 0; // ClaimTableBytes so far
    char path[ZV_NAME_SIZE];         // as given, at most 1023 characters
    int enterCount;                  // EnterBlock calls by the caller
    int leaveCount;                  // LeaveBlock calls by the caller
    // Read mode: names the file in a fatal error without a message while the parser lives, so a
    // check that the caller makes on a value it read also names the file.
    c_READING_FILE reading;
};
