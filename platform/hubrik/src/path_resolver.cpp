// The resolver under every file open. The data tree was authored on a case-insensitive system
// with both separators, so a path that does not exist as written is matched component by
// component ignoring letter case. An issue's files come from outside: a path below the data
// folder must stay inside it with every link followed, and only regular files are opened.
#include "hubrik.h"
#include "hubrik_local.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* DATA_FOLDER = "data";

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

void Normalise(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}

// Returns true when the resolved path exists; `path` is normalised in place either way.
bool Resolve(std::string& path)
{
    Normalise(path);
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

// The data folder as the path names it (its first component, "./" skipped), or empty when the
// path is not below the data folder. The resolved path keeps the folder's own letter case.
std::string DataFolderOf(const std::string& path)
{
    size_t start = 0;
    while (path.compare(start, 2, "./") == 0)
        start += 2;
    const size_t slash = path.find('/', start);
    if (slash == std::string::npos ||
        ::strcasecmp(path.substr(start, slash - start).c_str(), DATA_FOLDER) != 0)
        return {};
    return path.substr(0, slash);
}

// Both exist and `path`, with every link followed, is `folder` or lies below it.
bool IsInside(const std::string& path, const std::string& folder)
{
    char real[PATH_MAX], root[PATH_MAX];
    if (!::realpath(path.c_str(), real) || !::realpath(folder.c_str(), root))
        return false;
    const size_t n = std::strlen(root);
    if (std::strncmp(real, root, n) != 0)
        return false;
    return real[n] == '\0' || real[n] == '/' || (n == 1 && root[0] == '/');
}

// A refusal goes to the log under the resolver's own position, so the caller's position for its
// next fatal call stays as it set it.
void Refuse(const std::string& path, const char* why)
{
    const std::string line = "WARNING::Path [" + path + "] " + why + ", refused !";
    hubrik::WriteLogLine(line.c_str(), __FILE__, __LINE__);
}

// What lies at `path` (resolved in place): a refusal is logged.
int Check(std::string& path)
{
    if (!Resolve(path))
        return ZV_PATH_MISSING;
    const std::string data = DataFolderOf(path);
    if (!data.empty() && !IsInside(path, data))
    {
        Refuse(path, "leaves the data folder");
        return ZV_PATH_REFUSED;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return ZV_PATH_MISSING;
    if (S_ISREG(st.st_mode))
        return ZV_PATH_FILE;
    if (S_ISDIR(st.st_mode))
        return ZV_PATH_FOLDER;
    Refuse(path, "is not a regular file");
    return ZV_PATH_REFUSED;
}

// A file that Check found, opened without blocking (a FIFO put in its place since would block
// the open) and taken only while it is still a regular file.
FILE* OpenRegular(const std::string& path, const char* mode)
{
    const int access = std::strchr(mode, '+') ? O_RDWR : O_RDONLY;
    const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0)
    {
        ::close(fd);
        Refuse(path, "is not a regular file");
        return nullptr;
    }
    FILE* file = ::fdopen(fd, mode);
    if (!file)
        ::close(fd);
    return file;
}

void CopyOut(const std::string& path, char* out, size_t outSize)
{
    if (path.size() >= outSize)
        ZV_FATAL("Path too long [%s] !", path.c_str());
    std::memcpy(out, path.c_str(), path.size() + 1);
}
} // namespace

int zvCheckPath(const char* in, char* out, size_t outSize)
{
    std::string path = in ? in : "";
    const int state = Check(path);
    CopyOut(path, out, outSize);
    return state;
}

int zvResolvePath(const char* in, char* out, size_t outSize)
{
    std::string path = in ? in : "";
    const int state = Check(path);
    if (state == ZV_PATH_FOLDER)
        Refuse(path, "is not a regular file");
    CopyOut(path, out, outSize);
    return state == ZV_PATH_FILE ? 1 : 0;
}

int zvIsInsideFolder(const char* path, const char* folder)
{
    std::string p = path ? path : "", f = folder ? folder : "";
    return Resolve(p) && Resolve(f) && IsInside(p, f) ? 1 : 0;
}

FILE* zvOpenFile(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    std::string normalised = path;
    const bool writes = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    if (writes)
    {
        Normalise(normalised);
        return std::fopen(normalised.c_str(), mode);
    }
    const int state = Check(normalised);
    if (state == ZV_PATH_FOLDER)
        Refuse(normalised, "is not a regular file");
    if (state != ZV_PATH_FILE)
    {
        errno = ENOENT;
        return nullptr;
    }
    return OpenRegular(normalised, mode);
}
