/*
 * Reads a command's output through a pipe; a pipe that cannot open gives the same empty string as
 * silence.
 */
#include "support/shell_output.h"

#include <cstdio>

std::string ShellOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}
