// The markup buffer: normalisation, cursor, search and the key readers.
#include "magazine/article/parser_helper.h"
#include "support/fatal_trap.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The size is passed explicitly, so the text needs no terminator. Callers often hand in a
// temporary string that dies at the end of their statement, so every test here relies on the
// parser holding its own text.
c_APARSERFILE Buffer(const std::string& s)
{
    return c_APARSERFILE(s.data(), static_cast<int>(s.size()));
}
} // namespace

// A tab becomes eight blanks, CR LF becomes one line feed and a lone CR becomes one too, so CR CR
// LF gives two. The result has 15 characters, and Length() also counts the closing zero, hence 16.
TEST(ParserHelper, NormalisesTabsAndLineEnds)
{
    c_APARSERFILE f = Buffer("a\tb\r\r\nc\rd");
    EXPECT_EQ(std::string("a        b\n\nc\nd"), f.Buffer());
    EXPECT_EQ(16, f.Length());
}

// Only the closing zero is left, so the last position is 0 and reading there does not move past
// it.
TEST(ParserHelper, EmptyFileReadsZeroForEver)
{
    TempDir dir;
    const std::string path = dir.Write("empty.art", "");
    c_APARSERFILE f(path.c_str());
    EXPECT_EQ(1, f.Length());
    EXPECT_EQ(0, f.GetChar());
    EXPECT_EQ(0, f.GetChar());
    f.Seek(0, 2);
    EXPECT_EQ(0, f.Tell());
}

TEST(ParserHelper, MissingFileIsFatal)
{
    EXPECT_FATAL(c_APARSERFILE("no/such/file.art"), "Cannot open [no/such/file.art] !");
}

// Origins are 0 for the start, 1 for the cursor and 2 for the end, where the offset counts
// backwards: 6 - 2 gives 4. Position 6, on the closing zero, is the furthest the cursor goes.
TEST(ParserHelper, SeekClampsAndRejectsUnknownOrigins)
{
    c_APARSERFILE f = Buffer("abcdef");
    f.Seek(3, 0);
    EXPECT_EQ(3, f.Tell());
    f.Seek(-10, 1);
    EXPECT_EQ(0, f.Tell());
    f.Seek(100, 0);
    EXPECT_EQ(6, f.Tell());
    f.Seek(2, 2);
    EXPECT_EQ(4, f.Tell());
    FatalTrap trap;
    EXPECT_THROW(f.Seek(0, 3), ZvFatal);
}

TEST(ParserHelper, FindFromTheCursorWithinALimit)
{
    c_APARSERFILE f = Buffer("<#FONT:[SIZEX:1]#> text #>");
    f.Seek(3, 0);
    // The result is an offset from the start of the buffer, not from the cursor at 3.
    EXPECT_EQ(16, f.Find("#>", -1, 1));
    EXPECT_EQ(-1, f.Find("#>", 0, 1));
    // The limit counts from the cursor: 3 + 14 stops before offset 17, where the ">" stands, and
    // 15 just takes it in.
    EXPECT_EQ(-1, f.Find("#>", 14, 1)); // "#>" would end past the limit
    EXPECT_EQ(16, f.Find("#>", 15, 1));
    EXPECT_EQ(-1, f.Find("", -1, 1));
    EXPECT_EQ(-1, f.Find("size", -1, 1));
    // A last argument of 0 ignores case.
    EXPECT_EQ(8, f.Find("size", -1, 0));
}

