#include "magazine/text_engine/shell_execute.h"

#include "hubrik.h"

#include <cctype>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace
{
std::vector<pid_t> children; // started openers not yet collected

// A URL's scheme: a letter, then letters, digits, '+', '-' or '.', then ':' (one letter alone is a
// drive name, not a scheme). "file:" names a file and so does not count.
bool HasUrlScheme(const char* command)
{
    size_t n = 0;
    while (std::isalpha(static_cast<unsigned char>(command[n])) ||
           (n > 0 && (std::isdigit(static_cast<unsigned char>(command[n])) || command[n] == '+' ||
                      command[n] == '-' || command[n] == '.')))
        ++n;
    return n > 1 && command[n] == ':' && ::strncasecmp(command, "file:", 5) != 0;
}
} // namespace

int c_SPAWN_LAUNCHER::Launch(const char* const argv[])
{
    // Openers that finished since the last launch are collected here; the program never waits.
    std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    pid_t pid = 0;
    // posix_spawnp takes char* const[] for historical reasons; it does not write the strings.
    const int failed = posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (failed)
    {
        ZV_LOG("WARNING::Cannot start [%s] (error %d) !", argv[0], failed);
        return 0;
    }
    children.push_back(pid);
    return 1;
}

int ShellExecuteAction(const char* command, c_LAUNCHER& launcher)
{
    ZV_LOG("Executing shell command [%s]", command);
    if (command[0] == '\0' || command[0] == '-')
    {
        ZV_LOG("WARNING::Shell command [%s] refused: empty or starting with '-' !", command);
        return 0;
    }
    if (HasUrlScheme(command))
    {
        const char* const argv[] = {"xdg-open", command, nullptr};
        return launcher.Launch(argv);
    }
    // Anything else names a file, which must be one of the issue's: a regular file inside the
    // data folder, opened at the path the resolver found.
    char path[ZV_NAME_SIZE];
    if (!zvIsInsideFolder(command, "data") || zvResolvePath(command, path, sizeof path) != 1)
    {
        ZV_LOG("WARNING::Shell command [%s] refused: neither a URL nor a file of the data folder !", command);
        return 0;
    }
    const char* const argv[] = {"xdg-open", path, nullptr};
    return launcher.Launch(argv);
}
