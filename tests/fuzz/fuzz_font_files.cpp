// libFuzzer target: the files of the two glyph sources. An input whose first byte is even is a
// bitmap font: its description (.bmf), its charset and its picture (fuzz_parts.h), which the seeds
// name "fz.charset" and "fz.png"; an odd first byte makes the rest the remap file (.ttt) beside a
// TrueType face (DejaVu Sans, copied at start). Each source is loaded and asked for glyph tables
// at several sizes and styles. A file that breaks its format ends in the fatal handler, as it ends
// the run.
#include "renderer/AdvFontApi/bitmap_glyph_tesselator.h"
#include "renderer/AdvFontApi/freetype_glyph_tesselator.h"
#include "renderer/driver/texmap.h"
#include "tests/renderer/AdvFontApi/fake_font_services.h"

#include "ostrel.h"

#include "fuzz_fatal.h"
#include "fuzz_parts.h"
#include "fuzz_work_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
FakeFontServices services; // the texture cache's part: the alpha picture decoded

struct s_STYLE
{
    int sizeX, sizeY, italic, bold, underline, filter;
};

template <class SOURCE> void LoadAndTesselate(const char* file, std::initializer_list<s_STYLE> styles)
{
    try
    {
        SOURCE source(&services);
        source.Load(file);
        for (const s_STYLE& s : styles)
        {
            c_GLYPH_INFO table[GLYPH_COUNT];
            std::unique_ptr<c_TEXMAP> texture(
                source.Tesselate(table, s.sizeX, s.sizeY, s.italic, s.bold, s.underline, s.filter));
        }
    }
    catch (const FuzzFatal&)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zvOstrelInit();
    FuzzReaderInit(argc, argv);
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fz.ttf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    services.maxTextureSize = 4096;
    const bool remap = data[0] & 1;
    ++data;
    --size;
    if (remap)
    {
        FuzzWriteFile("fz.ttt", data, size);
        LoadAndTesselate<FreetypeGlyphTesselator>("fz.ttf", {{5, 5, 0, 0, 0, 0}, {24, 18, 1, 1, 0, 1}});
    }
    else
    {
        const s_FUZZ_PART description = NextFuzzPart(data, size), charset = NextFuzzPart(data, size);
        FuzzWriteFile("fz.bmf", description.data, description.size);
        FuzzWriteFile("fz.charset", charset.data, charset.size);
        FuzzWriteFile("fz.png", data, size);
        LoadAndTesselate<BitmapGlyphTesselator>(
            "fz.bmf", {{16, 16, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {4096, 7, 0, 0, 0, 1}, {0, 5, 0, 0, 0, 0}});
    }
    zvOstrelDeInit(); // drops the memory pictures of the atlas, so memory stays flat
    return 0;
}
