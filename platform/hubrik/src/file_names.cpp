// File-name comparison and bounded name buffers.
#include "hubrik.h"

#include <cctype>
#include <cstring>

namespace
{
int FoldChar(unsigned char c)
{
    // Both separators fold to one value, and the unsigned argument keeps bytes above 127 within
    // tolower's defined range.
    return c == '\\' ? '/' : std::tolower(c);
}
} // namespace

extern "C" int fnamecmp(const char* a, const char* b)
{
    // A single null gives 1 whichever side it is on, so that result carries no order.
    if (!a || !b)
        return a == b ? 0 : 1;
    for (;; ++a, ++b)
    {
        int ca = FoldChar(static_cast<unsigned char>(*a));
        int cb = FoldChar(static_cast<unsigned char>(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

void zvCopyName(char* dst, const char* src, size_t size)
{
    if (!dst || size == 0)
        return;
    if (!src)
        src = "";
    size_t n = std::strlen(src);
    // A longer name is cut silently: "abcdef" with size 4 keeps "abc" and the terminator.
    if (n >= size)
        n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

void zvJoinName(char* dst, size_t size, const char* prefix, const char* name)
{
    if (!prefix)
        prefix = "";
    if (!name)
        name = "";
    size_t lp = std::strlen(prefix), ln = std::strlen(name);
    if (lp + ln >= size)
        ZV_FATAL("Path too long [%s%s] !", prefix, name);
    // It must move before the prefix is written over the start of dst; prefix itself must not
    // overlap dst.
    std::memmove(dst + lp, name, ln + 1); // name may live in dst itself
    std::memcpy(dst, prefix, lp);
}
