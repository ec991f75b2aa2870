// Panels over the fake renderer: an owner with a pointer, a latched click and a music level set by
// the test, and a panels.script built from key lists that each test edits.
#pragma once

#include "magazine/panels/panel_owner.h"
#include "magazine/panels/panels_menager.h"
#include "support/fake_renderer.h"
#include "magazine/article/work_folder.h"
#include "tools/script_writer/script_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class c_FAKE_PANEL_OWNER : public c_PANEL_OWNER
{
  public:
    c_FAKE_RENDERER renderer;
    float mouseX = 1e8f, mouseY = 1e8f; // GUI units
    int leftClick = 0;
    float level = 0.0f;

    c_RENDER_SEAM& Renderer() override { return renderer; }
    float GetMouseX() override { return mouseX; }
    float GetMouseY() override { return mouseY; }
    int GetResolution() override { return 3; }
    int GetMouseLeftClick() override { return leftClick; }
    void ClearMouseLeftClick() override { leftClick = 0; }
    float GetMusicLevel() override { return level; }
};

// One key of a script block: INT, BOOL or STRING.
struct ScriptKey
{
    std::string name;
    char type; // 'i', 'b', 's'
    int value = 0;
    std::string text;
};

// A block: keys in order and child blocks by token.
struct ScriptBlock
{
    std::vector<ScriptKey> keys;
    std::map<int, ScriptBlock> children;

    ScriptBlock& Int(const std::string& name, int v) { return Put({name, 'i', v, {}}); }
    ScriptBlock& Bool(const std::string& name, int v) { return Put({name, 'b', v, {}}); }
    ScriptBlock& Str(const std::string& name, const std::string& v) { return Put({name, 's', 0, v}); }
    ScriptBlock& Remove(const std::string& name)
    {
        std::erase_if(keys, [&](const ScriptKey& k) { return k.name == name; });
        return *this;
    }
    // Replaces a key of the same name in place, else appends.
    ScriptBlock& Put(const ScriptKey& key)
    {
        for (ScriptKey& k : keys)
            if (k.name == key.name)
            {
                k = key;
                return *this;
            }
        keys.push_back(key);
        return *this;
    }
    void Write(c_SCRIPT_WRITER& w) const
    {
        for (const ScriptKey& k : keys)
        {
            if (k.type == 'i')
                w.AddInt(k.name, k.value);
            else if (k.type == 'b')
                w.AddBool(k.name, k.value);
            else
                w.AddString(k.name, k.text);
        }
        for (const auto& [token, child] : children)
        {
            w.EnterBlock(token);
            child.Write(w);
            w.LeaveBlock();
        }
    }
};

// The buttons block (4091) holding `buttons` as its child blocks 0 .. n - 1.
inline ScriptBlock ButtonsBlock(std::vector<ScriptBlock> buttons)
{
    ScriptBlock block;
    block.Int("NumberOfButtons", static_cast<int>(buttons.size()));
    for (size_t i = 0; i < buttons.size(); ++i)
        block.children[static_cast<int>(i)] = buttons[i];
    return block;
}

// Public, so that the preview and the benchmark build their panels the same way.
class PanelTest : public ::testing::Test
{
  public:
    WorkFolder work; // pictures scripts are read from data/textures/ below it
    const TempDir& dir = work.Dir();
    c_FAKE_PANEL_OWNER owner;

    // The blits of the pictures drawn since the calls were last cleared: texture name and corners.
    struct Blit
    {
        std::string texture;
        float x0, y0, x1, y1, s0, t0, s1, t1;
    };
    std::vector<Blit> Blits() const
    {
        std::vector<Blit> out;
        for (const s_FAKE_CALL& c : owner.renderer.Calls("BlitFree"))
        {
            const auto t = owner.renderer.textures.find(c.handle);
            out.push_back({t == owner.renderer.textures.end() ? "?" : t->second, c.f[0], c.f[1], c.f[8],
                           c.f[9], c.f[2], c.f[3], c.f[10], c.f[11]});
        }
        return out;
    }

    // A panel of 1000 x 750 units with only its required keys; the background is 800 x 600 texels.
    static ScriptBlock MinimalPanel()
    {
        ScriptBlock p;
        p.Int("PanelToUniformX", 1000).Int("PanelToUniformY", 750);
        p.Int("TextAreaPosX", 100)
            .Int("TextAreaPosY", 50)
            .Int("TextAreaSizeX", 800)
            .Int("TextAreaSizeY", 600);
        p.Int("TextAreaToUniformX", 640).Int("TextAreaToUniformY", 480);
        p.Str("MainBcg", "bcg.png");
        return p;
    }

