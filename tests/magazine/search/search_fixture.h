// A search engine over a generated arts tree in a fresh working folder, its script written with
// the keys a box needs, drawn through the fake renderer.
#pragma once

#include "magazine/article/work_folder.h"
#include "magazine/search/search_engine.h"
#include "magazine/input/key_input.h"
#include "support/fake_owner.h"
#include "search_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class SearchTest : public ::testing::Test
{
  protected:
    WorkFolder work;
    ~SearchTest() override
    {
        LastKey = 0;
        GetTypedPress() = c_KEY_PRESS{};
        std::memset(GetKeyboardState(), 0, KEY_STATE_COUNT);
    }
    c_FAKE_OWNER owner;

    // An article with a KEYWORDS tag (none when words is empty) and some text.
    void Article(const std::string& path, const std::string& words)
    {
        const std::string tag = words.empty() ? "" : "<#KEYWORDS:[WORDS:<" + words + ">]#>";
        work.Dir().Write("data/Orvel/arts/" + path, tag + "Some text.\n");
    }

    // extra: keys added after the required ones (or in their place when they share a name).
    void Script(const std::function<void(c_SCRIPT_WRITER&)>& extra = {})
    {
        c_SCRIPT_WRITER w;
        AddSearchBoxKeys(w);
        if (extra)
            extra(w);
        std::filesystem::create_directories(work.Dir().File("data/Orvel"));
        w.WriteText(work.Dir().File("data/Orvel/sengine.script"));
    }

    // Backspace on key 8.
    std::string KeyboardScript()
    {
        c_SCRIPT_WRITER w;
        w.AddInt("KeyBackSpace", 8);
        const std::string path = work.Dir().File("keyboard.script");
        w.WriteText(path);
        return path;
    }

    std::unique_ptr<c_SEARCH_ENGINE> Engine()
    {
        return std::make_unique<c_SEARCH_ENGINE>(&owner, "data/Orvel/sengine.script", "data/Orvel/arts/");
    }
};
