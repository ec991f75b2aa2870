// article_preview: lays out an article file through the fake renderer and paints what a frame
// would draw into a PNG (each letter a box of its font's fixed size and its colour, pictures grey,
// rule lines as drawn), to look at layout, columns, justification and links without a GL window.
// Usage: article_preview <article file> <out.png> [two columns 0/1] [scroll fraction]
#include "magazine/article/article.h"
#include "support/fake_owner.h"
#include "support/fake_paint.h"

#include "hubrik.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: article_preview <article> <out.png> [two columns] [scroll fraction]\n");
        return 2;
    }
    zvSetLogFile(nullptr);
    std::error_code error;
    std::ifstream in(argv[1], std::ios::binary);
    if (!std::filesystem::is_regular_file(argv[1], error) || !in)
    {
        std::fprintf(stderr, "article_preview: there is no article file [%s]\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    c_FAKE_OWNER owner;
    owner.GuiWindow[0] = 0.1f;
    owner.GuiWindow[1] = 0.1f;
    owner.GuiWindow[2] = 0.8f;
    owner.GuiWindow[3] = 0.8f;
    owner.FontScaleX = 0.8f / 640.0f;
    owner.FontScaleY = 0.8f / 480.0f;
    c_ARTICLE article(&owner, "preview.art", text.data(), static_cast<int>(text.size()),
                      argc > 3 ? std::atoi(argv[3]) : 0, nullptr);
    if (argc > 4)
        article.ScrollToFraction(static_cast<float>(std::atof(argv[4])));
    article.SelectFirstLink();
    owner.renderer.ClearCalls();
    article.Draw(0, 1.0f, 1, 1);
    s_FAKE_CANVAS canvas;
    PaintFakeFrame(owner.renderer, &canvas);
    if (!WriteFakeCanvasPng(argv[2], canvas))
    {
        std::fprintf(stderr, "article_preview: cannot write [%s]\n", argv[2]);
        return 1;
    }
    std::printf("%zu lines, %zu runs drawn\n", article.lines.size(), owner.renderer.Texts().size());
    return 0;
}
