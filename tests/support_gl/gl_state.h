// A snapshot of the GL state a render stage must leave as it found it: capabilities, blending,
// depth, alpha test, both texture units (targets, generation, environment, texture matrix),
// client arrays, current values, the matrix mode and the modelview and projection matrices.
// Tests take one before and one after a stage and compare them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zvgl
{
using GlState = std::map<std::string, std::string>;

// The current context's state (texture unit 0 is left active for both selectors).
GlState CaptureState();
// "name: before -> after" for every value that differs.
std::vector<std::string> StateDifferences(const GlState& before, const GlState& after);
} // namespace zvgl
