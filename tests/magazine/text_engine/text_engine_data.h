// The text engine's test data, written below the working folder: a keyboard map giving action i
// the key code 200 + i, two panels (panel 0 with one button, "next panel", 40 x 40 panel units
// at its top-left corner, (20, 20), beside the text area), a search box, a two-track music list, "index.art"
// (a link to "next.art", 150 lines, a shell-command link), "next.art", picture sizes in the fake renderer and
// the volleyball game's data with two players. Used by the tests and by text_engine_preview.
#pragma once

#include "../game/game_data.h"
#include "../search/search_script.h"
#include "magazine/input/keyboard.h"
#include "support/fake_renderer.h"
#include "tools/script_writer/script_writer.h"

#include <filesystem>
#include <fstream>
#include <string>

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

inline void WriteTextEngineData(c_FAKE_RENDERER& renderer)
{
    std::filesystem::create_directories("data/Orvel/arts");
    {
        c_SCRIPT_WRITER w;
        for (int i = 0; i < KEY_ACTION_COUNT; ++i)
            w.AddInt(KEY_ACTION_NAMES[i], 200 + i);
        w.WriteText("data/Orvel/keyboard.script");
    }
    {
        c_SCRIPT_WRITER w;
        w.AddInt("NumberOfPanels", 2);
        for (int p = 0; p < 2; ++p)
        {
            w.EnterBlock(p);
            w.AddInt("PanelToUniformX", 1000);
            w.AddInt("PanelToUniformY", 750);
            w.AddInt("TextAreaPosX", 100);
            w.AddInt("TextAreaPosY", 50);
            w.AddInt("TextAreaSizeX", 800);
            w.AddInt("TextAreaSizeY", 600);
            w.AddInt("TextAreaToUniformX", 640);
            w.AddInt("TextAreaToUniformY", 480);
            w.AddString("MainBcg", p == 0 ? "bcg0.png" : "bcg1.png");
            if (p == 0)
            {
                w.EnterBlock(4091);
                w.AddInt("NumberOfButtons", 1);
                w.EnterBlock(0);
                w.AddString("ACFname", "button.png");
                w.AddInt("ACSizeX", 40);
                w.AddInt("ACSizeY", 40);
                w.AddInt("ACPosX", 20);
                w.AddInt("ACPosY", 20);
                w.AddInt("ActionID", 12);
                w.LeaveBlock();
                w.LeaveBlock();
            }
            w.LeaveBlock();
        }
        w.WriteText("data/Orvel/panels.script");
    }
    {
        c_SCRIPT_WRITER w;
        AddSearchBoxKeys(w);
        w.WriteText("data/Orvel/sengine.script");
    }
    {
        c_SCRIPT_WRITER w;
        w.AddInt("NumberOfMods", 2);
        w.AddString("MusicNumber_0", "t0.xm");
        w.AddString("MusicNumber_1", "t1.xm");
        w.WriteText("data/Orvel/msx.script");
    }
    WriteFile("data/Orvel/arts/index.art",
              "<#LINK:[ACTION:<ART:next.art>]#>next<#ENDL:#>\n" + Lines(150) +
                  "<#LINK:[ACTION:<EXE:http://example.org/?a=1&b=2>]#>web<#ENDL:#>\n");
    WriteFile("data/Orvel/arts/next.art", "<#LINK:[ACTION:<EVENT:10>]#>back<#ENDL:#>\n" + Lines(20));
    renderer.textureSizes["bcg0.png"] = {800, 600};
    renderer.textureSizes["bcg1.png"] = {800, 600};
    renderer.textureSizes["button.png"] = {40, 40};
    renderer.textureSizes["big.png"] = {400, 200};
    renderer.textureSizes["empty.png"] = {0, 0};
    for (const char* picture : {"big.png", "empty.png"}) // the viewer's: a link opens only a file
        WriteFile(std::string("data/textures/") + picture, "");
    WriteGameData({{"Ann", ""}, {"Bob", ""}});
}
