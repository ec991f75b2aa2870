// Front end of c_SCRIPT_PARSER: construction, the call counters, the state checks that every
// operation shares, and the number functions of the text form. The work itself is done by the
// form's back end (tex_parser.cpp, bin_parser.cpp).
#include "PARSER/parser_local.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace
{
// Routes a getter to the form's back end. Without a file, or in write mode, nothing can be read:
// a required key is then fatal without a key name.
template <typename TEXT, typename BINARY>
int RouteGetter(bool readable, int format, int required, TEXT text, BINARY binary)
{
    // Only the chosen form's lambda runs. In write mode the parser has a file but no lookup state
    // to search, so the mode counts as much as the file.
    if (readable)
    {
        if (format == PARSER_TEXT)
            return text();
        if (format == PARSER_BINARY)
            return binary();
        // The constructor opens a file for these two forms only, so a parser with a file does not
        // get here.
        return 0;
    }
    if (required)
        ZV_FATAL("Required key not found !");
    return 0;
}

// scanf-style conversion of one value: 1 when converted, else 0 (also for an empty text).
template <typename T> int ScanOne(const char* text, const char* format, T* out)
{
    if (!text)
        return 0;
    // The result is compared with 1 because sscanf gives EOF, a negative number, for an empty text
    // and 0 for one that does not match.
    return std::sscanf(text, format, out) == 1 ? 1 : 0;
}
} // namespace

// Opens a script for one of the two modes. The line and source file are passed in so that an error
// names the caller's place instead of this function. The error call does not return, so the caller
// gets an open FILE and has to close it.
FILE* OpenScriptFile(const char* path, int mode, int line, const char* sourceFile)
{
    const char* how = mode == PARSER_READ ? "rb" : mode == PARSER_WRITE ? "wb" : nullptr;
    if (!how)
    {
        __zv__debug__line_set__(line);
        __zv__debug__file_set__(sourceFile);
        __fucked_error(nullptr);
    }
    FILE* file = zvOpenFile(path, how);
    struct stat info;
    // A file whose state cannot be read is handled like one that did not open.
    if (file && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)))
    {
        std::fclose(file); // a folder opens for reading on Linux but is no script
        file = nullptr;
    }
    if (!file)
    {
        __zv__debug__line_set__(line);
        __zv__debug__file_set__(sourceFile);
        __fucked_error("Cannot open [%s] for parsing !", path);
    }
    return file;
}

// Measures by seeking to the end and leaves the position at the start, where the first read
// expects it. A failed ftell counts as size 0, for which an image allocates nothing.
long ScriptFileSize(FILE* file)
{
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return size < 0 ? 0 : size;
}

// Gets a buffer whose first used byte lies on a LINE_BYTES boundary. `block` owns the memory and
// `bytes` points into it, so only `block` may be freed.
void c_SCRIPT_IMAGE::Allocate(long size)
{
    // Keeps the sum in the malloc call from wrapping round to a small size.
    if ((unsigned long)size > SIZE_MAX - LINE_BYTES)
        ZV_FATAL("Out of memory for a script of [%ld] bytes !", size);
    block.reset(static_cast<unsigned char*>(std::malloc((size_t)size + LINE_BYTES - 1)));
    if (!block)
        ZV_FATAL("Out of memory for a script of [%ld] bytes !", size);
    const uintptr_t at = reinterpret_cast<uintptr_t>(block.get());
    // Moves up to the next boundary: with lines of 64 bytes, address 1000 has remainder 40 and
    // moves by 24 to 1024. The outer remainder turns a full line into 0 for an address already
    // aligned; otherwise the shift would be one byte more than the spare LINE_BYTES - 1.
    bytes = block.get() + ((LINE_BYTES - at % LINE_BYTES) % LINE_BYTES);
}

// Loads the whole file at once and does not keep `f`.
c_SCRIPT_IMAGE::c_SCRIPT_IMAGE(FILE* f, long size)
{
    if (size <= 0)
        return;
    Allocate(size);
    std::fseek(f, 0, SEEK_SET);
    // The count is what was really read, so after a short read the image ends there and its
    // unfilled tail is not part of it.
    count = (long)std::fread(bytes, 1, (size_t)size, f);
    readBefore = count;
}

