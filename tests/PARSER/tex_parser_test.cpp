// Text form: value syntax of every type, the block and key scans, the writer's skeleton, and every
// malformed-file failure.
#include "parser_fixture.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"

#include "hubrik.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using TextForm = ParserTest;

// Feeds hand-written text scripts to c_SCRIPT_PARSER and pins the values read as well as the
// moment at which malformed text becomes fatal. Key and Block build lines, TextScript wraps them
// in the root block, and OpenText writes and opens the result. Errors surface in stages: the root
// and the matching of braces are checked at opening, a child's token when EnterBlock or HasBlock
// walks over it, and a key's type and value when a getter reads it. A test must therefore place
// its expected failure at the right call.
TEST_F(TextForm, ReadsOneKeyOfEveryType)
{
    auto p = OpenText(TextScript(Key("b", "BOOL", "1") + Key("i", "INT", "42") + Key("f", "FLOAT", "0.5") +
                                 Key("v", "VECTOR", "1 2 3 4") + Key("s", "STRING", "hello") +
                                 Key("d", "DATA", "0102ff") + Key("m_ROW0", "MATRIX", "1 2 3 4") +
                                 Key("m_ROW1", "MATRIX", "5 6 7 8") + Key("m_ROW2", "MATRIX", "9 10 11 12") +
                                 Key("m_ROW3", "MATRIX", "13 14 15 16")));
    const EveryType r = ReadKeysOfEveryType(*p);
    EXPECT_EQ(1, r.b);
    EXPECT_EQ(42, r.i);
    EXPECT_EQ(0.5f, r.f);
    EXPECT_EQ(1.0f, r.v.x);
    EXPECT_EQ(2.0f, r.v.y);
    EXPECT_EQ(3.0f, r.v.z);
    EXPECT_EQ(4.0f, r.v.w);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(float(k + 1), r.m.m[k]) << k; // rows fill memory in order, row 0 first
    EXPECT_STREQ("hello", r.s);
    EXPECT_EQ(0x01, r.d[0]);
    EXPECT_EQ(0x02, r.d[1]);
    EXPECT_EQ(0xFF, r.d[2]);
}

struct IntCase
{
    const char* text;
    int expected;
};

TEST_F(TextForm, IntValueTexts)
{
    // The prefix selects the base, so "010" is octal and gives 8, not 10.
    const IntCase cases[] = {{"0x1F", 31}, {"0X1F", 31}, {"010", 8},
                             {"-7", -7},   {"0", 0},     {"2147483647", 2147483647}};
    for (const IntCase& c : cases)
    {
        auto p = OpenText(TextScript(Key("k", "INT", c.text)));
        int value = 0;
        EXPECT_EQ(1, p->GetInt("k", &value, 1)) << c.text;
        EXPECT_EQ(c.expected, value) << c.text;
    }
}

TEST_F(TextForm, BoolOfAnyNonZeroIsOne)
{
    auto p =
        OpenText(TextScript(Key("five", "BOOL", "5") + Key("zero", "BOOL", "0") + Key("neg", "BOOL", "-1")));
    // All three start at 7, which is neither 0 nor 1, so a read that left its destination alone
    // would fail the checks.
    int five = 7, zero = 7, neg = 7;
    p->GetBool("five", &five, 1);
    p->GetBool("zero", &zero, 1);
    p->GetBool("neg", &neg, 1);
    EXPECT_EQ(1, five);
    EXPECT_EQ(0, zero);
    EXPECT_EQ(1, neg);
}

TEST_F(TextForm, FloatWithDecimalCommaOrPoint)
{
    auto p = OpenText(TextScript(Key("comma", "FLOAT", "2,5") + Key("point", "FLOAT", "2.5") +
                                 Key("exp", "FLOAT", "-1e3")));
    float comma = 0, point = 0, exp = 0;
    p->GetFloat("comma", &comma, 1);
    p->GetFloat("point", &point, 1);
    p->GetFloat("exp", &exp, 1);
    EXPECT_EQ(2.5f, comma);
    EXPECT_EQ(2.5f, point);
    EXPECT_EQ(-1000.0f, exp);
}

