// Frame layout: header, side information (main_data_begin 0, so each frame holds its own main
// data), then per granule and channel the Huffman-coded spectrum: the big-values region in up to
// three regions on scalefactor band edges, each with the cheapest table that holds its largest
// value, and the count1 region of quads of 0 and ±1.
#include "mp3_writer.h"

#include "mp3_filterbank.h"
#include "mp3_tables.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace
{
constexpr int kRate = 44100;
constexpr int kGranule = 576;
constexpr int kMaxValue = 15 + 8191;  // the largest value the 13-linbit tables hold
constexpr int kMaxGranuleBits = 4095; // part2_3_length has 12 bits

class c_BIT_WRITER
{
  public:
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i)
        {
            if (used % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() |= static_cast<uint8_t>(0x80 >> (used % 8));
            ++used;
        }
    }
    size_t Bits() const { return used; }
    std::vector<uint8_t> bytes;

  private:
    size_t used = 0;
};

// What one granule of one channel writes.
struct c_GRANULE
{
    std::array<int, kGranule> values{}; // quantized magnitudes
    std::array<bool, kGranule> negative{};
    int globalGain = 210;
    int bigValues = 0;    // pairs in the big-values region
    int count1End = 0;    // line after the last quad of the count1 region
    int tables[3] = {};   // table_select of the three regions
    int region0Count = 0; // bands in region 0, less one
    int region1Count = 0; // bands in region 1, less one
    int count1Table = 0;  // 0 table A, 1 table B
    int bits = 0;         // part2_3_length
};

int PairBits(const c_MP3_HUFFMAN_TABLE& t, int x, int y)
{
    int bits = (x != 0) + (y != 0);
    if (t.linbits)
    {
        bits += (x >= 15 ? t.linbits : 0) + (y >= 15 ? t.linbits : 0);
        x = std::min(x, 15);
        y = std::min(y, 15);
    }
    return bits + t.lengths[x * t.xlen + y];
}

bool Holds(const c_MP3_HUFFMAN_TABLE& t, int max)
{
    if (t.xlen == 0)
        return false;
    return t.linbits ? max <= 14 + (1 << t.linbits) : max < t.xlen;
}

// The tables worth trying: every table without linbits, and of each escape family the one with
// the fewest linbits that holds the region's largest value.
int Candidates(int max, int onlyTable, int* out)
{
    int n = 0;
    if (max == 0)
    {
        out[n++] = 0;
        return n;
    }
    if (onlyTable && Holds(kMp3BigValueTables[onlyTable], max))
    {
        out[n++] = onlyTable;
        return n;
    }
    for (int t = 1; t < 16; ++t)
        if (Holds(kMp3BigValueTables[t], max))
            out[n++] = t;
    for (int first : {16, 24})
        for (int t = first; t < first + 8; ++t)
            if (Holds(kMp3BigValueTables[t], max))
            {
                out[n++] = t;
                break;
            }
    return n;
}

