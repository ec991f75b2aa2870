// Behaviour common to both forms: inert objects, the call counters and log lines, the lookup
// rules, the front end's failures, and that the same keys read through either form give the same
// values. Every case runs once per form on content written by c_SCRIPT_WRITER.
#include "parser_fixture.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "tools/script_writer/script_writer.h"

#include "hubrik.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
// Runs each BothForms test body once for the text form and once for the binary form, with the form
// as the test parameter. A test builds its script in memory with c_SCRIPT_WRITER, takes the bytes
// of the current form, has the fixture write them to a fresh file, and reads that file back
// through c_SCRIPT_PARSER. Bytes and format number both have to come from GetParam(), or the
// parser would be given the other form. A LogCapture must be alive while the checked lines are
// logged, so it is declared outside the scope whose end destroys the parser. The ParseFunctions
// tests need no file and call the static number functions directly.
class BothForms : public ParserTest, public testing::WithParamInterface<int>
{
  protected:
    // The writer may still have blocks open: Text() and Binary() give a complete script anyway,
    // which the block limit test uses with 511 of them.
    std::unique_ptr<c_SCRIPT_PARSER> OpenWritten(const c_SCRIPT_WRITER& w)
    {
        return Open(GetParam() == PARSER_TEXT ? w.Text() : w.Binary(), GetParam());
    }
};

// Gives the cases readable names in place of the index that googletest would use. Such a name may
// hold nothing but letters, digits and underscores, and has to be unique.
std::string FormName(const testing::TestParamInfo<int>& info)
{
    // Whatever is not PARSER_TEXT is named "Binary", so a third format in the Values list would
    // produce a duplicate name until it gets a branch here.
    return info.param == PARSER_TEXT ? "Text" : "Binary";
}

INSTANTIATE_TEST_SUITE_P(Forms, BothForms, testing::Values(PARSER_TEXT, PARSER_BINARY), FormName);

// Three ways to get a parser with nothing to read: a null path, an empty path, and a format number
// that is neither form. None of them is fatal at construction, and optional lookups answer 0.
TEST_P(BothForms, InertObjectsFindNothing)
{
    // The file exists, so in the third case the format alone makes the object inert. The string
    // also has to outlive the table below, which keeps its c_str().
    const std::string existing = WriteScript("");
    struct Inert
    {
        const char* path;
        int format;
    } cases[] = {{nullptr, GetParam()}, {"", GetParam()}, {existing.c_str(), 3}};
    for (const Inert& c : cases)
    {
        // Declared outside the inner scope because the "Parsing done" line is logged when p is
        // destroyed, and the capture must still be there to receive it.
        LogCapture log;
        {
            c_SCRIPT_PARSER p(c.path, PARSER_READ, c.format);
            int value = 5;
            char s[4] = "abc";
            EXPECT_EQ(0, p.EnterBlock(1));
            EXPECT_EQ(0, p.HasBlock(1));
            EXPECT_EQ(0, p.GetInt("k", &value, 0));
            EXPECT_EQ(0, p.GetString("k", s, sizeof s, 0));
            EXPECT_EQ(5, value);
            EXPECT_STREQ("abc", s);
            // Being required makes the same missing key fatal even here. The trap lets the test go
            // on, and the object still accepts calls afterwards.
            EXPECT_FATAL(p.GetInt("k", &value, 1), "Required key not found !");
            // Two leaves follow a single failed enter. An inert object has no block to leave, yet
            // it counts the calls and reports no imbalance.
            p.LeaveBlock();
            p.LeaveBlock();
        }
        // The counters record calls, not successes: one EnterBlock, though it returned 0, and two
        // LeaveBlock calls. HasBlock is counted in neither number.
        EXPECT_TRUE(log.Has("***Parsing done [1 2]***"));
    }
}

