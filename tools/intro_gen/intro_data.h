// The intro's data: its two 3DS scenes ("data/intro/scene.3ds" with the flight, the rockets, the
// bomb and the explosion; "data/intro/rscene.3ds" with the title and the two spinning "Lose"
// shapes), the files of its data pack (the overlay pictures, the scenes' textures and the music)
// and the pack "Kestra.dna" made of them. Everything is computed, deterministic and byte-for-byte
// the same on every run, so the shipped files can be checked against it.
#pragma once

#include "pack_writer.h"
#include "sound_gen.h"
#include "tds_writer.h"

c_TDS_SCENE zvIntroScene();
c_TDS_SCENE zvIntroRScene();
// The files of the pack, in pack order (sorted by name).
std::vector<c_PACK_FILE> zvIntroPackFiles();
// What the tree ships: "data/intro/scene.3ds", "data/intro/rscene.3ds", the pack's files under
// "data/intro/pack/" and "Kestra.dna" (at the top of the tree, the magazine's working folder).
std::vector<c_GEN_FILE> zvIntroShippedFiles();
