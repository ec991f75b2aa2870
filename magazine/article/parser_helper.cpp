// Markup file buffer: load and normalisation, cursor, search and the key readers.
#include "magazine/article/parser_helper.h"

#include "hubrik.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// Turns a file or a block of bytes into one normalised, NUL-terminated buffer, then searches it
// and reads bracketed keys at a cursor. Both constructors end in Normalise, which sets the buffer,
// its length and the cursor; the text does not change after that. The other methods rely on the
// NUL at length - 1 and on a cursor that never passes it. A caller takes a position from Find,
// moves there with Seek, calls a key reader and steps on by its positive result, since neither
// searching nor reading moves the cursor.
constexpr int TAB_BLANKS = 8;
constexpr int MAX_VALUE = 1023;    // characters of a numeric value
constexpr int MAX_RAW_TEXT = 4095; // raw characters of a string value
// Largest normalised text: pages of articles are kilobytes; this holds whole books and keeps the
// layout of a file, with what its definitions replay, within a few hundred megabytes.
constexpr int MAX_TEXT = 16 << 20;

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};

// Reads one number of the text at `text` (NUL-terminated) in `base`; 0 when nothing was read.
// The low 32 bits are kept, so colours written as 0xFFFFFFFF keep every bit.
int ReadNumber(const char* text, int base, int* out)
{
    char* end = nullptr;
    const unsigned long magnitude = std::strtoul(text, &end, base);
    // strtoul leaves end at the start when it finds no number, which is how an empty value is told
    // from a written 0.
    if (end == text)
        return 0;
    *out = static_cast<int>(static_cast<unsigned int>(magnitude));
    return 1;
}
} // namespace

c_APARSERFILE::c_APARSERFILE(const char* path)
{
    std::unique_ptr<FILE, FileCloser> file(zvOpenFile(path, "rb"));
    if (!file)
        ZV_FATAL("Cannot open [%s] !", path);
    std::fseek(file.get(), 0, SEEK_END);
    const long size = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    if (size < 0)
        ZV_FATAL_NOMSG();
    // This bounds the allocation below; Normalise checks again because tabs make the text grow.
    if (size > MAX_TEXT)
        ZV_FATAL("Markup file [%s] is larger than %i bytes !", path, MAX_TEXT);
    // Freed however the reading ends: a fatal handler may leave by throwing.
    const std::unique_ptr<char, void (*)(char*)> raw(static_cast<char*>(ZV_MALLOC(size + 1)),
                                                     [](char* p) { ZV_FREE(p); });
    const size_t got = size > 0 ? std::fread(raw.get(), 1, static_cast<size_t>(size), file.get()) : 0;
    if (got != static_cast<size_t>(size))
        ZV_FATAL_NOMSG();
    Normalise(raw.get(), static_cast<int>(size), path);
}

c_APARSERFILE::c_APARSERFILE(const char* bytes, int size, const char* name)
{
    if (size < 0)
        ZV_FATAL_NOMSG();
    Normalise(bytes, size, name);
}

c_APARSERFILE::~c_APARSERFILE()
{
    ZV_FREE(buffer);
}

void c_APARSERFILE::Normalise(const char* bytes, int size, const char* name)
{
    long long tabs = 0;
    for (int i = 0; i < size; ++i)
        tabs += bytes[i] == '\t';
    // The sum is formed in long long, since eight times the tab count could overflow an int before
    // the limit is tested.
    if (size + TAB_BLANKS * tabs > MAX_TEXT)
        ZV_FATAL("Markup file [%s] is larger than %i bytes !", name, MAX_TEXT);
    // This is an upper bound: a tab is counted once in size and eight times more, and CR LF pairs
    // shrink. The five bytes "a", TAB, "b", CR, LF reserve 14 bytes and fill 12, the NUL included.
    buffer = static_cast<char*>(ZV_MALLOC(size + TAB_BLANKS * int(tabs) + 1));
    int n = 0;
    for (int i = 0; i < size; ++i)
    {
        const char c = bytes[i];
        if (c == '\t')
        {
            std::memset(buffer + n, ' ', TAB_BLANKS);
            n += TAB_BLANKS;
        }
        else if (c == '\r')
        {
            buffer[n++] = '\n';
            // The LF of a pair is skipped so that it does not count as a second line, which would
            // shift the numbers GetLineColumn reports.
            if (i + 1 < size && bytes[i + 1] == '\n')
                ++i;
        }
        else
            buffer[n++] = c;
    }
    buffer[n] = 0;
    // The NUL is counted, so even an empty text has length 1 and a valid cursor position.
    length = n + 1;
    cursor = 0;
}

void c_APARSERFILE::Seek(int offset, int origin)
{
    long long at;
    switch (origin)
    {
    case 0:
        at = offset;
        break;
    case 1:
        at = static_cast<long long>(cursor) + offset;
        break;
    case 2:
        // Offset 0 lands on the final NUL; with length 10, offset 3 lands on 6.
        at = static_cast<long long>(length) - offset - 1;
        break;
    default:
        ZV_FATAL_NOMSG();
    }
    // Clamping after the wide arithmetic keeps the cursor on a readable byte whatever offset comes
    // in.
    cursor = static_cast<int>(at < 0 ? 0 : (at > length - 1 ? length - 1 : at));
}

