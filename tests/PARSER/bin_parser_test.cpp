// Binary form: the record layout, the walk's lookup rules, the value cuts, the block writer's
// sizes, and every malformed file, from hand-written bytes. Sizes in a file are never trusted:
// each corrupt size ends the run with "Corrupt binary script [path] !".
#include "parser_fixture.h"
#include "support/fatal_trap.h"
#include "tools/script_writer/script_writer.h"

#include "hubrik.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::string U32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += (char)((v >> (8 * i)) & 0xFF);
    return s;
}

const std::string MAGIC = "\x9F\x99\x66\xF6";

// A key record; `size` and `keyLength` default to the true ones.
std::string KeyRecord(const std::string& key, int type, const std::string& value, int64_t size = -2,
                      int64_t keyLength = -2)
{
    if (size == -2)
        size = 9 + (int64_t)key.size() + (int64_t)value.size();
    if (keyLength == -2)
        keyLength = (int64_t)key.size();
    return "\x01" + U32((uint32_t)size) + (char)type + U32((uint32_t)keyLength) + key + value;
}

std::string BlockRecord(int token, const std::string& contents, int64_t size = -2)
{
    if (size == -2)
        size = 8 + (int64_t)contents.size();
    return "\x02" + U32((uint32_t)size) + U32((uint32_t)token) + contents;
}

std::string BinaryScript(const std::string& contents)
{
    return MAGIC + BlockRecord(-1, contents);
}

std::string Float(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
}

// "" when `got` is `expected`, else where and how they first differ (buffers of 1 KB print badly).
std::string FirstDifference(const std::string& expected, const std::string& got)
{
    if (expected == got)
        return "";
    size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at])
        ++at;
    if (at == expected.size() || at == got.size())
        return "lengths " + std::to_string(got.size()) + " and " + std::to_string(expected.size());
    return "byte " + std::to_string(at) + " is " + std::to_string((unsigned char)got[at]) + ", expected " +
           std::to_string((unsigned char)expected[at]);
}

using BinaryForm = ParserTest;

TEST_F(BinaryForm, RootOnlyFileOpensAndFindsNothing)
{
    const std::string bytes("\x9F\x99\x66\xF6\x02\x08\x00\x00\x00\xFF\xFF\xFF\xFF", 13);
    auto p = OpenBinary(bytes);
    EveryType r;
    r.b = r.i = 3;
    r.f = 3;
    std::strcpy(r.s, "abc");
    r.d[0] = 7;
    ExpectNoKeyOfAnyType(*p, "k", r);
    EXPECT_EQ(0, p->HasBlock(1));
    EXPECT_EQ(0, p->EnterBlock(1));
    EXPECT_EQ(3, r.b);
    EXPECT_EQ(3, r.i);
    EXPECT_EQ(3.0f, r.f);
    EXPECT_STREQ("abc", r.s);
    EXPECT_EQ(7, r.d[0]);
}

TEST_F(BinaryForm, ReadsEveryTypeFromHandWrittenRecords)
{
    std::string matrix;
    for (int k = 0; k < 16; ++k)
        matrix += Float((float)k);
    auto p = OpenBinary(
        BinaryScript(KeyRecord("b", KEY_TYPE_BOOL, U32(5)) + KeyRecord("i", KEY_TYPE_INT, U32(-9)) +
                     KeyRecord("f", KEY_TYPE_FLOAT, Float(2.5f)) +
                     KeyRecord("v", KEY_TYPE_VECTOR, Float(1) + Float(2) + Float(3) + Float(4)) +
                     KeyRecord("m", KEY_TYPE_MATRIX, matrix) + KeyRecord("s", KEY_TYPE_STRING, "text") +
                     KeyRecord("d", KEY_TYPE_DATA, std::string("\x00\x01\xFF", 3))));
    const EveryType r = ReadKeysOfEveryType(*p);
    EXPECT_EQ(1, r.b);
    EXPECT_EQ(-9, r.i);
    EXPECT_EQ(2.5f, r.f);
    EXPECT_EQ(1.0f, r.v.x);
    EXPECT_EQ(4.0f, r.v.w);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ((float)k, r.m.m[k]);
    EXPECT_STREQ("text", r.s);
    EXPECT_EQ(0, std::memcmp(r.d, "\x00\x01\xFF", 3));
}

TEST_F(BinaryForm, KeyOfAnotherTypeIsSkippedSilently)
{
    auto p = OpenBinary(BinaryScript(KeyRecord("speed", KEY_TYPE_INT, U32(3)) +
                                     KeyRecord("speed", KEY_TYPE_FLOAT, Float(1.5f))));
    float f = 0;
    EXPECT_EQ(1, p->GetFloat("speed", &f, 1));
    EXPECT_EQ(1.5f, f);
    int i = 0;
    EXPECT_EQ(1, p->GetInt("speed", &i, 1));
    EXPECT_EQ(3, i);
    c_VECTOR v(9, 9, 9, 9);
    EXPECT_EQ(0, p->GetVector("speed", &v, 0));
    EXPECT_EQ(9.0f, v.x);
}