TEST_F(TextForm, VectorNumbersSeparatedByAnyBlanks)
{
    // In the last text the comma is a decimal comma and not a separator: "1,0 2.0\t\t3 4" is still
    // four numbers.
    const char* texts[] = {"1 2 3 4", "1  2\t3 \t 4", "1,0 2.0\t\t3 4"};
    for (const char* text : texts)
    {
        auto p = OpenText(TextScript(Key("v", "VECTOR", text)));
        c_VECTOR v;
        ASSERT_EQ(1, p->GetVector("v", &v, 1)) << text;
        EXPECT_EQ(1.0f, v.x) << text;
        EXPECT_EQ(2.0f, v.y) << text;
        EXPECT_EQ(3.0f, v.z) << text;
        EXPECT_EQ(4.0f, v.w) << text;
    }
}

TEST_F(TextForm, StringEscapes)
{
    // a \" b \\ c \n d  ->  a " b \ c LF d
    auto p =
        OpenText(TextScript(Key("s", "STRING", "a\\\"b\\\\c\\nd") + Key("t", "STRING", "x\\ty\\rz\\{\\}")));
    char s[32];
    ASSERT_EQ(1, p->GetString("s", s, sizeof s, 1));
    EXPECT_STREQ("a\"b\\c\nd", s);
    ASSERT_EQ(1, p->GetString("t", s, sizeof s, 1));
    EXPECT_STREQ("x\ty\rz{}", s);

    char small[4];
    // Filled with X so that the closing zero is proven to be written by the read. An escape takes
    // two characters in the file but one in the buffer, so a, the quote and b fit in front of the
    // zero.
    std::memset(small, 'X', sizeof small);
    ASSERT_EQ(1, p->GetString("s", small, sizeof small, 1));
    EXPECT_EQ(0, std::memcmp("a\"b", small, 4)); // three characters and the zero
}

TEST_F(TextForm, EmptyStringAndEmptyData)
{
    auto p = OpenText(TextScript(Key("s", "STRING", "") + Key("d", "DATA", "")));
    char s[4] = "abc";
    unsigned char d[2] = {9, 9};
    ASSERT_EQ(1, p->GetString("s", s, sizeof s, 1));
    // The whole buffer is cleared, not just its first character: "abc" becomes four zero bytes.
    EXPECT_EQ(0, std::memcmp(s, "\0\0\0\0", 4));
    ASSERT_EQ(1, p->GetData("d", d, sizeof d, 1));
    EXPECT_EQ(0, d[0]);
    EXPECT_EQ(0, d[1]);
}

TEST_F(TextForm, DataHexPairsAndTrailingDigit)
{
    // Five digits: the pairs 0a and ff, then a lone 1 that becomes the byte 0x01.
    auto p = OpenText(TextScript(Key("d", "DATA", "0aff1")));
    unsigned char d[5];
    std::memset(d, 0xEE, sizeof d);
    ASSERT_EQ(1, p->GetData("d", d, sizeof d, 1));
    EXPECT_EQ(0x0A, d[0]);
    EXPECT_EQ(0xFF, d[1]);
    EXPECT_EQ(0x01, d[2]);
    EXPECT_EQ(0x00, d[3]); // cleared, not part of the value
    EXPECT_EQ(0x00, d[4]);

    // Too small a buffer is not an error. The value is cut to two bytes, and the read still
    // reports success.
    unsigned char two[2];
    ASSERT_EQ(1, p->GetData("d", two, sizeof two, 1)); // cut to the buffer
    EXPECT_EQ(0x0A, two[0]);
    EXPECT_EQ(0xFF, two[1]);
}

