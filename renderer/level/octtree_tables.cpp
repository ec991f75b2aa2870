// Octree vertex tables in one pass each (see octtree_tables.h). SSE2, which every x86-64 has.
#include "renderer/level/octtree_tables.h"

#include <emmintrin.h>

namespace
{
__m128 LoadValue(const unsigned char* values, int i)
{
    return _mm_loadu_ps(reinterpret_cast<const float*>(values + 16 * static_cast<long>(i)));
}
} // namespace

int FillOcttreeTables(float* const tables[OCTTREE_TABLES], const unsigned char* const values[OCTTREE_TABLES],
                      int count)
{
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 wOne = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f), one = _mm_set1_ps(1.0f);
    __m128 notOne = _mm_setzero_ps(); // lanes that met a value other than 1.0 (NaN included)
    for (int i = 0; i < count; ++i)
    {
        _mm_store_ps(tables[0] + 4 * i, _mm_or_ps(_mm_and_ps(LoadValue(values[0], i), xyz), wOne));
        const __m128 colour = LoadValue(values[1], i);
        notOne = _mm_or_ps(notOne, _mm_cmpneq_ps(colour, one));
        _mm_stream_ps(tables[1] + 4 * i, colour);
        _mm_stream_ps(tables[2] + 4 * i, LoadValue(values[2], i));
        _mm_stream_ps(tables[3] + 4 * i, _mm_and_ps(LoadValue(values[3], i), xyz));
    }
    _mm_sfence(); // the streamed tables are in memory before anyone reads them
    return (_mm_movemask_ps(notOne) & 8) ? 0 : 1;
}
