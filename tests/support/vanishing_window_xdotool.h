// A stand-in xdotool for the tests of window searches: the first call fails as xdotool does when a
// window it walks past goes away meanwhile (an X error, status 1, nothing found); every later call
// prints `id`. Each call's arguments are kept, a line each, for Calls().
#pragma once

#include "support/temp_dir.h"

#include <string>

class VanishingWindowXdotool
{
  public:
    explicit VanishingWindowXdotool(const std::string& id);
    ~VanishingWindowXdotool(); // PATH as it was
    VanishingWindowXdotool(const VanishingWindowXdotool&) = delete;
    VanishingWindowXdotool& operator=(const VanishingWindowXdotool&) = delete;

    std::string Calls() const;

  private:
    TempDir dir;
    std::string path; // PATH before, the stand-in's folder put first while this lives
};
