#include "support/vanishing_window_xdotool.h"

#include <cstdlib>
#include <filesystem>

VanishingWindowXdotool::VanishingWindowXdotool(const std::string& id)
{
    const std::string failed = dir.File("failed"), calls = dir.File("calls");
    const std::string script = dir.Write("bin/xdotool", "#!/bin/bash\n"
                                                        "echo \"$*\" >>'" +
                                                            calls +
                                                            "'\n"
                                                            "if [ ! -e '" +
                                                            failed +
                                                            "' ]; then\n"
                                                            "    : >'" +
                                                            failed +
                                                            "'\n"
                                                            "    echo 'X Error of failed request:  BadWindow "
                                                            "(invalid Window parameter)' >&2\n"
                                                            "    exit 1\n"
                                                            "fi\n"
                                                            "echo " +
                                                            id + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* before = std::getenv("PATH");
    path = before ? before : "";
    setenv("PATH", (dir.File("bin") + ":" + path).c_str(), 1);
}

VanishingWindowXdotool::~VanishingWindowXdotool()
{
    setenv("PATH", path.c_str(), 1);
}

std::string VanishingWindowXdotool::Calls() const
{
    return ReadFileBytes(dir.File("calls"));
}
