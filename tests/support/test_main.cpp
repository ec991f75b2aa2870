// Entry point of every test program: the log goes to a file beside the test's working folder.
#include "hubrik.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zvSetLogFile("tests.log");
    return RUN_ALL_TESTS();
}
