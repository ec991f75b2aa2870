// The generator built for a processor with fused multiply-add, where a compiler may fuse a * b + c
// into one rounding, still writes the committed pictures: its sums round as they are written,
// whatever the compiler and the instruction set.
#include "committed_art.h"

#include <gtest/gtest.h>

TEST(SampleArtBuiltForFma, WritesTheCommittedPictures)
{
    const std::vector<c_ART_FILE> files = zvSampleArtFiles();
    EXPECT_GT(files.size(), 40u);
    ExpectTreeHolds(files);
}