TEST_F(BinaryForm, KeysOfChildBlocksAreNotFoundFromTheParent)
{
    auto p = OpenBinary(BinaryScript(BlockRecord(4, KeyRecord("inner", KEY_TYPE_INT, U32(1))) +
                                     KeyRecord("after", KEY_TYPE_INT, U32(2))));
    int value = 0;
    EXPECT_EQ(0, p->GetInt("inner", &value, 0));
    EXPECT_EQ(1, p->GetInt("after", &value, 1));
    EXPECT_EQ(2, value);
    ASSERT_EQ(1, p->EnterBlock(4));
    EXPECT_EQ(1, p->GetInt("inner", &value, 1));
    EXPECT_EQ(1, value);
    EXPECT_EQ(0, p->GetInt("after", &value, 0));
}

// A key's type is any byte of the file: a key record of type 0 whose name is a token's four bytes
// is still a key, which the search for that token's block passes.
TEST_F(BinaryForm, AKeyRecordIsNeverTakenForABlock)
{
    for (int token : {0, 7})
    {
        SCOPED_TRACE(token);
        const std::string key = KeyRecord(U32((uint32_t)token), 0, U32(5));
        auto alone = OpenBinary(BinaryScript(key));
        EXPECT_EQ(0, alone->HasBlock(token));
        EXPECT_EQ(0, alone->EnterBlock(token));
        auto before =
            OpenBinary(BinaryScript(key + BlockRecord(token, KeyRecord("x", KEY_TYPE_INT, U32(3)))));
        int x = 0;
        ASSERT_EQ(1, before->EnterBlock(token));
        EXPECT_EQ(1, before->GetInt("x", &x, 0));
        EXPECT_EQ(3, x);
    }
}

TEST_F(BinaryForm, StringAndDataAreCutToTheCallersBuffer)
{
    auto p = OpenBinary(BinaryScript(KeyRecord("long", KEY_TYPE_STRING, "abcdefghijklmnopqrst") +
                                     KeyRecord("short", KEY_TYPE_STRING, "xyz") +
                                     KeyRecord("data", KEY_TYPE_DATA, "0123456789")));
    char s[8];
    std::memset(s, 'Q', sizeof s);
    ASSERT_EQ(1, p->GetString("long", s, sizeof s, 1));
    EXPECT_EQ(0, std::memcmp("abcdefg\0", s, 8));
    std::memset(s, 'Q', sizeof s);
    ASSERT_EQ(1, p->GetString("short", s, sizeof s, 1));
    EXPECT_EQ(0, std::memcmp("xyz\0\0\0\0\0", s, 8));
    char d[4];
    ASSERT_EQ(1, p->GetData("data", d, sizeof d, 1));
    EXPECT_EQ(0, std::memcmp("0123", d, 4));
}

// A view is the value GetData reads, in place, found in file order or out of it; a missing key
// leaves the outputs alone, and the text form, whose values are digits, has no view to give.
TEST_F(BinaryForm, DataViewsAreTheValuesInPlace)
{
    const std::string script =
        BinaryScript(KeyRecord("first", KEY_TYPE_DATA, "0123456789") + KeyRecord("empty", KEY_TYPE_DATA, "") +
                     KeyRecord("number", KEY_TYPE_INT, U32(7)) +
                     KeyRecord("last", KEY_TYPE_DATA, std::string("\0ab\xFF", 4)));
    struct s_ROW
    {
        const char* key;
        std::string value;
    };
    const s_ROW inOrder[] = {{"first", "0123456789"}, {"empty", ""}, {"last", std::string("\0ab\xFF", 4)}};
    const s_ROW outOfOrder[] = {{"last", std::string("\0ab\xFF", 4)}, {"first", "0123456789"}, {"empty", ""}};
    for (const auto* rows : {inOrder, outOfOrder})
    {
        auto p = OpenBinary(script);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(rows[i].key);
            const unsigned char* data = nullptr;
            int length = -1;
            ASSERT_EQ(1, p->GetDataView(rows[i].key, &data, &length, 1));
            EXPECT_EQ(rows[i].value, std::string(reinterpret_cast<const char*>(data), size_t(length)));
            void* read = nullptr;
            ASSERT_EQ(1, p->GetDataAlloc(rows[i].key, &read, 1, 1));
            EXPECT_EQ(0, std::memcmp(read, data, size_t(length)));
            ZV_FREE(read);
        }
        const unsigned char* untouched = nullptr;
        int length = -1;
        EXPECT_EQ(0, p->GetDataView("number", &untouched, &length, 0)); // another type
        EXPECT_EQ(0, p->GetDataView("none", &untouched, &length, 0));
        EXPECT_EQ(nullptr, untouched);
        EXPECT_EQ(-1, length);
        EXPECT_FATAL(p->GetDataView("none", &untouched, &length, 1), "Required key not found ! [none]");
    }
    c_SCRIPT_WRITER w;
    w.AddData("first", "01", 2);
    auto text = Open(w.Text(), PARSER_TEXT);
    const unsigned char* data = nullptr;
    int length = 0;
    EXPECT_FATAL(text->GetDataView("first", &data, &length, 1), "format != PARSER_TEXT");
}