// Makes an image of full size whose bytes arrive later through ReadPieces. It borrows the FILE,
// which must stay open as long as pieces may be read; c_BIN_FORM::Close drops the image before the
// file for that reason.
std::unique_ptr<c_SCRIPT_IMAGE> c_SCRIPT_IMAGE::OnDemand(FILE* f, long size)
{
    std::unique_ptr<c_SCRIPT_IMAGE> image(new c_SCRIPT_IMAGE);
    if (size <= 0)
        return image;
    image->Allocate(size);
    image->count = size;
    image->file = f;
    // Rounds up so that a partial last piece has its own flag: with pieces of 4096 bytes, a file
    // of 10000 would have three, the last of 1808 bytes.
    image->piecesRead.assign((size_t)((size + PIECE_BYTES - 1) / PIECE_BYTES), false);
    return image;
}

// Makes sure the bytes from `at` up to `end` are in memory, reading whole pieces and each of them
// once. False means that a seek or read failed.
bool c_SCRIPT_IMAGE::ReadPieces(long at, long end) const
{
    // A range past the end is cut, not refused, so true does not prove that all of it exists.
    // Callers compare with the image's size themselves, as CheckRecord does.
    if (end > count)
        end = count;
    // Without a file to read from there is nothing to load later.
    if (!file || at >= end)
        return true;
    for (long piece = at / PIECE_BYTES; piece * PIECE_BYTES < end; ++piece)
    {
        if (piecesRead[(size_t)piece])
            continue;
        const long from = piece * PIECE_BYTES, bytesThere = std::min((long)PIECE_BYTES, count - from);
        // A piece is marked only after a complete read; one that failed stays unmarked and would
        // be tried again.
        if (std::fseek(file, from, SEEK_SET) != 0 ||
            std::fread(bytes + from, 1, (size_t)bytesThere, file) != (size_t)bytesThere)
            return false;
        piecesRead[(size_t)piece] = true;
    }
    // Every byte below readBefore is loaded. With pieces 0 and 2 read it stops at the start of
    // piece 1; once that one arrives, it passes both.
    while (readBefore < count && piecesRead[(size_t)(readBefore / PIECE_BYTES)])
        readBefore = std::min(count, readBefore + (long)PIECE_BYTES);
    return true;
}