TEST_P(BothForms, OpeningAndClosingAreLoggedWithTheCallCounts)
{
    // The three nested blocks are left open in the writer. The bytes it returns close them, so the
    // parser can enter and leave them all.
    c_SCRIPT_WRITER w;
    w.EnterBlock(1);
    w.EnterBlock(2);
    w.EnterBlock(3);
    // Written by hand instead of through OpenWritten because the path is needed for the opening
    // line, and because the parser must die in the scope below before the closing line is checked.
    const std::string path = WriteScript(GetParam() == PARSER_TEXT ? w.Text() : w.Binary());
    LogCapture log;
    {
        c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, GetParam());
        EXPECT_EQ(1, p.EnterBlock(1));
        EXPECT_EQ(1, p.EnterBlock(2));
        EXPECT_EQ(1, p.EnterBlock(3));
        p.LeaveBlock();
        p.LeaveBlock();
        p.LeaveBlock();
    }
    EXPECT_TRUE(log.Has("***Opening [" + path + "] for parsing***"));
    EXPECT_TRUE(log.Has("***Parsing done [3 3]***")); // the root entered at opening is not counted
}

TEST_P(BothForms, MissingFileIsFatalWithItsPath)
{
    // No script is written under this name, so the constructor itself has to fail.
    const std::string path = dir.File("missing.script");
    EXPECT_FATAL(c_SCRIPT_PARSER(path.c_str(), PARSER_READ, GetParam()),
                 "Cannot open [" + path + "] for parsing !");
}

TEST_P(BothForms, UnknownModeIsFatal)
{
    // An empty writer still yields a valid script that holds just the root block. With a good file
    // and a good format, the mode is the one argument left that can fail.
    c_SCRIPT_WRITER w;
    const std::string path = WriteScript(GetParam() == PARSER_TEXT ? w.Text() : w.Binary());
    for (int mode : {0, 3})
        EXPECT_FATAL(c_SCRIPT_PARSER(path.c_str(), mode, GetParam()), "");
}

TEST_P(BothForms, FolderIsNotAScript)
{
    // On some platforms fopen succeeds on a folder and the later read is what fails. The expected
    // message is the one for a missing file, so both routes have to end in the same error.
    EXPECT_FATAL(c_SCRIPT_PARSER(dir.Path().c_str(), PARSER_READ, GetParam()),
                 "Cannot open [" + dir.Path() + "] for parsing !");
}

TEST_P(BothForms, KeyNamesAreCompared8BitExact)
{
    c_SCRIPT_WRITER w;
    // The literal is split before the "e" because a hexadecimal escape takes in all hex digits
    // that follow: "\x9Fe" would be read as one oversized character. The same split is needed for
    // "E".
    w.AddInt("Gr\xC3\xB6\xC3\x9F"
             "e",
             5); // UTF-8 bytes above 127
    w.AddInt("Gr\xC3\xB6\xC3\x9F"
             "E",
             6);
    auto p = OpenWritten(w);
    int value = 0;
    // The two names differ in the case of their last letter. Getting 6 and not 5 shows that the
    // comparison does not fold case, although the key with 5 comes first.
    EXPECT_EQ(1, p->GetInt("Gr\xC3\xB6\xC3\x9F"
                           "E",
                           &value, 1));
    EXPECT_EQ(6, value);
    // This name is a prefix of both keys. It must not match, so the whole length is compared.
    EXPECT_EQ(0, p->GetInt("Gr\xC3\xB6\xC3\x9F", &value, 0));
}

TEST_P(BothForms, MissingBlockLeavesTheCurrentBlock)
{
    c_SCRIPT_WRITER w;
    // "top" exists in the root with 1 and in block 2 with 2, so the value read tells which block
    // is current after each call.
    w.AddInt("top", 1);
    w.EnterBlock(2);
    w.AddInt("top", 2);
    w.LeaveBlock();
    auto p = OpenWritten(w);
    EXPECT_EQ(0, p->EnterBlock(9));
    EXPECT_EQ(0, p->HasBlock(9));
    int top = 0;
    EXPECT_EQ(1, p->GetInt("top", &top, 1));
    EXPECT_EQ(1, top);
    EXPECT_EQ(1, p->HasBlock(2)); // HasBlock enters nothing
    EXPECT_EQ(1, p->GetInt("top", &top, 1));
    EXPECT_EQ(1, top);
}