int c_APARSERFILE::Find(const char* text, int maxLength, int caseSensitive) const
{
    if (!text || !*text || maxLength == 0)
        return -1;
    const size_t n = std::strlen(text);
    size_t limit = static_cast<size_t>(length);
    // A negative maxLength leaves the limit at the end of the buffer. The match must end before
    // the limit, not merely begin there.
    if (maxLength > 0 && static_cast<size_t>(cursor) + static_cast<size_t>(maxLength) < limit)
        limit = static_cast<size_t>(cursor) + static_cast<size_t>(maxLength);
    if (limit < static_cast<size_t>(cursor) + n)
        return -1;
    const char* from = buffer + cursor;
    const size_t span = limit - static_cast<size_t>(cursor);
    if (caseSensitive)
    {
        // Results are positions in the whole buffer, ready for Seek with origin 0, and not
        // distances from the cursor.
        const void* hit = memmem(from, span, text, n);
        return hit ? static_cast<int>(static_cast<const char*>(hit) - buffer) : -1;
    }
    for (size_t at = 0; at + n <= span; ++at)
        if (strncasecmp(from + at, text, n) == 0)
            return static_cast<int>(cursor + at);
    return -1;
}

int c_APARSERFILE::MatchKeyOpener(const char* key) const
{
    if (!key || !*key || buffer[cursor] != '[')
        return -1;
    const int keyLen = static_cast<int>(std::strlen(key));
    if (static_cast<long long>(cursor) + keyLen + 1 > length)
        return 0;
    // The comparison fails at the final NUL, so the byte after the key is looked at only when the
    // whole key matched. The colon test keeps the key "size" from matching "[sizex:".
    if (std::strncmp(buffer + cursor + 1, key, static_cast<size_t>(keyLen)) != 0 ||
        buffer[cursor + 1 + keyLen] != ':')
        return 0;
    return keyLen + 2;
}

int c_APARSERFILE::GetValInt(const char* key, int* value, int* wasSigned)
{
    const int opener = MatchKeyOpener(key);
    if (opener < 1)
        return opener;
    const int start = cursor + opener;
    if (start >= length)
        return -1;
    int end = start;
    // A value must close on its own line, so a forgotten bracket cannot swallow the text that
    // follows.
    while (end < length - 1 && buffer[end] != ']' && buffer[end] != '\n')
        ++end;
    if (buffer[end] != ']' || end - start > MAX_VALUE)
        return -1;
    char text[MAX_VALUE + 1];
    std::memcpy(text, buffer + start, static_cast<size_t>(end - start));
    text[end - start] = 0;

    // The sign is taken off here and reported separately, so a caller can tell "+5", a relative
    // value, from a plain "5".
    const bool sign = text[0] == '+' || text[0] == '-';
    const bool hex = std::strncmp(text + (sign ? 1 : 0), "0x", 2) == 0;
    if (wasSigned)
        *wasSigned = sign ? 1 : 0;
    int number = 0;
    const char* digits = text + (sign ? 1 : 0) + (hex ? 2 : 0);
    // Base 0 lets strtoul recognise octal, so "010" reads as 8. After a "0x" has been stripped the
    // base has to be given as 16.
    if (!ReadNumber(digits, hex ? 16 : 0, &number))
        return -1;
    // Negating as unsigned is defined for every bit pattern, where negating the lowest int would
    // overflow.
    if (text[0] == '-')
        number = static_cast<int>(0u - static_cast<unsigned int>(number));
    *value = number;
    // For "[size:-12]" the bracket stands 9 bytes after the cursor, so the result is 10.
    return end - cursor + 1;
}

int c_APARSERFILE::GetValBool(const char* key, int* value)
{
    int number = 0;
    const int result = GetValInt(key, &number, nullptr);
    // On failure the caller's value is left as it was, so a default set beforehand survives.
    if (result < 1)
        return result;
    *value = number != 0;
    return result;
}

int c_APARSERFILE::GetValString(const char* key, char* out, int size)
{
    if (size < 1)
        return -1;
    const int opener = MatchKeyOpener(key);
    if (opener < 1)
        return opener;
    const int open = cursor + opener;
    if (open >= length - 1 || buffer[open] != '<' || open + 1 >= length - 1)
        return -1;
    const int start = open + 1;
    int end = start;
    for (;; ++end)
    {
        if (end >= length - 1 || buffer[end] == '\n')
            return -1;
        if (end - start >= MAX_RAW_TEXT)
            ZV_FATAL("c_APARSERFILE::GetValString - KeyValue is too long !");
        // A lone '>' belongs to the text; only ">]" closes it. Looking one byte ahead stays inside
        // the buffer because end is below length - 1 here.
        if (buffer[end] == '>' && buffer[end + 1] == ']')
            break;
    }
    // Clearing the whole output supplies the terminator, as the copy stops at size - 1 characters.
    std::memset(out, 0, static_cast<size_t>(size));
    int n = 0;
    for (int i = start; i < end && n < size - 1; ++i)
    {
        if (buffer[i] == '\\')
        {
            // A backslash standing last in the text has nothing to take and is dropped.
            if (++i >= end)
                break;
        }
        out[n++] = buffer[i];
    }
    // The result covers the whole key even when the output was cut, so the caller still steps past
    // it: "[a:<hi>]" gives 8.
    return end + 1 - cursor + 1;
}

void c_APARSERFILE::GetLineColumn(int* line, int* column) const
{
    int lines = 0, lastLf = -1;
    for (int i = 0; i < cursor; ++i)
        if (buffer[i] == '\n')
        {
            ++lines;
            lastLf = i;
        }
    *line = lines;
    *column = cursor - lastLf - 1;
}
