// The render pool's two map pictures: "EngineStuff/qmRange256.png", whose intensity rises with s
// across the picture (the shadow passes' depth encoding), and "EngineStuff/qmRadial512.png",
// whose intensity rises with the distance from the picture's centre. Grey, 8 bits, deterministic.
#pragma once

#include <string>
#include <vector>

namespace engine_maps
{
// Intensity of texel column x of the 256-texel range map: x itself (constant down a column).
std::vector<unsigned char> RangeMap();
// Intensity by distance from the centre of a 512 x 512 picture: 0 at the centre, 255 at the
// middle of each edge and beyond.
std::vector<unsigned char> RadialMap();
// Writes a grey PNG; false when the file cannot be written.
bool WriteGreyPng(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels);
} // namespace engine_maps
