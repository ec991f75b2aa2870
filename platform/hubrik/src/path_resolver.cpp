// The resolver under every file open. The data tree was authored on a case-insensitive system
// with both separators, so a path that does not exist as written is matched component by
// component ignoring letter case.
#include "hubrik.h"

#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace
{
bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring case; empty when there is none.
std::string FindIgnoringCase(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = ::readdir(d))
        if (::strcasecmp(e->d_name, name.c_str()) == 0)
        {
            found = e->d_name;
            break;
        }
    ::closedir(d);
    return found;
}

// Returns true when the resolved path exists; `path` is normalised in place either way.
bool Resolve(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || Exists(path))
        return !path.empty();

    std::string built;
    size_t pos = 0;
    if (path[0] == '/')
    {
        built = "/";
        pos = 1;
    }
    while (pos <= path.size())
    {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty())
            continue;
        std::string dir = built;
        std::string candidate = dir.empty() ? part : (dir.back() == '/' ? dir + part : dir + "/" + part);
        if (!Exists(candidate) && part != "." && part != "..")
        {
            std::string match = FindIgnoringCase(dir, part);
            if (match.empty())
                return false; // keep the normalised original
            candidate = dir.empty() ? match : (dir.back() == '/' ? dir + match : dir + "/" + match);
        }
        built = candidate;
    }
    path = built;
    return Exists(path);
}
} // namespace

int zvResolvePath(const char* in, char* out, size_t outSize)
{
    std::string path = in ? in : "";
    bool found = Resolve(path);
    if (path.size() >= outSize)
        ZV_FATAL("Path too long [%s] !", path.c_str());
    std::memcpy(out, path.c_str(), path.size() + 1);
    return found ? 1 : 0;
}

FILE* zvOpenFile(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    bool writes = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    if (writes)
    {
        std::string normalised = path;
        for (char& c : normalised)
            if (c == '\\')
                c = '/';
        return std::fopen(normalised.c_str(), mode);
    }
    std::string resolved = path;
    Resolve(resolved);
    return std::fopen(resolved.c_str(), mode);
}
