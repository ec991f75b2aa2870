// Writes a scene settings file "data/scenes/<scene>.cprops" (text script) in the working folder.
#pragma once

#include "tools/script_writer/script_writer.h"

#include <filesystem>
#include <functional>
#include <string>

inline void WriteSettings(const std::string& scene, const std::function<void(c_SCRIPT_WRITER&)>& keys)
{
    c_SCRIPT_WRITER w;
    keys(w);
    const std::string path = "data/scenes/" + scene + ".cprops";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    w.WriteText(path);
}
