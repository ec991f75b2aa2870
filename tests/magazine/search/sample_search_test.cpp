// The sample issue's "sengine.script" and articles: the search box reads its layout, finds every
// article of the issue with its keywords, and a word from the guide finds the guide.
#include "magazine/article/work_folder.h"
#include "magazine/search/search_engine.h"
#include "support/fake_owner.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

TEST(SampleSearch, ReadsTheBoxAndIndexesEveryArticle)
{
    WorkFolder work;
    std::filesystem::create_directory_symlink(std::filesystem::path(ZV_SOURCE_DIR) / "data", "data");
    c_FAKE_OWNER owner;
    LogCapture log;
    c_SEARCH_ENGINE engine(&owner);
    int articles = 0;
    for (const auto& e : std::filesystem::directory_iterator("data/Orvel/arts"))
        articles += e.path().extension() == ".art";
    ASSERT_EQ(articles, engine.GetItemCount());
    int guide = 0;
    for (int i = 0; i < engine.GetItemCount(); ++i)
    {
        c_SEARCH_ITEM* item = engine.GetItem(i);
        ASSERT_NE(nullptr, item->GetKeywords()) << "an article without keywords";
        guide += std::strstr(item->GetKeywords(), "jukebox") != nullptr;
    }
    EXPECT_GE(guide, 2); // the guide and the jukebox page
    char out[ZV_NAME_SIZE];
    for (const auto& [handle, name] : owner.renderer.textures)
        EXPECT_EQ(1, zvResolvePath(("data/textures/" + name).c_str(), out, sizeof out)) << name;
    EXPECT_EQ(0, log.CountContaining("WARNING"));
}
