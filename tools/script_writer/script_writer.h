// c_SCRIPT_WRITER: builds a script (typed keys in nested blocks with integer tokens) in memory and
// writes it in either form that c_SCRIPT_PARSER reads: the text form (header line, brace blocks
// with their "__TokenID__" lines, quoted key lines) or the binary form (length-prefixed records).
// The parser's own write mode writes only blocks; this is the key writer of the tests and of the
// content tools. Output is deterministic: the same calls give the same bytes.
//
// Misuse (leaving the root, a key that a form cannot hold, a file that cannot be written) is fatal
// through Hubrik with a message naming the key or the path. Single-threaded, like the parser.
#pragma once

#include "shared/math_matrix.h"
#include "shared/math_vector.h"

#include <memory>
#include <string>
#include <vector>

class c_SCRIPT_WRITER
{
  public:
    // The root block (token -1) is open and current.
    c_SCRIPT_WRITER();
    ~c_SCRIPT_WRITER();
    c_SCRIPT_WRITER(const c_SCRIPT_WRITER&) = delete;
    c_SCRIPT_WRITER& operator=(const c_SCRIPT_WRITER&) = delete;

    // Opens a child of the current block after everything added to it so far; it becomes current.
    void EnterBlock(int token);
    // The parent becomes current again; leaving the root is fatal.
    void LeaveBlock();

    // Keys are added to the current block in call order. BOOL keeps the number as given (the
    // parser reads any non-zero value as 1).
    void AddBool(const std::string& key, int value);
    void AddInt(const std::string& key, int value);
    void AddFloat(const std::string& key, float value);
    void AddVector(const std::string& key, const c_VECTOR& value);
    // Sixteen floats in memory order (text form: the four row keys "<key>_ROW0".."<key>_ROW3").
    void AddMatrix(const std::string& key, const c_MATRIX& value);
    void AddString(const std::string& key, const std::string& value);
    void AddData(const std::string& key, const void* bytes, size_t size);

    // The whole script, whatever block is current. Floats are written with nine significant digits,
    // so they read back exactly. A key the text form cannot hold (empty, 1023 characters or more
    // with its row suffix, or holding '"', a brace, a backslash, "//" or a line break) is fatal.
    std::string Text() const;
    std::string Binary() const;
    void WriteText(const std::string& path) const;
    void WriteBinary(const std::string& path) const;

  private:
    struct c_NODE;
    void AddKey(const std::string& key, int type, const void* value, size_t size);
    std::unique_ptr<c_NODE> root;
    std::vector<c_NODE*> open; // open blocks, root first; the last is current
};
