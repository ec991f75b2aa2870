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

// The value's first `count` bytes into the getter's destination (c_GETTER_BUFFER). The caller's
// buffer of `size` bytes is cleared only past them: the bytes of clearing it first, written once.
void CopyValue(const unsigned char* value, void** buffer, int size, int allocSize, int count)
{
    if (*buffer)
    {
        std::memcpy(*buffer, value, (size_t)count);
        std::memset(static_cast<char*>(*buffer) + count, 0, (size_t)(size - count));
        return;
    }
    c_GETTER_BUFFER dest(nullptr, size, allocSize);
    std::memcpy(dest.Bytes(), value, (size_t)count);
    dest.Keep(buffer);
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
    FAIL_UNNAMED = 2, // no message: an unknown record kind or a short read
    BLOCK_TAG = 256   // the tag of block tokens in a block's index: no key's type byte has it
};

struct s_RECORD
{
    int kind;
    int32_t size; // from the byte after the kind to the record's end
};

// Checks the record at `at` of a block whose contents end at `end`: inside the block and not
// shorter than its header (a key's name inside the record). 0 when it fits, else the failure.
inline int CheckRecord(const c_SCRIPT_IMAGE& image, long at, long end, s_RECORD& r)
{
    const unsigned char* data = image.Data();
    if (!image.Have(at, 1 + KEY_HEADER))
        return FAIL_UNNAMED; // a file cut short since it was opened: a short read
    r.kind = at < image.Size() ? data[at] : -1;
    const long room = end - at - 1; // bytes after the kind byte that belong to the parent
    const int header = r.kind == KIND_KEY ? KEY_HEADER : r.kind == KIND_BLOCK ? BLOCK_HEADER : 0;
    if (header == 0)
        return FAIL_UNNAMED;
    if (room < header)
        return FAIL_CORRUPT;
    if (at + 1 + header > image.Size())
        return FAIL_UNNAMED;
    r.size = DecodeI32(data + at + 1);
    if (r.size < header || r.size > room)
        return FAIL_CORRUPT;
    if (r.kind == KIND_KEY)
    {
        const int32_t keyLength = DecodeI32(data + at + 6);
        if (keyLength < 0 || keyLength > r.size - KEY_HEADER)
            return FAIL_CORRUPT;
        if (!image.Have(at + 1 + KEY_HEADER, keyLength)) // the name, for the lookups
            return FAIL_UNNAMED;
    }
    return 0;
}

// Walks all of `b`'s records into its index, up to the first that does not fit.
void IndexRecords(const c_SCRIPT_IMAGE& image, c_BIN_BLOCK& b)
{
    b.indexed = true;
    b.records.Clear();
    const unsigned char* data = image.Data();
    const long end = b.start + b.length;
    s_RECORD r;
    for (long at = b.start; at < end; at += 1 + r.size)
    {
        b.failure = CheckRecord(image, at, end, r);
        if (b.failure)
            break;
        if (r.kind == KIND_KEY)
            b.records.Add(data + at + 1 + KEY_HEADER, (uint32_t)DecodeI32(data + at + 6), data[at + 5],
                          (uint32_t)at);
        else
            b.records.Add(data + at + 5, 4, BLOCK_TAG, (uint32_t)at);
    }
    b.records.Build();
}

// Where a key record goes in the filter: a product of its name's length, its type and its first
// and last eight characters (the last ones masked to the name when it is shorter), the last ones
// byte-swapped so that the final characters, which tell numbered names apart, reach every bit.
inline uint64_t KeySignature(const unsigned char* record)
{
    const uint32_t length = (uint32_t)DecodeI32(record + 6);
    const unsigned char* name = record + 1 + KEY_HEADER;
    uint64_t last = 0, first = 0;
    if (length > 0)
    {
        // The eight bytes before the name's end lie inside the record: its header is ten bytes.
        std::memcpy(&last, name + length - 8, 8);
        if (length < 8)
            last &= ~0ull << (8 * (8 - length));
    }
    if (length >= 8)
        std::memcpy(&first, name, 8);
    return (__builtin_bswap64(last) ^ (first * 0x9E3779B97F4A7C15ull) ^ ((uint64_t)length << 8 | record[5])) *
           0xBF58476D1CE4E5B9ull;
}