TEST_F(TextForm, AllocatedStringHasTheRequestedSize)
{
    auto p = OpenText(TextScript(Key("s", "STRING", "abcdef") + Key("d", "DATA", "0102")));
    const size_t before = zvHeapBlocks();
    char* s = nullptr;
    // The size is that of the buffer including its zero, so 4 leaves room for "abc" out of
    // "abcdef".
    ASSERT_EQ(1, p->GetStringAlloc("s", &s, 4, 1));
    ASSERT_NE(nullptr, s);
    EXPECT_STREQ("abc", s);
    void* d = nullptr;
    ASSERT_EQ(1, p->GetDataAlloc("d", &d, 8, 1));
    // The value has two bytes and the buffer eight; the remaining six must be zero.
    EXPECT_EQ(0, std::memcmp(d, "\x01\x02\0\0\0\0\0\0", 8));
    EXPECT_EQ(before + 2, zvHeapBlocks());
    // The caller owns both buffers and releases them with ZV_FREE, after which the block count is
    // back where it began.
    ZV_FREE(s);
    ZV_FREE(d);
    EXPECT_EQ(before, zvHeapBlocks());
}

TEST_F(TextForm, KeysOfChildBlocksAreNotKeysOfTheParent)
{
    // The child block stands before the root's own keys, so a plain search through the text would
    // meet "inner" and the 30 first. The lookup has to step over the child.
    auto p = OpenText(TextScript(Block(3, Key("inner", "INT", "1") + Key("dup", "INT", "30")) +
                                 Key("dup", "INT", "1") + Key("dup", "INT", "2")));
    int value = 99;
    EXPECT_EQ(0, p->GetInt("inner", &value, 0));
    EXPECT_EQ(99, value);
    EXPECT_EQ(1, p->GetInt("dup", &value, 1));
    EXPECT_EQ(1, value); // the first of two at the block's own level; the child's does not count
    ASSERT_EQ(1, p->EnterBlock(3));
    EXPECT_EQ(1, p->GetInt("inner", &value, 1));
    EXPECT_EQ(1, p->GetInt("dup", &value, 1));
    EXPECT_EQ(30, value);
    p->LeaveBlock();
}

TEST_F(TextForm, KeysAfterAChildBlockAreFound)
{
    auto p =
        OpenText(TextScript(Key("a", "INT", "1") + Block(5, Key("a", "INT", "50")) + Key("b", "INT", "2")));
    // "b" stands behind the child block, so the scan must go on after the child's closing brace
    // instead of ending there.
    int b = 0;
    EXPECT_EQ(1, p->GetInt("b", &b, 1));
    EXPECT_EQ(2, b);
}

TEST_F(TextForm, WrongTypeWordLogsAndLeavesTheDestination)
{
    auto p = OpenText(TextScript(Key("k", "FLOAT", "1.5") + Key("s", "INT", "3") + Key("d", "STRING", "x")));
    LogCapture log;
    // A value that no key holds, so a wrong conversion of the FLOAT key could not go unnoticed.
    int value = 77;
    EXPECT_EQ(0, p->GetInt("k", &value, 0));
    EXPECT_EQ(77, value);
    EXPECT_TRUE(log.Has("Incorect key type [FLOAT] != [INT] !"));

    char s[8] = "keepme";
    EXPECT_EQ(0, p->GetString("s", s, sizeof s, 0));
    EXPECT_STREQ("keepme", s); // the type is checked before the buffer is cleared

    unsigned char d[2] = {5, 6};
    EXPECT_EQ(0, p->GetData("d", d, sizeof d, 0));
    EXPECT_EQ(5, d[0]);
    EXPECT_EQ(6, d[1]);

    // The type is checked before a buffer is allocated, so a mismatch leaves the pointer null and
    // the heap unchanged.
    const size_t before = zvHeapBlocks();
    char* alloc = nullptr;
    EXPECT_EQ(0, p->GetStringAlloc("s", &alloc, 16, 0));
    EXPECT_EQ(nullptr, alloc);
    EXPECT_EQ(before, zvHeapBlocks());

    // For a required key, a wrong type is reported in the same way as a missing key.
    EXPECT_FATAL(p->GetInt("k", &value, 1), "Required key not found ! [k]");
}

