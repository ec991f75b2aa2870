// Binary form of c_SCRIPT_PARSER: length-prefixed records, little-endian and packed.
//
//   file:   magic 0xF666999F, then the root block record (token -1)
//   block:  kind 2 (1 byte), size (4) = 8 + contents, token (4), contents (key and block records)
//   key:    kind 1 (1 byte), size (4) = 9 + key length + value length, type (1), key length (4),
//           the key's characters, the value
//
// Sizes come from the file and are never trusted: every record must fit its header and lie inside
// its parent's contents, the root inside the file. A record that breaks this ends the run with
// "Corrupt binary script [path] !", so no walk reads past its block or loops. The other malformed
// cases (wrong magic, wrong root, unknown record kind, short read) are fatal without a message.
#include "PARSER/parser_local.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
const uint32_t MAGIC = 0xF666999Fu;

enum
{
    KIND_KEY = 1,
    KIND_BLOCK = 2,
    KEY_HEADER = 9,   // size, type and key length, after the kind byte
    BLOCK_HEADER = 8, // size and token, after the kind byte
    ROOT_OFFSET = 4,
    MAX_KEY_LENGTH = 1022
};

// Reads count items of itemSize bytes; a null buffer or a short read is fatal.
void ReadChecked(void* buffer, size_t itemSize, size_t count, c_SCRIPT_IMAGE& file)
{
    if (!buffer || file.Read(buffer, itemSize * count) != itemSize * count)
        ZV_FATAL_NOMSG();
}

void WriteChecked(const void* buffer, size_t itemSize, size_t count, FILE* file)
{
    if (std::fwrite(buffer, itemSize, count, file) != count)
        ZV_FATAL_NOMSG();
}