// The key record after the last one found in `b` when it is the key `key` of `length` characters
// with `type`, the first of its name, and plainly fits its block; else null, and the index decides.
inline const unsigned char* NextKeyInOrder(const c_SCRIPT_IMAGE& image, c_BIN_BLOCK& b, const char* key,
                                           size_t length, int type)
{
    const long at = b.walked, room = b.start + b.length - at - 1;
    if (room < KEY_HEADER)
        return nullptr;
    if (!image.Have(at, 1 + KEY_HEADER + (long)length))
        return nullptr; // the index meets the short read
    const unsigned char* record = image.Data() + at;
    if (record[0] != KIND_KEY || record[5] != type)
        return nullptr;
    const int32_t size = DecodeI32(record + 1);
    if (size < KEY_HEADER || size > room || (size_t)DecodeI32(record + 6) != length ||
        (long)length > size - KEY_HEADER || std::memcmp(record + 1 + KEY_HEADER, key, length) != 0 ||
        !b.FirstKey(record))
        return nullptr;
    b.walked = at + 1 + size;
    return record;
}
} // namespace

void c_BIN_BLOCK::Open(long at, long bytes)
{
    start = at;
    length = bytes;
    walked = at;
    blocksWalked = 0;
    std::memset(passed, 0, sizeof passed);
    indexed = false;
    failure = 0;
}

bool c_BIN_BLOCK::FirstKey(const unsigned char* record)
{
    const uint64_t signature = KeySignature(record);
    const uint32_t one = (uint32_t)(signature >> 52), two = (uint32_t)(signature >> 40) & 4095;
    const uint64_t bitOne = 1ull << (one & 63), bitTwo = 1ull << (two & 63);
    if ((passed[one >> 6] & bitOne) && (passed[two >> 6] & bitTwo))
        return false;
    passed[one >> 6] |= bitOne;
    passed[two >> 6] |= bitTwo;
    return true;
}

void c_BIN_FORM::Fail(const c_SCRIPT_PARSER& p, const c_BIN_BLOCK& b)
{
    if (b.failure == FAIL_CORRUPT)
        Corrupt(p.path, __LINE__);
    ZV_FATAL_NOMSG();
}

long c_BIN_FORM::FindBlock(const c_SCRIPT_PARSER& p, int token, bool enter)
{
    c_BIN_BLOCK& b = *p.binOpen[(size_t)p.depth - 1];
    const c_SCRIPT_IMAGE& image = *p.image;
    if (!b.indexed)
    {
        // The tokens passed are 0 .. blocksWalked - 1: the next one in order is new.
        const long at = b.walked;
        s_RECORD r;
        if (token == b.blocksWalked && at < b.start + b.length &&
            CheckRecord(image, at, b.start + b.length, r) == 0 && r.kind == KIND_BLOCK &&
            DecodeI32(image.Data() + at + 5) == token)
        {
            if (enter)
            {
                b.walked += 1 + r.size;
                ++b.blocksWalked;
            }
            return at;
        }
        IndexRecords(image, b);
    }
    const unsigned char bytes[4] = {(unsigned char)token, (unsigned char)(token >> 8),
                                    (unsigned char)(token >> 16), (unsigned char)(token >> 24)};
    const long at = b.records.Find(reinterpret_cast<const char*>(bytes), 4, BLOCK_TAG);
    if (at < 0 && b.failure)
        Fail(p, b);
    return at;
}

void c_BIN_FORM::OpenLevel(c_SCRIPT_PARSER& p, int depth, long at, long bytes)
{
    while (p.binOpen.size() <= (size_t)depth)
        p.binOpen.push_back(std::make_unique<c_BIN_BLOCK>());
    p.binOpen[(size_t)depth]->Open(at, bytes);
    p.blockStart[depth] = at;
    p.blockEnd[depth] = bytes;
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
    OpenLevel(p, 0, ROOT_OFFSET + 1 + BLOCK_HEADER, size - BLOCK_HEADER);
    p.depth = 1;
}

