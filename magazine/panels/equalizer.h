// c_EQUALIZER: a row of bars showing the music level at successive ages, the newest at the right,
// drawn in the panel's units by the panel's foreground pass. The level history advances at most
// one step per draw and only when more than 10 ms passed. Owned by its panel.
#pragma once

#include <cstdint>

class c_IMAGE;
class c_PANEL_OWNER;
class c_SCRIPT_PARSER;

class c_EQUALIZER
{
  public:
    enum
    {
        MAX_STEPS = 1024
    };
    // Enters child block `block` of the parser's current block (absent: fatal), reads and checks
    // the keys against the panel's size (fatal without a message), makes the picture.
    c_EQUALIZER(c_PANEL_OWNER* owner, c_SCRIPT_PARSER* parser, int block, int panelWidth, int panelHeight);
    ~c_EQUALIZER();
    c_EQUALIZER(const c_EQUALIZER&) = delete;
    c_EQUALIZER& operator=(const c_EQUALIZER&) = delete;

    // Drops the oldest level and appends `level` as the newest.
    void PushLevel(float level);
    void Draw(uint32_t time, float alpha);

    int GetSteps() const { return steps; }
    float GetLevel(int index) const { return history[index]; } // 0 the oldest

  private:
    c_PANEL_OWNER* owner;
    int x = 0, y = 0, width = 0, height = 0, steps = 0; // panel units
    c_IMAGE* picture = nullptr;
    uint32_t colour = 0xFFFFFFFFu;
    int addMode = 0;
    float history[MAX_STEPS] = {};
    uint32_t lastUpdate = 0; // ms
};
