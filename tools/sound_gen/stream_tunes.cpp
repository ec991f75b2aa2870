// The tune of the MP3 track: "Greensleeves" in A minor, a plucked accompaniment under a soft lead,
// synthesized straight to samples (no module) so that the MP3 encoder has a real piece to code.
#include "sound_gen.h"
#include "synth.h"
#include "xm_writer.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr double kBeat = 0.42; // seconds per crotchet, three to the bar

using Line = std::vector<std::pair<const char*, double>>; // note name (or "") and its length in beats

double Hz(const char* name)
{
    return 440.0 * std::pow(2.0, (XmNote(name) - XmNote("A-4")) / 12.0);
}

// Plays a line from `beat`; returns the beat after it.
double PlayLine(c_SYNTH_BUFFER& b, double beat, const Line& line, double gain)
{
    for (const auto& [name, length] : line)
    {
        if (name[0])
            b.Tone(beat * kBeat, length * kBeat + 0.08, Hz(name), Hz(name), gain, 1.2, 0.35);
        beat += length;
    }
    return beat;
}

// A bass note on the bar's first beat and the triad picked on the other two.
void Accompany(c_SYNTH_BUFFER& b, double beat, const std::vector<const char*>& chords)
{
    struct c_CHORD
    {
        const char* name;
        const char* notes[4]; // bass, then the three picked notes
    };
    const c_CHORD table[] = {{"Am", {"A-2", "A-3", "C-4", "E-4"}},
                             {"C", {"C-3", "G-3", "C-4", "E-4"}},
                             {"G", {"G-2", "G-3", "B-3", "D-4"}},
                             {"Em", {"E-2", "G-3", "B-3", "E-4"}},
                             {"E", {"E-2", "G#3", "B-3", "E-4"}}};
    for (const char* chord : chords)
    {
        for (const c_CHORD& c : table)
            if (std::string(c.name) == chord)
            {
                double t = beat * kBeat;
                b.Tone(t, 3 * kBeat, Hz(c.notes[0]), Hz(c.notes[0]), 0.28, 1.5, 0.5);
                for (int i = 1; i < 4; ++i)
                    b.Tone(t + (i == 1   ? 1.0
                                : i == 2 ? 1.5
                                         : 2.0) *
                                   kBeat,
                           1.5 * kBeat, Hz(c.notes[i]), Hz(c.notes[i]), 0.1, 3.0, 0.6);
            }
        beat += 3.0;
    }
}
} // namespace

std::vector<int16_t> zvGenGreensleevesPcm()
{
    const Line verse = {{"A-4", 1},   {"C-5", 2},   {"D-5", 1},   {"E-5", 1.5}, {"F-5", 0.5}, {"E-5", 1},
                        {"D-5", 2},   {"B-4", 1},   {"G-4", 1.5}, {"A-4", 0.5}, {"B-4", 1},   {"C-5", 2},
                        {"A-4", 1},   {"A-4", 1.5}, {"G#4", 0.5}, {"A-4", 1},   {"B-4", 2},   {"G#4", 1},
                        {"E-4", 2},   {"A-4", 1},   {"C-5", 2},   {"D-5", 1},   {"E-5", 1.5}, {"F-5", 0.5},
                        {"E-5", 1},   {"D-5", 2},   {"B-4", 1},   {"G-4", 1.5}, {"A-4", 0.5}, {"B-4", 1},
                        {"C-5", 1.5}, {"B-4", 0.5}, {"A-4", 1},   {"G#4", 1.5}, {"F#4", 0.5}, {"G#4", 1},
                        {"A-4", 3}};
    const Line chorus = {{"G-5", 3},   {"G-5", 1.5}, {"F#5", 0.5}, {"E-5", 1},   {"D-5", 2}, {"B-4", 1},
                         {"G-4", 1.5}, {"A-4", 0.5}, {"B-4", 1},   {"C-5", 2},   {"A-4", 1}, {"A-4", 1.5},
                         {"G#4", 0.5}, {"A-4", 1},   {"B-4", 2},   {"G#4", 1},   {"E-4", 3}, {"G-5", 3},
                         {"G-5", 1.5}, {"F#5", 0.5}, {"E-5", 1},   {"D-5", 2},   {"B-4", 1}, {"G-4", 1.5},
                         {"A-4", 0.5}, {"B-4", 1},   {"C-5", 1.5}, {"B-4", 0.5}, {"A-4", 1}, {"G#4", 1.5},
                         {"F#4", 0.5}, {"G#4", 1},   {"A-4", 4},   {"", 2}};
    c_SYNTH_BUFFER b{kRate, {}};
    // The verse starts on its upbeat: the bars begin one beat in.
    double end = PlayLine(b, 0.0, verse, 0.3);
    PlayLine(b, end, chorus, 0.3);
    Accompany(b, 1.0, {"Am", "C", "G", "Em", "Am", "E", "E", "Am", "C", "G", "Em", "Am", "Am", "E", "Am"});
    Accompany(b, 1.0 + 15 * 3.0,
              {"C", "G", "G", "Em", "Am", "E", "E", "E", "C", "G", "G", "Em", "Am", "E", "Am", "Am"});
    b.data.resize(static_cast<size_t>((1.0 + 31 * 3.0 + 1.0) * kBeat * kRate), 0.0f);
    return b.ToPcm16();
}
