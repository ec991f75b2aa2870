// Front end of c_SCRIPT_PARSER: construction, the call counters, the state checks that every
// operation shares, and the number functions of the text form. The work itself is done by the
// form's back end (tex_parser.cpp, bin_parser.cpp).
#include "PARSER/parser_local.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
// Routes a getter to the form's back end. Without a file, or in write mode, nothing can be read:
// a required key is then fatal without a key name.
template <typename TEXT, typename BINARY>
int RouteGetter(bool readable, int format, int required, TEXT text, BINARY binary)
{
    if (readable)
    {
        if (format == PARSER_TEXT)
            return text();
        if (format == PARSER_BINARY)
            return binary();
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
    return std::sscanf(text, format, out) == 1 ? 1 : 0;
}
} // namespace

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

long ScriptFileSize(FILE* file)
{
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return size < 0 ? 0 : size;
}

bool c_READ_WINDOW::Refill()
{
    if (pos < 0)
        return false;
    std::fseek(file, pos, SEEK_SET);
    base = pos;
    count = (long)std::fread(data, 1, sizeof data, file);
    return count > 0;
}

size_t c_READ_WINDOW::ReadAcross(void* out, size_t size)
{
    unsigned char* to = static_cast<unsigned char*>(out);
    size_t done = 0;
    while (done < size)
    {
        if ((unsigned long)(pos - base) >= (unsigned long)count && !Refill())
            break;
        size_t part = (size_t)(count - (pos - base));
        if (part > size - done)
            part = size - done;
        std::memcpy(to + done, data + (pos - base), part);
        done += part;
        pos += (long)part;
    }
    return done;
}

int c_READ_WINDOW::SkipLine(long limit)
{
    while (pos < limit)
    {
        if ((unsigned long)(pos - base) >= (unsigned long)count && !Refill())
            return -1;
        const unsigned char* at = data + (pos - base);
        const long available = count - (pos - base) < limit - pos ? count - (pos - base) : limit - pos;
        for (long i = 0; i < available; ++i)
            if (at[i] == '\n' || at[i] == '\r')
            {
                pos += i + 1;
                return 1;
            }
        pos += available;
    }
    return 0;
}

c_SCRIPT_PARSER::c_SCRIPT_PARSER(const char* name, int m, int f)
    : writeStack{}, depth(0), blockStart{}, blockEnd{}, mode(m), format(f), file(), reader(), texBlocks(),
      fileSize(0), path{}, enterCount(0), leaveCount(0)
{
    ZV_LOG("***Opening [%s] for parsing***", name ? name : "(null)");
    if (!name || !*name)
        return;
    zvCopyName(path, name, sizeof path);
    if (format == PARSER_TEXT)
        c_TEX_FORM::Open(*this);
    else if (format == PARSER_BINARY)
        c_BIN_FORM::Open(*this);
}

c_SCRIPT_PARSER::~c_SCRIPT_PARSER()
{
    if (file)
    {
        if (format == PARSER_TEXT)
            c_TEX_FORM::Close(*this);
        else
            c_BIN_FORM::Close(*this);
    }
    ZV_LOG("***Parsing done [%i %i]***", enterCount, leaveCount);
}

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

int c_SCRIPT_PARSER::GetStringAlloc(const char* key, char** buffer, int size, int required)
{
    ZV_ASSERT(key != nullptr && buffer != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetString(*this, key, buffer, size, required); },
        [&] { return c_BIN_FORM::GetString(*this, key, buffer, size, required); });
}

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

int c_SCRIPT_PARSER::GetDataSize(const char* key, int* out, int required)
{
    ZV_ASSERT(key != nullptr && out != nullptr);
    return RouteGetter(
        file && mode == PARSER_READ, format, required,
        [&] { return c_TEX_FORM::GetDataSize(*this, key, out, required); },
        [&] { return c_BIN_FORM::GetDataSize(*this, key, out, required); });
}

int c_SCRIPT_PARSER::ParseInt(const char* text, int* out)
{
    return ScanOne(text, "%i", out);
}

int c_SCRIPT_PARSER::ParseHex(const char* text, int* out)
{
    return ScanOne(text, "%X", reinterpret_cast<unsigned int*>(out));
}

int c_SCRIPT_PARSER::ParseFloat(const char* text, float* out)
{
    if (!text || !*text)
        return 0;
    // Scripts use '.' or ',' as the decimal point; scanf expects the locale's, so both become it.
    char copy[257] = {};
    std::strncpy(copy, text, 256);
    const char point = std::localeconv()->decimal_point[0];
    for (char* c = copy; *c; ++c)
        if (*c == ',' || *c == '.')
            *c = point;
    return ScanOne(copy, "%f", out);
}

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
