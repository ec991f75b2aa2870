// A launcher that records each argument vector instead of starting a program.
#pragma once

#include "magazine/text_engine/shell_execute.h"

#include <string>
#include <vector>

class RecordingLauncher : public c_LAUNCHER
{
  public:
    std::vector<std::vector<std::string>> launches;
    int Launch(const char* const argv[]) override
    {
        std::vector<std::string> args;
        for (int i = 0; argv[i]; ++i)
            args.emplace_back(argv[i]);
        launches.push_back(args);
        return 1;
    }
};
