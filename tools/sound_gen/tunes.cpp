// The shipped modules and the module fixtures. The theme plays the "Ode to Joy" melody over
// bass, arpeggio chords and drums; the round plays "Frere Jacques" as a three-voice canon; the
// outro plays "Auld Lang Syne", a farewell, over the theme's accompaniment.
#include "sound_gen.h"
#include "synth.h"
#include "xm_writer.h"

#include <algorithm>
#include <utility>

namespace
{
using Phrase = std::vector<std::pair<const char*, int>>; // note name (or "") and its length in rows

enum Instrument
{
    kLead = 1,
    kBass = 2,
    kChord = 3,
    kDrum = 4,
};

c_XM_PATTERN EmptyPattern(int channels, int rows = 64)
{
    c_XM_PATTERN p;
    p.rows = rows;
    p.cells.resize(static_cast<size_t>(rows * channels));
    return p;
}

c_XM_CELL& At(c_XM_PATTERN& p, int channels, int row, int channel)
{
    return p.cells[static_cast<size_t>(row * channels + channel)];
}

// Writes a phrase into one channel from `row`; returns the row after it.
int PutPhrase(c_XM_PATTERN& p, int channels, int channel, int row, const Phrase& phrase, uint8_t instrument,
              int volume)
{
    for (const auto& [name, length] : phrase)
    {
        if (name[0] && row < p.rows)
        {
            c_XM_CELL& c = At(p, channels, row, channel);
            c.note = XmNote(name);
            c.instrument = instrument;
            c.volume = static_cast<uint8_t>(0x10 + volume);
        }
        row += length;
    }
    return row;
}

std::vector<c_XM_INSTRUMENT> Instruments()
{
    c_XM_INSTRUMENT lead{
        "lead square", SynthSquareCycle(32, 22000), true, 56, 0, {{0, 64}, {6, 50}, {30, 36}, {60, 30}}};
    c_XM_INSTRUMENT bass{
        "bass triangle", SynthTriangleCycle(32, 30000), true, 56, 0, {{0, 64}, {20, 48}, {60, 40}}};
    c_XM_INSTRUMENT chord{"chord saw", SynthSawCycle(32, 16000), true, 28, 0, {{0, 64}, {40, 40}}};
    c_XM_INSTRUMENT drum{"drum noise", SynthNoiseBurst(2400, 30000, 0x5eed), false, 44, 0, {}};
    return {lead, bass, chord, drum};
}

// Bass on beats 1 and 3 of each bar, an arpeggiated chord held over the bar, kick and snare.
void Accompany(c_XM_PATTERN& p, int channels, const std::vector<const char*>& roots)
{
    for (size_t bar = 0; bar < roots.size(); ++bar)
    {
        int row = static_cast<int>(bar) * 16;
        const char* root = roots[bar];
        std::string low = std::string(root, 2) + "2";
        std::string mid = std::string(root, 2) + "4";
        PutPhrase(p, channels, 1, row, {{low.c_str(), 8}, {low.c_str(), 8}}, kBass, 48);
        PutPhrase(p, channels, 2, row, {{mid.c_str(), 16}}, kChord, 24);
        for (int r = row; r < row + 16; ++r)
        {
            At(p, channels, r, 2).effect = 0;
            At(p, channels, r, 2).param = 0x47; // arpeggio: major third and fifth
        }
        PutPhrase(p, channels, 3, row, {{"C-3", 4}, {"C-5", 4}, {"C-3", 4}, {"C-5", 4}}, kDrum, 40);
    }
}

c_XM_SONG Theme()
{
    const Phrase opening = {{"E-4", 4}, {"E-4", 4}, {"F-4", 4}, {"G-4", 4}, {"G-4", 4}, {"F-4", 4},
                            {"E-4", 4}, {"D-4", 4}, {"C-4", 4}, {"C-4", 4}, {"D-4", 4}, {"E-4", 4}};
    const Phrase endA = {{"E-4", 6}, {"D-4", 2}, {"D-4", 8}};
    const Phrase endB = {{"D-4", 6}, {"C-4", 2}, {"C-4", 8}};
    const Phrase bridge = {{"D-4", 4}, {"D-4", 4}, {"E-4", 4}, {"C-4", 4}, {"D-4", 4}, {"E-4", 2},
                           {"F-4", 2}, {"E-4", 4}, {"C-4", 4}, {"D-4", 4}, {"E-4", 2}, {"F-4", 2},
                           {"E-4", 4}, {"D-4", 4}, {"C-4", 4}, {"D-4", 4}, {"G-3", 8}};
    c_XM_SONG song;
    song.name = "Orvel theme";
    song.channels = 4;
    song.instruments = Instruments();
    c_XM_PATTERN a = EmptyPattern(4), b = EmptyPattern(4), c = EmptyPattern(4);
    PutPhrase(a, 4, 0, PutPhrase(a, 4, 0, 0, opening, kLead, 56), endA, kLead, 56);
    PutPhrase(b, 4, 0, PutPhrase(b, 4, 0, 0, opening, kLead, 56), endB, kLead, 56);
    PutPhrase(c, 4, 0, 0, bridge, kLead, 56);
    Accompany(a, 4, {"C-", "G-", "C-", "G-"});
    Accompany(b, 4, {"C-", "G-", "C-", "C-"});
    Accompany(c, 4, {"G-", "C-", "G-", "G-"});
    song.patterns = {a, b, c};
    song.orders = {0, 1, 2, 1};
    return song;
}

c_XM_SONG Round()
{
    const Phrase tune = {{"C-4", 4}, {"D-4", 4}, {"E-4", 4}, {"C-4", 4}, {"C-4", 4}, {"D-4", 4}, {"E-4", 4},
                         {"C-4", 4}, {"E-4", 4}, {"F-4", 4}, {"G-4", 8}, {"E-4", 4}, {"F-4", 4}, {"G-4", 8},
                         {"G-4", 2}, {"A-4", 2}, {"G-4", 2}, {"F-4", 2}, {"E-4", 4}, {"C-4", 4}, {"G-4", 2},
                         {"A-4", 2}, {"G-4", 2}, {"F-4", 2}, {"E-4", 4}, {"C-4", 4}, {"C-4", 4}, {"G-3", 4},
                         {"C-4", 8}, {"C-4", 4}, {"G-3", 4}, {"C-4", 8}};
    c_XM_SONG song;
    song.name = "Round";
    song.channels = 3;
    song.speed = 5;
    song.instruments = Instruments();
    // Pattern i holds the tune's half i in voice 0, half i-1 in voice 1 and half i-2 in voice 2.
    Phrase halves[2] = {Phrase(tune.begin(), tune.begin() + 14), Phrase(tune.begin() + 14, tune.end())};
    for (int i = 0; i < 4; ++i)
    {
        c_XM_PATTERN p = EmptyPattern(3);
        for (int voice = 0; voice < 3; ++voice)
        {
            int half = i - voice;
            if (half >= 0 && half < 2)
                PutPhrase(p, 3, voice, 0, halves[half], voice == 1 ? kChord : kLead, voice == 0 ? 56 : 40);
        }
        song.patterns.push_back(p);
    }
    song.orders = {0, 1, 2, 3};
    return song;
}
c_XM_SONG Outro()
{
    // Four rows to the beat, four beats to the bar; the tune starts on the intro bar's last beat.
    const Phrase firstLine = {{"F-4", 6}, {"F-4", 2}, {"F-4", 4}, {"A-4", 4}, {"G-4", 6},
                              {"F-4", 2}, {"G-4", 4}, {"A-4", 2}, {"G-4", 2}, {"F-4", 6},
                              {"F-4", 2}, {"A-4", 4}, {"C-5", 4}, {"D-5", 12}};
    const Phrase chorusLine = {{"C-5", 6}, {"A-4", 2}, {"A-4", 4}, {"F-4", 4}, {"G-4", 6},
                               {"F-4", 2}, {"G-4", 4}, {"D-5", 4}, {"C-5", 6}, {"A-4", 2},
                               {"A-4", 4}, {"C-5", 4}, {"D-5", 12}};
    const Phrase lastLine = {{"C-5", 6}, {"A-4", 2}, {"A-4", 4}, {"F-4", 4}, {"G-4", 6},
                             {"F-4", 2}, {"G-4", 4}, {"A-4", 2}, {"G-4", 2}, {"F-4", 6},
                             {"D-4", 2}, {"D-4", 4}, {"C-4", 4}};
    // The last line's close once more, an octave up, then the closing chord.
    const Phrase coda = {{"F-5", 6}, {"D-5", 2}, {"D-5", 4}, {"C-5", 4}, {"F-5", 16}, {"F-4", 16}};
    Phrase tune = {{"", 12}, {"C-4", 4}};
    for (const Phrase& part : {firstLine, Phrase{{"D-5", 4}}, lastLine, Phrase{{"F-4", 12}, {"D-5", 4}},
                               chorusLine, Phrase{{"F-5", 4}}, lastLine, Phrase{{"F-4", 16}}, coda})
        tune.insert(tune.end(), part.begin(), part.end());
    constexpr int kBars = 20, kChannels = 4;
    c_XM_SONG song;
    song.name = "Outro";
    song.channels = kChannels;
    song.tempo = 120;
    song.instruments = Instruments();
    // The whole song in one long pattern first, cut into patterns of four bars after.
    c_XM_PATTERN whole = EmptyPattern(kChannels, kBars * 16);
    PutPhrase(whole, kChannels, 0, 0, tune, kLead, 52);
    Accompany(whole, kChannels, {"F-", "F-", "C-", "F-", "A#", "F-", "C-", "A#", "F-", "F-",
                                 "C-", "F-", "A#", "F-", "C-", "A#", "F-", "A#", "F-", "F-"});
    for (int i = 0; i < kBars / 4; ++i)
    {
        c_XM_PATTERN p = EmptyPattern(kChannels);
        std::copy(whole.cells.begin() + i * 64 * kChannels, whole.cells.begin() + (i + 1) * 64 * kChannels,
                  p.cells.begin());
        song.patterns.push_back(p);
        song.orders.push_back(i);
    }
    return song;
}
} // namespace

std::vector<uint8_t> zvGenThemeModule()
{
    return XmWrite(Theme());
}

std::vector<uint8_t> zvGenRoundModule()
{
    return XmWrite(Round());
}

std::vector<uint8_t> zvGenOutroModule()
{
    return XmWrite(Outro());
}

std::vector<uint8_t> zvGenOneVoiceModule(int channels, bool sounding)
{
    c_XM_SONG song;
    song.name = sounding ? "one voice" : "silence";
    song.channels = channels;
    song.instruments = {c_XM_INSTRUMENT{"square", SynthSquareCycle(32, 32767), true, 64, 0, {}}};
    c_XM_PATTERN p = EmptyPattern(channels);
    if (sounding)
    {
        c_XM_CELL& c = At(p, channels, 0, 0);
        c.note = XmNote("C-4");
        c.instrument = 1;
        c.volume = 0x10 + 64;
    }
    song.patterns = {p};
    song.orders = {0};
    return XmWrite(song);
}