TEST_P(BothForms, MissingOptionalKeysLeaveEveryDestination)
{
    c_SCRIPT_WRITER w;
    w.AddInt("other", 1);
    auto p = OpenWritten(w);
    EveryType r;
    // Each destination gets a recognisable value first, so that clearing it, or writing a default
    // into it, would show.
    r.b = 11;
    r.i = 12;
    r.f = 13;
    r.v = c_VECTOR(1, 2, 3, 4);
    // One element of the identity matrix is changed. Checking it together with element 0 below
    // tells an untouched matrix from one that was reset to zero or to identity.
    r.m.m[3] = 7;
    std::strcpy(r.s, "abc");
    r.d[0] = 8;
    r.d[1] = 9;
    ExpectNoKeyOfAnyType(*p, "k", r);
    EXPECT_EQ(11, r.b);
    EXPECT_EQ(12, r.i);
    EXPECT_EQ(13.0f, r.f);
    EXPECT_EQ(4.0f, r.v.w);
    EXPECT_EQ(7.0f, r.m.m[3]);
    EXPECT_EQ(1.0f, r.m.m[0]);
    EXPECT_STREQ("abc", r.s);
    EXPECT_EQ(8, r.d[0]);
    EXPECT_EQ(9, r.d[1]);

    // The heap block count is taken before and after the allocating getters, so a buffer allocated
    // ahead of the key lookup and then leaked would be noticed.
    const size_t before = zvHeapBlocks();
    char* sa = nullptr;
    void* da = nullptr;
    EXPECT_EQ(0, p->GetStringAlloc("k", &sa, 16, 0));
    EXPECT_EQ(0, p->GetDataAlloc("k", &da, 16, 0));
    EXPECT_EQ(nullptr, sa);
    EXPECT_EQ(nullptr, da);
    EXPECT_EQ(before, zvHeapBlocks()); // nothing allocated for a key that is not there
}

TEST_P(BothForms, MissingRequiredKeysAreFatalWithTheKey)
{
    c_SCRIPT_WRITER w;
    auto p = OpenWritten(w);
    // The destinations may stay uninitialised, because each call ends in the fatal error before a
    // value exists. GetMatrix has to report the plain name, although the text form looks for row
    // keys such as "Alpha_ROW0".
    int i;
    float f;
    c_VECTOR v;
    c_MATRIX m;
    char s[8];
    unsigned char d[8];
    EXPECT_FATAL(p->GetBool("Alpha", &i, 1), "Required key not found ! [Alpha]");
    EXPECT_FATAL(p->GetInt("Alpha", &i, 1), "Required key not found ! [Alpha]");
    EXPECT_FATAL(p->GetFloat("Alpha", &f, 1), "Required key not found ! [Alpha]");
    EXPECT_FATAL(p->GetVector("Alpha", &v, 1), "Required key not found ! [Alpha]");
    EXPECT_FATAL(p->GetMatrix("Alpha", &m, 1), "Required key not found ! [Alpha]");
    EXPECT_FATAL(p->GetString("Alpha", s, sizeof s, 1), "Required key not found ! [Alpha]");
    EXPECT_FATAL(p->GetData("Alpha", d, sizeof d, 1), "Required key not found ! [Alpha]");
}

TEST_P(BothForms, NullBuffersAreFatal)
{
    c_SCRIPT_WRITER w;
    w.AddString("s", "x");
    w.AddData("d", "x", 1);
    auto p = OpenWritten(w);
    // The key exists and the read is optional, so nothing but the null buffer can cause the
    // failure. Optional covers a missing key, not a bad argument.
    EXPECT_FATAL(p->GetString("s", nullptr, 8, 0), WhileReading());
    EXPECT_FATAL(p->GetData("d", nullptr, 8, 0), WhileReading());
}

TEST_P(BothForms, GetBoolOfAStoredFiveIsOne)
{
    c_SCRIPT_WRITER w;
    // The test pins the result of writing and reading together: whatever number stands in the
    // script, the caller gets 1, so comparing a result with 1 works.
    w.AddBool("five", 5);
    auto p = OpenWritten(w);
    int b = 0;
    EXPECT_EQ(1, p->GetBool("five", &b, 1));
    EXPECT_EQ(1, b);
}