    static ScriptBlock Equalizer()
    {
        ScriptBlock e;
        e.Int("EQPosX", 10)
            .Int("EQPosY", 600)
            .Int("EQSizeX", 100)
            .Int("EQSizeY", 50)
            .Int("EQNumberSteps", 10);
        e.Str("EQBitmap", "eq.png");
        return e;
    }

    // A panel with every element: title bar, vertical scroll bar, clock with its picture, an
    // equalizer of 20 bars, a strip behind and one in front, and two buttons.
    static ScriptBlock FullPanel()
    {
        ScriptBlock p = MinimalPanel();
        p.Bool("HaveTitleBar", 1).Int("TitleBarPosX", 100).Int("TitleBarPosY", 0).Int("TitleBarSizeX", 800);
        p.Int("TitleBarSizeY", 40).Int("TitleBarToUniformX", 640).Int("TitleBarToUniformY", 20);
        p.Bool("HaveScrollBar", 1)
            .Bool("ScrollBarIsVertical", 1)
            .Int("ScrollBarPosX", 940)
            .Int("ScrollBarPosY", 50);
        p.Int("ScrollBarSizeX", 30).Int("ScrollBarSizeY", 600).Str("ScrollBarPix", "scroll.png");
        p.Bool("HaveClock", 1).Int("ClockPositionX", 820).Int("ClockPositionY", 690).Int("ClockSizeX", 160);
        p.Int("ClockSizeY", 40)
            .Int("ClockFontXSize", 16)
            .Int("ClockFontYSize", 24)
            .Int("ClockFontXOffset", 8);
        p.Int("ClockFontYOffset", 30).Str("ClockFontName", "clock.ttf").Str("ClockBitmap", "clock.png");
        p.Int("ClockFontColor", static_cast<int>(0xFFFFE060));
        ScriptBlock e = Equalizer();
        e.Int("EQPosX", 20)
            .Int("EQPosY", 670)
            .Int("EQSizeX", 200)
            .Int("EQSizeY", 60)
            .Int("EQNumberSteps", 20);
        p.children[4092] = e;
        ScriptBlock strips;
        strips.Int("NumberOfAniChains", 2);
        ScriptBlock behind;
        behind.Str("ACFname", "strip.png")
            .Int("ACSizeX", 60)
            .Int("ACSizeY", 600)
            .Int("ACPosX", 20)
            .Int("ACPosY", 50);
        behind.Bool("ACAsBcg", 1);
        ScriptBlock front = behind;
        front.Int("ACPosX", 300).Int("ACPosY", 660).Int("ACSizeX", 400).Int("ACSizeY", 20).Bool("ACAsBcg", 0);
        strips.children[0] = behind;
        strips.children[1] = front;
        p.children[4090] = strips;
        ScriptBlock buttons;
        buttons.Int("NumberOfButtons", 2);
        buttons.children[0] = Button(720, 690, 12);
        buttons.children[1] = Button(770, 690, 13);
        p.children[4091] = buttons;
        return p;
    }

    static ScriptBlock Button(int x, int y, int action = 12)
    {
        ScriptBlock b;
        b.Str("ACFname", "button.png").Int("ACSizeX", 40).Int("ACSizeY", 20);
        b.Int("ACPosX", x).Int("ACPosY", y).Int("ActionID", action);
        return b;
    }

    // panels.script with the given panels (NumberOfPanels = their count unless given).
    std::string Script(const std::vector<ScriptBlock>& panels, int count = -1)
    {
        c_SCRIPT_WRITER w;
        w.AddInt("NumberOfPanels", count < 0 ? static_cast<int>(panels.size()) : count);
        for (size_t i = 0; i < panels.size(); ++i)
        {
            w.EnterBlock(static_cast<int>(i));
            panels[i].Write(w);
            w.LeaveBlock();
        }
        const std::string path = dir.File("panels.script");
        w.WriteText(path);
        return path;
    }

    std::unique_ptr<c_PANELS_MENAGER> Load(const std::vector<ScriptBlock>& panels, int count = -1)
    {
        owner.renderer.textureSizes["bcg.png"] = {800, 600};
        owner.renderer.textureSizes["button.png"] = {40, 20};
        owner.renderer.textureSizes["eq.png"] = {8, 64};
        owner.renderer.textureSizes["scroll.png"] = {16, 200};
        return std::make_unique<c_PANELS_MENAGER>(&owner, Script(panels, count).c_str());
    }
};