// The key record of `key` (`length` characters) with `type` in `b`, by its index; null when
// there is none. The index is built on the first lookup that a walk in file order cannot answer.
const unsigned char* c_BIN_FORM::FindIndexed(const c_SCRIPT_PARSER& p, c_BIN_BLOCK& b, const char* key,
                                             size_t length, int type)
{
    const c_SCRIPT_IMAGE& image = *p.image;
    if (!b.indexed)
        IndexRecords(image, b);
    const long at = b.records.Find(key, length, type);
    if (at >= 0)
        return image.Data() + at;
    if (b.failure)
        Fail(p, b);
    return nullptr;
}

// The value of the key record of `key` with type `type` in the current block, with its length in
// *valueLength; null when there is none. Keys of another type do not count.
inline const unsigned char* c_BIN_FORM::FindKey(const c_SCRIPT_PARSER& p, const char* key, int type,
                                                int* valueLength)
{
    if (p.depth < 1)
        ZV_FATAL_NOMSG();
    const size_t length = std::strlen(key);
    if (length > MAX_KEY_LENGTH)
        ZV_FATAL_NOMSG();
    c_BIN_BLOCK& b = *p.binOpen[(size_t)p.depth - 1];
    const unsigned char* record = b.indexed ? nullptr : NextKeyInOrder(*p.image, b, key, length, type);
    if (!record)
    {
        record = FindIndexed(p, b, key, length, type);
        if (!record)
            return nullptr;
    }
    *valueLength = DecodeI32(record + 1) - KEY_HEADER - (int)length;
    const unsigned char* value = record + 1 + KEY_HEADER + length;
    p.image->Need(value - p.image->Data(), *valueLength);
    return value;
}

// FindKey for a value of fixed size `bytes`: its first byte, or null when the key is not there.
// A shorter value is corrupt (it would be filled from the next record).
inline const unsigned char* c_BIN_FORM::FindFixed(const c_SCRIPT_PARSER& p, const char* key, int type,
                                                  int bytes)
{
    int valueLength = 0;
    const unsigned char* value = FindKey(p, key, type, &valueLength);
    if (value && valueLength < bytes)
        Corrupt(p.path, __LINE__);
    return value;
}

void c_BIN_FORM::Open(c_SCRIPT_PARSER& p)
{
    p.file.reset(ZV_OPEN_SCRIPT(p.path, p.mode));
    FILE* f = p.file.get();
    if (p.mode == PARSER_READ)
    {
        p.image = c_SCRIPT_IMAGE::OnDemand(f, ScriptFileSize(f));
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
    p.binOpen.clear();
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
    const long at = FindBlock(p, token, true);
    if (at < 0)
        return 0;
    OpenLevel(p, p.depth, at + 1 + BLOCK_HEADER, DecodeI32(p.image->Data() + at + 1) - BLOCK_HEADER);
    ++p.depth;
    return 1;
}

int c_BIN_FORM::HasBlock(c_SCRIPT_PARSER& p, int token)
{
    if (p.depth < 1)
        ZV_FATAL_NOMSG();
    return FindBlock(p, token, false) >= 0 ? 1 : 0;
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
    const unsigned char* value = FindKey(p, key, KEY_TYPE_STRING, &length);
    if (!value)
        return NotFound(key, required);
    // A new buffer holds the whole value and its zero; the caller's keeps size - 1 characters.
    const int count = *buffer ? (length < size - 1 ? length : size - 1) : length;
    CopyValue(value, reinterpret_cast<void**>(buffer), size, length + 1, count);
    return 1;
}

int c_BIN_FORM::GetData(c_SCRIPT_PARSER& p, const char* key, void** buffer, int size, int required)
{
    if (size < 1)
        ZV_FATAL_NOMSG();
    int length = 0;
    const unsigned char* value = FindKey(p, key, KEY_TYPE_DATA, &length);
    if (!value)
        return NotFound(key, required);
    const int count = *buffer ? (length < size ? length : size) : length;
    CopyValue(value, buffer, size, length, count);
    return 1;
}

int c_BIN_FORM::GetDataView(c_SCRIPT_PARSER& p, const char* key, const unsigned char** data, int* length,
                            int required)
{
    int valueLength = 0;
    const unsigned char* value = FindKey(p, key, KEY_TYPE_DATA, &valueLength);
    if (!value)
        return NotFound(key, required);
    // The record was checked to lie inside its block, its name inside the record: the value lies
    // inside the image, of a length of 0 or more.
    *data = value;
    *length = valueLength;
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
