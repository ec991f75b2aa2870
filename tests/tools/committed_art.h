// The check that the tree holds what a build of sample_art writes, shared by the test programs that
// build the generator in different ways.
#pragma once

#include "sample_art.h"

#include <vector>

// Every file of the list is below the tree's root with exactly these bytes.
void ExpectTreeHolds(const std::vector<c_ART_FILE>& files);
