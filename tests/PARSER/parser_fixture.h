// Shared helpers of the parser tests: scripts written into a temporary folder and opened for
// reading, small builders of text-form fixtures, and the reads of one key of every type.
#pragma once

#include "PARSER/script_parser.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ParserTest : public testing::Test
{
  protected:
    // Writes `bytes` to a fresh file of the temporary folder and returns its path.
    std::string WriteScript(const std::string& bytes)
    {
        return dir.Write("script" + std::to_string(++count) + ".script", bytes);
    }
    std::unique_ptr<c_SCRIPT_PARSER> Open(const std::string& bytes, int format)
    {
        const std::string path = WriteScript(bytes);
        return std::make_unique<c_SCRIPT_PARSER>(path.c_str(), PARSER_READ, format);
    }
    std::unique_ptr<c_SCRIPT_PARSER> OpenText(const std::string& bytes) { return Open(bytes, PARSER_TEXT); }
    // The message of a fatal error without one of its own while the script written last is open.
    std::string WhileReading() const
    {
        return "While reading [" + dir.File("script" + std::to_string(count) + ".script") + "] !";
    }
    std::unique_ptr<c_SCRIPT_PARSER> OpenBinary(const std::string& bytes)
    {
        return Open(bytes, PARSER_BINARY);
    }

    TempDir dir;
    int count = 0;
};

// A destination of every type the getters read into.
struct EveryType
{
    int b = 0, i = 0;
    float f = 0;
    c_VECTOR v;
    c_MATRIX m; // identity
    char s[16] = "";
    unsigned char d[3] = {};
};

// Reads the required keys "b", "i", "f", "v", "m", "s" and "d", each of the type its name starts,
// and expects every read to find its key.
inline EveryType ReadKeysOfEveryType(c_SCRIPT_PARSER& p)
{
    EveryType r;
    EXPECT_EQ(1, p.GetBool("b", &r.b, 1));
    EXPECT_EQ(1, p.GetInt("i", &r.i, 1));
    EXPECT_EQ(1, p.GetFloat("f", &r.f, 1));
    EXPECT_EQ(1, p.GetVector("v", &r.v, 1));
    EXPECT_EQ(1, p.GetMatrix("m", &r.m, 1));
    EXPECT_EQ(1, p.GetString("s", r.s, sizeof r.s, 1));
    EXPECT_EQ(1, p.GetData("d", r.d, sizeof r.d, 1));
    return r;
}

// Asks for the optional `key` as every type into `into` and expects every read to find nothing.
inline void ExpectNoKeyOfAnyType(c_SCRIPT_PARSER& p, const char* key, EveryType& into)
{
    EXPECT_EQ(0, p.GetBool(key, &into.b, 0));
    EXPECT_EQ(0, p.GetInt(key, &into.i, 0));
    EXPECT_EQ(0, p.GetFloat(key, &into.f, 0));
    EXPECT_EQ(0, p.GetVector(key, &into.v, 0));
    EXPECT_EQ(0, p.GetMatrix(key, &into.m, 0));
    EXPECT_EQ(0, p.GetString(key, into.s, sizeof into.s, 0));
    EXPECT_EQ(0, p.GetData(key, into.d, sizeof into.d, 0));
}

// One text key line: "name" "TYPE" <"value">
inline std::string Key(const std::string& name, const std::string& type, const std::string& value)
{
    return "\t\"" + name + "\"   \"" + type + "\"   <\"" + value + "\">\n";
}

// A text block with its token line.
inline std::string Block(int token, const std::string& body)
{
    return "{\n" + Key("__TokenID__", "INT", std::to_string(token)) + body + "}\n";
}

// A whole text script: the root block (token -1) holding `body`.
inline std::string TextScript(const std::string& body)
{
    return "// test script\n\n" + Block(-1, body);
}