TEST_F(TextForm, EscapedBraceInStringIsText)
{
    // An escaped brace does not count when blocks are matched. Finding "after" behind it shows
    // that the root still ends in the right place.
    auto p = OpenText(TextScript(Key("s", "STRING", "a\\{b") + Key("after", "INT", "5")));
    char s[8];
    int after = 0;
    ASSERT_EQ(1, p->GetString("s", s, sizeof s, 1));
    EXPECT_STREQ("a{b", s);
    EXPECT_EQ(1, p->GetInt("after", &after, 1));
    EXPECT_EQ(5, after);
}

TEST_F(TextForm, PlainBraceInStringOpensABlock)
{
    // The '{' of the value opens a block; its '}' is the root's, which leaves the root unmatched.
    EXPECT_FATAL(OpenText(TextScript(Key("s", "STRING", "a{b"))), WhileReading());
}

TEST_F(TextForm, CommentsAfterKeyLinesAndCommentedKeys)
{
    // The third line writes two slashes as "a/\/b". The backslash keeps them apart, so no comment
    // starts inside the value, and the read gives "a//b".
    auto p = OpenText(TextScript("\t\"k\" \"INT\" <\"12\">   // the count\n"
                                 "// \"hidden\" \"INT\" <\"1\">\n"
                                 "\t\"slash\" \"STRING\" <\"a/\\/b\">\n"));
    int k = 0, hidden = 5;
    char s[8];
    EXPECT_EQ(1, p->GetInt("k", &k, 1));
    EXPECT_EQ(12, k);
    EXPECT_EQ(0, p->GetInt("hidden", &hidden, 0));
    EXPECT_EQ(5, hidden);
    EXPECT_EQ(1, p->GetString("slash", s, sizeof s, 1));
    EXPECT_STREQ("a//b", s);
}

TEST_F(TextForm, CarriageReturnsEndLinesToo)
{
    // Uses lone carriage returns, and once the pair of carriage return and line feed. A scan that
    // knew just the line feed would take several keys for one line.
    auto p =
        OpenText("{\r\"__TokenID__\" \"INT\" <\"-1\">\r\"a\" \"INT\" <\"3\">\r\n\"b\" \"INT\" <\"4\">\r}\r");
    int a = 0, b = 0;
    EXPECT_EQ(1, p->GetInt("a", &a, 1));
    EXPECT_EQ(1, p->GetInt("b", &b, 1));
    EXPECT_EQ(3, a);
    EXPECT_EQ(4, b);
}

TEST_F(TextForm, BlocksAreFoundInFileOrderAmongDirectChildren)
{
    // Token 9 exists only as a grandchild; token 2 twice: the first is entered.
    auto p = OpenText(TextScript(Block(1, Block(9, "")) + Block(2, Key("which", "INT", "1")) +
                                 Block(2, Key("which", "INT", "2"))));
    // From the root the grandchild 9 is not visible; it is found below, once block 1 has been
    // entered.
    EXPECT_EQ(0, p->HasBlock(9));
    EXPECT_EQ(0, p->EnterBlock(9));
    EXPECT_EQ(1, p->HasBlock(2));
    ASSERT_EQ(1, p->EnterBlock(2));
    int which = 0;
    p->GetInt("which", &which, 1);
    EXPECT_EQ(1, which);
    p->LeaveBlock();
    // Block 1 stands before block 2 in the file. Finding it after a visit to 2 shows that the
    // search starts again at the parent's beginning.
    ASSERT_EQ(1, p->EnterBlock(1));
    EXPECT_EQ(1, p->EnterBlock(9));
}

