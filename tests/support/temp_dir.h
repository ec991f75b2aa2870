// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// In the child of a death test it lies inside the parent's newest folder instead, so that the
// parent removes it even though the child ends without running destructors.
#pragma once

#include <string>

class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }
    // Path()/name
    std::string File(const std::string& name) const { return path + "/" + name; }
    // Writes `bytes` to Path()/name (folders on the way are created) and returns the full path.
    std::string Write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