TEST_P(BothForms, WriteModeReadsNothingAndWritesBlocks)
{
    const std::string path = dir.File("written.script");
    {
        // The writer lives in its own scope because its destructor closes the root block and
        // finishes the file. The reader below could not open a complete script before that.
        c_SCRIPT_PARSER w(path.c_str(), PARSER_WRITE, GetParam());
        int value = 3;
        // The root is already open for writing, yet even its own token is not found: in write mode
        // lookups have nothing to search, and optional reads leave their destination alone.
        EXPECT_EQ(0, w.HasBlock(-1));
        EXPECT_EQ(0, w.GetInt("k", &value, 0));
        EXPECT_EQ(3, value);
        EXPECT_FATAL(w.GetInt("k", &value, 1), "Required key not found !");
        EXPECT_EQ(1, w.EnterBlock(4));
        EXPECT_EQ(1, w.EnterBlock(7));
        w.LeaveBlock();
        EXPECT_EQ(1, w.EnterBlock(8));
        w.LeaveBlock();
        // Closes block 4. The root stays open, and leaving it is the destructor's work.
        w.LeaveBlock();
    }
    c_SCRIPT_PARSER r(path.c_str(), PARSER_READ, GetParam());
    ASSERT_EQ(1, r.EnterBlock(4));
    EXPECT_EQ(1, r.HasBlock(7));
    // Blocks 7 and 8 are siblings inside block 4. Entering 8 works right after HasBlock(7) because
    // that call did not move into 7.
    EXPECT_EQ(1, r.EnterBlock(8));
}

// Write-mode failures leave the writer with unbalanced blocks, so its destructor fails too: these
// run as death tests. The binary writer checks each call; the text writer does not check a
// LeaveBlock of the root, its closing count does.
TEST_P(BothForms, WriteModeFailuresEndTheRun)
{
    struct WriteFailure
    {
        // The form the case belongs to. The loop skips cases of the other form, since the two
        // writers detect imbalance at different moments.
        int form;
        const char* what;
        void (*write)(c_SCRIPT_PARSER& w);
    };
    const WriteFailure cases[] = {
        {PARSER_BINARY, "a block left open", [](c_SCRIPT_PARSER& w) { w.EnterBlock(1); }},
        {PARSER_BINARY, "the root left twice",
         [](c_SCRIPT_PARSER& w)
         {
             // The first call closes the root that the constructor opened. The second finds no
             // open block.
             w.LeaveBlock();
             w.LeaveBlock();
         }},
        {PARSER_BINARY, "511 blocks open",
         [](c_SCRIPT_PARSER& w)
         {
             // These come on top of the root, which already takes one place, so 512 blocks would
             // be open.
             for (int i = 0; i < 511; ++i)
                 w.EnterBlock(i);
         }},
        {PARSER_TEXT, "a block left open", [](c_SCRIPT_PARSER& w) { w.EnterBlock(1); }},
        {PARSER_TEXT, "the root left", [](c_SCRIPT_PARSER& w) { w.LeaveBlock(); }},
    };
    // The binary writer's fatal carries no message.
    const std::string death = GetParam() == PARSER_TEXT
                                  ? "FATAL ERROR at \\[.*tex_parser.cpp\\]"
                                  : "FATAL ERROR at \\[.*bin_parser.cpp\\]\\[[0-9]+\\]: \n";
    const std::string path = dir.File("w.script");
    // Counts the cases that ran. The filter on the form would otherwise let the test pass without
    // checking anything if a form lost its cases: text has two here and binary three.
    int run = 0;
    for (const WriteFailure& c : cases)
        if (c.form == GetParam())
        {
            SCOPED_TRACE(c.what);
            ++run;
            // The statement runs in a child process, and the pattern is matched against its error
            // output. The parser is built inside the statement so that a failure in its destructor
            // also happens in the child.
            EXPECT_DEATH(
                {
                    c_SCRIPT_PARSER w(path.c_str(), PARSER_WRITE, c.form);
                    c.write(w);
                },
                death);
        }
    EXPECT_GT(run, 0);
}