// The file's image starts on a cache line (reads into it are copied faster there), so a value lies
// at an address as far past a line as its offset in the file is: files from a few bytes to several
// pieces, the value at every offset within a line.
TEST_F(BinaryForm, TheImageStartsOnACacheLine)
{
    const size_t padding[] = {0, 100, 131072 - 40, 400000};
    for (size_t pad : padding)
        for (size_t keyLength = 1; keyLength <= 64; ++keyLength)
        {
            SCOPED_TRACE(testing::Message() << "padding " << pad << ", key of " << keyLength);
            const std::string key(keyLength, 'k');
            const std::string lead = pad ? KeyRecord("pad", KEY_TYPE_DATA, std::string(pad, 'p')) : "";
            auto p = OpenBinary(BinaryScript(lead + KeyRecord(key, KEY_TYPE_DATA, "value")));
            const size_t offset = MAGIC.size() + 9 + lead.size() + 10 + keyLength;
            const unsigned char* data = nullptr;
            int length = 0;
            ASSERT_EQ(1, p->GetDataView(key.c_str(), &data, &length, 1));
            ASSERT_EQ("value", std::string(reinterpret_cast<const char*>(data), size_t(length)));
            EXPECT_EQ(offset % 64, reinterpret_cast<uintptr_t>(data) % 64);
        }
}

// Every byte of a caller's buffer after a string or data read, for buffers of 1, 2, 7, 8 and 1024
// bytes and values from empty to longer than each: the value cut to fit, zeros to the buffer's
// end, and nothing past it touched, whatever the buffer held before. Each key is read twice, in
// file order and then again out of order, as the two ways a lookup can find it.
TEST_F(BinaryForm, CallersBuffersHoldTheCutValueThenZerosToTheirEnd)
{
    const int sizes[] = {1, 2, 7, 8, 1024};
    const size_t lengths[] = {0, 1, 2, 6, 7, 8, 9, 1023, 1024, 1025};
    const size_t GUARD = 16;
    const unsigned char STALE = 0xA5;
    auto value = [](size_t length)
    {
        std::string v;
        for (size_t i = 0; i < length; ++i)
            v += (char)('a' + i % 26);
        return v;
    };
    std::string records;
    for (size_t length : lengths)
        records += KeyRecord("s" + std::to_string(length), KEY_TYPE_STRING, value(length)) +
                   KeyRecord("d" + std::to_string(length), KEY_TYPE_DATA, value(length));
    for (int size : sizes)
    {
        auto p = OpenBinary(BinaryScript(records));
        for (const char* pass : {"in file order", "again"})
            for (size_t length : lengths)
            {
                SCOPED_TRACE(std::string(pass) + ", buffer " + std::to_string(size) + ", value " +
                             std::to_string(length));
                for (bool string : {true, false})
                {
                    std::string buffer((size_t)size + GUARD, (char)STALE);
                    const std::string key = (string ? "s" : "d") + std::to_string(length);
                    if (string)
                        ASSERT_EQ(1, p->GetString(key.c_str(), buffer.data(), size, 1));
                    else
                        ASSERT_EQ(1, p->GetData(key.c_str(), buffer.data(), size, 1));
                    // A string keeps room for its zero; data fills the buffer.
                    const size_t kept = std::min(length, string ? (size_t)size - 1 : (size_t)size);
                    std::string expected = value(kept);
                    expected.resize((size_t)size, '\0');
                    expected.append(GUARD, (char)STALE);
                    EXPECT_EQ("", FirstDifference(expected, buffer)) << (string ? "GetString" : "GetData");
                }
            }
    }
}

