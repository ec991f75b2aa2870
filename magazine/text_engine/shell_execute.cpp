#include "magazine/text_engine/shell_execute.h"

#include "hubrik.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace
{
std::vector<pid_t> children; // started openers not yet collected
}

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
    const char* const argv[] = {"xdg-open", command, nullptr};
    return launcher.Launch(argv);
}