int32_t DecodeI32(const unsigned char* b)
{
    return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

uint32_t ReadU32(c_SCRIPT_IMAGE& file)
{
    unsigned char b[4];
    ReadChecked(b, 1, 4, file);
    return (uint32_t)DecodeI32(b);
}

int32_t ReadI32(c_SCRIPT_IMAGE& file)
{
    return (int32_t)ReadU32(file);
}

int ReadByte(c_SCRIPT_IMAGE& file)
{
    unsigned char b;
    ReadChecked(&b, 1, 1, file);
    return b;
}

float DecodeF32(const unsigned char* b)
{
    const uint32_t bits = (uint32_t)DecodeI32(b);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void WriteU32(uint32_t value, FILE* file)
{
    const unsigned char b[4] = {(unsigned char)value, (unsigned char)(value >> 8),
                                (unsigned char)(value >> 16), (unsigned char)(value >> 24)};
    WriteChecked(b, 1, 4, file);
}

[[noreturn]] void Corrupt(const char* path, int line)
{
    __zv__debug__line_set__(line);
    __zv__debug__file_set__(__FILE__);
    __fucked_error("Corrupt binary script [%s] !", path);
}

int NotFound(const char* key, int required)
{
    if (required)
        ZV_FATAL("Required key not found ! [%s]", key);
    return 0;
}
} // namespace

namespace
{
enum
{
    FAIL_CORRUPT = 1, // "Corrupt binary script [path] !"
    FAIL_UNNAMED = 2  // no message: an unknown record kind or a short read
};

// Reads the headers of the records of `b`'s contents and checks that each fits: inside its
// parent, and not shorter than its header. Stops at the first that does not, keeping the failure.
void ReadRecords(const c_SCRIPT_IMAGE& image, c_BIN_BLOCK& b)
{
    b.scanned = true;
    const unsigned char* data = image.Data();
    const long end = b.start + b.length;
    b.keys.Reserve((size_t)(b.length / 24));
    for (long at = b.start; at < end;)
    {
        const int kind = at < image.Size() ? data[at] : -1;
        const long room = end - at - 1; // bytes after the kind byte that belong to the parent
        const int header = kind == KIND_KEY ? KEY_HEADER : kind == KIND_BLOCK ? BLOCK_HEADER : 0;
        if (header == 0)
        {
            b.failure = FAIL_UNNAMED;
            break;
        }
        if (room < header)
        {
            b.failure = FAIL_CORRUPT;
            break;
        }
        if (at + 1 + header > image.Size())
        {
            b.failure = FAIL_UNNAMED;
            break;
        }
        const int32_t size = DecodeI32(data + at + 1);
        if (kind == KIND_KEY)
        {
            const int32_t keyLength = DecodeI32(data + at + 6);
            if (size < KEY_HEADER || size > room || keyLength < 0 || keyLength > size - KEY_HEADER)
            {
                b.failure = FAIL_CORRUPT;
                break;
            }
            b.keys.Add(data + at + 1 + KEY_HEADER, (uint32_t)keyLength, data[at + 5], (uint32_t)at);
        }
        else
        {
            if (size < BLOCK_HEADER || size > room)
            {
                b.failure = FAIL_CORRUPT;
                break;
            }
            b.blocks.emplace(DecodeI32(data + at + 5), b.children.size());
            b.children.push_back(c_BIN_BLOCK::s_CHILD{at, at + 1 + size, nullptr});
        }
        at += 1 + size;
    }
    b.keys.Build();
}
} // namespace

c_BIN_BLOCK& c_BIN_FORM::Current(const c_SCRIPT_PARSER& p)
{
    c_BIN_BLOCK& b = *p.binOpen[p.depth - 1];
    if (!b.scanned)
        ReadRecords(*p.image, b);
    return b;
}

void c_BIN_FORM::Fail(const c_SCRIPT_PARSER& p, const c_BIN_BLOCK& b)
{
    if (b.failure == FAIL_CORRUPT)
        Corrupt(p.path, __LINE__);
    ZV_FATAL_NOMSG();
}

c_BIN_BLOCK::s_CHILD* c_BIN_FORM::FindBlock(const c_SCRIPT_PARSER& p, int token)
{
    c_BIN_BLOCK& b = Current(p);
    const auto found = b.blocks.find(token);
    if (found != b.blocks.end())
        return &b.children[found->second];
    if (b.failure)
        Fail(p, b);
    return nullptr;
}

// Enters the root block at offset 4 when its token is `token`.
void c_BIN_FORM::EnterRoot(c_SCRIPT_PARSER& p, int token)
{
    c_SCRIPT_IMAGE& f = *p.image;
    f.Seek(ROOT_OFFSET);
    if (ReadByte(f) != KIND_BLOCK)
        ZV_FATAL_NOMSG();
    if (p.fileSize < ROOT_OFFSET + 1 + BLOCK_HEADER)
        Corrupt(p.path, __LINE__);
    const int32_t size = ReadI32(f);
    if (ReadI32(f) != token)
        ZV_FATAL_NOMSG();
    if (size < BLOCK_HEADER || size > p.fileSize - ROOT_OFFSET - 1)
        Corrupt(p.path, __LINE__);
    p.blockStart[0] = ROOT_OFFSET + 1 + BLOCK_HEADER;
    p.blockEnd[0] = size - BLOCK_HEADER;
    if (!p.binRoot)
    {
        p.binRoot = std::make_unique<c_BIN_BLOCK>();
        p.binRoot->start = p.blockStart[0];
        p.binRoot->length = p.blockEnd[0];
    }
    p.binOpen[0] = p.binRoot.get();
    p.depth = 1;
}

// Finds the key record of `key` with type `type` in the current block: true with the image at
// its value and the value's length in *valueLength. Keys of another type do not count.
bool c_BIN_FORM::FindKey(const c_SCRIPT_PARSER& p, const char* key, int type, int* valueLength)
{
    if (p.depth < 1)
        ZV_FATAL_NOMSG();
    const size_t length = std::strlen(key);
    if (length > MAX_KEY_LENGTH)
        ZV_FATAL_NOMSG();
    c_BIN_BLOCK& b = Current(p);
    const long at = b.keys.Find(key, length, type);
    if (at < 0)
    {
        if (b.failure)
            Fail(p, b);
        return false;
    }
    const unsigned char* record = p.image->Data() + at;
    p.image->Seek(at + 1 + KEY_HEADER + (long)length);
    *valueLength = DecodeI32(record + 1) - KEY_HEADER - (int)length;
    return true;
}

// FindKey for a value of fixed size `bytes`: its first byte, or null when the key is not there.
// A shorter value is corrupt (it would be filled from the next record).
const unsigned char* c_BIN_FORM::FindFixed(const c_SCRIPT_PARSER& p, const char* key, int type, int bytes)
{
    int valueLength = 0;
    if (!FindKey(p, key, type, &valueLength))
        return nullptr;
    if (valueLength < bytes)
        Corrupt(p.path, __LINE__);
    return p.image->Data() + p.image->Tell();
}

void c_BIN_FORM::Open(c_SCRIPT_PARSER& p)
{
    p.file.reset(ZV_OPEN_SCRIPT(p.path, p.mode));
    FILE* f = p.file.get();
    if (p.mode == PARSER_READ)
    {
        p.image = std::make_unique<c_SCRIPT_IMAGE>(f, ScriptFileSize(f));
        p.fileSize = p.image->Size();
        if (ReadU32(*p.image) != MAGIC)
            ZV_FATAL_NOMSG();
        EnterRoot(p, -1);
        return;
    }
    WriteU32(MAGIC, f);
    EnterBlock(p, -1);
}

void c_BIN_FORM::Close(c_SCRIPT_PARSER& p)
{
    if (p.mode == PARSER_WRITE)
    {
        LeaveBlock(p);
        p.file.reset();
        if (p.depth != 0)
            ZV_FATAL_NOMSG(); // the caller left blocks open
        return;
    }
    if (p.mode != PARSER_READ)
        ZV_FATAL_NOMSG();
    p.binRoot.reset();
    p.image.reset();
    p.file.reset();
}

int c_BIN_FORM::EnterBlock(c_SCRIPT_PARSER& p, int token)
{
    if (p.depth >= c_SCRIPT_PARSER::MAX_BLOCKS - 1 || p.depth < 0)
        ZV_FATAL_NOMSG();
    FILE* f = p.file.get();
    if (p.mode == PARSER_WRITE)
    {
        const unsigned char kind = KIND_BLOCK;
        WriteChecked(&kind, 1, 1, f);
        p.writeStack[p.depth] = c_SCRIPT_PARSER::s_WRITE_ENTRY{token, -1, std::ftell(f)};
        ++p.depth;
        WriteU32(0xFFFFFFFFu, f); // size, known when the block is closed
        WriteU32((uint32_t)token, f);
        return 1;
    }
    if (p.depth == 0)
    {
        // No block is open: only the root can be entered again.
        EnterRoot(p, token);
        return 1;
    }
    c_BIN_BLOCK::s_CHILD* r = FindBlock(p, token);
    if (!r)
        return 0;
    if (!r->index)
    {
        r->index = std::make_unique<c_BIN_BLOCK>();
        r->index->start = r->at + 1 + BLOCK_HEADER;
        r->index->length = r->next - r->index->start;
    }
    p.blockStart[p.depth] = r->index->start;
    p.blockEnd[p.depth] = r->index->length;
    p.binOpen[p.depth] = r->index.get();
    ++p.depth;
    return 1;
}

int c_BIN_FORM::HasBlock(c_SCRIPT_PARSER& p, int token)
{
    if (p.depth < 1)
        ZV_FATAL_NOMSG();
    return FindBlock(p, token) ? 1 : 0;
}

void c_BIN_FORM::LeaveBlock(c_SCRIPT_PARSER& p)
{
    if (p.depth < 1)
        ZV_FATAL_NOMSG();
    --p.depth;
    if (p.mode != PARSER_WRITE)
        return;
    FILE* f = p.file.get();
    c_SCRIPT_PARSER::s_WRITE_ENTRY& entry = p.writeStack[p.depth];
    const long end = std::ftell(f);
    if (end - entry.sizeOffset > INT32_MAX)
        ZV_FATAL("Binary script too large [%s] !", p.path);
    entry.size = (int)(end - entry.sizeOffset);
    std::fseek(f, entry.sizeOffset, SEEK_SET);
    WriteU32((uint32_t)entry.size, f);
    WriteU32((uint32_t)entry.token, f);
    std::fseek(f, end, SEEK_SET);
}

int c_BIN_FORM::GetBool(c_SCRIPT_PARSER& p, const char* key, int* out, int required)
{
    const unsigned char* value = FindFixed(p, key, KEY_TYPE_BOOL, 4);
    if (!value)
        return NotFound(key, required);
    *out = DecodeI32(value) != 0 ? 1 : 0;
    return 1;
}

int c_BIN_FORM::GetInt(c_SCRIPT_PARSER& p, const char* key, int* out, int required)
{
    const unsigned char* value = FindFixed(p, key, KEY_TYPE_INT, 4);
    if (!value)
        return NotFound(key, required);
    *out = DecodeI32(value);
    return 1;
}

int c_BIN_FORM::GetFloat(c_SCRIPT_PARSER& p, const char* key, float* out, int required)
{
    const unsigned char* value = FindFixed(p, key, KEY_TYPE_FLOAT, 4);
    if (!value)
        return NotFound(key, required);
    *out = DecodeF32(value);
    return 1;
}

int c_BIN_FORM::GetVector(c_SCRIPT_PARSER& p, const char* key, c_VECTOR* out, int required)
{
    const unsigned char* value = FindFixed(p, key, KEY_TYPE_VECTOR, 16);
    if (!value)
        return NotFound(key, required);
    *out = c_VECTOR(DecodeF32(value), DecodeF32(value + 4), DecodeF32(value + 8), DecodeF32(value + 12));
    return 1;
}

int c_BIN_FORM::GetMatrix(c_SCRIPT_PARSER& p, const char* key, c_MATRIX* out, int required)
{
    const unsigned char* value = FindFixed(p, key, KEY_TYPE_MATRIX, 64);
    if (!value)
        return NotFound(key, required);
    for (int i = 0; i < 16; ++i)
        out->m[i] = DecodeF32(value + 4 * i);
    return 1;
}

int c_BIN_FORM::GetString(c_SCRIPT_PARSER& p, const char* key, char** buffer, int size, int required)
{
    if (size < 1)
        ZV_FATAL_NOMSG();
    int length = 0;
    if (!FindKey(p, key, KEY_TYPE_STRING, &length))
        return NotFound(key, required);
    // A new buffer holds the whole value and its zero; the caller's keeps size - 1 characters.
    c_GETTER_BUFFER dest(*buffer, size, length + 1);
    const int count = *buffer ? (length < size - 1 ? length : size - 1) : length;
    ReadChecked(dest.Bytes(), 1, (size_t)count, *p.image);
    dest.Keep(reinterpret_cast<void**>(buffer));
    return 1;
}

int c_BIN_FORM::GetData(c_SCRIPT_PARSER& p, const char* key, void** buffer, int size, int required)
{
    if (size < 1)
        ZV_FATAL_NOMSG();
    int length = 0;
    if (!FindKey(p, key, KEY_TYPE_DATA, &length))
        return NotFound(key, required);
    c_GETTER_BUFFER dest(*buffer, size, length);
    const int count = *buffer ? (length < size ? length : size) : length;
    ReadChecked(dest.Bytes(), 1, (size_t)count, *p.image);
    dest.Keep(buffer);
    return 1;
}

int c_BIN_FORM::GetDataSize(c_SCRIPT_PARSER& p, const char* key, int* out, int required)
{
    int length = 0;
    if (!FindKey(p, key, KEY_TYPE_DATA, &length))
        return NotFound(key, required);
    *out = length;
    return 1;
}
