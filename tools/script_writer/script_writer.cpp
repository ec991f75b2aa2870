// c_SCRIPT_WRITER: the in-memory script tree and its two writers. The text writer follows the
// layout of the parser's own block writer (header line, two line feeds before every brace, one tab
// per open block) and adds one line per key; the binary writer emits the records bottom-up, so
// every size is known when it is written.
#include "tools/script_writer/script_writer.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// One node type serves blocks and keys, and isBlock tells which fields count. Values are held in
// their binary form from the start, so the binary writer copies them and the text writer decodes
// them.
struct c_SCRIPT_WRITER::c_NODE
{
    bool isBlock = false;
    int token = 0;                              // blocks
    std::vector<std::unique_ptr<c_NODE>> items; // blocks: keys and child blocks in order
    std::string key;                            // keys
    int type = 0;                               // keys: _c_PARSER_KEY_TYPE
    std::string value;                          // keys: the value as the binary form stores it

    // Text of this block at nesting `depth` (the root is 0) or of this key line inside such a block.
    void AppendText(std::string& out, int depth) const;
    // The record of this block or key.
    void AppendBinary(std::string& out) const;
};

namespace
{
const char TEXT_HEADER[] = "// TexParser generated script for engine v3.0\n\n";
// PutU32 stores this lowest byte first, so a binary file begins with the bytes 9F 99 66 F6.
const uint32_t MAGIC = 0xF666999Fu;

// Relies on the KEY_TYPE values running consecutively from KEY_TYPE_BOOL in the order of these
// words. The index is not range-checked.
const char* TypeWord(int type)
{
    static const char* const words[] = {"BOOL", "INT", "FLOAT", "VECTOR", "MATRIX", "STRING", "DATA"};
    return words[type - KEY_TYPE_BOOL];
}

// Shifting makes the order lowest byte first on every machine: 31 becomes 1F 00 00 00.
void PutU32(std::string& out, uint32_t v)
{
    out += (char)(v & 0xFF);
    out += (char)((v >> 8) & 0xFF);
    out += (char)((v >> 16) & 0xFF);
    out += (char)((v >> 24) & 0xFF);
}

// Reads through unsigned char so that bytes from 80 up are not sign-extended into the higher ones.
// Four bytes must exist from `at`.
uint32_t GetU32(const std::string& bytes, size_t at)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

// Copies the bit pattern instead of converting the number, so 0.25 is stored as the bits of the
// float and not as an integer.
void PutFloat(std::string& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

float GetFloat(const std::string& bytes, size_t at)
{
    const uint32_t bits = GetU32(bytes, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Nine significant digits tell any two floats apart: 0.25f gives 0.25 and 0.1f gives 0.100000001.
std::string FloatText(float f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", (double)f);
    return text;
}

// Four floats of `bytes` from `at` as a VECTOR value text.
std::string FourFloatsText(const std::string& bytes, size_t at)
{
    return FloatText(GetFloat(bytes, at)) + " " + FloatText(GetFloat(bytes, at + 4)) + " " +
           FloatText(GetFloat(bytes, at + 8)) + " " + FloatText(GetFloat(bytes, at + 12));
}

// STRING value text: every character that a scan of the text form would take for syntax is escaped.
std::string EscapedText(const std::string& value)
{
    std::string out;
    for (char c : value)
    {
        switch (c)
        {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        // These keep their own character behind a backslash, so a/b becomes a\/b. Line feed,
        // carriage return and tab become letters instead, which keeps the value on one line.
        case '\\':
        case '"':
        case '{':
        case '}':
        case '/':
            out += '\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Two digits per byte, high half first: the bytes 00 7F FF give 007FFF. The loop variable is
// unsigned so that the shift cannot yield a negative index.
std::string HexText(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes)
    {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A key name the text form can hold as written (names are not escaped).
void CheckTextKey(const std::string& key, size_t suffix)
{
    // `suffix` reserves room for what the caller will append to the name. A single slash is
    // accepted; only a pair is refused.
    bool ok = !key.empty() && key.size() + suffix < ZV_NAME_SIZE && key.find("//") == std::string::npos &&
              key.find_first_of("\"{}\\\r\n") == std::string::npos;
    if (!ok)
        ZV_FATAL("Key [%s] cannot be written in the text form !", key.c_str());
}

void Tabs(std::string& out, int count)
{
    out.append((size_t)count, '\t');
}

// The line feed comes before the line, so the text has none after its last line. `value` goes in
// as given, and a string must already be escaped.
void KeyLine(std::string& out, int tabs, const std::string& key, const char* word, const std::string& value)
{
    out += '\n';
    Tabs(out, tabs);
    out += "  \"" + key + "\"   \"" + word + "\"   <\"" + value + "\">";
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = zvOpenFile(path.c_str(), "wb");
    if (!f)
        ZV_FATAL("Cannot write [%s] !", path.c_str());
    // fclose runs even after a short write, so the file is closed either way. Its result matters
    // because buffered bytes may only reach the disk there.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written)
        ZV_FATAL("Cannot write [%s] !", path.c_str());
}
} // namespace

// The root stays at the bottom of `open` for the writer's whole life, so open.back() is valid in
// every method.
c_SCRIPT_WRITER::c_SCRIPT_WRITER() : root(std::make_unique<c_NODE>())
{
    root->isBlock = true;
    root->token = -1;
    open.push_back(root.get());
}

c_SCRIPT_WRITER::~c_SCRIPT_WRITER() = default;

void c_SCRIPT_WRITER::EnterBlock(int token)
{
    auto block = std::make_unique<c_NODE>();
    block->isBlock = true;
    block->token = token;
    // The pointer is taken before ownership moves into the parent's items. It stays valid when
    // that vector grows, because the node itself is on the heap.
    c_NODE* raw = block.get();
    open.back()->items.push_back(std::move(block));
    open.push_back(raw);
}

void c_SCRIPT_WRITER::LeaveBlock()
{
    if (open.size() <= 1)
        ZV_FATAL("c_SCRIPT_WRITER: LeaveBlock without an open block !");
    open.pop_back();
}

void c_SCRIPT_WRITER::AddKey(const std::string& key, int type, const void* value, size_t size)
{
    // This limit holds for both forms. The stricter checks of CheckTextKey wait until text is
    // written, so a tree can have a binary form and still be refused as text.
    if (key.empty() || key.size() > 1022)
        ZV_FATAL("Key [%s] cannot be written !", key.c_str());
    auto node = std::make_unique<c_NODE>();
    node->key = key;
    node->type = type;
    // Copies the bytes by length, so the caller's buffer may go afterwards and zero bytes inside a
    // value are kept.
    node->value.assign(static_cast<const char*>(value), size);
    open.back()->items.push_back(std::move(node));
}

void c_SCRIPT_WRITER::AddBool(const std::string& key, int value)
{
    std::string v;
    PutU32(v, (uint32_t)value);
    AddKey(key, KEY_TYPE_BOOL, v.data(), v.size());
}

void c_SCRIPT_WRITER::AddInt(const std::string& key, int value)
{
    std::string v;
    PutU32(v, (uint32_t)value);
    AddKey(key, KEY_TYPE_INT, v.data(), v.size());
}

void c_SCRIPT_WRITER::AddFloat(const std::string& key, float value)
{
    std::string v;
    PutFloat(v, value);
    AddKey(key, KEY_TYPE_FLOAT, v.data(), v.size());
}

void c_SCRIPT_WRITER::AddVector(const std::string& key, const c_VECTOR& value)
{
    std::string v;
    for (float f : {value.x, value.y, value.z, value.w})
        PutFloat(v, f);
    AddKey(key, KEY_TYPE_VECTOR, v.data(), v.size());
}

void c_SCRIPT_WRITER::AddMatrix(const std::string& key, const c_MATRIX& value)
{
    std::string v;
    // Appends 64 bytes in memory order, which AppendText later cuts into four rows of 16.
    for (float f : value.m)
        PutFloat(v, f);
    AddKey(key, KEY_TYPE_MATRIX, v.data(), v.size());
}

void c_SCRIPT_WRITER::AddString(const std::string& key, const std::string& value)
{
    AddKey(key, KEY_TYPE_STRING, value.data(), value.size());
}

void c_SCRIPT_WRITER::AddData(const std::string& key, const void* bytes, size_t size)
{
    AddKey(key, KEY_TYPE_DATA, bytes, size);
}

void c_SCRIPT_WRITER::c_NODE::AppendText(std::string& out, int depth) const
{
    if (isBlock)
    {
        out += "\n\n";
        Tabs(out, depth);
        out += '{';
        // The token is written as an ordinary INT key line ahead of the block's own items.
        KeyLine(out, depth + 1, "__TokenID__", "INT", std::to_string(token));
        for (const auto& item : items)
            item->AppendText(out, depth + 1);
        out += "\n\n";
        Tabs(out, depth);
        out += '}';
        return;
    }
    switch (type)
    {
    case KEY_TYPE_BOOL:
    case KEY_TYPE_INT:
        CheckTextKey(key, 0);
        // The cast to a signed number brings back negatives: stored FF FF FF FF prints as -1. BOOL
        // takes the same path, so it prints the number given and not just 0 or 1.
        KeyLine(out, depth, key, TypeWord(type), std::to_string((int32_t)GetU32(value, 0)));
        break;
    case KEY_TYPE_FLOAT:
        CheckTextKey(key, 0);
        KeyLine(out, depth, key, TypeWord(type), FloatText(GetFloat(value, 0)));
        break;
    case KEY_TYPE_VECTOR:
        CheckTextKey(key, 0);
        KeyLine(out, depth, key, TypeWord(type), FourFloatsText(value, 0));
        break;
    case KEY_TYPE_MATRIX:
        // The five characters of the row suffix count towards the name's length. Row 2 reads its
        // four floats from byte 32.
        CheckTextKey(key, 5); // "_ROW0"
        for (int row = 0; row < 4; ++row)
            KeyLine(out, depth, key + "_ROW" + std::to_string(row), TypeWord(type),
                    FourFloatsText(value, 16 * (size_t)row));
        break;
    case KEY_TYPE_STRING:
        CheckTextKey(key, 0);
        KeyLine(out, depth, key, TypeWord(type), EscapedText(value));
        break;
    default:
        CheckTextKey(key, 0);
        KeyLine(out, depth, key, TypeWord(type), HexText(value));
        break;
    }
}

// Children go into a separate buffer first, because a block's size stands before its contents.
void c_SCRIPT_WRITER::c_NODE::AppendBinary(std::string& out) const
{
    if (isBlock)
    {
        std::string contents;
        for (const auto& item : items)
            item->AppendBinary(contents);
        if (contents.size() > (size_t)INT32_MAX - 8)
            ZV_FATAL("Block [%i] too large for the binary form !", token);
        out += (char)2;
        // The size counts itself, the token and the contents, but not the leading kind byte. An
        // empty block has size 8 and takes 9 bytes.
        PutU32(out, (uint32_t)(8 + contents.size()));
        PutU32(out, (uint32_t)token);
        out += contents;
        return;
    }
    // Tested by subtracting from the limit, so the sum below cannot overflow. AddKey's cap on the
    // name keeps the subtraction from wrapping.
    if (value.size() > (size_t)INT32_MAX - 9 - key.size())
        ZV_FATAL("Key [%s] too large for the binary form !", key.c_str());
    out += (char)1;
    // The 9 covers this size, the type byte and the name's length. An INT named k has size 9 + 1 +
    // 4 = 14 and takes 15 bytes with its kind byte.
    PutU32(out, (uint32_t)(9 + key.size() + value.size()));
    out += (char)type;
    PutU32(out, (uint32_t)key.size());
    out += key;
    out += value;
}

// Starts from the root and ignores `open`, so blocks not yet left are still written with their
// closing braces and the writer can go on afterwards.
std::string c_SCRIPT_WRITER::Text() const
{
    std::string out = TEXT_HEADER;
    root->AppendText(out, 0);
    return out;
}

std::string c_SCRIPT_WRITER::Binary() const
{
    std::string out;
    PutU32(out, MAGIC);
    root->AppendBinary(out);
    return out;
}

void c_SCRIPT_WRITER::WriteText(const std::string& path) const
{
    WriteFile(path, Text());
}

void c_SCRIPT_WRITER::WriteBinary(const std::string& path) const
{
    WriteFile(path, Binary());
}
