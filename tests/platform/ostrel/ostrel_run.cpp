// The test run brackets every test program with the library's start and end, as the program does.
#include "ostrel.h"

#include <gtest/gtest.h>

namespace
{
class OstrelRun : public testing::Environment
{
  public:
    void SetUp() override { zvOstrelInit(); }
    void TearDown() override { zvOstrelDeInit(); }
};
testing::Environment* const ostrelRun = testing::AddGlobalTestEnvironment(new OstrelRun);
} // namespace