// The result is the length of the whole key with its brackets, so junk after the digits still
// counts: "[K:12abc]" gives 9. A leading 0 means octal, and values above the int range wrap to the
// same 32 bits, which colours such as 0x80FF00FF need.
TEST(ParserHelper, NumericValueForms)
{
    struct
    {
        const char* text;
        int result;
        int value;
        // Set for a plus as well as a minus, since +12 and 12 give the same value.
        int wasSigned;
    } const cases[] = {
        {"[K:010]", 7, 8, 0},
        {"[K:0x10]", 8, 16, 0},
        {"[K:-0x10]", 9, -16, 1},
        {"[K:+12]", 7, 12, 1},
        {"[K:-7]", 6, -7, 1},
        {"[K:0X1f]", 8, 31, 0},
        {"[K:0xFFFFFFFF]", 14, -1, 0},
        {"[K:4294967295]", 14, -1, 0},
        {"[K:0x80FF00FF]", 14, static_cast<int>(0x80FF00FFu), 0},
        {"[K:12abc]", 9, 12, 0},
    };
    for (const auto& c : cases)
    {
        c_APARSERFILE f = Buffer(c.text);
        // Neither start value is an expected result, so an output left unwritten fails the test.
        int value = 12345, wasSigned = -1;
        EXPECT_EQ(c.result, f.GetValInt("K", &value, &wasSigned)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        EXPECT_EQ(c.wasSigned, wasSigned) << c.text;
    }
}

// 0 means that a different key stands at the cursor, so another name can be tried; -1 means a
// malformed key, an empty name or no bracket at the cursor.
TEST(ParserHelper, NumericValueFailures)
{
    struct
    {
        const char* text;
        const char* key;
        int result;
    } const cases[] = {
        {"[K:abc]", "K", -1}, {"[K:1\n]", "K", -1}, {"[K:12", "K", -1},  {"[SIZEY:1]", "SIZEX", 0},
        {"x[K:1]", "K", -1},  {"[K:]", "K", -1},    {"[K:0x]", "K", -1}, {"[k:1]", "K", 0},
        {"[K", "K", 0},       {"[K:1]", "", -1},
    };
    for (const auto& c : cases)
    {
        c_APARSERFILE f = Buffer(c.text);
        int value = 77;
        EXPECT_EQ(c.result, f.GetValInt(c.key, &value, nullptr)) << c.text;
        // A failed read leaves the output alone, so a default stored beforehand survives.
        EXPECT_EQ(77, value) << c.text;
    }
    // A value of more than 1023 characters is refused without overrunning.
    c_APARSERFILE f = Buffer("[K:" + std::string(2000, '1') + "]");
    int value = 0;
    EXPECT_EQ(-1, f.GetValInt("K", &value, nullptr));
}

TEST(ParserHelper, BoolValues)
{
    int v = 5;
    c_APARSERFILE on = Buffer("[B:7]");
    EXPECT_EQ(5, on.GetValBool("B", &v));
    EXPECT_EQ(1, v);
    c_APARSERFILE off = Buffer("[B:0]");
    EXPECT_EQ(5, off.GetValBool("B", &v));
    EXPECT_EQ(0, v);
    c_APARSERFILE bad = Buffer("[B:x]");
    v = 9;
    EXPECT_EQ(-1, bad.GetValBool("B", &v));
    EXPECT_EQ(9, v);
}

// Only ">]" closes a string, so a lone ">" is text. The result counts the markup read, not the
// characters stored: with room for 4, "abcdef" is cut to "abc" and still returns 12.
TEST(ParserHelper, StringValues)
{
    struct
    {
        const char* text;
        int size;
        int result;
        const char* value;
    } const cases[] = {
        {"[S:<hello>]", 64, 11, "hello"}, {"[S:<a\\>b>]", 64, 10, "a>b"},
        {"[S:<a\\\\b>]", 64, 10, "a\\b"}, {"[S:<>]", 64, 6, ""},
        {"[S:<abcdef>]", 4, 12, "abc"},   {"[S:<a>b>]", 64, 9, "a>b"},
        {"[S:<x\\>]>]", 64, 8, "x"}, // a backslash does not protect ">]"
    };
    for (const auto& c : cases)
    {
        c_APARSERFILE f = Buffer(c.text);
        char out[64];
        EXPECT_EQ(c.result, f.GetValString("S", out, c.size)) << c.text;
        EXPECT_STREQ(c.value, out) << c.text;
    }
    char out[8];
    for (const char* bad : {"[S:abc]", "[S:<abc", "[S:<a\nb>]", "[S:<"})
    {
        c_APARSERFILE f = Buffer(bad);
        EXPECT_EQ(-1, f.GetValString("S", out, sizeof out)) << bad;
    }
    c_APARSERFILE other = Buffer("[T:<a>]");
    EXPECT_EQ(0, other.GetValString("S", out, sizeof out));
}

// The limit of 4094 characters applies to the text in the markup, whatever the size of the output;
// the 6 added are the key's "[S:<" and ">]".
TEST(ParserHelper, OverlongStringIsFatalAtItsLimit)
{
    char out[16];
    c_APARSERFILE fits = Buffer("[S:<" + std::string(4094, 'a') + ">]");
    EXPECT_EQ(4094 + 6, fits.GetValString("S", out, sizeof out));
    c_APARSERFILE tooLong = Buffer("[S:<" + std::string(4095, 'a') + ">]");
    EXPECT_FATAL(tooLong.GetValString("S", out, sizeof out),
                 "c_APARSERFILE::GetValString - KeyValue is too long !");
}

TEST(ParserHelper, LineAndColumnFromZero)
{
    c_APARSERFILE f = Buffer("ab\ncde\nf");
    int line = -1, column = -1;
    f.GetLineColumn(&line, &column);
    EXPECT_EQ(0, line);
    EXPECT_EQ(0, column);
    f.Seek(5, 0);
    f.GetLineColumn(&line, &column);
    EXPECT_EQ(1, line);
    EXPECT_EQ(2, column);
}
