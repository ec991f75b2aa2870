// c_SCRIPT_WRITER: the exact bytes of both forms for a small script, and its refusals.
#include "parser_fixture.h"
#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "tools/script_writer/script_writer.h"

namespace
{
// Compares the output of c_SCRIPT_WRITER with exact bytes, then checks what it refuses and when.
// The writer collects keys and blocks without settling on a form; Text() and Binary() produce the
// bytes later. An empty key is therefore refused when it is added, a key that the text form cannot
// hold when Text() is called, and a bad path when the file is written. The last test reads the
// bytes back through the parser to check the reported DATA lengths.
TEST(ScriptWriter, TextFormLayout)
{
    c_SCRIPT_WRITER w;
    w.AddInt("Count", -3);
    w.EnterBlock(7);
    w.AddString("Name", "a\"b\\c/d{e}\n");
    w.AddData("Bytes", "\x0a\xff", 2);
    w.AddFloat("Half", 0.5f);
    w.LeaveBlock();
    w.AddVector("Pos", c_VECTOR(1, -2, 0.25f, 1));
    w.AddBool("On", 1);
    EXPECT_EQ("// TexParser generated script for engine v3.0\n\n"
              "\n\n{"
              "\n\t  \"__TokenID__\"   \"INT\"   <\"-1\">"
              "\n\t  \"Count\"   \"INT\"   <\"-3\">"
              "\n\n\t{"
              "\n\t\t  \"__TokenID__\"   \"INT\"   <\"7\">"
              "\n\t\t  \"Name\"   \"STRING\"   <\"a\\\"b\\\\c\\/d\\{e\\}\\n\">"
              "\n\t\t  \"Bytes\"   \"DATA\"   <\"0AFF\">"
              "\n\t\t  \"Half\"   \"FLOAT\"   <\"0.5\">"
              "\n\n\t}"
              "\n\t  \"Pos\"   \"VECTOR\"   <\"1 -2 0.25 1\">"
              "\n\t  \"On\"   \"BOOL\"   <\"1\">"
              "\n\n}",
              w.Text());
}

TEST(ScriptWriter, MatrixIsFourRowKeysInText)
{
    c_SCRIPT_WRITER w;
    c_MATRIX m;
    // Element 12 is the first one of row 3, since 12 / 4 = 3. The rest is identity, so that row
    // reads "5 0 0 1" and a transposed matrix would put the 5 elsewhere.
    m.m[12] = 5;
    w.AddMatrix("M", m);
    const std::string text = w.Text();
    EXPECT_NE(std::string::npos, text.find("\"M_ROW0\"   \"MATRIX\"   <\"1 0 0 0\">"));
    EXPECT_NE(std::string::npos, text.find("\"M_ROW3\"   \"MATRIX\"   <\"5 0 0 1\">"));
}

TEST(ScriptWriter, BinaryFormLayout)
{
    c_SCRIPT_WRITER w;
    w.AddInt("ab", 0x01020304);
    w.EnterBlock(2);
    w.LeaveBlock();
    // The length is passed because the literal contains zero bytes that would end it early: 4 + 9
    // + 10 + 6 + 9 = 38. A stored size counts what follows its block or key's first byte, so the
    // root's 33 gives 4 + 1 + 33 = 38 as well. "ab" starts a new literal, or the escape before it
    // would swallow both letters.
    const std::string expected("\x9F\x99\x66\xF6"                         // magic
                               "\x02\x21\x00\x00\x00\xFF\xFF\xFF\xFF"     // root: 8 + 16 + 9 = 33
                               "\x01\x0F\x00\x00\x00\x12\x02\x00\x00\x00" // key: 9 + 2 + 4, INT, length 2
                               "ab\x04\x03\x02\x01"                       //
                               "\x02\x08\x00\x00\x00\x02\x00\x00\x00",    // empty block 2
                               4 + 9 + 10 + 6 + 9);
    EXPECT_EQ(expected, w.Binary());
}

TEST(ScriptWriter, RefusesWhatAFormCannotHold)
{
    c_SCRIPT_WRITER w;
    // The root is open from the start but does not count as a block the caller may leave.
    EXPECT_FATAL(w.LeaveBlock(), "c_SCRIPT_WRITER: LeaveBlock without an open block !");
    EXPECT_FATAL(w.AddInt("", 1), "Key [] cannot be written !");
    const char* textless[] = {"a\"b", "a{b", "a}b", "a\\b", "a//b", "a\nb"};
    for (const char* key : textless)
    {
        // A fresh writer for each key, so that one refused key cannot make the next case fail. The
        // binary form must accept the same key.
        c_SCRIPT_WRITER one;
        one.AddInt(key, 1);
        EXPECT_FALSE(one.Binary().empty());
        EXPECT_FATAL(one.Text(), std::string("Key [") + key + "] cannot be written in the text form !");
    }
    c_SCRIPT_WRITER matrix;
    matrix.AddMatrix(std::string(1019, 'm'), c_MATRIX()); // its row keys would be 1024 characters
    // The message gives the key as the caller passed it, not the longer row key that broke the
    // limit.
    EXPECT_FATAL(matrix.Text(), "Key [" + std::string(1019, 'm') + "] cannot be written in the text form !");
}

TEST(ScriptWriter, UnwritablePathIsFatal)
{
    TempDir dir;
    c_SCRIPT_WRITER w;
    const std::string path = dir.File("missing/folder/x.script");
    // The writer does not create missing folders, so both forms fail with the same message.
    EXPECT_FATAL(w.WriteText(path), "Cannot write [" + path + "] !");
    EXPECT_FATAL(w.WriteBinary(path), "Cannot write [" + path + "] !");
    w.WriteBinary(dir.File("x.bin"));
    EXPECT_EQ(w.Binary(), ReadFileBytes(dir.File("x.bin")));
}
} // namespace

class DataSizeTest : public ParserTest
{
};

// The length of a DATA value, in both forms: exact for even and odd digit counts, 0 for an
// empty value, and "not there" for a key of another type.
TEST_F(DataSizeTest, ReportsTheValueLengthInBothForms)
{
    c_SCRIPT_WRITER w;
    w.AddData("Seven", "abcdefg", 7);
    w.AddData("Empty", "", 0);
    w.AddInt("Number", 3);
    // One writer serves both rounds, since producing the bytes does not change it.
    for (int format : {PARSER_TEXT, PARSER_BINARY})
    {
        auto p = Open(format == PARSER_TEXT ? w.Text() : w.Binary(), format);
        int size = -1;
        EXPECT_EQ(1, p->GetDataSize("Seven", &size, 1));
        EXPECT_EQ(7, size);
        EXPECT_EQ(1, p->GetDataSize("Empty", &size, 1));
        EXPECT_EQ(0, size);
        size = -1;
        LogCapture log; // the text form logs the type mismatch
        EXPECT_EQ(0, p->GetDataSize("Number", &size, 0));
        EXPECT_EQ(-1, size);
        EXPECT_FATAL(p->GetDataSize("Missing", &size, 1), "Required key not found ! [Missing]");
    }
    // Written by hand because AddData takes whole bytes, which become two digits each, and this
    // case needs an odd number of digits.
    auto text = OpenText("//x\n{\n" + Key("__TokenID__", "INT", "-1") + Key("Odd", "DATA", "0A0") + "}\n");
    int size = 0;
    EXPECT_EQ(1, text->GetDataSize("Odd", &size, 1));
    // "0A0" is the pair 0A and a lone 0. The lone digit counts as a byte of its own, so three
    // digits give 2.
    EXPECT_EQ(2, size);
}