TEST_F(BinaryForm, AllocatedBuffersHoldTheWholeValue)
{
    auto p = OpenBinary(BinaryScript(KeyRecord("s", KEY_TYPE_STRING, "abcdefghij") +
                                     KeyRecord("e", KEY_TYPE_STRING, "") +
                                     KeyRecord("d", KEY_TYPE_DATA, "0123456789")));
    const size_t blocks = zvHeapBlocks(), bytes = zvHeapBytes();
    char* s = nullptr;
    char* e = nullptr;
    void* d = nullptr;
    ASSERT_EQ(1, p->GetStringAlloc("s", &s, 2, 1)); // size does not cut a new buffer
    ASSERT_EQ(1, p->GetStringAlloc("e", &e, 2, 1));
    ASSERT_EQ(1, p->GetDataAlloc("d", &d, 1, 1));
    EXPECT_STREQ("abcdefghij", s);
    EXPECT_STREQ("", e);
    EXPECT_EQ(0, std::memcmp("0123456789", d, 10));
    EXPECT_EQ(blocks + 3, zvHeapBlocks());
    EXPECT_EQ(bytes + 11 + 1 + 10, zvHeapBytes());
    ZV_FREE(s);
    ZV_FREE(e);
    ZV_FREE(d);
}

TEST_F(BinaryForm, WriterRecordsTheBlockSizes)
{
    const std::string path = dir.File("blocks.bin");
    {
        c_SCRIPT_PARSER w(path.c_str(), PARSER_WRITE, PARSER_BINARY);
        w.EnterBlock(3);
        w.EnterBlock(5);
        w.LeaveBlock();
        w.EnterBlock(6);
        w.LeaveBlock();
        w.LeaveBlock();
    }
    const std::string expected =
        MAGIC + BlockRecord(-1, BlockRecord(3, BlockRecord(5, "") + BlockRecord(6, "")));
    EXPECT_EQ(expected, ReadFileBytes(path));
    EXPECT_EQ(std::string("\x1A\0\0\0", 4), expected.substr(14, 4)); // block 3: 8 + 2 * 9

    const std::string rootOnly = dir.File("root.bin");
    {
        c_SCRIPT_PARSER w(rootOnly.c_str(), PARSER_WRITE, PARSER_BINARY);
    }
    EXPECT_EQ(std::string("\x9F\x99\x66\xF6\x02\x08\x00\x00\x00\xFF\xFF\xFF\xFF", 13),
              ReadFileBytes(rootOnly));
}

// A reader that asks for the records in file order is answered from the next record alone; it
// must still get the first record of each name and type and the first block of each token,
// whatever repeats, and a name must match whole (not up to a zero inside a longer one).
TEST_F(BinaryForm, ReadingInFileOrderFindsTheFirstOfEachNameAndToken)
{
    int i = 0;
    float f = 0;
    auto keys = OpenBinary(
        BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1)) + KeyRecord("b", KEY_TYPE_INT, U32(2)) +
                     KeyRecord("a", KEY_TYPE_INT, U32(3)) + KeyRecord("a", KEY_TYPE_FLOAT, Float(4.5f))));
    EXPECT_EQ(1, keys->GetInt("a", &i, 1));
    EXPECT_EQ(1, keys->GetInt("b", &i, 1));
    EXPECT_EQ(2, i);
    EXPECT_EQ(1, keys->GetInt("a", &i, 1));
    EXPECT_EQ(1, i) << "the next record repeats the name: the first one counts";
    EXPECT_EQ(1, keys->GetFloat("a", &f, 1));
    EXPECT_EQ(4.5f, f);

    auto blocks = OpenBinary(BinaryScript(BlockRecord(0, KeyRecord("x", KEY_TYPE_INT, U32(10))) +
                                          BlockRecord(1, KeyRecord("x", KEY_TYPE_INT, U32(11))) +
                                          BlockRecord(0, KeyRecord("x", KEY_TYPE_INT, U32(12))) +
                                          KeyRecord("late", KEY_TYPE_INT, U32(7))));
    for (int token : {0, 1, 0})
    {
        SCOPED_TRACE(token);
        EXPECT_EQ(1, blocks->HasBlock(token));
        ASSERT_EQ(1, blocks->EnterBlock(token));
        EXPECT_EQ(1, blocks->GetInt("x", &i, 1));
        EXPECT_EQ(token == 0 ? 10 : 11, i) << "a repeated token enters the first block";
        blocks->LeaveBlock();
    }
    EXPECT_EQ(1, blocks->GetInt("late", &i, 1));
    EXPECT_EQ(7, i);

    auto zero = OpenBinary(BinaryScript(KeyRecord(std::string("a\0b", 3), KEY_TYPE_INT, U32(9)) +
                                        KeyRecord("a", KEY_TYPE_INT, U32(1))));
    EXPECT_EQ(1, zero->GetInt("a", &i, 1));
    EXPECT_EQ(1, i) << "a name with a zero in it is not the name before the zero";

    // Many names, read in order twice over: the second half repeats the first with other values.
    std::string many;
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 600; ++k)
            many += KeyRecord("k" + std::to_string(k), KEY_TYPE_INT, U32((uint32_t)(round * 1000 + k)));
    auto q = OpenBinary(BinaryScript(many));
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 600; ++k)
        {
            ASSERT_EQ(1, q->GetInt(("k" + std::to_string(k)).c_str(), &i, 1));
            ASSERT_EQ(k, i) << "round " << round;
        }
}

