// A text engine over the fake renderer in a fresh working folder with the data of
// text_engine_data.h, its music on a recording back-end. The clock, the pointer and the keys are
// driven by the test: set in the input globals, or delivered as SDL events through the program's
// event handler between two frames, as the frame loop does.
#pragma once

#include "../music/recording_backend.h"
#include "recording_launcher.h"
#include "text_engine_data.h"
#include "magazine/article/article.h"
#include "magazine/input/pointer_input.h"
#include "magazine/article/work_folder.h"
#include "magazine/music/music_engine.h"
#include "magazine/search/search_engine.h"
#include "magazine/input/key_input.h"
#include "magazine/input/keyboard.h"
#include "magazine/input/sdl_input.h"
#include "magazine/text_engine/text_engine.h"
#include "shared/ms_clock.h"
#include "support/fake_renderer.h"
#include "support/sdl_events.h"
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
    int tickPerRead = 0; // the clock moves on by this at every reading, as a real one does in a frame

    TextEngineTest()
    {
        ResetSdlInput();
        LastKey = 0;
        LastMouseButton = 0;
        MouseX = MouseY = 0;
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
        WriteTextEngineData(renderer);
    }
    ~TextEngineTest() override
    {
        engine.reset();
        ResetSdlInput();
        LastKey = 0;
        LastMouseButton = 0;
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    }

    void Make(int alphaFadeTime = 100, int softCursor = 0)
    {
        music = std::make_unique<c_MUSIC_ENGINE>(new RecordingBackend(&musicCalls));
        c_TEXT_ENGINE_ENV env;
        env.renderer = &renderer;
        env.resolution = 4;
        env.softCursor = softCursor;
        env.now = [this]
        {
            const int now = clock;
            clock = After(clock, tickPerRead);
            return now;
        };
        env.launcher = &launcher;
        engine = std::make_unique<c_TEXT_ENGINE>(0, alphaFadeTime, 1000, music.get(), env);
    }

    // A new engine in place of the old, its first frame run.
    void Remake(int alphaFadeTime = 100)
    {
        engine.reset();
        Make(alphaFadeTime);
        Frame();
    }
    // `ms` after `time` on the program's clock: 32 bits that wrap, read as an int.
    static int After(int time, int ms) { return static_cast<int>(zvMsAfter(time, ms)); }
    // One frame `step` ms after the last, then the next batch of events begins; the frame's result.
    int Frame(int step = 1)
    {
        clock = After(clock, step);
        const int result = engine->TextEngineFrame(clock);
        BeginSdlEventBatch();
        return result;
    }
    // Presses and releases of keys (a character's SDL key symbol is its code; '\r' is Return), all
    // delivered before the next frame.
    static void Keys(const std::string& symbols)
    {
        for (const char c : symbols)
        {
            HandleSdlEvent(SdlKey(SDL_KEYDOWN, static_cast<unsigned char>(c)));
            HandleSdlEvent(SdlKey(SDL_KEYUP, static_cast<unsigned char>(c)));
        }
    }
    static void MoveTo(int x, int y) { HandleSdlEvent(SdlMotion(x, y)); }
    // A left click at window pixel (x, y), the pointer brought there first.
    static void ClickAt(int x, int y)
    {
        MoveTo(x, y);
        HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONDOWN, GetButtonLeft(), x, y));
        HandleSdlEvent(SdlButton(SDL_MOUSEBUTTONUP, GetButtonLeft(), x, y));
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
