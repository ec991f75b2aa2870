// c_PANEL_ANICHAIN: an animated picture strip of a panel, a decoration drawn with the background
// or in front of the article; it animates by its picture's own frame rate. Owned by its panel.
#pragma once

#include <cstdint>
#include <memory>

class c_IMAGE;
class c_PANEL;
class c_PANEL_OWNER;
class c_SCRIPT_PARSER;

class c_PANEL_ANICHAIN
{
  public:
    // Enters child block `index` of the parser's current block; NULL owner or panel or a missing
    // block is fatal (no message).
    c_PANEL_ANICHAIN(c_PANEL_OWNER* owner, c_PANEL* panel, c_SCRIPT_PARSER* parser, int index);
    ~c_PANEL_ANICHAIN();
    c_PANEL_ANICHAIN(const c_PANEL_ANICHAIN&) = delete;
    c_PANEL_ANICHAIN& operator=(const c_PANEL_ANICHAIN&) = delete;

    void Draw(uint32_t time, float alpha);
    int IsBackground() const { return asBackground; }

  private:
    c_PANEL_OWNER* owner;
    c_PANEL* panel;
    int asBackground = 0;
    std::unique_ptr<c_IMAGE> picture;
    int x = 0, y = 0; // panel units
};
