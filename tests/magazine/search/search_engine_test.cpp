// The search engine: the scan of the arts tree, matching, the result article (read back by the
// article engine), hostile queries and file names, the box's typing and drawing.
#include "search_fixture.h"

#include "magazine/article/article.h"
#include "magazine/input/key_input.h"
#include "magazine/input/keyboard.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Reads in binary so the markup comes back byte for byte. A file that cannot be opened gives an
// empty string, which the callers' searches for expected text then report.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the engine's item order, so comparing the result with a list checks the order of the scan
// as well as its contents.
std::vector<std::string> Paths(c_SEARCH_ENGINE& engine)
{
    std::vector<std::string> out;
    for (int i = 0; i < engine.GetItemCount(); ++i)
        out.push_back(engine.GetItem(i)->GetPath());
    return out;
}

// Types `text` through the keyboard map, one key press shown per frame.
void TypeText(c_SEARCH_ENGINE& engine, c_KEYBOARD& keys, const std::string& text)
{
    for (const char c : text)
    {
        // The casts matter because isupper and tolower are undefined for negative char values. A
        // capital is sent as its small letter with the second field set, so 'B' goes in as {'b',
        // 1}; signs such as '#' go in unchanged with 0.
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        GetTypedPress() = {upper ? std::tolower(static_cast<unsigned char>(c)) : c, upper};
        engine.Type(&keys, nullptr);
    }
}
} // namespace

// The articles are written out of name order and with mixed-case extensions, so neither creation
// order nor an exact ".art" comparison would give the expected list.
TEST_F(SearchTest, ScanFindsArticlesAtAnyDepthInNameOrderIgnoringCase)
{
    Article("b.art", "beta");
    Article("a.ART", "alpha");
    Article("sub/deeper/c.Art", "gamma");
    Article("sub/d.art", "delta");
    Article("notes.txt", "x");
    Article("SETemp/0_SRES.TMP", "x");
    Script();
    // The capture has to exist before the engine, because the scan and its log lines happen while
    // the engine is constructed.
    LogCapture log;
    auto engine = Engine();
    // Names are compared within one folder: in "sub", "d.art" comes before "deeper" because '.'
    // sorts before 'e'. The text file and the old result file are not listed.
    const std::vector<std::string> expected = {"data/Orvel/arts/a.ART", "data/Orvel/arts/b.art",
                                               "data/Orvel/arts/sub/d.art",
                                               "data/Orvel/arts/sub/deeper/c.Art"};
    EXPECT_EQ(expected, Paths(*engine));
    EXPECT_TRUE(log.Has("Adding [data/Orvel/arts/sub/d.art] to search engine pool"));
    EXPECT_STREQ("gamma", engine->GetItem(3)->GetKeywords());
}

// Links are followed where they stay in the data folder, under the link's own name; each folder is
// walked once (a loop back up, a second link to a walked folder); links out, a FIFO and a folder
// named like an article are left out.
TEST_F(SearchTest, LinksThatStayInTheDataFolderAreFollowedOnce)
{
    Article("a.art", "alpha");
    // From data/Orvel/arts/ this path leads to data/scenes/shared/s.art, inside the data folder
    // but outside the scanned tree, so only a link can bring it into the results.
    Article("../../scenes/shared/s.art", "shared");
    // This folder lies beside "data", so both links made to it below lead out of the data folder.
    fs::create_directories("elsewhere");
    std::ofstream("elsewhere/far.art") << "<#KEYWORDS:[WORDS:<far>]#>";
    fs::create_directory_symlink("../../scenes/shared", "data/Orvel/arts/linked");
    fs::create_directory_symlink("../../scenes/shared", "data/Orvel/arts/linked_again");
    fs::create_symlink("../../scenes/shared/s.art", "data/Orvel/arts/b.art");
    fs::create_directory_symlink(fs::absolute("data/Orvel/arts"), "data/Orvel/arts/loop");
    fs::create_directory_symlink(fs::absolute("elsewhere"), "data/Orvel/arts/out");
    fs::create_symlink(fs::absolute("elsewhere/far.art"), "data/Orvel/arts/far.art");
    fs::create_directories("data/Orvel/arts/folder.art");
    ASSERT_EQ(0, ::mkfifo("data/Orvel/arts/fifo.art", 0644)); // an open would wait for a writer
    Script();
    auto engine = Engine();
    // The walk-once rule is for folders, not files: s.art appears both as b.art and as
    // linked/s.art. "linked" sorts before "linked_again", so it is the one that gets walked and
    // the second adds nothing.
    const std::vector<std::string> expected = {"data/Orvel/arts/a.art", "data/Orvel/arts/b.art",
                                               "data/Orvel/arts/linked/s.art"};
    EXPECT_EQ(expected, Paths(*engine));
    EXPECT_STREQ("shared", engine->GetItem(2)->GetKeywords());
}

