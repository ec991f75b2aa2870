/*
 * Compares generated files, held in memory, with their copies on disk.
 */
#include "committed_art.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

void ExpectTreeHolds(const std::vector<c_ART_FILE>& files)
{
    // EXPECT rather than ASSERT keeps the loop going, so one run names every differing file.
    for (const c_ART_FILE& f : files)
        EXPECT_TRUE(ReadFileBytes(std::string(ZV_SOURCE_DIR) + "/" + f.path) ==
                    std::string(f.bytes.begin(), f.bytes.end()))
            << f.path << ": run sample_art on the tree";
}