TEST_F(BinaryForm, AfterLeavingTheRootOnlyTheRootCanBeEntered)
{
    auto p = OpenBinary(BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1))));
    p->LeaveBlock();
    int a = 0;
    EXPECT_FATAL(p->GetInt("a", &a, 0), WhileReading());
    EXPECT_FATAL(p->HasBlock(-1), WhileReading());
    EXPECT_FATAL(p->EnterBlock(3), WhileReading());
    EXPECT_FATAL(p->LeaveBlock(), WhileReading());
    EXPECT_EQ(1, p->EnterBlock(-1));
    EXPECT_EQ(1, p->GetInt("a", &a, 1));
    EXPECT_EQ(1, a);
}

struct BadFile
{
    const char* what;
    std::string bytes;
};

// Failures that the format itself defines: fatal without a message.
TEST_F(BinaryForm, MalformedFilesFailAtOpeningWithoutAMessage)
{
    const BadFile cases[] = {
        {"empty file", ""},
        {"three bytes", "\x9F\x99\x66"},
        {"other magic", "\x9F\x99\x66\xF7" + BlockRecord(-1, "")},
        {"text script", "// TexParser generated script\n{\n}\n"},
        {"magic only", MAGIC},
        {"root is a key", MAGIC + KeyRecord("k", KEY_TYPE_INT, U32(1))},
        {"root token is not -1", MAGIC + BlockRecord(0, "")},
        {"unknown record kind", BinaryScript("\x03\x00\x00\x00\x00")},
    };
    for (const BadFile& c : cases)
    {
        SCOPED_TRACE(c.what);
        int a = 0;
        EXPECT_FATAL(OpenBinary(c.bytes)->GetInt("a", &a, 0), WhileReading());
    }
}

// Sizes that cannot be right: each ends the run with a message naming the file, at opening or at
// the first walk over the record; no walk reads past its block or loops.
TEST_F(BinaryForm, CorruptSizesAreFatalWithThePath)
{
    const std::string next = KeyRecord("next", KEY_TYPE_INT, U32(7));
    const BadFile cases[] = {
        {"root cut after its kind byte", MAGIC + "\x02\x08\x00"},
        {"root larger than the file", MAGIC + BlockRecord(-1, "", 9)},
        {"root of negative size", MAGIC + BlockRecord(-1, "", -1)},
        {"root smaller than its header", MAGIC + BlockRecord(-1, "", 7)},
        {"file cut inside a record", BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1))).substr(0, 20)},
        {"key of size 0", BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1), 0))},
        {"key smaller than its header", BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1), 8))},
        {"key of negative size", BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1), -100))},
        {"key running past its block", BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1), 15))},
        {"key of huge size", BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1), INT_MAX))},
        {"key length past the record", BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1), -2, 6))},
        {"negative key length", BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(1), -2, -1))},
        {"record header cut by the block's end", BinaryScript(std::string("\x01\x09\x00\x00", 4))},
        {"block header cut by the block's end", BinaryScript(std::string("\x02\x08\x00\x00\x00", 5))},
        {"child block of size 0", BinaryScript(BlockRecord(2, "", 0) + next)},
        {"child block of negative size", BinaryScript(BlockRecord(2, "", -9) + next)},
        {"child block running past its parent",
         BinaryScript(BlockRecord(2, "", 8 + (int64_t)next.size() + 1) + next)},
        {"grandchild running past its parent",
         BinaryScript(BlockRecord(2, BlockRecord(3, "", 8 + 20)) + BlockRecord(4, std::string(20, '\0')))},
        {"INT value of two bytes", BinaryScript(KeyRecord("a", KEY_TYPE_INT, "\x01\x00") + next)},
        {"VECTOR value of four bytes", BinaryScript(KeyRecord("a", KEY_TYPE_VECTOR, Float(1)) + next)},
    };
    for (const BadFile& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = WriteScript(c.bytes);
        FatalTrap trap;
        try
        {
            c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, PARSER_BINARY);
            int i = 0;
            c_VECTOR v;
            p.GetInt("a", &i, 0);
            p.GetVector("a", &v, 0);
            p.GetInt("next", &i, 0);
            if (p.EnterBlock(2))
                p.EnterBlock(3);
            ADD_FAILURE() << "no fatal error";
        }
        catch (const ZvFatal& e)
        {
            EXPECT_EQ("Corrupt binary script [" + path + "] !", std::string(e.what()));
        }
    }
}

