#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace
{
// The newest live folder of the test process, for the children of its death tests.
constexpr const char* kParentFolder = "ZV_TEST_PARENT_FOLDER";

std::vector<std::string>& LiveFolders()
{
    static std::vector<std::string> live;
    return live;
}

void PublishNewest()
{
    if (LiveFolders().empty())
        ::unsetenv(kParentFolder);
    else
        ::setenv(kParentFolder, LiveFolders().back().c_str(), 1);
}

bool InDeathTestChild()
{
    return !GTEST_FLAG_GET(internal_run_death_test).empty();
}
} // namespace

TempDir::TempDir()
{
    // The child of a death test replays the test body and ends without running destructors, so
    // its folders go inside the parent's newest one, which the parent removes.
    const char* parent = InDeathTestChild() ? std::getenv(kParentFolder) : nullptr;
    const std::filesystem::path base = parent && *parent ? parent : std::filesystem::temp_directory_path();
    std::string pattern = (base / "zvtest.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
    if (!InDeathTestChild())
    {
        LiveFolders().push_back(path);
        PublishNewest();
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::vector<std::string>& live = LiveFolders();
    const auto it = std::find(live.begin(), live.end(), path);
    if (it != live.end())
    {
        live.erase(it);
        PublishNewest();
    }
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::filesystem::path full = std::filesystem::path(path) / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
