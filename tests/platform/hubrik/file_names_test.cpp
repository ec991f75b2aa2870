/*
 * Checks the helpers for file names: comparing, copying and joining them in fixed buffers, and
 * finding a file on disk whose letter case or separators differ from the name asked for. The pure
 * string helpers need no files; the resolver tests build a small tree in a temporary folder.
 * Reading goes through the forgiving match, while writing takes the path as given.
 */
#include "hubrik.h"
#include "support/fatal_trap.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FileNames, FnamecmpIgnoresCaseAndSeparator)
{
    struct Row
    {
        const char *a, *b;
        bool same;
    } rows[] = {
        {"data/Textures/A.png", "DATA\\textures\\a.PNG", true},
        {"a/b", "a\\b", true},
        {"a/b", "a/bc", false},
        {"", "", true},
        {"x", "", false},
        {"Caf\xc9", "caf\xe9", false}, // only ASCII letters fold
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.same, fnamecmp(r.a, r.b) == 0) << r.a << " vs " << r.b;
}

TEST(FileNames, CopyNameCutsAt1023)
{
    std::string longName(1500, 'n');
    char buf[ZV_NAME_SIZE];
    // The source is longer than the buffer, so the copy is cut to leave room for the terminating
    // zero. A null source gives an empty string.
    zvCopyName(buf, longName.c_str(), sizeof buf);
    EXPECT_EQ(1023u, std::strlen(buf));
    zvCopyName(buf, nullptr, sizeof buf);
    EXPECT_STREQ("", buf);
}

TEST(FileNames, JoinIsBoundedAndFatalWhenItDoesNotFit)
{
    char buf[16];
    zvJoinName(buf, sizeof buf, "data/", "abc.png");
    EXPECT_STREQ("data/abc.png", buf);
    // The joined name has 19 characters and needs 20 bytes with its terminator, but the buffer has
    // 16. The message still shows the whole path, so it cannot be built from the buffer.
    EXPECT_FATAL(zvJoinName(buf, sizeof buf, "data/textures/", "x.png"),
                 "Path too long [data/textures/x.png] !");
    EXPECT_STREQ("data/abc.png", buf); // untouched on failure
}

TEST(PathResolver, MatchesEachComponentIgnoringCase)
{
    TempDir dir;
    dir.Write("Data/Orvel/Arts/Index.art", "hello");
    struct Row
    {
        // The paths here are relative to the temporary folder, which is put in front of both
        // before they are compared.
        std::string asked;
        bool found;
        std::string resolved;
    } rows[] = {
        {"Data/Orvel/Arts/Index.art", true, "Data/Orvel/Arts/Index.art"},
        {"data/orvel/arts/index.art", true, "Data/Orvel/Arts/Index.art"},
        {"DATA\\ORVEL\\ARTS\\INDEX.ART", true, "Data/Orvel/Arts/Index.art"},
        {"data/orvel/arts/", false, "Data/Orvel/Arts"}, // a folder is matched but is no file to open
        {"data/orvel/missing.art", false, "data/orvel/missing.art"},
    };
    for (const Row& r : rows)
    {
        char out[ZV_NAME_SIZE];
        std::string asked = dir.Path() + "/" + r.asked;
        EXPECT_EQ(r.found ? 1 : 0, zvResolvePath(asked.c_str(), out, sizeof out)) << r.asked;
        // The output is filled on failure too: a missing file gives back the path as asked with no
        // part corrected, and a folder gives its spelling on disk without the trailing slash.
        EXPECT_EQ(dir.Path() + "/" + r.resolved, out) << r.asked;
    }
}

TEST(PathResolver, RelativePathsAndOpening)
{
    TempDir dir;
    dir.Write("Sub/File.TXT", "abc");
    std::string asked = dir.Path() + "\\sub\\file.txt";
    FILE* f = zvOpenFile(asked.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    // Four zero bytes, so the three that are read stay terminated for the string comparison.
    char c[4] = "";
    EXPECT_EQ(3u, std::fread(c, 1, 3, f));
    std::fclose(f);
    EXPECT_STREQ("abc", c);

    // Written files land at the path as given (separators normalised), not at a case match.
    std::string written = dir.Path() + "/sub/file.txt";
    // Relies on a file system that tells "sub" from "Sub".
    FILE* w = zvOpenFile(written.c_str(), "wb");
    EXPECT_EQ(nullptr, w); // "sub" as written does not exist
}