TEST_F(BinaryForm, EveryCutOfAFileIsFatalAtOpening)
{
    const std::string whole = BinaryScript(KeyRecord("a", KEY_TYPE_STRING, "hello") +
                                           BlockRecord(2, KeyRecord("b", KEY_TYPE_INT, U32(1))));
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        const std::string path = WriteScript(whole.substr(0, cut));
        // Too short for the magic or the root's kind byte: a short read; otherwise the root's
        // size no longer fits the file.
        const std::string message = cut < 5 ? WhileReading() : "Corrupt binary script [" + path + "] !";
        EXPECT_FATAL(c_SCRIPT_PARSER(path.c_str(), PARSER_READ, PARSER_BINARY), message);
    }
}

TEST_F(BinaryForm, TrailingBytesAfterTheRootAreIgnored)
{
    auto p = OpenBinary(BinaryScript(KeyRecord("a", KEY_TYPE_INT, U32(4))) + "garbage");
    int a = 0;
    EXPECT_EQ(1, p->GetInt("a", &a, 1));
    EXPECT_EQ(4, a);
}

TEST_F(BinaryForm, KeyOf1023CharactersAndSmallBuffersAreFatal)
{
    auto p = OpenBinary(BinaryScript(KeyRecord("s", KEY_TYPE_STRING, "x")));
    const std::string longest(1022, 'k'), tooLong(1023, 'k');
    int i = 0;
    EXPECT_EQ(0, p->GetInt(longest.c_str(), &i, 0));
    EXPECT_FATAL(p->GetInt(tooLong.c_str(), &i, 0), WhileReading());
    char s[4];
    EXPECT_FATAL(p->GetString("s", s, 0, 0), WhileReading());
    EXPECT_FATAL(p->GetData("s", s, 0, 0), WhileReading());
    EXPECT_EQ(1, p->GetString("s", s, 1, 0));
    EXPECT_STREQ("", s);
}

TEST_F(BinaryForm, CannotCreateIsFatalWithThePath)
{
    const std::string path = dir.File("no/such/folder/w.bin");
    EXPECT_FATAL(c_SCRIPT_PARSER(path.c_str(), PARSER_WRITE, PARSER_BINARY),
                 "Cannot open [" + path + "] for parsing !");
}
// How a test reads a DATA value back: into a buffer of its exact size (one byte for an empty
// value), into one a byte longer, into a new buffer, or as a view.
enum e_READ
{
    READ_EXACT,
    READ_LONGER,
    READ_ALLOC,
    READ_VIEW
};

// The value of `key` read the way `how` says; a longer buffer must end in a zero. A view's place
// goes to `view` when there is one, to be read again later.
std::string ReadValue(c_SCRIPT_PARSER& p, const std::string& key, size_t length, e_READ how,
                      const unsigned char** view = nullptr)
{
    if (how == READ_VIEW)
    {
        const unsigned char* data = nullptr;
        int got = -1;
        EXPECT_EQ(1, p.GetDataView(key.c_str(), &data, &got, 1));
        if (view)
            *view = data;
        return std::string(reinterpret_cast<const char*>(data), size_t(got));
    }
    if (how == READ_ALLOC)
    {
        void* read = nullptr;
        EXPECT_EQ(1, p.GetDataAlloc(key.c_str(), &read, 1, 1));
        const std::string bytes(static_cast<const char*>(read), length);
        ZV_FREE(read);
        return bytes;
    }
    std::vector<char> buffer(std::max<size_t>(length, 1) + (how == READ_LONGER ? 1 : 0), '?');
    EXPECT_EQ(1, p.GetData(key.c_str(), buffer.data(), int(buffer.size()), 1));
    if (how == READ_LONGER)
    {
        EXPECT_EQ('\0', buffer.back()) << key;
    }
    return std::string(buffer.data(), length);
}

