// The fixed tables of MPEG-1 Layer III that the encoder writes against: the Huffman code books of
// the big-values and count1 regions, the scalefactor bands of long blocks at 44,100 Hz and the
// alias-reduction coefficients. A decoder holds the same tables; a bit off anywhere breaks the file.
#pragma once

#include <cstdint>

struct c_MP3_HUFFMAN_TABLE
{
    int xlen;              // values 0 .. xlen-1 per coordinate (15 stands for an escape when linbits > 0)
    int linbits;           // bits of the escape's remainder; 0: no escape
    const uint16_t* codes; // xlen * xlen codes, index x * xlen + y
    const uint8_t* lengths;
};

// Big-values tables 0 .. 31 by table_select; tables 4 and 14 do not exist (xlen 0).
extern const c_MP3_HUFFMAN_TABLE kMp3BigValueTables[32];
// Count1 tables A (0) and B (1): 16 quads, index v * 8 + w * 4 + x * 2 + y.
extern const uint8_t kMp3Count1Codes[2][16];
extern const uint8_t kMp3Count1Lengths[2][16];
// Long-block scalefactor band starts at 44,100 Hz, with the end (576) last.
extern const int kMp3LongBands44k[23];
// The eight butterfly coefficients c[i] of the alias reduction.
extern const double kMp3AliasCoefficients[8];
