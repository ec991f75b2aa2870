// Runs a test inside a fresh temporary folder (the history, saved texts and data/ live in the
// working directory) and goes back when it ends.
#pragma once

#include "support/temp_dir.h"

#include <filesystem>

class WorkFolder
{
  public:
    WorkFolder() : previous(std::filesystem::current_path()) { std::filesystem::current_path(dir.Path()); }
    ~WorkFolder() { std::filesystem::current_path(previous); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const TempDir& Dir() const { return dir; }

  private:
    TempDir dir;
    std::filesystem::path previous;
};