// A large script is read as its lookups reach it, not whole at opening: every value, wherever its
// record starts and ends, reads back whole in any order of lookups (the key after all the blocks
// first, blocks and keys backwards, every way of reading), and views stay valid to the end.
TEST_F(BinaryForm, LargeFilesGiveEveryValueInAnyOrderOfLookups)
{
    const size_t lengths[] = {0,     1,     7,      4095,   4096,   4097,   65535,
                              65536, 65537, 131071, 131072, 131073, 262145, 300001};
    const int BLOCKS = 4, KEYS = int(std::size(lengths));
    std::vector<std::string> values; // block * KEYS + key
    uint32_t seed = 1;
    c_SCRIPT_WRITER w;
    for (int block = 0; block < BLOCKS; ++block)
    {
        w.EnterBlock(block);
        for (int key = 0; key < KEYS; ++key)
        {
            std::string bytes(lengths[size_t(key + 3 * block) % std::size(lengths)], '\0');
            for (char& c : bytes)
            {
                seed = seed * 1664525u + 1013904223u;
                c = char(seed >> 24);
            }
            w.AddData("value" + std::to_string(key), bytes.data(), bytes.size());
            values.push_back(bytes);
        }
        w.AddInt("block", block);
        w.LeaveBlock();
    }
    w.AddString("last", "end");
    std::string bytes = w.Binary();
    const std::string path = WriteScript(bytes);
    // Heap memory that held the file's bytes may become a parser's image: scribbled over, it
    // cannot hold what a read left out by chance.
    std::fill(bytes.begin(), bytes.end(), '\x5A');
    ASSERT_GT(std::filesystem::file_size(path), 3u << 20);

    struct s_ORDER
    {
        const char* name;
        bool backwards;
        e_READ first; // the first key's way of reading; the others take the next ways in turn
    };
    const s_ORDER orders[] = {{"file order", false, READ_EXACT},
                              {"backwards", true, READ_VIEW},
                              {"file order", false, READ_ALLOC},
                              {"backwards", true, READ_LONGER}};
    for (const s_ORDER& order : orders)
    {
        SCOPED_TRACE(std::string(order.name) + ", first read " + std::to_string(order.first));
        c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, PARSER_BINARY);
        char last[8] = "";
        ASSERT_EQ(1, p.GetString("last", last, sizeof last, 1));
        EXPECT_STREQ("end", last);
        std::vector<std::pair<int, const unsigned char*>> views; // value index, view
        int step = 0;
        for (int b = 0; b < BLOCKS; ++b)
        {
            const int block = order.backwards ? BLOCKS - 1 - b : b;
            ASSERT_EQ(1, p.EnterBlock(block));
            int number = -1;
            ASSERT_EQ(1, p.GetInt("block", &number, 1)); // past every value of the block
            EXPECT_EQ(block, number);
            for (int k = 0; k < KEYS; ++k)
            {
                const int key = order.backwards ? KEYS - 1 - k : k, at = block * KEYS + key;
                const e_READ how = e_READ((order.first + step++) % 4);
                const unsigned char* view = nullptr;
                const std::string got =
                    ReadValue(p, "value" + std::to_string(key), values[size_t(at)].size(), how, &view);
                EXPECT_TRUE(got == values[size_t(at)])
                    << "block " << block << " key " << key << " read " << how << ": "
                    << FirstDifference(values[size_t(at)], got);
                if (view)
                    views.emplace_back(at, view);
            }
            p.LeaveBlock();
        }
        // The views read again after every later piece was read.
        for (const auto& [at, view] : views)
        {
            const std::string& value = values[size_t(at)];
            EXPECT_EQ("",
                      FirstDifference(value, std::string(reinterpret_cast<const char*>(view), value.size())))
                << "view of value " << at;
        }
    }
}

// A heap block of `bytes` filled with 0x5A and freed, for the next block of that size to be.
void ScribbleFreedHeap(size_t bytes)
{
    // Through a volatile pointer, so that the compiler keeps the block, its filling and its release.
    char* volatile block = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(nullptr, block);
    std::memset(block, 0x5A, bytes);
    std::free(block);
}

