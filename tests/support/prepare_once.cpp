/*
 * Serialises processes on a lock file beside the marker, so the first one through runs the
 * preparation and later ones find the marker and skip it.
 */
#include "support/prepare_once.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

void PrepareOnce(const std::string& marker, const std::function<void()>& prepare)
{
    const std::string lockName = marker + ".lock";
    std::filesystem::path folder = std::filesystem::path(marker).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder);
    const int lock = open(lockName.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_LE(0, lock) << "cannot open " << lockName;
    ASSERT_EQ(0, flock(lock, LOCK_EX)) << "cannot lock " << lockName;
    if (!std::filesystem::exists(marker))
    {
        prepare();
        // A fatal assertion inside prepare() only returns from that function, so it is checked
        // here; without a marker the next process prepares again.
        if (!::testing::Test::HasFatalFailure())
            std::ofstream(marker) << "ready\n";
    }
    flock(lock, LOCK_UN);
    close(lock);
}
