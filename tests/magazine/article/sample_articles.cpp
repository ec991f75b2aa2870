/*
 * Article names and markup are read straight from the source tree, while the panel script and
 * c_ARTICLE go through the relative data/ link that SampleFolder creates. SampleParagraphs chains
 * the rest: narrowest window, owner, article, line texts.
 */
#include "sample_articles.h"

#include "PARSER/script_parser.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

const fs::path kArts = fs::path(ZV_SOURCE_DIR) / "data/Orvel/arts";
} // namespace

std::vector<std::string> SampleArticleNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kArts))
        if (entry.path().extension() == ".art")
            names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting keeps results and failure output stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string SampleArticleMarkup(const std::string& name)
{
    return ReadFileBytes((kArts / name).string());
}

SampleFolder::SampleFolder()
{
    fs::create_directory_symlink(fs::path(ZV_SOURCE_DIR) / "data", "data");
}

s_TEXT_WINDOW SampleTextWindow()
{
    c_SCRIPT_PARSER panels("data/Orvel/panels.script", PARSER_READ, PARSER_TEXT);
    int count = 0;
    panels.GetInt("NumberOfPanels", &count, 1);
    // Width and height shrink independently, so panels of 600x300 and 500x400 give 500x300, a size
    // neither has. With no panels both stay INT_MAX.
    s_TEXT_WINDOW narrowest{INT_MAX, INT_MAX};
    for (int i = 0; i < count; ++i)
    {
        int w = 0, h = 0;
        panels.EnterBlock(i);
        panels.GetInt("TextAreaToUniformX", &w, 1);
        panels.GetInt("TextAreaToUniformY", &h, 1);
        panels.LeaveBlock();
        narrowest.width = std::min(narrowest.width, w);
        narrowest.height = std::min(narrowest.height, h);
    }
    return narrowest;
}

c_SEAM_OWNER::c_SEAM_OWNER(c_RENDER_SEAM& renderer, s_TEXT_WINDOW window) : renderer(renderer)
{
    // Window and font share one scale, so a 512-unit width becomes 0.5 of the screen and text
    // keeps its proportion to it.
    constexpr float scale = 1.0f / 1024.0f;
    GuiWindow[2] = static_cast<float>(window.width) * scale;
    GuiWindow[3] = static_cast<float>(window.height) * scale;
    FontScaleX = FontScaleY = scale;
}

std::vector<std::string> SampleParagraphs(const std::string& name, int twoColumns)
{
    c_UNWRAPPED_RENDERER renderer;
    c_SEAM_OWNER owner(renderer, SampleTextWindow());
    // Declared last, so the article is destroyed before the owner and renderer it was built on.
    const c_ARTICLE article(&owner, name.c_str(), twoColumns, nullptr);
    return LineTexts(article);
}
