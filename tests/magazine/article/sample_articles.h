// The sample issue's articles as its reader gets them: their names, an owner that lays them out
// over any renderer seam in the reading panel's text window, and their paragraphs (the lines the
// markup ends, tags done, before any wrapping). Run inside a SampleFolder: articles open from its
// data/, a link to the tree's.
#pragma once

#include "article_fixture.h"
#include "magazine/article/article_owner.h"

#include <memory>
#include <string>
#include <vector>

// Every "*.art" of the tree's data/Orvel/arts/, sorted.
std::vector<std::string> SampleArticleNames();
// One article's markup as stored.
std::string SampleArticleMarkup(const std::string& name);

// A fresh working folder whose data/ is the tree's.
class SampleFolder : public WorkFolder
{
  public:
    SampleFolder();
};

// The narrowest text window of the reading panels ("TextAreaToUniformX" and "...Y" of
// data/Orvel/panels.script), in font units.
struct s_TEXT_WINDOW
{
    int width = 0, height = 0;
};
s_TEXT_WINDOW SampleTextWindow();

// An owner over `renderer` whose window is the text window at 1/1024 of the screen per unit.
class c_SEAM_OWNER : public c_ARTICLE_OWNER
{
  public:
    c_SEAM_OWNER(c_RENDER_SEAM& renderer, s_TEXT_WINDOW window);
    c_RENDER_SEAM& Renderer() override { return renderer; }
    float GetMouseX() override { return 1e8f; }
    float GetMouseY() override { return 1e8f; }
    int GetResolution() override { return 3; }

  private:
    c_RENDER_SEAM& renderer;
};

// The fake renderer with every text 0 units wide: a line ends only where the markup ends it.
class c_UNWRAPPED_RENDERER : public c_FAKE_RENDERER
{
  public:
    int FontSizeOfStringX(uint32_t, const char*, float, float) override { return 0; }
};

// An article's paragraphs in a column mode: its lines laid out over c_UNWRAPPED_RENDERER.
std::vector<std::string> SampleParagraphs(const std::string& name, int twoColumns);
