// article_preview on what it is given: an article is painted and the run ends with 0; a name that
// is no article file, or a picture that cannot be written, ends non-zero saying which.
#include "support/shell_output.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Output and error of the preview run on `article` into `picture`, then "exit <status>".
std::string Preview(const std::string& article, const std::string& picture)
{
    return ShellOutput("'" ZV_ARTICLE_PREVIEW "' '" + article + "' '" + picture + "' 2>&1; echo \"exit $?\"");
}
} // namespace

TEST(ArticlePreview, SaysWhatIsMissingAndEndsNonZero)
{
    TempDir dir;
    const std::string article = dir.Write("a.art", "Hello\nworld");
    const std::string picture = dir.File("a.png");
    const struct
    {
        std::string article, picture, said;
    } cases[] = {
        {article, picture, "2 lines, 2 runs drawn\nexit 0"},
        {dir.File("missing.art"), picture,
         "article_preview: there is no article file [" + dir.File("missing.art") + "]\nexit 1"},
        {dir.Path(), picture, "article_preview: there is no article file [" + dir.Path() + "]\nexit 1"},
        {article, dir.File("no/folder/a.png"),
         "article_preview: cannot write [" + dir.File("no/folder/a.png") + "]\nexit 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.article + " -> " + c.picture);
        std::filesystem::remove(picture);
        EXPECT_EQ(c.said, Preview(c.article, c.picture));
        EXPECT_EQ(c.said.ends_with("exit 0"), std::filesystem::exists(picture))
            << "a picture only on success";
    }
}