TEST_F(TextForm, SiblingRightAfterAClosingBraceIsFound)
{
    // In "}{" the next block opens on the very character after the closing brace. A scan that
    // skipped one character too many would miss it; the spaced variant must give the same result.
    const std::string touching = "{\n" + Key("__TokenID__", "INT", "1") + "}{\n" +
                                 Key("__TokenID__", "INT", "2") + Key("x", "INT", "22") + "}\n";
    const std::string spaced = "{\n" + Key("__TokenID__", "INT", "1") + "}\n{\n" +
                               Key("__TokenID__", "INT", "2") + Key("x", "INT", "22") + "}\n";
    for (const std::string& children : {touching, spaced})
    {
        auto p = OpenText(TextScript(children));
        EXPECT_EQ(1, p->HasBlock(2));
        ASSERT_EQ(1, p->EnterBlock(2));
        int x = 0;
        EXPECT_EQ(1, p->GetInt("x", &x, 1));
        EXPECT_EQ(22, x);
    }
}

TEST_F(TextForm, RootIsFoundAmongOutermostBlocksAndTextAroundIsIgnored)
{
    // Both outermost blocks hold "a". Reading 2 shows that the root is chosen by its token -1 and
    // not by being first.
    auto p = OpenText("junk before\n" + Block(5, Key("a", "INT", "1")) + "between\n" +
                      Block(-1, Key("a", "INT", "2")) + "after");
    int a = 0;
    EXPECT_EQ(1, p->GetInt("a", &a, 1));
    EXPECT_EQ(2, a);
}

TEST_F(TextForm, MatrixNeedsAllFourRows)
{
    // "m" lacks row 2, and "w" has a row 2 of type VECTOR. Either makes the whole matrix count as
    // missing.
    auto p = OpenText(TextScript(Key("m_ROW0", "MATRIX", "1 2 3 4") + Key("m_ROW1", "MATRIX", "5 6 7 8") +
                                 Key("m_ROW3", "MATRIX", "13 14 15 16") + Key("w_ROW0", "MATRIX", "1 1 1 1") +
                                 Key("w_ROW1", "MATRIX", "1 1 1 1") + Key("w_ROW2", "VECTOR", "1 1 1 1") +
                                 Key("w_ROW3", "MATRIX", "1 1 1 1")));
    c_MATRIX m; // identity
    EXPECT_EQ(0, p->GetMatrix("m", &m, 0));
    EXPECT_EQ(0, p->GetMatrix("w", &m, 0));
    const c_MATRIX identity;
    // The first two rows of both matrices are valid, yet nothing of them may arrive: the
    // destination is written in full or not at all.
    EXPECT_EQ(0, std::memcmp(identity.m, m.m, sizeof m.m));
    EXPECT_FATAL(p->GetMatrix("m", &m, 1), "Required key not found ! [m]");
}

TEST_F(TextForm, WriterSkeletonReadsBack)
{
    const std::string path = dir.File("written.script");
    {
        // The scope ends before the file is read because the destructor writes the root's closing
        // brace.
        c_SCRIPT_PARSER w(path.c_str(), PARSER_WRITE, PARSER_TEXT);
        EXPECT_EQ(1, w.EnterBlock(4));
        EXPECT_EQ(1, w.EnterBlock(7));
        w.LeaveBlock();
        w.LeaveBlock();
    }
    EXPECT_EQ("// TexParser generated script for engine v3.0\n\n"
              "\n\n{\n\t  \"__TokenID__\"   \"INT\"   <\"-1\">"
              "\n\n\t{\n\t\t  \"__TokenID__\"   \"INT\"   <\"4\">"
              "\n\n\t\t{\n\t\t\t  \"__TokenID__\"   \"INT\"   <\"7\">"
              "\n\n\t\t}"
              "\n\n\t}"
              "\n\n}",
              ReadFileBytes(path));
    LogCapture log;
    {
        c_SCRIPT_PARSER r(path.c_str(), PARSER_READ, PARSER_TEXT);
        EXPECT_EQ(1, r.EnterBlock(4));
        EXPECT_EQ(1, r.EnterBlock(7));
        r.LeaveBlock();
        r.LeaveBlock();
    }
    // The root, opened by the constructor, is left out of both counts, so two enters and two
    // leaves are reported.
    EXPECT_TRUE(log.Has("***Parsing done [2 2]***"));
}

