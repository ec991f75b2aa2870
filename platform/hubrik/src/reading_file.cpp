// The reading-file scopes: one stack a thread, so a reader on one thread never names its file in
// another thread's fatal error.
#include "hubrik.h"
#include "hubrik_local.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::atomic<int> g_nextToken{1};
thread_local std::vector<std::pair<int, std::string>> t_files; // oldest first
} // namespace

int zvBeginReadingFile(const char* path)
{
    if (!path || !*path)
        return 0;
    char copy[ZV_NAME_SIZE];
    zvCopyName(copy, path, sizeof copy);
    int token = g_nextToken.fetch_add(1);
    while (token == 0) // 0 stands for no scope, also once the count has gone round
        token = g_nextToken.fetch_add(1);
    t_files.emplace_back(token, copy);
    return token;
}

void zvEndReadingFile(int token)
{
    if (token == 0)
        return;
    const auto open =
        std::find_if(t_files.rbegin(), t_files.rend(),
                     [token](const std::pair<int, std::string>& f) { return f.first == token; });
    if (open != t_files.rend())
        t_files.erase(std::next(open).base());
}

const char* zvReadingFile(void)
{
    return t_files.empty() ? nullptr : t_files.back().second.c_str();
}

void hubrik::DescribeReadingFile(char* out, size_t size)
{
    const char* path = zvReadingFile();
    if (!path)
        return;
    // The resolver keeps the length of a path, so a name of at most 1023 characters fits.
    char resolved[ZV_NAME_SIZE];
    const int kind = zvCheckPath(path, resolved, sizeof resolved);
    std::snprintf(out, size, "%s [%s] !",
                  kind == ZV_PATH_FILE      ? "While reading"
                  : kind == ZV_PATH_MISSING ? "Missing file"
                                            : "Refused file",
                  path);
}

void hubrik::NameReadingFile(const char* message, char* out, size_t size)
{
    const char* path = zvReadingFile();
    if (!path || std::strstr(message, path))
        return;
    char said[ZV_NAME_SIZE + 32] = "";
    DescribeReadingFile(said, sizeof said);
    std::snprintf(out, size, " %s", said);
}