// The keywords are matched as one string, not as a list of words: "ball, f" matches across the
// comma. An empty query matches nothing, and the last query fails because it is one character
// longer than the keywords.
TEST_F(SearchTest, MatchesAnyPartOfTheKeywordsIgnoringCase)
{
    Article("a.art", "Volleyball, football");
    Article("none.art", "");
    Script();
    auto engine = Engine();
    const c_SEARCH_ITEM* item = engine->GetItem(0);
    const struct
    {
        const char* query;
        int match;
    } cases[] = {{"ball", 1},      {"BALL", 1},    {"volley", 1},
                 {"football", 1},  {"ball, f", 1}, {"", 0},
                 {"footballs", 0}, {"tennis", 0},  {"Volleyball, football!", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.match, item->Matches(c.query)) << c.query;
    EXPECT_EQ(0, item->Matches(nullptr));
    // An article without the tag still takes a place in the list, with null keywords, so code that
    // walks the items must expect null there.
    EXPECT_EQ(nullptr, engine->GetItem(1)->GetKeywords());
    EXPECT_EQ(0, engine->GetItem(1)->Matches("a"));
}

// The cases are, in order: a tag that never closes, a second tag opening before the first closes,
// a wrong key name, a value without its angle brackets, and a closing #> inside the value.
TEST_F(SearchTest, MalformedKeywordTagsAreFatal)
{
    const struct
    {
        const char* markup;
        const char* message;
    } cases[] = {
        {"<#KEYWORDS:[WORDS:<a>]", "Unclosed tag !"},
        {"<#KEYWORDS:[WORDS:<a>] <#FONT:#>", "Missing tag brace !"},
        {"<#KEYWORDS:[WORD:<a>]#>", "Cannot scan required key !"},
        {"<#KEYWORDS:[WORDS:a]#>", "Cannot scan required key !"},
        {"<#KEYWORDS:[WORDS:<a#>]#>", "Bad key !"},
    };
    Script();
    for (const auto& c : cases)
    {
        // Each case overwrites the same x.art, so the malformed article is the only one in the
        // tree and no earlier case can cause the fatal.
        work.Dir().Write("data/Orvel/arts/x.art", c.markup);
        // Counted just before construction, so an equal count afterwards shows that the failed
        // engine gave back the heap blocks it took.
        const size_t blocks = zvHeapBlocks();
        EXPECT_FATAL(Engine(), c.message);
        // The font, the box picture and the items made before the fatal are gone with the engine.
        EXPECT_EQ(0, owner.renderer.LiveFontReferences()) << c.markup;
        EXPECT_TRUE(owner.renderer.textures.empty()) << c.markup;
        EXPECT_EQ(blocks, zvHeapBlocks()) << c.markup;
    }
}

// The query "ball" is found in "volleyball" and "Football" but not in "tennis", so two of the
// three articles must be linked, in scan order.
TEST_F(SearchTest, ResultArticleListsTheMatchesInScanOrderAndReadsBack)
{
    Article("a.art", "volleyball");
    Article("b.art", "tennis");
    Article("sub/c.art", "Football");
    // GetResult does not make this folder itself; without it the call returns null.
    fs::create_directories("data/Orvel/arts/SETemp");
    Script();
    auto engine = Engine();
    c_KEYBOARD keys(KeyboardScript().c_str());
    engine->Reset();
    TypeText(*engine, keys, "ball");
    EXPECT_STREQ("ball", engine->GetQuery());
    LogCapture log;
    const char* name = engine->GetResult();
    ASSERT_STREQ("SETemp/0_SRES.TMP", name);
    EXPECT_TRUE(log.Has("Creating temporary file [SETemp/0_SRES.TMP]"));
    const std::string markup = ReadAll("data/Orvel/arts/SETemp/0_SRES.TMP");
    // This number counts the scanned articles, not the matches: three here, although only two
    // links follow.
    EXPECT_NE(std::string::npos, markup.find("Searched files: 3\n"));

    c_ARTICLE article(&owner, name, markup.data(), static_cast<int>(markup.size()), 0, nullptr);
    std::vector<std::string> actions, captions;
    for (const c_LINK* link : article.links)
    {
        actions.push_back(link->action);
        captions.push_back(link->caption);
    }
    // The action holds the path relative to the arts folder after "ART:", while the caption shows
    // the same path with a backslash before the slash. A change to the escaping must keep the
    // action usable as a path.
    EXPECT_EQ((std::vector<std::string>{"ART:a.art", "ART:sub/c.art"}), actions);
    EXPECT_EQ((std::vector<std::string>{"a.art", "sub\\/c.art"}), captions);
    ASSERT_NE(nullptr, article.title);
    EXPECT_STREQ("Search engine results", article.title->caption);

    // The number in the file name goes up with each call, so a second result for the same query
    // gets its own file.
    EXPECT_STREQ("SETemp/1_SRES.TMP", engine->GetResult());
    EXPECT_TRUE(fs::exists("data/Orvel/arts/SETemp/1_SRES.TMP"));
}

// An empty query is not an error: GetResult still writes a readable article, but since an empty
// string matches no keywords it holds no links.
TEST_F(SearchTest, AnEmptyQueryGivesTheHeaderAndNoLinks)
{
    Article("a.art", "volleyball");
    fs::create_directories("data/Orvel/arts/SETemp");
    Script();
    auto engine = Engine();
    engine->Reset();
    const char* name = engine->GetResult();
    ASSERT_NE(nullptr, name);
    const std::string markup = ReadAll(std::string("data/Orvel/arts/") + name);
    c_ARTICLE article(&owner, name, markup.data(), static_cast<int>(markup.size()), 0, nullptr);
    EXPECT_EQ(0, article.links.Count());
    EXPECT_NE(std::string::npos, markup.find("Searched for: <#FONT:[COLOR:0xFFFF0000]#>[]"));
}

// File names and queries here contain the markup's own delimiters. Both must come back through the
// article parser as plain text, neither ending a tag early nor opening a new one.
TEST_F(SearchTest, HostileQueriesAndFileNamesStayText)
{
    Article("a#>b.art", "key");
    Article("<#EXE.art", "key");
    Article("q>]x[WORDS:.art", "key");
    Article("col:on.art", "key");
    Article("back\\slash.art", "key"); // a separator to the path resolver: skipped
    fs::create_directories("data/Orvel/arts/SETemp");
    Script();
    auto engine = Engine();
    // Only "k" occurs in the keywords "key". The third query spells out a complete LINK tag, so
    // any link found for it would mean that the query had been parsed as markup.
    for (const char* query : {"<#X", "k", "#>]<#LINK:[ACTION:<EXE:rm>]#>", "\\<#"})
    {
        SCOPED_TRACE(query);
        // Clears the query of the round before; otherwise the text between the brackets would be
        // the queries run together.
        engine->Reset();
        c_KEYBOARD keys(KeyboardScript().c_str());
        TypeText(*engine, keys, query);
        const char* name = engine->GetResult();
        ASSERT_NE(nullptr, name);
        const std::string markup = ReadAll(std::string("data/Orvel/arts/") + name);
        c_ARTICLE article(&owner, name, markup.data(), static_cast<int>(markup.size()), 0, nullptr);
        std::vector<std::string> actions;
        for (const c_LINK* link : article.links)
            actions.push_back(link->action);
        const bool matches = std::string(query) == "k";
        if (matches)
        {
            // The order follows the character codes: '<' comes before the letters. Each action
            // must equal the real file name, including its "#>", ">" and ":", or the link could
            // not open the article.
            EXPECT_EQ((std::vector<std::string>{"ART:<#EXE.art", "ART:a#>b.art", "ART:col:on.art",
                                                "ART:q>]x[WORDS:.art"}),
                      actions);
        }
        else
        {
            EXPECT_TRUE(actions.empty());
        }
        // The query reads back as it was typed, between its brackets.
        std::string shown;
        // The parser splits a line into runs, and some carry no text, so the runs are joined
        // before looking for the query.
        for (const c_TEXT_LINE* line : article.lines)
            for (const c_TEXT_WORD* run : line->words)
                if (run->text)
                    shown += run->text;
        EXPECT_NE(std::string::npos, shown.find(std::string("Searched for: [") + query + "]")) << shown;
    }
}

// Three obstacles are tried in turn: no SETemp folder, SETemp as a link out of the tree, and a
// real SETemp with a link under the result's own name.
TEST_F(SearchTest, NoResultFolderOrALinkedOneGivesNoResult)
{
    Article("a.art", "alpha");
    Script();
    auto engine = Engine();
    EXPECT_EQ(nullptr, engine->GetResult());
    fs::create_directories("elsewhere");
    fs::create_directory_symlink(fs::absolute("elsewhere"), "data/Orvel/arts/SETemp");
    EXPECT_EQ(nullptr, engine->GetResult());
    EXPECT_TRUE(fs::is_empty("elsewhere"));
    // Removes only the link; the folder it points to stays for the last step.
    fs::remove("data/Orvel/arts/SETemp");
    fs::create_directories("data/Orvel/arts/SETemp");
    // The name has number 2 because the two failed calls above used up 0 and 1. The target does
    // not exist, so an open that followed the link would create it, which the last check would
    // notice.
    fs::create_symlink(fs::absolute("elsewhere/victim"), "data/Orvel/arts/SETemp/2_SRES.TMP");
    EXPECT_EQ(nullptr, engine->GetResult());
    EXPECT_FALSE(fs::exists("elsewhere/victim"));
}

TEST_F(SearchTest, TypingBackspaceAndReturn)
{
    Article("a.art", "alpha");
    Script();
    auto engine = Engine();
    c_KEYBOARD keys(KeyboardScript().c_str());
    engine->Reset();
    TypeText(*engine, keys, "ab");
    // Backspace on the key map's flag removes one character; on an empty query it does nothing.
    for (int i = 0; i < 3; ++i)
    {
        // The key map written by KeyboardScript gives backspace the number 8, and Update turns it
        // into the flag that Type reads. Three rounds on "ab" remove 'b', then 'a', then nothing.
        LastKey = 8;
        keys.Update(i);
        engine->Type(&keys, nullptr);
    }
    EXPECT_STREQ("", engine->GetQuery());
    // Type clears the flag once it has acted on it, so one press cannot remove several characters.
    EXPECT_EQ(0, keys.Get(KEY_BACK_SPACE));
    GetTypedPress() = {KEY_RETURN, 0};
    EXPECT_EQ(1, engine->Type(&keys, nullptr)); // Return ends typing on an empty query
    GetTypedPress() = {'z', 0};
    // After Return, Type goes on answering 1 and ignores letters, so the 'z' must not reach the
    // query.
    EXPECT_EQ(1, engine->Type(&keys, nullptr));
    EXPECT_STREQ("", engine->GetQuery());
}

TEST_F(SearchTest, KeywordsAreFoundPastTheFirstReadAndAcrossItsEdge)
{
    // The opener starts five bytes before the 64 KiB mark in one article and far in in the other.
    const std::string tag = "<#KEYWORDS:[WORDS:<late words>]#>\n";
    // The tag starts at byte 65531, so "<#KEY" ends one 64 KiB block and "WORDS" begins the next.
    // A search of each block by itself would miss it. In b.art the tag starts at byte 300001, in
    // the fifth block.
    work.Dir().Write("data/Orvel/arts/a.art", std::string(65536 - 5, 'x') + tag);
    work.Dir().Write("data/Orvel/arts/b.art", std::string(300000, 'y') + "\n" + tag + "more\n");
    work.Dir().Write("data/Orvel/arts/c.art",
                     std::string(65536 - 5, 'x') + "<#KEYWORDS:[WORDS:<late words>]");
    Script();
    EXPECT_FATAL(Engine(), "Unclosed tag !");
    // The unclosed tag in c.art makes every construction over this tree fatal, so it has to go
    // before the good articles can be checked.
    std::filesystem::remove("data/Orvel/arts/c.art");
    auto engine = Engine();
    EXPECT_STREQ("late words", engine->GetItem(0)->GetKeywords());
    EXPECT_STREQ("late words", engine->GetItem(1)->GetKeywords());
}

TEST_F(SearchTest, BoxDrawsTheQueryWithABlinkingCursorAndKeepsItsEndInView)
{
    Article("a.art", "alpha");
    Script(); // text window: the whole box, 800 x 200 units; the fake font is 10 units a letter
    auto engine = Engine();
    c_KEYBOARD keys(KeyboardScript().c_str());
    engine->Reset();
    TypeText(*engine, keys, "abc");
    // A value of the test's own, so that the check after the loop can tell a restored window from
    // one that Draw left changed.
    owner.GuiWindow[0] = 0.5f;
    // The cursor is a second text call: present at 0 and 499, gone at 500 and 999, back at 1000.
    // That is half a second on and half a second off.
    const struct
    {
        int time;
        size_t texts;
    } blink[] = {{0, 2}, {499, 2}, {500, 1}, {999, 1}, {1000, 2}};
    for (const auto& b : blink)
    {
        owner.renderer.ClearCalls();
        engine->Draw(b.time, 1.0f);
        const auto texts = owner.renderer.Calls("OutText");
        ASSERT_EQ(b.texts, texts.size()) << b.time;
        EXPECT_EQ("abc", texts[0].text);
        EXPECT_EQ(0, texts[0].x);
        EXPECT_EQ(150, texts[0].y); // three quarters of the window's height
        if (b.texts == 2)
        {
            EXPECT_EQ("#", texts[1].text);
            // Three letters of 10 units put the cursor at 30, directly after the query.
            EXPECT_EQ(30, texts[1].x);
        }
    }
    EXPECT_EQ(0.5f, owner.GuiWindow[0]); // the owner's space is restored

    engine->Reset();
    TypeText(*engine, keys, std::string(85, 'w')); // 850 units and the cursor: wider than the window
    owner.renderer.ClearCalls();
    engine->Draw(0, 1.0f);
    const auto texts = owner.renderer.Calls("OutText");
    ASSERT_EQ(2u, texts.size());
    // Query and cursor take 850 + 10 = 860 units in a window of 800, so the text starts at -60 and
    // the cursor at 790, ending exactly at the right edge.
    EXPECT_EQ(800 - 850 - 10, texts[0].x);
    EXPECT_EQ(800 - 10, texts[1].x);
}

TEST_F(SearchTest, TheQueryHoldsAtMost1023Characters)
{
    Article("a.art", "alpha");
    Script();
    auto engine = Engine();
    c_KEYBOARD keys(KeyboardScript().c_str());
    engine->Reset();
    // Seven presses more than fit: they are dropped, and the 1023 characters already held stay as
    // they are.
    TypeText(*engine, keys, std::string(1030, 'q'));
    EXPECT_EQ(std::string(1023, 'q'), engine->GetQuery());
}
