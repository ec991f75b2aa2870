// Opens articles from markup strings over the fake renderer (each letter of the default font 10
// units wide, 12 high) and reads back what the layout made.
#pragma once

#include "magazine/article/article.h"
#include "support/fake_owner.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Every line's text, runs joined.
inline std::vector<std::string> LineTexts(const c_ARTICLE& a)
{
    std::vector<std::string> out;
    for (const c_TEXT_LINE* line : a.lines)
    {
        std::string s;
        for (const c_TEXT_WORD* run : line->words)
            if (run->text)
                s += run->text;
        out.push_back(s);
    }
    return out;
}

// Each test runs in a fresh folder: articles write the link history where they run.
class ArticleTest : public ::testing::Test
{
  protected:
    WorkFolder work;
    c_FAKE_OWNER owner;

    ArticleTest() { owner.SetTextWindow(640, 300); }

    std::unique_ptr<c_ARTICLE> Open(const std::string& markup, int twoColumns = 0,
                                    c_NAVIGATION_RECORD* restore = nullptr, const char* name = "test.art")
    {
        return std::make_unique<c_ARTICLE>(&owner, name, markup.data(), static_cast<int>(markup.size()),
                                           twoColumns, restore);
    }

    // The texts of a line's runs ("" for a run without text).
    static std::vector<std::string> Runs(const c_TEXT_LINE* line)
    {
        std::vector<std::string> out;
        for (const c_TEXT_WORD* run : line->words)
            out.push_back(run->text ? run->text : "");
        return out;
    }
};