// Records that start a few bytes before every multiple of 64 KB, so that whatever power of two
// from 64 KB up the parser reads its file in, each byte of a key's header, of its name, of its
// value and of a block's header lies across a piece's edge in one row or another. Every value
// reads back whole whether the walk in file order, the index or a read of the later block first
// reaches the pieces, and the views stay valid to the end.
TEST_F(BinaryForm, RecordsAcrossThePiecesOfTheFileReadWhole)
{
    const long STEP = 1 << 16;
    const int KEYS = 16; // in each of the two blocks
    const long NAME = 4, KEY = 1 + 9 + NAME, BLOCK = 1 + 8;
    uint32_t seed = 7;
    for (long shift : {1, 2, 5, 6, 7, 9, 10, 11, 13, 14, 15, 100})
    {
        SCOPED_TRACE("records " + std::to_string(shift) + " bytes before the edges");
        // The first place at or after `from` that lies `shift` bytes before a multiple of STEP.
        auto target = [&](long from) { return (from + shift + STEP - 1) / STEP * STEP - shift; };
        std::vector<std::string> values; // block * KEYS + key
        // A block's key records from `at` on, each ending where the next must start.
        auto keys = [&](long at)
        {
            std::string records;
            for (int k = 0; k < KEYS; ++k)
            {
                std::string value(size_t(target(at + KEY + 1) - at - KEY), '\0');
                for (char& c : value)
                {
                    seed = seed * 1664525u + 1013904223u;
                    c = char(seed >> 24);
                }
                char name[NAME + 1];
                std::snprintf(name, sizeof name, "v%03d", k);
                records += KeyRecord(name, KEY_TYPE_DATA, value);
                values.push_back(value);
                at += KEY + long(value.size());
            }
            return records;
        };
        const long ROOT_CONTENTS = 4 + BLOCK, first = ROOT_CONTENTS + BLOCK;
        const std::string block0 = BlockRecord(0, keys(first));
        const long second = ROOT_CONTENTS + long(block0.size());
        ASSERT_EQ(second, target(second)) << "the second block's header starts at an edge too";
        const std::string script = BinaryScript(block0 + BlockRecord(1, keys(second + BLOCK)) +
                                                KeyRecord("after", KEY_TYPE_INT, U32(9)));
        ASSERT_GT(script.size(), size_t((2 * KEYS - 1) * STEP));
        ASSERT_EQ('\x01', script[size_t(target(first + 1))]) << "a key record at an edge";
        const std::string path = WriteScript(script);

        struct s_ORDER
        {
            const char* name;
            int blocks[2];
            bool lastKeyFirst; // by the index: the last key, then the others backwards
        };
        const s_ORDER orders[] = {{"file order", {0, 1}, false},
                                  {"the last key of each block first", {0, 1}, true},
                                  {"the later block first", {1, 0}, false}};
        for (const s_ORDER& order : orders)
        {
            SCOPED_TRACE(order.name);
            // The heap block that the last parser's image or a copy of the script left may become
            // this parser's image: scribbled over, it cannot hold the bytes of a piece left unread.
            ScribbleFreedHeap(script.size());
            c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, PARSER_BINARY);
            std::vector<std::pair<int, const unsigned char*>> views; // value index, view
            int step = 0;
            for (int block : order.blocks)
            {
                ASSERT_EQ(1, p.EnterBlock(block));
                for (int k = 0; k < KEYS; ++k)
                {
                    const int key = order.lastKeyFirst ? KEYS - 1 - k : k, at = block * KEYS + key;
                    char name[NAME + 1];
                    std::snprintf(name, sizeof name, "v%03d", key);
                    const unsigned char* view = nullptr;
                    const std::string& value = values[size_t(at)];
                    const std::string got = ReadValue(p, name, value.size(), e_READ(step++ % 4), &view);
                    EXPECT_EQ("", FirstDifference(value, got)) << "block " << block << " key " << key;
                    if (view)
                        views.emplace_back(at, view);
                }
                p.LeaveBlock();
            }
            int after = 0;
            EXPECT_EQ(1, p.GetInt("after", &after, 1));
            EXPECT_EQ(9, after);
            for (const auto& [at, view] : views)
            {
                const std::string& value = values[size_t(at)];
                EXPECT_EQ("", FirstDifference(value,
                                              std::string(reinterpret_cast<const char*>(view), value.size())))
                    << "view of value " << at;
            }
        }
    }
}

// A file that grew after it was opened is read to the length it had then: the last piece, shorter
// than the others, fills the image to its end and no further, and the bytes added are not seen.
TEST_F(BinaryForm, AFileGrownAfterOpeningIsReadToItsLengthThen)
{
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    c_SCRIPT_WRITER w;
    w.AddInt("first", 5);
    w.AddData("big", big.data(), big.size());
    w.AddString("last", "end");
    const std::string script = w.Binary();
    const std::string path = WriteScript(script);
    c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, PARSER_BINARY);
    int value = 0;
    ASSERT_EQ(1, p.GetInt("first", &value, 1));
    {
        FILE* f = std::fopen(path.c_str(), "ab");
        ASSERT_NE(nullptr, f);
        const std::string more(3 << 20, '\x01');
        ASSERT_EQ(more.size(), std::fwrite(more.data(), 1, more.size(), f));
        std::fclose(f);
    }
    char last[8] = "";
    ASSERT_EQ(1, p.GetString("last", last, sizeof last, 1)); // the index walks to the file's last bytes
    EXPECT_STREQ("end", last);
    const unsigned char* data = nullptr;
    int length = 0;
    ASSERT_EQ(1, p.GetDataView("big", &data, &length, 1));
    ASSERT_EQ(big.size(), size_t(length));
    EXPECT_EQ("", FirstDifference(big, std::string(reinterpret_cast<const char*>(data), big.size())));
}

// A file cut short after it was opened: what was read before stays readable, and the first
// lookup that needs a byte the file no longer holds is a short read, fatal without a message.
TEST_F(BinaryForm, FileCutAfterOpeningFailsAtTheFirstReadPastItsEnd)
{
    const std::string big(3 << 20, 'x');
    c_SCRIPT_WRITER w;
    w.AddInt("first", 5);
    w.AddData("big", big.data(), big.size());
    w.AddInt("after", 6);
    const std::string path = WriteScript(w.Binary());
    c_SCRIPT_PARSER p(path.c_str(), PARSER_READ, PARSER_BINARY);
    int value = 0;
    ASSERT_EQ(1, p.GetInt("first", &value, 1));
    std::filesystem::resize_file(path, 1000);
    value = 0;
    EXPECT_EQ(1, p.GetInt("first", &value, 1));
    EXPECT_EQ(5, value);
    EXPECT_FATAL(p.GetInt("after", &value, 1), WhileReading());
}
} // namespace