// Splits the big-values region and picks its tables; returns the granule's bits, INT_MAX when a
// value is too large for any table.
int CodeGranule(c_GRANULE& g, int onlyTable)
{
    const std::array<int, kGranule>& v = g.values;
    int end = kGranule;
    while (end > 1 && v[static_cast<size_t>(end - 1)] == 0 && v[static_cast<size_t>(end - 2)] == 0)
        end -= 2;
    g.count1End = end;
    int count1Bits[2] = {0, 0};
    while (end >= 4 && v[static_cast<size_t>(end - 1)] <= 1 && v[static_cast<size_t>(end - 2)] <= 1 &&
           v[static_cast<size_t>(end - 3)] <= 1 && v[static_cast<size_t>(end - 4)] <= 1)
    {
        end -= 4;
        int quad = 0, signs = 0;
        for (int i = 0; i < 4; ++i)
        {
            quad = quad * 2 + v[static_cast<size_t>(end + i)];
            signs += v[static_cast<size_t>(end + i)];
        }
        for (int t = 0; t < 2; ++t)
            count1Bits[t] += kMp3Count1Lengths[t][quad] + signs;
    }
    g.count1Table = count1Bits[1] < count1Bits[0] ? 1 : 0;
    g.bigValues = end / 2;
    const int pairs = g.bigValues;

    // Largest value of each band, within the big-values region.
    int bandMax[22] = {};
    for (int b = 0; b < 22; ++b)
        for (int i = kMp3LongBands44k[b]; i < std::min(kMp3LongBands44k[b + 1], 2 * pairs); ++i)
            bandMax[b] = std::max(bandMax[b], v[static_cast<size_t>(i)]);
    for (int b = 0; b < 22; ++b)
        if (bandMax[b] > kMaxValue)
            return INT_MAX;
    // Running bit counts over the pairs for every table; a pair a table cannot hold counts as
    // nothing, as a region is only given a table that holds its largest value.
    std::vector<int> prefix(static_cast<size_t>(32 * (pairs + 1)), 0);
    for (int t = 1; t < 32; ++t)
    {
        const c_MP3_HUFFMAN_TABLE& table = kMp3BigValueTables[t];
        if (table.xlen == 0)
            continue;
        int* p = &prefix[static_cast<size_t>(t * (pairs + 1))];
        for (int i = 0; i < pairs; ++i)
        {
            int x = v[static_cast<size_t>(2 * i)], y = v[static_cast<size_t>(2 * i + 1)];
            p[i + 1] = p[i] + (Holds(table, std::max(x, y)) ? PairBits(table, x, y) : 0);
        }
    }
    auto regionCost = [&](int firstBand, int lastBand, int from, int to, int* table)
    {
        int max = 0;
        for (int b = firstBand; b < lastBand; ++b)
            max = std::max(max, bandMax[b]);
        int candidates[20];
        int n = Candidates(max, onlyTable, candidates);
        int best = INT_MAX;
        *table = 0;
        for (int c = 0; c < n; ++c)
        {
            int t = candidates[c];
            int cost = t == 0 ? 0
                              : prefix[static_cast<size_t>(t * (pairs + 1) + to)] -
                                    prefix[static_cast<size_t>(t * (pairs + 1) + from)];
            if (cost < best)
            {
                best = cost;
                *table = t;
            }
        }
        return best;
    };
    int bestBits = INT_MAX;
    for (int r0 = 0; r0 < 16; ++r0)
        for (int r1 = 0; r1 < 8 && r0 + r1 + 2 <= 22; ++r1)
        {
            int edge1 = std::min(kMp3LongBands44k[r0 + 1] / 2, pairs);
            int edge2 = std::min(kMp3LongBands44k[r0 + r1 + 2] / 2, pairs);
            int tables[3];
            int bits = regionCost(0, r0 + 1, 0, edge1, &tables[0]) +
                       regionCost(r0 + 1, r0 + r1 + 2, edge1, edge2, &tables[1]) +
                       regionCost(r0 + r1 + 2, 22, edge2, pairs, &tables[2]);
            if (bits < bestBits)
            {
                bestBits = bits;
                g.region0Count = r0;
                g.region1Count = r1;
                std::copy(tables, tables + 3, g.tables);
            }
            if (edge2 == pairs)
                break; // longer region 1s change nothing
        }
    g.bits = bestBits + count1Bits[g.count1Table];
    return g.bits;
}

void Quantize(const double* lines, int gain, c_GRANULE& g)
{
    g.globalGain = gain;
    const double scale = std::pow(2.0, -(gain - 210) / 4.0);
    for (int i = 0; i < kGranule; ++i)
    {
        double x = std::fabs(lines[i]) * scale;
        double q = std::pow(x, 0.75) + 0.4054; // rounds a little toward zero, as the 4/3 power favours
        g.values[static_cast<size_t>(i)] = q > kMaxValue + 1.0 ? kMaxValue + 1 : static_cast<int>(q);
        g.negative[static_cast<size_t>(i)] = lines[i] < 0.0;
    }
}

// The finest global gain whose coded granule fits in `budget` bits.
c_GRANULE FitGranule(const double* lines, int budget, int onlyTable)
{
    c_GRANULE g;
    int low = 0, high = 255; // high always fits: every value quantizes to 0
    while (low < high)
    {
        int mid = (low + high) / 2;
        Quantize(lines, mid, g);
        if (CodeGranule(g, onlyTable) <= budget)
            high = mid;
        else
            low = mid + 1;
    }
    Quantize(lines, high, g);
    while (CodeGranule(g, onlyTable) > budget && g.globalGain < 255)
        Quantize(lines, g.globalGain + 1, g);
    return g;
}

void WritePair(c_BIT_WRITER& w, int tableIndex, const c_GRANULE& g, int i)
{
    const c_MP3_HUFFMAN_TABLE& t = kMp3BigValueTables[tableIndex];
    int x = g.values[static_cast<size_t>(i)], y = g.values[static_cast<size_t>(i + 1)];
    int cx = t.linbits ? std::min(x, 15) : x, cy = t.linbits ? std::min(y, 15) : y;
    w.Put(t.codes[cx * t.xlen + cy], t.lengths[cx * t.xlen + cy]);
    if (t.linbits && x >= 15)
        w.Put(static_cast<uint32_t>(x - 15), t.linbits);
    if (x)
        w.Put(g.negative[static_cast<size_t>(i)], 1);
    if (t.linbits && y >= 15)
        w.Put(static_cast<uint32_t>(y - 15), t.linbits);
    if (y)
        w.Put(g.negative[static_cast<size_t>(i + 1)], 1);
}