// Mixes the name eight bytes at a time, with its length and tag in the starting value, so that the
// same name under two key types usually lands in different slots. Equal hashes prove nothing:
// Build and Find still compare the names.
uint32_t c_NAME_TABLE::Hash(const void* name, size_t length, int tag)
{
    const unsigned char* at = static_cast<const unsigned char*>(name);
    uint64_t h = 0x9E3779B97F4A7C15ull ^ ((uint64_t)length * 0xFF51AFD7ED558CCDull) ^ (uint32_t)tag;
    for (; length >= 8; at += 8, length -= 8)
    {
        uint64_t word;
        // Copied because a name inside a packed record may start at any address.
        std::memcpy(&word, at, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    if (length > 0)
    {
        // The last one to seven bytes are padded with zeros; the length in the starting value
        // tells such a tail from a name that really ends in zeros.
        uint64_t word = 0;
        std::memcpy(&word, at, length);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    }
    h ^= h >> 29;
    h *= 0x94D049BB133111EBull;
    return (uint32_t)(h ^ (h >> 32));
}

// Prepares the entries for Find and has to run after the last one is added, since a larger table
// is searched only through its slots.
void c_NAME_TABLE::Build()
{
    if (order.size() <= LINEAR_ENTRIES)
    {
        // Empty slots are the sign by which Find chooses the plain walk.
        slots.clear();
        return;
    }
    size_t count = 8;
    // A power of two lets the mask replace a division, and at least half the slots stay free, so
    // every probe ends at an empty one. For 100 entries the count grows to 256 and the mask is
    // 255.
    while (count < 2 * order.size())
        count *= 2;
    slots.assign(count, 0);
    mask = count - 1;
    for (s_ENTRY& e : order)
    {
        e.hash = Hash(e.name, e.length, e.tag);
        for (size_t i = e.hash & mask;; i = (i + 1) & mask)
        {
            if (!slots[i])
            {
                e.first = true;
                // Stored one higher than the position, because 0 marks a free slot.
                slots[i] = e.position + 1;
                break;
            }
            const s_ENTRY& there = order[slots[i] - 1];
            if (there.hash == e.hash && there.length == e.length && there.tag == e.tag &&
                std::memcmp(there.name, e.name, e.length) == 0)
                break; // a later key of the same name: the first one stays
        }
    }
}

// Returns the value added with the first entry of this name, length and tag, or -1 when there is
// none. It moves `next`, so a lookup changes the table.
long c_NAME_TABLE::Find(const char* name, size_t length, int tag)
{
    if (slots.empty())
    {
        for (const s_ENTRY& e : order) // in file order: the first match is the first of its name
            if (e.length == length && e.tag == tag && std::memcmp(e.name, name, length) == 0)
                return e.value;
        return -1;
    }
    // Keys are often asked for in file order, so the entry after the last hit is tried before
    // hashing. It must be the first of its name: with A, B, A in the file, asking for A after B
    // must give the first A, so the third entry is passed over and the hash decides.
    if (next < order.size())
    {
        const s_ENTRY& e = order[next];
        if (e.first && e.length == length && e.tag == tag && std::memcmp(e.name, name, length) == 0)
        {
            ++next;
            return e.value;
        }
    }
    const uint32_t hash = Hash(name, length, tag);
    for (size_t i = hash & mask;; i = (i + 1) & mask)
    {
        if (!slots[i])
            return -1;
        const s_ENTRY& e = order[slots[i] - 1];
        if (e.hash == hash && e.length == length && e.tag == tag && std::memcmp(e.name, name, length) == 0)
        {
            // Moves the guess behind this hit, so a run of ordered lookups can start anywhere in
            // the block.
            next = e.position + 1;
            return e.value;
        }
    }
}

// The members are set before the form's Open runs, since that already uses the path and mode and
// enters or writes the root block.
c_SCRIPT_PARSER::c_SCRIPT_PARSER(const char* name, int m, int f)
    : writeStack{}, depth(0), blockStart{}, blockEnd{}, mode(m), format(f), file(), image(),
      texFile(), texOpen{}, binOpen(), fileSize(0), path{}, enterCount(0), leaveCount(0),
      reading(m == PARSER_READ ? name : nullptr)
{
    ZV_LOG("***Opening [%s] for parsing***", name ? name : "(null)");
    // Without a name no file is opened; the parser stays usable, but entering a block gives 0 and
    // a required key is fatal.
    if (!name || !*name)
        return;
    // Copied first because the back end opens the file from `path` and names it in its errors.
    zvCopyName(path, name, sizeof path);
    if (format == PARSER_TEXT)
        c_TEX_FORM::Open(*this);
    else if (format == PARSER_BINARY)
        c_BIN_FORM::Open(*this);
}

c_SCRIPT_PARSER::~c_SCRIPT_PARSER()
{
    // In write mode this completes the output: the binary form fills in the root block's size
    // here, and blocks still open are fatal.
    if (file)
    {
        if (format == PARSER_TEXT)
            c_TEX_FORM::Close(*this);
        else
            c_BIN_FORM::Close(*this);
    }
    ZV_LOG("***Parsing done [%i %i]***", enterCount, leaveCount);
}

// Counts the call even when there is no file, so the closing log line shows what the caller did,
// not what succeeded. After a 0 in read mode no level was opened, so LeaveBlock must not follow.
int c_SCRIPT_PARSER::EnterBlock(int token)
{
    ++enterCount;
    if (!file)
        return 0;
    return format == PARSER_TEXT ? c_TEX_FORM::EnterBlock(*this, token)
                                 : c_BIN_FORM::EnterBlock(*this, token);
}

int c_SCRIPT_PARSER::HasBlock(int token)
{
    // The write mode is refused here because the binary lookup uses the list of opened read
    // blocks, which is empty while writing.
    if (!file || mode != PARSER_READ)
        return 0;
    return format == PARSER_TEXT ? c_TEX_FORM::HasBlock(*this, token) : c_BIN_FORM::HasBlock(*this, token);
}

void c_SCRIPT_PARSER::LeaveBlock()
{
    ++leaveCount;
    if (!file)
        return;
    if (format == PARSER_TEXT)
        c_TEX_FORM::LeaveBlock(*this);
    else
        c_BIN_FORM::LeaveBlock(*this);
}

// The binary form turns any nonzero stored value into 1 and leaves *out alone when the key is
// missing, so a default set beforehand survives.
int c_SCRIPT_PARSER::GetBool(const char* key, int* out, int required)
{
    ZV_ASSERT(key != nullptr && out != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetBool(*this, key, out, required); },
        [&] { return c_BIN_FORM::GetBool(*this, key, out, required); });
}

int c_SCRIPT_PARSER::GetInt(const char* key, int* out, int required)
{
    ZV_ASSERT(key != nullptr && out != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetInt(*this, key, out, required); },
        [&] { return c_BIN_FORM::GetInt(*this, key, out, required); });
}

