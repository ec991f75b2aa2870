/*
 * Writes an executable bash script into a temporary folder and puts that folder first in PATH, so
 * child processes started meanwhile find it before any other xdotool.
 */
#include "support/vanishing_window_xdotool.h"

#include <cstdlib>
#include <filesystem>

VanishingWindowXdotool::VanishingWindowXdotool(const std::string& id)
{
    // The script keeps its marks beside itself.
    const std::string script = dir.Write("bin/xdotool", R"(#!/bin/bash
here=$(dirname "$0")
echo "$*" >>"$here/calls"
if [ ! -e "$here/failed" ]; then
    : >"$here/failed"
    echo 'X Error of failed request:  BadWindow (invalid Window parameter)' >&2
    exit 1
fi
echo )" + id + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* before = std::getenv("PATH");
    path = before ? before : "";
    setenv("PATH", (dir.File("bin") + ":" + path).c_str(), 1);
}

VanishingWindowXdotool::~VanishingWindowXdotool()
{
    // Runs before dir is destroyed, so PATH stops naming the script's folder before that folder is
    // removed.
    setenv("PATH", path.c_str(), 1);
}

std::string VanishingWindowXdotool::Calls() const
{
    return ReadFileBytes(dir.File("bin/calls"));
}