TEST_P(BothForms, LongPathOpensItsFirst1023Characters)
{
    // Folders of 200 characters until the file's path is exactly 1023 characters long.
    std::string path = dir.Path();
    // Adds folders while one more still leaves room for a slash and a file name. With a start of
    // 40 characters the path grows to 241, 442, 643 and 844, then stops because 844 + 212 is not
    // below 1023. The file name then gets 1023 - 844 - 1 = 178 characters, within the usual limit
    // of 255 for one name.
    while (path.size() + 1 + 200 + 1 + 10 < 1023)
    {
        path += "/" + std::string(200, 'd');
        std::filesystem::create_directory(path);
    }
    path += "/" + std::string(1023 - path.size() - 1, 'f');
    ASSERT_EQ(1023u, path.size());
    c_SCRIPT_WRITER w;
    w.AddInt("k", 42);
    const std::string bytes = GetParam() == PARSER_TEXT ? w.Text() : w.Binary();
    // Opened in binary mode so that line ends are not translated and the binary form keeps its
    // sizes.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    // 1023 + 477 = 1500 characters. No file has this longer name, so the parser can find the
    // script only by cutting the path to its first 1023 characters.
    const std::string longer = path + std::string(477, 'x');
    c_SCRIPT_PARSER p(longer.c_str(), PARSER_READ, GetParam());
    int k = 0;
    EXPECT_EQ(1, p.GetInt("k", &k, 1));
    EXPECT_EQ(42, k);
}

TEST_P(BothForms, LookupsDoNotDependOnThePreviousCall)
{
    c_SCRIPT_WRITER w;
    for (int i = 0; i < 20; ++i)
        w.AddInt("k" + std::to_string(i), i * 3);
    w.EnterBlock(5);
    // Has the same name as the first root key. The last round of the loop must read 0 from the
    // root and not this -1.
    w.AddInt("k0", -1);
    w.LeaveBlock();
    auto p = OpenWritten(w);
    // Goes from the last key to the first, with a HasBlock call in between. A lookup that
    // continued from the place where the previous one ended would miss the earlier keys.
    for (int i = 19; i >= 0; --i)
    {
        // The stored values run from 0 to 57, so -100 cannot be mistaken for a value that was
        // read.
        int value = -100;
        EXPECT_EQ(1, p->HasBlock(5));
        ASSERT_EQ(1, p->GetInt(("k" + std::to_string(i)).c_str(), &value, 1));
        EXPECT_EQ(i * 3, value);
    }
}

TEST_P(BothForms, FiveHundredElevenOpenBlocksAreTheLimit)
{
    c_SCRIPT_WRITER w;
    for (int token = 1; token <= 511; ++token)
        w.EnterBlock(token);
    auto p = OpenWritten(w);
    // The root entered at opening counts as well: 1 + 510 = 511 open blocks, so the next enter is
    // the one that fails.
    for (int token = 1; token <= 510; ++token)
        ASSERT_EQ(1, p->EnterBlock(token)) << token;
    EXPECT_FATAL(p->EnterBlock(511), WhileReading());
}

