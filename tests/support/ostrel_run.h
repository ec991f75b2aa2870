// Ostrel for the whole test program, as in the magazine: started before the first test and shut
// down (its memory pictures dropped) after the last. Including this header in any file of a test
// program registers it once; the program links Ostrel.
#pragma once

#include "ostrel.h"

#include <gtest/gtest.h>

class OstrelRun : public ::testing::Environment
{
  public:
    void SetUp() override { zvOstrelInit(); }
    void TearDown() override { zvOstrelDeInit(); }
};
inline const ::testing::Environment* const ostrelRun = ::testing::AddGlobalTestEnvironment(new OstrelRun);
