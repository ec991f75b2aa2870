// The sound generator: the magazine's music list, its music files and the nine game samples,
// plus the small fixtures the sound tests play. Everything is synthesized, deterministic and
// byte-for-byte the same on every run, so the shipped data can be checked against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct c_GEN_FILE
{
    std::string path;           // relative to the data tree's parent, e.g. "data/sound/orvel_theme.xm"
    std::vector<uint8_t> bytes; // the whole file
};

// What the magazine ships: "data/Orvel/msx.script", the music tracks under "data/sound/" and the
// game samples under "data/sound/game/". Without `withMp3`, all but the MP3 track, whose encoding
// takes far longer than everything else together (for test trees that do not play it).
std::vector<c_GEN_FILE> zvGenShippedFiles(bool withMp3 = true);

// ---- fixtures for tests ----
// 16-bit PCM WAV of `samples` (interleaved when channels is 2).
std::vector<uint8_t> zvGenWav(int rate, int channels, const std::vector<int16_t>& samples);
// A stereo square wave between -32767 and 32767 at `hz`, `seconds` long.
std::vector<uint8_t> zvGenSquareWav(int rate, double hz, double seconds);
// Mono, sample i holds (i % 16384) * 2 - 16384: the value tells where in the file a frame is.
std::vector<uint8_t> zvGenPositionWav(int rate, double seconds);
// A module of `channels` channels in which only channel 0 sounds (a held square wave) when
// `sounding` is set, and nothing at all otherwise; one pattern of 64 rows.
std::vector<uint8_t> zvGenOneVoiceModule(int channels, bool sounding);
// The round module, as shipped.
std::vector<uint8_t> zvGenRoundModule();
// The theme module, as shipped.
std::vector<uint8_t> zvGenThemeModule();
// The outro's module, as shipped.
std::vector<uint8_t> zvGenOutroModule();
// The source of the MP3 track: "Greensleeves", 16-bit mono at 44,100 Hz, about 40 s.
std::vector<int16_t> zvGenGreensleevesPcm();
// The MP3 track as shipped: zvGenGreensleevesPcm encoded at kGreensleevesKbps.
std::vector<uint8_t> zvGenGreensleevesMp3();
constexpr int kGreensleevesKbps = 96;