TEST_P(BothForms, SameKeysGiveTheSameValuesInBothForms)
{
    std::string all;
    // Starts at 1 because a zero would end the string. The 255 characters include quotes,
    // backslashes, braces and line ends, which the text form has to escape.
    for (int c = 1; c < 256; ++c)
        all += (char)c;
    unsigned char bytes[256];
    for (int c = 0; c < 256; ++c)
        bytes[c] = (unsigned char)c;
    c_MATRIX m;
    // Gives values from -0.75 to 0.75, many without an exact short decimal form, so the text form
    // must write enough digits to restore the same bits.
    for (int k = 0; k < 16; ++k)
        m.m[k] = (float)k * 0.1f - 0.75f;

    c_SCRIPT_WRITER w;
    w.AddBool("bool", 1);
    w.AddInt("min", INT_MIN);
    w.AddInt("max", INT_MAX);
    w.AddFloat("third", 1.0f / 3.0f);
    // The smallest positive float. It turns into 0 if the digits or the exponent are cut, or if
    // tiny values are flushed to zero.
    w.AddFloat("tiny", 1.4e-45f);
    w.AddFloat("big", -3.4e38f);
    w.AddVector("vector", c_VECTOR(0.1f, -2.5e-7f, 123456.789f, -0.0f));
    w.AddMatrix("matrix", m);
    w.AddString("every char", all);
    w.AddString("empty", "");
    w.AddData("every byte", bytes, sizeof bytes);
    w.EnterBlock(12);
    // Backslashes, braces and a double slash all have a meaning in the text form, so they must
    // come back as plain characters.
    w.AddString("path", "data\\textures\\{a}//b.png");
    w.EnterBlock(13);
    w.AddInt("deep", 99);
    w.LeaveBlock();
    w.LeaveBlock();

    auto p = OpenWritten(w);
    int b = 0, min = 0, max = 0, deep = 0;
    float third = 0, tiny = 0, big = 0;
    c_VECTOR v;
    c_MATRIX rm;
    char s[300];
    unsigned char d[256];
    EXPECT_EQ(1, p->GetBool("bool", &b, 1));
    EXPECT_EQ(1, p->GetInt("min", &min, 1));
    EXPECT_EQ(1, p->GetInt("max", &max, 1));
    EXPECT_EQ(1, p->GetFloat("third", &third, 1));
    EXPECT_EQ(1, p->GetFloat("tiny", &tiny, 1));
    EXPECT_EQ(1, p->GetFloat("big", &big, 1));
    EXPECT_EQ(1, p->GetVector("vector", &v, 1));
    EXPECT_EQ(1, p->GetMatrix("matrix", &rm, 1));
    EXPECT_EQ(1, b);
    EXPECT_EQ(INT_MIN, min);
    EXPECT_EQ(INT_MAX, max);
    EXPECT_EQ(1.0f / 3.0f, third);
    EXPECT_EQ(1.4e-45f, tiny);
    EXPECT_EQ(-3.4e38f, big);
    EXPECT_EQ(0.1f, v.x);
    EXPECT_EQ(-2.5e-7f, v.y);
    EXPECT_EQ(123456.789f, v.z);
    // Needs signbit because -0.0f == 0.0f is true, so an equality check would not notice a lost
    // sign.
    EXPECT_TRUE(std::signbit(v.w));
    EXPECT_EQ(0, std::memcmp(m.m, rm.m, sizeof m.m));
    EXPECT_EQ(1, p->GetString("every char", s, sizeof s, 1));
    EXPECT_EQ(all, std::string(s));
    // Fills the buffer first, so the empty string below must really be written over it.
    std::strcpy(s, "not empty");
    EXPECT_EQ(1, p->GetString("empty", s, sizeof s, 1));
    EXPECT_STREQ("", s);
    EXPECT_EQ(1, p->GetData("every byte", d, sizeof d, 1));
    EXPECT_EQ(0, std::memcmp(bytes, d, sizeof d));
    ASSERT_EQ(1, p->EnterBlock(12));
    EXPECT_EQ(1, p->GetString("path", s, sizeof s, 1));
    EXPECT_STREQ("data\\textures\\{a}//b.png", s);
    // "deep" lies one block further down, in block 13. A lookup in block 12 does not descend to
    // it.
    EXPECT_EQ(0, p->GetInt("deep", &deep, 0));
    ASSERT_EQ(1, p->EnterBlock(13));
    EXPECT_EQ(1, p->GetInt("deep", &deep, 1));
    EXPECT_EQ(99, deep);
}

struct FloatCase
{
    const char* text;
    int converted;
    // Compared only where `converted` is 1; for refused texts the test expects nothing of the
    // destination.
    float value;
};