int c_SCRIPT_PARSER::GetFloat(const char* key, float* out, int required)
{
    ZV_ASSERT(key != nullptr && out != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetFloat(*this, key, out, required); },
        [&] { return c_BIN_FORM::GetFloat(*this, key, out, required); });
}

int c_SCRIPT_PARSER::GetVector(const char* key, c_VECTOR* out, int required)
{
    ZV_ASSERT(key != nullptr && out != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetVector(*this, key, out, required); },
        [&] { return c_BIN_FORM::GetVector(*this, key, out, required); });
}

int c_SCRIPT_PARSER::GetMatrix(const char* key, c_MATRIX* out, int required)
{
    ZV_ASSERT(key != nullptr && out != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetMatrix(*this, key, out, required); },
        [&] { return c_BIN_FORM::GetMatrix(*this, key, out, required); });
}

// In the binary form a null *buffer gets a new buffer for the whole value and its zero, while the
// caller's own is filled up to `size`: ten characters into a buffer of 8 keep 7 and the zero.
int c_SCRIPT_PARSER::GetStringAlloc(const char* key, char** buffer, int size, int required)
{
    ZV_ASSERT(key != nullptr && buffer != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetString(*this, key, buffer, size, required); },
        [&] { return c_BIN_FORM::GetString(*this, key, buffer, size, required); });
}

// Like GetStringAlloc but without a closing zero, so the caller's buffer can be filled to its last
// byte.
int c_SCRIPT_PARSER::GetDataAlloc(const char* key, void** buffer, int size, int required)
{
    ZV_ASSERT(key != nullptr && buffer != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetData(*this, key, buffer, size, required); },
        [&] { return c_BIN_FORM::GetData(*this, key, buffer, size, required); });
}

int c_SCRIPT_PARSER::GetString(const char* key, char* buffer, int size, int required)
{
    // The call below passes the address of this local pointer. If it were null, the binary form
    // would store a new buffer there and the caller would never see it.
    if (!buffer)
        ZV_FATAL_NOMSG();
    return GetStringAlloc(key, &buffer, size, required);
}

int c_SCRIPT_PARSER::GetData(const char* key, void* buffer, int size, int required)
{
    if (!buffer)
        ZV_FATAL_NOMSG();
    return GetDataAlloc(key, &buffer, size, required);
}

// Gives the stored length of the value, which GetData may cut to the caller's size.
int c_SCRIPT_PARSER::GetDataSize(const char* key, int* out, int required)
{
    ZV_ASSERT(key != nullptr && out != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetDataSize(*this, key, out, required); },
        [&] { return c_BIN_FORM::GetDataSize(*this, key, out, required); });
}

// Hands out a pointer into the image instead of a copy. It is valid only until the parser is
// destroyed, and it may have any alignment, since records are packed.
int c_SCRIPT_PARSER::GetDataView(const char* key, const unsigned char** data, int* length, int required)
{
    ZV_ASSERT(key != nullptr && data != nullptr && length != nullptr);
    ZV_ASSERT(format != PARSER_TEXT); // no view of a value written as digits
    return RouteGetter(
        file && mode == PARSER_READ, format, required, [] { return 0; },
        [&] { return c_BIN_FORM::GetDataView(*this, key, data, length, required); });
}

