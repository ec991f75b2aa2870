// Entry point of every test program: the libraries the tests load stay loaded to the end (so the
// sanitizer build's leak report can name them), the display stays connected to the end, and the
// log goes to a file in the test's working folder.
#include "hubrik.h"
#include "support/display_hold.h"
#include "support/loaded_modules.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    KeepModulesLoaded();
    HoldDisplayOpen();
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zvSetLogFile("tests.log");
    return RUN_ALL_TESTS();
}
