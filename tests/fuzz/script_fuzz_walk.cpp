// Shared body of fuzz_text_script and fuzz_binary_script. Every getter runs on a few likely key
// names at every level of a bounded walk over a few tokens; buffers the getters allocate are freed
// however the input ends, so leak detection sees only the parser's own leaks.
#include "script_fuzz_walk.h"

#include "fuzz_fatal.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace
{
struct DebugFree
{
    void operator()(void* block) const { ZV_FREE(block); }
};

// A plain array, so the clean-up registered here still finds the name at exit (a static string
// would be destroyed before a handler registered during its own construction runs).
const char* ScriptPath()
{
    static char name[] = "/tmp/fuzz_scriptXXXXXX";
    static const bool made = []
    {
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { std::remove(name); });
        return true;
    }();
    (void)made;
    return name;
}

const char* const KEYS[] = {"k", "a", "__TokenID__", "Name", "m", "s"};
const int TOKENS[] = {-1, 0, 1, 2};

// The binary form's view of a DATA value must be what the copying getter gives, every byte of it
// inside the file's image (the sanitizer sees each one read).
void CheckDataView(c_SCRIPT_PARSER& p, const char* key)
{
    const unsigned char* view = nullptr;
    int viewLength = -1, size = -1;
    const int found = p.GetDataView(key, &view, &viewLength, 0);
    if (p.GetDataSize(key, &size, 0) != found || (found && size != viewLength))
        std::abort();
    if (!found)
        return;
    void* copy = nullptr;
    p.GetDataAlloc(key, &copy, 1, 1);
    const std::unique_ptr<void, DebugFree> own(copy);
    if (viewLength > 0 && std::memcmp(view, copy, (size_t)viewLength) != 0)
        std::abort();
}

void ReadEveryGetter(c_SCRIPT_PARSER& p, int format)
{
    for (const char* key : KEYS)
    {
        int i = 0;
        float f = 0;
        c_VECTOR v;
        c_MATRIX m;
        char s[64];
        unsigned char d[64];
        p.GetBool(key, &i, 0);
        p.GetInt(key, &i, 0);
        p.GetFloat(key, &f, 0);
        p.GetVector(key, &v, 0);
        p.GetMatrix(key, &m, 0);
        p.GetString(key, s, sizeof s, 0);
        p.GetData(key, d, sizeof d, 0);

        char* sa = nullptr;
        void* da = nullptr;
        std::unique_ptr<void, DebugFree> ownString, ownData;
        p.GetStringAlloc(key, &sa, 16, 0);
        ownString.reset(sa);
        p.GetDataAlloc(key, &da, 16, 0);
        ownData.reset(da);
        if (format == PARSER_BINARY)
            CheckDataView(p, key);
    }
}

void Walk(c_SCRIPT_PARSER& p, int depth, int format)
{
    ReadEveryGetter(p, format);
    if (depth >= 3)
        return;
    for (int token : TOKENS)
    {
        p.HasBlock(token);
        if (p.EnterBlock(token))
        {
            Walk(p, depth + 1, format);
            p.LeaveBlock();
        }
    }
}
} // namespace

void ScriptFuzzInit()
{
    FuzzFatalInit();
}

void ScriptFuzzRun(const uint8_t* data, size_t size, int format)
{
    const char* path = ScriptPath();
    FILE* f = std::fopen(path, "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try
    {
        c_SCRIPT_PARSER p(path, PARSER_READ, format);
        Walk(p, 0, format);
    }
    catch (const FuzzFatal&)
    {
        // a malformed input ends here, as a fatal error ends the run
    }
}