int c_SCRIPT_PARSER::ParseInt(const char* text, int* out)
{
    // The common case (a plain decimal number that fits) without scanf; anything else as scanf reads it.
    if (text)
    {
        const char* at = text + (*text == '-');
        size_t digits = 0;
        int value = 0; // nine digits at most: always fits
        while (digits < 9 && at[digits] >= '0' && at[digits] <= '9')
            value = value * 10 + (at[digits++] - '0');
        // A leading zero is left to scanf, whose %i reads "010" as octal 8 and "0x1F" as 31. Ten
        // digits or trailing characters also fail this test.
        if (digits > 0 && at[digits] == 0 && (digits == 1 || at[0] != '0'))
        {
            *out = at == text ? value : -value;
            return 1;
        }
    }
    return ScanOne(text, "%i", out);
}

int c_SCRIPT_PARSER::ParseHex(const char* text, int* out)
{
    if (text)
    {
        uint32_t value = 0;
        size_t digits = 0;
        // Going on to a ninth digit is what shows that a number is too long for 32 bits; eight
        // digits such as FFFFFFFF still fit and give -1 as an int.
        for (; digits < 9; ++digits)
        {
            const char c = text[digits];
            const int nibble = c >= '0' && c <= '9'   ? c - '0'
                               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
            if (nibble < 0)
                break;
            value = value << 4 | (uint32_t)nibble;
        }
        // "0xFF" stops at the x after one digit, fails this test and goes to scanf, which accepts
        // the prefix.
        if (digits > 0 && digits <= 8 && text[digits] == 0)
        {
            *out = (int)value;
            return 1;
        }
    }
    return ScanOne(text, "%X", reinterpret_cast<unsigned int*>(out));
}

namespace
{
// A text of the form [-]digits[(.|,)digits], short enough to convert exactly with from_chars
// (correctly rounded, as scanf is); false for anything else, which scanf then reads.
bool ParsePlainFloat(const char* text, float* out)
{
    // The loops stop at 40 characters and the point can add one more, so the copy cannot overflow.
    char copy[48];
    size_t n = 0;
    const char* at = text;
    if (*at == '-')
        copy[n++] = *at++;
    size_t digits = 0;
    while (*at >= '0' && *at <= '9' && n < 40)
    {
        copy[n++] = *at++;
        ++digits;
    }
    if (digits == 0)
        return false;
    if (*at == '.' || *at == ',')
    {
        // from_chars knows only '.', whatever the locale, so "1,5" is copied as "1.5".
        copy[n++] = '.';
        ++at;
        size_t fraction = 0;
        while (*at >= '0' && *at <= '9' && n < 40)
        {
            copy[n++] = *at++;
            ++fraction;
        }
        if (fraction == 0)
            return false;
    }
    // Also refuses a number longer than the copy: its next digit is still waiting here, so it is
    // never silently shortened.
    if (*at != 0)
        return false;
    float value;
    const std::from_chars_result r = std::from_chars(copy, copy + n, value);
    if (r.ec != std::errc() || r.ptr != copy + n)
        return false; // out of range: scanf's answer differs from a refusal
    *out = value;
    return true;
}
} // namespace

// Tries the plain form first; exponents, a leading space or plus sign and "1." go on to scanf.
int c_SCRIPT_PARSER::ParseFloat(const char* text, float* out)
{
    if (!text || !*text)
        return 0;
    if (ParsePlainFloat(text, out))
        return 1;
    // Scripts use '.' or ',' as the decimal point; scanf expects the locale's, so both become it.
    char copy[257] = {};
    // At most 256 characters are taken, and the array's last byte stays zero to end the text.
    std::strncpy(copy, text, 256);
    const char point = std::localeconv()->decimal_point[0];
    for (char* c = copy; *c; ++c)
        if (*c == ',' || *c == '.')
            *c = point;
    return ScanOne(copy, "%f", out);
}

// A text that does not fit is cut and still ended with a zero when `size` is above 0; the caller
// is not told.
void c_SCRIPT_PARSER::PrintToString(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
}

void c_SCRIPT_PARSER::PrintToFile(FILE* out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
}

// Keeps a running total of the bytes claimed for tables and refuses a claim that would take it
// past the file's size. A refused claim leaves the total as it was.
int c_SCRIPT_PARSER::ClaimTableBytes(long long bytes)
{
    // Subtracting avoids the overflow that adding a huge `bytes` to the total could cause. With a
    // file of 1000 bytes and 600 claimed, 400 is granted and 401 refused.
    if (bytes < 0 || bytes > (long long)fileSize - claimedTableBytes)
        return 0;
    claimedTableBytes += bytes;
    return 1;
}
