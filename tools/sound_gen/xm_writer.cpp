// XM writer: header, packed patterns, instruments with one delta-coded 16-bit sample each.
#include "xm_writer.h"

#include "byte_writer.h"

#include <cstring>
#include <stdexcept>

namespace
{
// 4 bytes for the size itself, eight 16-bit fields and 256 order bytes; adding a field in XmWrite
// changes this sum.
constexpr unsigned kHeaderSize = 276;     // from the header-size field to the end of the order table
constexpr unsigned kInstrumentSize = 243; // instrument header with its sample-header fields
constexpr unsigned kSampleHeaderSize = 40;

// Stores cells row by row in packed form and throws if their number does not fit the rows, as a
// reader finds a cell's channel only by counting.
void WritePattern(c_BYTE_WRITER& w, const c_XM_PATTERN& p, int channels)
{
    if (p.cells.size() != static_cast<size_t>(p.rows * channels))
        throw std::runtime_error("XM pattern: cell count does not match rows x channels");
    w.U32(9);
    w.U8(0);
    w.U16(static_cast<unsigned>(p.rows));
    // The packed size is known only after the cells are written, so a placeholder goes here and is
    // patched at the end.
    size_t sizeAt = w.Size();
    w.U16(0);
    size_t start = w.Size();
    for (const c_XM_CELL& c : p.cells)
    {
        // The top bit marks a packed cell and the low five tell which fields follow, in the order
        // written below. An empty cell is the single byte 0x80; a note with instrument and volume
        // is 0x87 plus three bytes. An arpeggio has effect 0, so only its parameter is stored.
        unsigned flags = 0x80 | (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) |
                         (c.effect ? 8 : 0) | (c.param ? 16 : 0);
        w.U8(flags);
        if (c.note)
            w.U8(c.note);
        if (c.instrument)
            w.U8(c.instrument);
        if (c.volume)
            w.U8(c.volume);
        if (c.effect)
            w.U8(c.effect);
        if (c.param)
            w.U8(c.param);
    }
    w.PatchU16(sizeAt, static_cast<unsigned>(w.Size() - start));
}

// The fields up to the blank line must add up to kInstrumentSize, and those from there to the
// second name to kSampleHeaderSize, because readers use these sizes to find what follows.
void WriteInstrument(c_BYTE_WRITER& w, const c_XM_INSTRUMENT& in)
{
    w.U32(kInstrumentSize);
    w.Fixed(in.name, 22);
    w.U8(0);
    w.U16(1);
    w.U32(kSampleHeaderSize);
    w.Zeros(96); // every note plays sample 0
    size_t points = in.volumeEnvelope.size();
    if (points > 12)
        throw std::runtime_error("XM instrument: at most 12 envelope points");
    // The format has 12 fixed slots, so unused ones are filled with zeros and the point count
    // below tells how many are valid.
    for (size_t i = 0; i < 12; ++i)
    {
        w.U16(i < points ? static_cast<unsigned>(in.volumeEnvelope[i].first) : 0);
        w.U16(i < points ? static_cast<unsigned>(in.volumeEnvelope[i].second) : 0);
    }
    w.Zeros(48); // no panning envelope
    w.U8(static_cast<unsigned>(points));
    w.U8(0);
    w.Zeros(6);           // sustain and loop points of both envelopes
    w.U8(points ? 1 : 0); // volume envelope on
    w.U8(0);
    w.Zeros(4);              // no vibrato
    w.U16(points ? 512 : 0); // fade-out after key off
    w.U16(0);

    uint32_t bytes = static_cast<uint32_t>(in.sample.size() * 2);
    w.U32(bytes);
    w.U32(0);
    w.U32(in.loop ? bytes : 0);
    w.U8(static_cast<unsigned>(in.volume));
    w.U8(0);
    // Bit 0 selects a forward loop and 0x10 marks 16-bit data; the length and loop fields above
    // are in bytes, not samples.
    w.U8((in.loop ? 1 : 0) | 0x10);
    w.U8(128);
    w.U8(static_cast<uint8_t>(static_cast<int8_t>(in.relativeNote)));
    w.U8(0);
    w.Fixed(in.name, 22);

    int16_t previous = 0;
    for (int16_t s : in.sample)
    {
        // The difference may wrap at 16 bits, and the reader's sum wraps back: from 22000 to
        // -22000 the delta -44000 is stored as 21536.
        w.U16(static_cast<uint16_t>(static_cast<int16_t>(s - previous)));
        previous = s;
    }
}
} // namespace

std::vector<uint8_t> XmWrite(const c_XM_SONG& song)
{
    c_BYTE_WRITER w;
    w.Fixed("Extended Module: ", 17);
    w.Fixed(song.name, 20);
    w.U8(0x1A);
    w.Fixed("zv sound_gen", 20);
    w.U16(0x0104);
    w.U32(kHeaderSize);
    w.U16(static_cast<unsigned>(song.orders.size()));
    w.U16(0); // restart at order 0
    w.U16(static_cast<unsigned>(song.channels));
    w.U16(static_cast<unsigned>(song.patterns.size()));
    w.U16(static_cast<unsigned>(song.instruments.size()));
    w.U16(1); // linear frequency table
    w.U16(static_cast<unsigned>(song.speed));
    w.U16(static_cast<unsigned>(song.tempo));
    // The table always takes 256 bytes; the order count above separates real entries from the zero
    // filler.
    for (int i = 0; i < 256; ++i)
        w.U8(i < static_cast<int>(song.orders.size()) ? static_cast<unsigned>(song.orders[i]) : 0);
    for (const c_XM_PATTERN& p : song.patterns)
        WritePattern(w, p, song.channels);
    for (const c_XM_INSTRUMENT& in : song.instruments)
        WriteInstrument(w, in);
    return w.bytes;
}

// C-4 gives 4 * 12 + 0 + 1 = 49. Only sharps and octaves 0 to 7 are known; other names, including
// the empty one used for rests, throw, so callers must skip rests first.
uint8_t XmNote(const char* name)
{
    static const char* const kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                         "F#", "G-", "G#", "A-", "A#", "B-"};
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(name, kNames[i], 2) == 0 && name[2] >= '0' && name[2] <= '7')
            return static_cast<uint8_t>((name[2] - '0') * 12 + i + 1);
    throw std::runtime_error(std::string("XM note name: ") + name);
}