void WriteSpectrum(c_BIT_WRITER& w, const c_GRANULE& g)
{
    int edge1 = std::min(kMp3LongBands44k[g.region0Count + 1], 2 * g.bigValues);
    int edge2 = std::min(kMp3LongBands44k[g.region0Count + g.region1Count + 2], 2 * g.bigValues);
    for (int i = 0; i < 2 * g.bigValues; i += 2)
    {
        int table = g.tables[i < edge1 ? 0 : i < edge2 ? 1 : 2];
        if (table)
            WritePair(w, table, g, i);
    }
    for (int i = 2 * g.bigValues; i < g.count1End; i += 4)
    {
        int quad = 0;
        for (int k = 0; k < 4; ++k)
            quad = quad * 2 + g.values[static_cast<size_t>(i + k)];
        w.Put(kMp3Count1Codes[g.count1Table][quad], kMp3Count1Lengths[g.count1Table][quad]);
        for (int k = 0; k < 4; ++k)
            if (g.values[static_cast<size_t>(i + k)])
                w.Put(g.negative[static_cast<size_t>(i + k)], 1);
    }
}

void WriteSideInfo(c_BIT_WRITER& w, const c_GRANULE& g)
{
    w.Put(static_cast<uint32_t>(g.bits), 12);
    w.Put(static_cast<uint32_t>(g.bigValues), 9);
    w.Put(static_cast<uint32_t>(g.globalGain), 8);
    w.Put(0, 4); // scalefac_compress: no scalefactor bits
    w.Put(0, 1); // window_switching_flag: a long block
    for (int table : g.tables)
        w.Put(static_cast<uint32_t>(table), 5);
    w.Put(static_cast<uint32_t>(g.region0Count), 4);
    w.Put(static_cast<uint32_t>(g.region1Count), 3);
    w.Put(0, 1); // preflag
    w.Put(0, 1); // scalefac_scale
    w.Put(static_cast<uint32_t>(g.count1Table), 1);
}

int BitrateIndex(int kbps)
{
    const int rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    for (int i = 1; i < 15; ++i)
        if (rates[i] == kbps)
            return i;
    throw std::invalid_argument("not an MPEG-1 Layer III bit rate");
}
} // namespace

std::vector<uint8_t> Mp3Write(const std::vector<int16_t>& pcm, int channels, int kbps, int onlyTable)
{
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("MP3 channels must be 1 or 2");
    if (onlyTable < 0 || onlyTable > 31 || (onlyTable && kMp3BigValueTables[onlyTable].xlen == 0))
        throw std::invalid_argument("no such Huffman table");
    const int bitrateIndex = BitrateIndex(kbps);
    const size_t samples = pcm.size() / static_cast<size_t>(channels);
    const size_t frames = (samples + kMp3DecoderDelay + 1151) / 1152;
    const int sideBytes = channels == 1 ? 17 : 32;

    std::vector<c_MP3_FILTERBANK> filterbanks(static_cast<size_t>(channels));
    std::vector<uint8_t> out;
    const int perFrame = 144 * kbps * 1000; // bytes per frame times the sample rate
    int remainder = 0;
    float input[kGranule];
    double lines[kGranule];
    for (size_t frame = 0; frame < frames; ++frame)
    {
        remainder += perFrame % kRate;
        const int padding = remainder >= kRate ? 1 : 0;
        remainder -= padding * kRate;
        const int frameBytes = perFrame / kRate + padding;

        c_GRANULE granules[2][2];
        int budget = (frameBytes - 4 - sideBytes) * 8;
        int left = 2 * channels;
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < channels; ++ch)
            {
                size_t first = (frame * 2 + static_cast<size_t>(gr)) * kGranule;
                for (size_t i = 0; i < kGranule; ++i)
                {
                    size_t s = first + i;
                    input[i] =
                        s < samples
                            ? pcm[s * static_cast<size_t>(channels) + static_cast<size_t>(ch)] / 32768.0f
                            : 0.0f;
                }
                filterbanks[static_cast<size_t>(ch)].Granule(input, lines);
                c_GRANULE& g = granules[gr][ch];
                g = FitGranule(lines, std::min(budget / left, kMaxGranuleBits), onlyTable);
                budget -= g.bits;
                --left;
            }

        c_BIT_WRITER w;
        w.Put(0xFFF, 12);
        w.Put(1, 1); // MPEG-1
        w.Put(1, 2); // Layer III
        w.Put(1, 1); // no CRC
        w.Put(static_cast<uint32_t>(bitrateIndex), 4);
        w.Put(0, 2); // 44,100 Hz
        w.Put(static_cast<uint32_t>(padding), 1);
        w.Put(0, 1);                     // private
        w.Put(channels == 1 ? 3 : 0, 2); // single channel or stereo
        w.Put(0, 2);                     // mode extension
        w.Put(0, 1);                     // copyright
        w.Put(1, 1);                     // original
        w.Put(0, 2);                     // emphasis
        w.Put(0, 9);                     // main_data_begin
        w.Put(0, channels == 1 ? 5 : 3);
        w.Put(0, 4 * channels); // scfsi
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < channels; ++ch)
                WriteSideInfo(w, granules[gr][ch]);
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < channels; ++ch)
                WriteSpectrum(w, granules[gr][ch]);
        w.bytes.resize(static_cast<size_t>(frameBytes), 0);
        out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    }
    return out;
}