// The text writer counts open blocks only for the indentation: it nests past the reader's 511.
TEST_F(TextForm, WriterNestsWithoutALimit)
{
    const std::string path = dir.File("deep.script");
    {
        c_SCRIPT_PARSER w(path.c_str(), PARSER_WRITE, PARSER_TEXT);
        for (int token = 1; token <= 600; ++token)
            ASSERT_EQ(1, w.EnterBlock(token));
        for (int token = 1; token <= 600; ++token)
            w.LeaveBlock();
    }
    const std::string text = ReadFileBytes(path);
    // 600 blocks and the root make 601 braces of each kind.
    EXPECT_EQ(601, std::count(text.begin(), text.end(), '{'));
    EXPECT_EQ(601, std::count(text.begin(), text.end(), '}'));
    // The root has no indentation, so block 600 is indented by 600 tabs and its token line by one
    // more.
    EXPECT_NE(std::string::npos, text.find("\n\n" + std::string(600, '\t') + "{\n" + std::string(601, '\t') +
                                           "  \"__TokenID__\"   \"INT\"   <\"600\">"));
}

TEST_F(TextForm, AfterLeavingTheRootOnlyTheRootCanBeEntered)
{
    auto p = OpenText(TextScript(Key("a", "INT", "1") + Block(3, "")));
    // Leaves the root that was entered at opening, so no block is current any more.
    p->LeaveBlock();
    int a = 0;
    EXPECT_EQ(0, p->GetInt("a", &a, 0));
    EXPECT_FATAL(p->GetInt("a", &a, 1), "Required key not found ! [a]");
    // Without a current block HasBlock is fatal, while EnterBlock just returns 0 for a token that
    // is not the root's.
    EXPECT_FATAL(p->HasBlock(3), WhileReading());
    EXPECT_EQ(0, p->EnterBlock(3));
    // Entering the root by its token makes it current again, and its keys can be read as before.
    EXPECT_EQ(1, p->EnterBlock(-1));
    EXPECT_EQ(1, p->GetInt("a", &a, 1));
    EXPECT_EQ(1, a);
}

TEST_F(TextForm, LeavingWhenNoBlockIsOpenIsFatal)
{
    auto p = OpenText(TextScript(""));
    // One leave is allowed without an enter, since opening the script entered the root.
    p->LeaveBlock();
    EXPECT_FATAL(p->LeaveBlock(), WhileReading());
}

TEST_F(TextForm, FiveHundredElevenOpenBlocksAreTheLimit)
{
    // 511 nested blocks under the root: entering 510 of them fills the table, the next is fatal.
    std::string nested;
    // Built from the inside out, so token 511 ends up innermost and the loop below can enter the
    // tokens in rising order.
    for (int token = 511; token >= 1; --token)
        nested = Block(token, nested);
    auto p = OpenText(TextScript(nested));
    for (int token = 1; token <= 510; ++token)
        ASSERT_EQ(1, p->EnterBlock(token)) << token;
    EXPECT_FATAL(p->EnterBlock(511), WhileReading());
}

// Every malformed text, each fatal without a message at the first operation that meets it.
struct MalformedCase
{
    // Shown with a failing case by SCOPED_TRACE, as the cases share one check.
    const char* what;
    std::string script;
};

