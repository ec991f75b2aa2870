// Prepares a test program's data folder once for all the processes that share its working folder:
// CTest runs a program's cases as parallel processes in one folder, and a case must never read
// (or map, as FreeType maps a face) a file that another case is still writing. The first process
// to take the lock runs `prepare` and leaves `marker` when it succeeded; the others wait for the
// lock and find the marker.
#pragma once

#include <functional>
#include <string>

void PrepareOnce(const std::string& marker, const std::function<void()>& prepare);
