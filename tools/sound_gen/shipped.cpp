// The files the magazine ships: the music list, the music tracks and the nine game samples.
#include "mp3_writer.h"
#include "sound_gen.h"
#include "synth.h"

#include <string>

namespace
{
constexpr int kSampleRate = 22050; // game samples and the WAV track; the mixer resamples them

// Takes the header's rate from the buffer itself, so it matches the rate the samples were made at.
std::vector<uint8_t> Mono(const c_SYNTH_BUFFER& b)
{
    return zvGenWav(b.rate, 1, b.ToPcm16());
}

// A bell-like rendering of the opening of "Frere Jacques".
std::vector<uint8_t> Chimes()
{
    // Runs parallel to `lengths`; the loop counts only this array, so a note added here needs its
    // length there too.
    const double notes[] = {523.25, 587.33, 659.25, 523.25, 523.25, 587.33, 659.25,
                            523.25, 659.25, 698.46, 783.99, 659.25, 698.46, 783.99};
    const double lengths[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2};
    c_SYNTH_BUFFER b{kSampleRate, {}};
    double t = 0.0;
    for (size_t i = 0; i < sizeof notes / sizeof notes[0]; ++i)
    {
        // Each note rings 0.3 s past the start of the next: a one-beat note lasts 0.64 s, but the
        // next begins after 0.34 s.
        b.Tone(t, 0.34 * lengths[i] + 0.3, notes[i], notes[i], 0.45, 3.5, 0.3);
        t += 0.34 * lengths[i];
    }
    // Fixes the track's end where the last note's ring stops: 16 beats make t = 5.44, so the file
    // lasts 5.74 s.
    b.data.resize(static_cast<size_t>((t + 0.3) * kSampleRate), 0.0f);
    return Mono(b);
}

std::vector<c_GEN_FILE> GameSamples()
{
    // One note passing from hz0 to hz1: the jumps double their pitch (300 to 600), the bounces
    // drop a little.
    auto tone = [](double seconds, double hz0, double hz1, double decay)
    {
        c_SYNTH_BUFFER b{kSampleRate, {}};
        b.Tone(0.0, seconds, hz0, hz1, 0.8, decay, 0.2);
        return b;
    };
    // Notes start `each` seconds apart and last half as long again, so neighbours overlap.
    // Win.wav's four at 0.13 start at 0, 0.13, 0.26 and 0.39, ending at 0.585 s.
    auto notes = [](std::vector<double> hz, double each)
    {
        c_SYNTH_BUFFER b{kSampleRate, {}};
        for (size_t i = 0; i < hz.size(); ++i)
            b.Tone(each * static_cast<double>(i), each * 1.5, hz[i], hz[i], 0.6, 4.0, 0.25);
        return b;
    };
    c_SYNTH_BUFFER ground{kSampleRate, {}};
    // Noise and thud both start at 0; the thud ends at 0.12 s and leaves the noise alone until 0.2
    // s.
    ground.Noise(0.0, 0.2, 0.7, 0xbead);
    ground.Tone(0.0, 0.12, 120.0, 60.0, 0.5, 20.0);
    return {
        {"data/sound/game/InMenu.wav", Mono(notes({880.0, 1318.5}, 0.07))},
        {"data/sound/game/BeginPlay.wav", Mono(notes({523.25, 659.25, 783.99, 1046.5}, 0.09))},
        {"data/sound/game/BounceWall.wav", Mono(tone(0.1, 190.0, 150.0, 30.0))},
        {"data/sound/game/BounceP1.wav", Mono(tone(0.1, 440.0, 420.0, 25.0))},
        {"data/sound/game/JumpP1.wav", Mono(tone(0.15, 300.0, 600.0, 8.0))},
        {"data/sound/game/BounceP2.wav", Mono(tone(0.1, 523.25, 500.0, 25.0))},
        {"data/sound/game/JumpP2.wav", Mono(tone(0.15, 350.0, 700.0, 8.0))},
        {"data/sound/game/OnGround.wav", Mono(ground)},
        {"data/sound/game/Win.wav", Mono(notes({783.99, 1046.5, 1318.5, 1568.0}, 0.13))},
    };
}

// The characters alone, with no terminating zero.
std::vector<uint8_t> Text(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}
} // namespace

std::vector<uint8_t> zvGenGreensleevesMp3()
{
    // Mp3Write takes no sample rate and assumes 44,100 Hz, so the PCM must have it; a bit rate
    // missing from its list throws.
    return Mp3Write(zvGenGreensleevesPcm(), 1, kGreensleevesKbps);
}

std::vector<c_GEN_FILE> zvGenShippedFiles(bool withMp3)
{
    // NumberOfMods must match the MusicNumber_ entries, numbered from 0. Their names leave out the
    // "data/sound/" that the paths below carry. The script, not this vector's order, sets the
    // playing order, and its text is the same without the MP3.
    std::vector<c_GEN_FILE> files = {
        {"data/Orvel/msx.script",
         Text("// The jukebox: music files below data/sound/, played in this order.\n"
              "{\n"
              "\"__TokenID__\" \"INT\" <\"-1\">\n"
              "\"NumberOfMods\" \"INT\" <\"5\">\n"
              "\"MusicNumber_0\" \"STRING\" <\"orvel_theme.xm\">\n"
              "\"MusicNumber_1\" \"STRING\" <\"greensleeves.mp3\">\n"
              "\"MusicNumber_2\" \"STRING\" <\"round.xm\">\n"
              "\"MusicNumber_3\" \"STRING\" <\"chimes.wav\">\n"
              "\"MusicNumber_4\" \"STRING\" <\"outro.xm\">\n"
              "}\n")},
        {"data/sound/orvel_theme.xm", zvGenThemeModule()},
        {"data/sound/round.xm", zvGenRoundModule()},
        {"data/sound/chimes.wav", Chimes()},
        {"data/sound/outro.xm", zvGenOutroModule()},
    };
    if (withMp3)
        files.push_back({"data/sound/greensleeves.mp3", zvGenGreensleevesMp3()});
    // The returned vector lives until the loop ends, so its elements can be moved out instead of
    // copied.
    for (c_GEN_FILE& f : GameSamples())
        files.push_back(std::move(f));
    return files;
}
