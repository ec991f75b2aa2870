// Opening and laying out a 100 KB and a 1 MB article against Pango laying out the same text at the
// same line length (PangoFT2, a monospace face whose letters are as wide as the fake's), and the
// per-frame cost of drawing a full page. The article measures through the fake renderer (fixed
// metrics); drawing goes to a seam that only counts, so the figure is the article engine's own.
// The work is not the same on both sides, and the output says so under the ratios: Pango also
// itemizes the text, shapes every run through HarfBuzz and FreeType and breaks lines by the
// Unicode rules, where the article adds up fixed letter widths.
#include "magazine/article/article.h"
#include "support/bench_ratios.h"
#include "support/fake_owner.h"

#include "hubrik.h"

#include <benchmark/benchmark.h>
#include <pango/pangoft2.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
// Deterministic prose: words of 1 to 9 letters, paragraphs of about 600 characters.
std::string Prose(size_t bytes)
{
    std::string s;
    s.reserve(bytes + 16);
    uint32_t seed = 12345;
    size_t paragraph = 0;
    while (s.size() < bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        const int letters = 1 + static_cast<int>((seed >> 16) % 9);
        for (int i = 0; i < letters; ++i)
            s.push_back(static_cast<char>('a' + (seed >> (i % 16)) % 26));
        if (++paragraph % 100 == 0)
            s.push_back('\n');
        else
            s += (seed >> 8) % 11 == 0 ? ", " : " ";
    }
    s.resize(bytes);
    return s;
}

// Counts what a frame would draw; measuring stays with the fake's fixed metrics.
class c_COUNTING_RENDERER : public c_FAKE_RENDERER
{
  public:
    long letters = 0;
    int FontOutText(uint32_t font, const char* text, int, int, uint32_t, int, float spacing,
                    float extra) override
    {
        for (const char* p = text; *p; ++p)
            ++letters;
        return FontSizeOfStringX(font, text, spacing, extra);
    }
    void FontClearCache() override {}
    void FontFlushCache() override {}
    void FontWindowSize(float, float, float, float) override {}
    void FontScaleFactors(float, float) override {}
    void FontTransformationMatrix(c_MATRIX) override {}
    void SetGuiClippingWindow(float, float, float, float, int) override {}
    void DrawGuiLine(float, float, float, float, uint32_t, int, uint32_t) override {}
    void BlittGuiTextureFree(const float*, float, int, uint32_t) override {}
};

class c_BENCH_OWNER : public c_FAKE_OWNER
{
  public:
    c_COUNTING_RENDERER counting;
    c_RENDER_SEAM& Renderer() override { return counting; }
};

void Quiet()
{
    static const bool once = []
    {
        zvSetLogFile(nullptr);
        return true;
    }();
    (void)once;
}

void BM_ArticleLayout(benchmark::State& state)
{
    Quiet();
    const std::string text = Prose(static_cast<size_t>(state.range(0)));
    c_BENCH_OWNER owner;
    owner.SetTextWindow(640, 300);
    size_t lines = 0;
    for (auto _ : state)
    {
        c_ARTICLE article(&owner, "bench.art", text.data(), static_cast<int>(text.size()), 0, nullptr);
        lines = article.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// 640 pixels with letters 10 pixels wide, as the article's 640 font units with the fake's letters.
void BM_PangoLayout(benchmark::State& state)
{
    const std::string text = Prose(static_cast<size_t>(state.range(0)));
    PangoFontMap* map = pango_ft2_font_map_new();
    pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 72, 72);
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Mono");
    pango_font_description_set_absolute_size(font, 10.0 / 0.602 * PANGO_SCALE);
    int lines = 0;
    for (auto _ : state)
    {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_width(layout, 640 * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        lines = pango_layout_get_line_count(layout);
        benchmark::DoNotOptimize(lines);
        g_object_unref(layout);
    }
    state.counters["lines"] = lines;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    pango_font_description_free(font);
    g_object_unref(context);
    g_object_unref(map);
}

// One frame of a full page in the middle of the 1 MB article, one and two columns.
void BM_ArticleDrawPage(benchmark::State& state)
{
    Quiet();
    const std::string text = Prose(1 << 20);
    c_BENCH_OWNER owner;
    owner.SetTextWindow(640, 300);
    const int twoColumns = static_cast<int>(state.range(0));
    c_ARTICLE article(&owner, "bench.art", text.data(), static_cast<int>(text.size()), twoColumns, nullptr);
    article.ScrollToFraction(0.5f);
    int time = 0;
    for (auto _ : state)
        article.Draw(time += 16, 1.0f, 1, 1);
    state.counters["letters/frame"] =
        static_cast<double>(owner.counting.letters) / static_cast<double>(state.iterations());
}
} // namespace

BENCHMARK(BM_ArticleLayout)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PangoLayout)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArticleDrawPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const int result = RunBenchmarksWithRatios(
        argc, argv,
        {{"article layout, 100 KB / Pango layout", "BM_ArticleLayout/102400", "BM_PangoLayout/102400", 0},
         {"article layout, 1 MB / Pango layout", "BM_ArticleLayout/1048576", "BM_PangoLayout/1048576", 0}});
    std::printf(
        "Not the same work: Pango also itemizes the text, shapes every run through HarfBuzz and\n"
        "FreeType and breaks lines by the Unicode rules; the article adds up the fake renderer's\n"
        "fixed letter widths. The ratios show the layout's cost beside a full text engine's, no goal.\n");
    return result;
}