TEST_F(TextForm, MalformedScriptsFailAtOpening)
{
    const MalformedCase cases[] = {
        {"no block at all", "nothing here\n"},
        {"no block with token -1", Block(3, "")},
        {"root without __TokenID__", "{\n" + Key("a", "INT", "1") + "}\n"},
        {"root token of another type word", "{\n" + Key("__TokenID__", "FLOAT", "-1") + "}\n"},
        {"token that is not a number", "{\n" + Key("__TokenID__", "INT", "minus") + "}\n"},
        {"unmatched brace", "{\n" + Key("__TokenID__", "INT", "-1")},
        {"empty name", "{\n\"\" \"INT\" <\"1\">\n" + Key("__TokenID__", "INT", "-1") + "}\n"},
        {"empty block", "{}"},
    };
    for (const MalformedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Construction itself fails, so opening has to be inside the check. WhileReading() names
        // the script by the current count and must be evaluated after OpenText has written it.
        EXPECT_FATAL(OpenText(c.script), WhileReading());
    }
}

TEST_F(TextForm, MalformedChildBlocksFailWhenWalked)
{
    const MalformedCase cases[] = {
        {"child without __TokenID__", TextScript("{\n" + Key("a", "INT", "1") + "}\n")},
        {"child token of another type word", TextScript("{\n" + Key("__TokenID__", "STRING", "2") + "}\n")},
        {"child with an empty name", TextScript("{\n\"\" \"INT\" <\"1\">\n}\n")},
    };
    for (const MalformedCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Opening succeeds because the root is sound. The bad child is met only when the children
        // are walked, by EnterBlock and HasBlock alike.
        auto p = OpenText(c.script);
        EXPECT_FATAL(p->EnterBlock(2), WhileReading());
        EXPECT_FATAL(p->HasBlock(2), WhileReading());
    }
}

TEST_F(TextForm, NonIntTokenLogsTheTypeLineFirst)
{
    auto p = OpenText(TextScript("{\n" + Key("__TokenID__", "FLOAT", "2") + "}\n"));
    // Declared after opening, so the line it finds comes from walking the children.
    LogCapture log;
    EXPECT_FATAL(p->EnterBlock(2), WhileReading());
    EXPECT_TRUE(log.Has("Incorect key type [FLOAT] != [INT] !"));
}

struct BadLineCase
{
    const char* what;
    std::string line; // the whole key line of key "k", read with GetInt or GetString
    // Selects the getter. One of the wrong type would return 0 at the type word, before it reached
    // the malformed value.
    bool isString;
};

TEST_F(TextForm, MalformedKeyLinesAreFatal)
{
    const std::string longName(1024, 'n');
    // The keys are read as optional, so 0 would be the answer for a missing key. A key that is
    // there but malformed has to be fatal all the same.
    const BadLineCase cases[] = {
        {"type word without quotes", "\"k\" INT <\"1\">\n", false},
        {"missing opening mark", "\"k\" \"INT\" \"1\">\n", false},
        {"less-than without a quote", "\"k\" \"INT\" <1>\n", false},
        {"type word of 1024 characters", "\"k\" \"" + longName + "\" <\"1\">\n", false},
        {"value past the line end", "\"k\" \"INT\" <\"1\n\">\n", false},
        {"value past a carriage return", "\"k\" \"INT\" <\"1\r\">\n", false},
        {"value with a comment in it", "\"k\" \"STRING\" <\"a//b\">\n", true},
        {"quote not followed by >", "\"k\" \"INT\" <\"1\"2\">\n", false},
        {"quote in a string not followed by >", "\"k\" \"STRING\" <\"a\"b\">\n", true},
        {"not a number", "\"k\" \"INT\" <\"abc\">\n", false},
        {"empty number", "\"k\" \"INT\" <\"\">\n", false},
        {"number of 4096 characters", "\"k\" \"INT\" <\"" + std::string(4096, '1') + "\">\n", false},
        {"line of only the name", "\"k\"\n", false},
    };
    for (const BadLineCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto p = OpenText(TextScript(c.line));
        int value = 0;
        char s[16];
        if (c.isString)
            EXPECT_FATAL(p->GetString("k", s, sizeof s, 0), WhileReading());
        else
            EXPECT_FATAL(p->GetInt("k", &value, 0), WhileReading());
    }
}

