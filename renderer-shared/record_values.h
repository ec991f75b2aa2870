// Values shared by the engine object records.
#pragma once

// Stands for "no limit": the corners of the box of an empty mesh, the range of an unlimited light.
constexpr float ZV_UNLIMITED = 1e8f;
// Boxes are widened by this much on every side after recomputation; also the engine's epsilon.
constexpr float ZV_EPSILON = 0.0005f;
