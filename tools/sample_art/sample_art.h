// The sample issue's pictures: the gallery's pictures and animation frames with their picture
// scripts, the cover, the loader picture and the panels' backgrounds and buttons. Procedural
// art, gradients and text rendered through FreeType from DejaVu Sans Bold; PNG (RGB, RGBA and
// grey alpha maps), JPEG and GIF. Same font file, same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct c_ART_FILE
{
    std::string path; // below the tree's root, e.g. "data/textures/pellan_cover.png"
    std::vector<uint8_t> bytes;
};

// The font the titles are drawn with, from Debian's fonts-dejavu-core.
constexpr const char* kSampleArtFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Every file, in a fixed order. Fatal when the font cannot be read.
std::vector<c_ART_FILE> zvSampleArtFiles(const char* fontPath = kSampleArtFont);