TEST_F(TextForm, KeyOf1024CharactersIsFatal)
{
    const std::string name(1024, 'n');
    // The name is just as long in the file and in the request, so the failure comes from its
    // length and not from a mismatch.
    auto p = OpenText(TextScript(Key(name, "INT", "1")));
    int value = 0;
    EXPECT_FATAL(p->GetInt(name.c_str(), &value, 0), WhileReading());
}

TEST_F(TextForm, MalformedValuesOfEachType)
{
    const BadLineCase cases[] = {
        {"vector beginning with a blank", Key("k", "VECTOR", " 1 2 3 4"), false},
        {"vector of three numbers", Key("k", "VECTOR", "1 2 3"), false},
        {"vector with a word", Key("k", "VECTOR", "1 x 3 4"), false},
        {"float that is a word", Key("k", "FLOAT", "abc"), false},
        {"bool that is a word", Key("k", "BOOL", "yes"), false},
        {"data that is not hexadecimal", Key("k", "DATA", "zz"), false},
        {"matrix row of two numbers", Key("k_ROW0", "MATRIX", "1 2"), false},
    };
    for (const BadLineCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto p = OpenText(TextScript(c.line));
        c_VECTOR v;
        c_MATRIX m;
        float f;
        int b;
        unsigned char d[4];
        // Used directly instead of EXPECT_FATAL because any of the five reads below may be the
        // failing one. While it is alive, a fatal error arrives as a ZvFatal exception.
        FatalTrap trap;
        bool failed = false;
        try
        {
            // The getters are tried in turn on the same key. One of another type finds nothing and
            // returns 0, so the failure comes from the getter that matches the type. GetMatrix
            // looks for "k_ROW0" and the other rows.
            p->GetVector("k", &v, 0);
            p->GetFloat("k", &f, 0);
            p->GetBool("k", &b, 0);
            p->GetData("k", d, sizeof d, 0);
            p->GetMatrix("k", &m, 0);
        }
        catch (const ZvFatal& e)
        {
            failed = true;
            EXPECT_EQ(WhileReading(), e.what());
        }
        // Without this check the case would pass when all five reads simply returned 0.
        EXPECT_TRUE(failed);
    }
}

TEST_F(TextForm, BufferSizesBelowTheMinimumAreFatal)
{
    auto p = OpenText(TextScript(Key("s", "STRING", "abc") + Key("d", "DATA", "01")));
    char s[2];
    unsigned char d[1];
    // A string buffer needs at least 2 bytes, one character and the zero, and a data buffer at
    // least 1. A smaller size is fatal even for an optional key.
    EXPECT_FATAL(p->GetString("s", s, 1, 0), WhileReading());
    EXPECT_FATAL(p->GetData("d", d, 0, 0), WhileReading());
    EXPECT_EQ(1, p->GetString("s", s, 2, 0));
    EXPECT_STREQ("a", s);
}

TEST_F(TextForm, FailedReadFreesTheBufferItAllocated)
{
    // The string does not close on its line, and "zz" is not hexadecimal. Both keys have the right
    // type, so the reads get past the type check and fail at the value.
    auto p = OpenText(TextScript("\"s\" \"STRING\" <\"abc\n\"d\" \"DATA\" <\"zz\">\n"));
    const size_t before = zvHeapBlocks();
    char* s = nullptr;
    EXPECT_FATAL(p->GetStringAlloc("s", &s, 64, 0), WhileReading());
    // The pointer is still null and, below, the block count unchanged, so the caller has nothing
    // to free after a failure.
    EXPECT_EQ(nullptr, s);
    void* d = nullptr;
    EXPECT_FATAL(p->GetDataAlloc("d", &d, 64, 0), WhileReading());
    EXPECT_EQ(nullptr, d);
    EXPECT_EQ(before, zvHeapBlocks());
}
} // namespace