TEST(ParseFunctions, ParseFloatTakesPointOrComma)
{
    const FloatCase cases[] = {{"0,25", 1, 0.25f}, {"0.25", 1, 0.25f}, {"-3", 1, -3.0f}, {"1e2", 1, 100.0f},
                               {"", 0, 0.0f},      {"abc", 0, 0.0f},   {"  ", 0, 0.0f}};
    for (const FloatCase& c : cases)
    {
        float value = 0;
        EXPECT_EQ(c.converted, c_SCRIPT_PARSER::ParseFloat(c.text, &value)) << c.text;
        if (c.converted)
        {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
    float untouched = 9;
    // A null text counts as not converted and leaves the output alone.
    EXPECT_EQ(0, c_SCRIPT_PARSER::ParseFloat(nullptr, &untouched));
    EXPECT_EQ(9.0f, untouched);
}

TEST(ParseFunctions, ParseFloatReadsOnlyTheFirst256Characters)
{
    // "1." and 254 zeros fill the 256 characters; the exponent after them is not read.
    const std::string text = "1." + std::string(254, '0') + "e-10" + std::string(40, '0');
    ASSERT_EQ(300u, text.size());
    float value = 0;
    EXPECT_EQ(1, c_SCRIPT_PARSER::ParseFloat(text.c_str(), &value));
    // Read in full, the exponent would be -10 followed by forty more zeros, and the result would
    // be 0. Getting 1 shows that reading stopped before the "e".
    EXPECT_EQ(1.0f, value);
}

TEST(ParseFunctions, ParseIntAndParseHex)
{
    int value = 0;
    // The prefix selects the base: 0x10 is 16, and 017 is octal, 1 * 8 + 7 = 15. ParseHex needs no
    // prefix.
    EXPECT_EQ(1, c_SCRIPT_PARSER::ParseInt("0x10", &value));
    EXPECT_EQ(16, value);
    EXPECT_EQ(1, c_SCRIPT_PARSER::ParseInt("017", &value));
    EXPECT_EQ(15, value);
    EXPECT_EQ(1, c_SCRIPT_PARSER::ParseHex("ff", &value));
    EXPECT_EQ(255, value);
    // Eight F digits fill all 32 bits, which read as -1 in a signed int. Values from 80000000 up
    // must not be refused as too large.
    EXPECT_EQ(1, c_SCRIPT_PARSER::ParseHex("FFFFFFFF", &value));
    EXPECT_EQ(-1, value);
    EXPECT_EQ(0, c_SCRIPT_PARSER::ParseInt("", &value));
    EXPECT_EQ(0, c_SCRIPT_PARSER::ParseHex("xyz", &value));
    char out[8];
    c_SCRIPT_PARSER::PrintToString(out, sizeof out, "%s_ROW%i", "abcdef", 3);
    EXPECT_STREQ("abcdef_", out); // bounded by the buffer
}
// The number functions convert common texts without scanf: on every text they must give what
// scanf gives ("%i", "%X", and "%f" with the decimal point as the locale's).
TEST(ParseFunctions, NumbersAgreeWithScanfBitForBit)
{
    // Edge cases chosen by hand: "08" stops after the 0 because 8 is no octal digit, 2147483648 is
    // one above the largest int, and 16777217 lies halfway between two floats, so it tests the
    // rounding.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "7",
                                      "-7",
                                      "010",
                                      "08",
                                      "0x1F",
                                      "0X1f",
                                      "+5",
                                      " 12",
                                      "12 ",
                                      "1e3",
                                      "2147483647",
                                      "-2147483648",
                                      "2147483648",
                                      "99999999999",
                                      "123456789",
                                      "1234567890",
                                      "-",
                                      "",
                                      "ff",
                                      "FFFFFFFF",
                                      "100000000",
                                      "fFfF",
                                      "g",
                                      "1.5",
                                      "1,5",
                                      "-0.25",
                                      ".5",
                                      "5.",
                                      "3.4028235e38",
                                      "3.5e38",
                                      "1e-46",
                                      "1e-40",
                                      "0.1",
                                      "0,3",
                                      "inf",
                                      "nan",
                                      "-1.17549435e-38",
                                      "16777217",
                                      "0.000000001",
                                      "123456789012345678901234567890",
                                      "1.00000005960464477539",
                                      "1.0000000596046447753906",
                                      "340282356779733661637539395458142568448"};
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    uint32_t seed = 99;
    for (int i = 0; i < 20000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        float f;
        const uint32_t bits = seed;
        // The bits are taken directly as a float, so the samples spread over the whole range of
        // exponents and include infinities and NaNs.
        std::memcpy(&f, &bits, sizeof f);
        char text[64];
        std::snprintf(text, sizeof text, i % 3 == 0 ? "%.9g" : i % 3 == 1 ? "%.6f" : "%.3f", (double)f);
        texts.push_back(text);
        // Shifting by a changing amount varies the number of digits, so both short and long
        // integers are covered.
        std::snprintf(text, sizeof text, "%d", (int)(seed >> (i % 31)) * (i % 2 ? 1 : -1));
        texts.push_back(text);
        std::snprintf(text, sizeof text, "%X", seed >> (i % 29));
        texts.push_back(text);
    }
    // sscanf with "%f" accepts the decimal point of the current locale, while ParseFloat takes a
    // point or a comma. The text for sscanf is therefore rewritten below with this character.
    const char point = std::localeconv()->decimal_point[0];
    for (const std::string& text : texts)
    {
        // Both start from the same value, so on a refused text the comparison also shows whether
        // ParseInt wrote to its destination.
        int ours = -99, theirs = -99;
        EXPECT_EQ(std::sscanf(text.c_str(), "%i", &theirs) == 1 ? 1 : 0,
                  c_SCRIPT_PARSER::ParseInt(text.c_str(), &ours))
            << text;
        EXPECT_EQ(theirs, ours) << text;
        unsigned int hexTheirs = 0x5A5A;
        int hexOurs = 0x5A5A;
        EXPECT_EQ(std::sscanf(text.c_str(), "%X", &hexTheirs) == 1 ? 1 : 0,
                  c_SCRIPT_PARSER::ParseHex(text.c_str(), &hexOurs))
            << text;
        EXPECT_EQ((int)hexTheirs, hexOurs) << text;
        // Cut to 256 characters, as ParseFloat does, so that both read the same part of a long
        // text.
        std::string local = text.substr(0, 256);
        for (char& c : local)
            if (c == '.' || c == ',')
                c = point;
        float fTheirs = -99.0f, fOurs = -99.0f;
        const int converted = !text.empty() && std::sscanf(local.c_str(), "%f", &fTheirs) == 1 ? 1 : 0;
        EXPECT_EQ(converted, c_SCRIPT_PARSER::ParseFloat(text.c_str(), &fOurs)) << text;
        uint32_t a, b;
        // Compared as bits because a NaN differs even from itself, and because -0 and 0 would pass
        // as equal.
        std::memcpy(&a, &fTheirs, 4);
        std::memcpy(&b, &fOurs, 4);
        EXPECT_EQ(a, b) << text;
    }
}
} // namespace

TEST_P(BothForms, DataSizeIsTheStoredByteCount)
{
    // Starts with a zero byte and has more inside, so the size cannot come from searching for a
    // terminator.
    const unsigned char bytes[7] = {0, 1, 0xFF, 0x10, 0, 0, 9};
    c_SCRIPT_WRITER w;
    w.AddData("seven", bytes, sizeof bytes);
    w.AddData("one", bytes, 1);
    w.AddInt("number", 4);
    auto p = OpenWritten(w);
    int size = -1;
    EXPECT_EQ(1, p->GetDataSize("seven", &size, 1));
    EXPECT_EQ(7, size);
    EXPECT_EQ(1, p->GetDataSize("one", &size, 1));
    EXPECT_EQ(1, size);
    // Reset so that the two failing lookups below can be seen to leave it alone.
    size = -1;
    EXPECT_EQ(0, p->GetDataSize("number", &size, 0)); // another type is not a DATA key
    EXPECT_EQ(0, p->GetDataSize("none", &size, 0));
    EXPECT_EQ(-1, size);
    EXPECT_FATAL(p->GetDataSize("none", &size, 1), "Required key not found ! [none]");
}
