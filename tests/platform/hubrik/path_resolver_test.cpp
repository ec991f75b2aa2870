// The resolver's rules for an issue's files: paths below the data folder stay inside it with every
// link followed, and only regular files are opened.
#include "hubrik.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// A fresh working folder holding an issue's data folder and, beside it, what lies outside it.
class IssueFolder : public ::testing::Test
{
  protected:
    IssueFolder() : previous(fs::current_path())
    {
        fs::current_path(dir.Path());
        dir.Write("outside.txt", "secret");
        dir.Write("elsewhere/far.art", "far");
        dir.Write("data/Orvel/arts/Index.art", "index");
        dir.Write("data/scenes/shared/inner.art", "inner");
        fs::create_symlink(dir.File("outside.txt"), "data/Orvel/arts/out.art");
        fs::create_directory_symlink(dir.File("elsewhere"), "data/Orvel/arts/far");
        fs::create_symlink("../../scenes/shared/inner.art", "data/Orvel/arts/in.art");
        fs::create_directory_symlink("../../scenes/shared", "data/Orvel/arts/shared");
        fs::create_directory("data/Orvel/arts/folder.art");
        ::mkfifo("data/Orvel/arts/fifo.art", 0644);
    }
    ~IssueFolder() override { fs::current_path(previous); }

    // What zvOpenFile reads at `path`; "-" when it opens nothing.
    static std::string Read(const std::string& path)
    {
        FILE* f = zvOpenFile(path.c_str(), "rb");
        if (!f)
            return "-";
        char text[64] = "";
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        return std::string(text, n);
    }

    TempDir dir;
    fs::path previous;
};
} // namespace

TEST_F(IssueFolder, PathsThatLeaveTheDataFolderOrNameNoRegularFileAreRefused)
{
    struct Case
    {
        std::string path;
        int state;
        const char* read; // what an open reads, "-" for nothing
        bool warned;
    } cases[] = {
        {"data/Orvel/arts/Index.art", ZV_PATH_FILE, "index", false},
        {"DATA\\orvel\\ARTS\\index.ART", ZV_PATH_FILE, "index", false},
        // ".." that stays inside is a name like any other; one that climbs out is refused.
        {"data/Orvel/arts/../../scenes/shared/inner.art", ZV_PATH_FILE, "inner", false},
        {"data/Orvel/arts/../../../outside.txt", ZV_PATH_REFUSED, "-", true},
        {"data/../outside.txt", ZV_PATH_REFUSED, "-", true},
        // An absolute name behind the folder stays below it: there is no such file there.
        {"data/Orvel/arts/" + dir.File("outside.txt"), ZV_PATH_MISSING, "-", false},
        {"data/Orvel/arts/out.art", ZV_PATH_REFUSED, "-", true},
        {"data/Orvel/arts/far/far.art", ZV_PATH_REFUSED, "-", true},
        {"data/Orvel/arts/in.art", ZV_PATH_FILE, "inner", false},
        {"data/Orvel/arts/shared/inner.art", ZV_PATH_FILE, "inner", false},
        {"data/Orvel/arts/fifo.art", ZV_PATH_REFUSED, "-", true},
        {"data/Orvel/arts/folder.art", ZV_PATH_FOLDER, "-", true},
        {"data/Orvel/arts/none.art", ZV_PATH_MISSING, "-", false},
        // Paths outside the data folder are not issue content: only the regular-file rule holds.
        {dir.File("outside.txt"), ZV_PATH_FILE, "secret", false},
        {dir.File("data/Orvel/arts/fifo.art"), ZV_PATH_REFUSED, "-", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        char out[ZV_NAME_SIZE];
        LogCapture log;
        EXPECT_EQ(c.state, zvCheckPath(c.path.c_str(), out, sizeof out));
        EXPECT_EQ(c.state == ZV_PATH_FILE ? 1 : 0, zvResolvePath(c.path.c_str(), out, sizeof out));
        EXPECT_EQ(c.read, Read(c.path));
        EXPECT_EQ(c.warned, log.CountContaining("WARNING::Path [") > 0);
        EXPECT_EQ(c.warned, log.CountContaining(", refused !") > 0);
    }
}

TEST_F(IssueFolder, ADataFolderThatIsItselfALinkHoldsWhatLiesInItsTarget)
{
    fs::rename("data", "issue");
    fs::create_directory_symlink(dir.File("issue"), "data");
    char out[ZV_NAME_SIZE];
    EXPECT_EQ(ZV_PATH_FILE, zvCheckPath("data/Orvel/arts/in.art", out, sizeof out));
    EXPECT_EQ("index", Read("data/orvel/arts/index.art"));
    EXPECT_EQ(ZV_PATH_REFUSED, zvCheckPath("data/Orvel/arts/out.art", out, sizeof out));
}

TEST_F(IssueFolder, InsideFolderFollowsLinksAndLetterCase)
{
    const struct
    {
        const char *path, *folder;
        int inside;
    } cases[] = {
        {"data/Orvel/arts/Index.art", "data", 1},
        {"DATA/orvel/arts/index.art", "data", 1},
        {"data", "data", 1},
        {"data/Orvel/arts/shared/inner.art", "data/scenes", 1},
        {"data/Orvel/arts/in.art", "data/Orvel", 0},
        {"data/Orvel/arts/out.art", "data", 0},
        {"data/Orvel/arts/none.art", "data", 0},
        {"data-other", "data", 0},
    };
    fs::create_directory("data-other");
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, zvIsInsideFolder(c.path, c.folder)) << c.path << " in " << c.folder;
}
