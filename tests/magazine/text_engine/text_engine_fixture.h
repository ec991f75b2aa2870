// A text engine over the fake renderer in a fresh working folder: a keyboard map giving action i
// the key code 200 + i, two panels (the second with a title bar), a search box, a two-track music
// list on a recording back-end, "index.art" (a link to "next.art" and 150 lines) and "next.art".
// The volleyball game's data with two players. The clock, the pointer and the keys are driven by
// the test.
#pragma once

#include "../game/game_data.h"
#include "../music/recording_backend.h"
#include "recording_launcher.h"
#include "magazine/article/article.h"
#include "magazine/article/pointer_input.h"
#include "magazine/article/work_folder.h"
#include "magazine/music/music_engine.h"
#include "magazine/search/search_engine.h"
#include "magazine/text_engine/key_input.h"
#include "magazine/text_engine/keyboard.h"
#include "magazine/text_engine/text_engine.h"
#include "support/fake_renderer.h"
#include "tools/script_writer/script_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TextEngineTest : public ::testing::Test
{
  public: // the case tables' checks read the fixture
    WorkFolder work;
    c_FAKE_RENDERER renderer;
    RecordingLauncher launcher;
    std::vector<std::string> musicCalls;
    std::unique_ptr<c_MUSIC_ENGINE> music;
    std::unique_ptr<c_TEXT_ENGINE> engine;
    int clock = 1000;

    TextEngineTest()
    {
        LastKey = 0;
        LastMouseButton = 0;
        MouseX = MouseY = 0;
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
        WriteData();
    }
    ~TextEngineTest() override
    {
        engine.reset();
        LastKey = 0;
        LastMouseButton = 0;
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    }

    static std::string Lines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text;
    }

    void WriteData()
    {
        const TempDir& dir = work.Dir();
        std::filesystem::create_directories(dir.File("data/Orvel/arts"));
        {
            c_SCRIPT_WRITER w;
            for (int i = 0; i < KEY_ACTION_COUNT; ++i)
                w.AddInt(KEY_ACTION_NAMES[i], 200 + i);
            w.WriteText(dir.File("data/Orvel/keyboard.script"));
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
                w.LeaveBlock();
            }
            w.WriteText(dir.File("data/Orvel/panels.script"));
        }
        {
            c_SCRIPT_WRITER w;
            w.AddString("SETessName", "box.ttf");
            w.AddInt("SEFontX", 10);
            w.AddInt("SEFontY", 12);
            w.AddString("SEBcg", "box.png");
            w.AddInt("SEToUniformX", 1000);
            w.AddInt("SEToUniformY", 1000);
            w.AddInt("SEPosX", 100);
            w.AddInt("SEPosY", 400);
            w.AddInt("SESizeX", 800);
            w.AddInt("SESizeY", 200);
            w.WriteText(dir.File("data/Orvel/sengine.script"));
        }
        {
            c_SCRIPT_WRITER w;
            w.AddInt("NumberOfMods", 2);
            w.AddString("MusicNumber_0", "t0.xm");
            w.AddString("MusicNumber_1", "t1.xm");
            w.WriteText(dir.File("data/Orvel/msx.script"));
        }
        dir.Write("data/Orvel/arts/index.art",
                  "<#LINK:[ACTION:<ART:next.art>]#>next<#ENDL:#>\n" + Lines(150) +
                      "<#LINK:[ACTION:<EXE:http://example.org/?a=1&b=2>]#>web<#ENDL:#>\n");
        dir.Write("data/Orvel/arts/next.art", "<#LINK:[ACTION:<EVENT:10>]#>back<#ENDL:#>\n" + Lines(20));
        renderer.textureSizes["bcg0.png"] = {800, 600};
        renderer.textureSizes["bcg1.png"] = {800, 600};
        renderer.textureSizes["big.png"] = {400, 200};
        renderer.textureSizes["empty.png"] = {0, 0};
        WriteGameData({{"Ann", ""}, {"Bob", ""}});
    }

    void Make(int alphaFadeTime = 100, int softCursor = 0)
    {
        music = std::make_unique<c_MUSIC_ENGINE>(new RecordingBackend(&musicCalls));
        c_TEXT_ENGINE_ENV env;
        env.renderer = &renderer;
        env.resolution = 4;
        env.softCursor = softCursor;
        env.now = [this] { return clock; };
        env.launcher = &launcher;
        engine = std::make_unique<c_TEXT_ENGINE>(0, alphaFadeTime, 1000, music.get(), env);
    }

    // One frame `step` ms after the last; the frame's result.
    int Frame(int step = 1)
    {
        clock += step;
        return engine->TextEngineFrame(clock);
    }
    void Press(e_KEY_ACTION action) { LastKey = engine->Keyboard->GetCode(action); }
    int Run(const char* action) { return engine->RunEvent(c_TEXT_ENGINE::ParseAction(action)); }
    // Frames of `step` ms until the engine is back in state 1 (at most `limit`); the count.
    int FramesUntilReading(int step = 10, int limit = 100)
    {
        int n = 0;
        while (engine->State != 1 && n < limit)
        {
            Frame(step);
            ++n;
        }
        return n;
    }
    int Calls(const std::string& kind) const { return static_cast<int>(renderer.Calls(kind).size()); }
};
