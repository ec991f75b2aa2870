// Shared helpers of the parser tests: scripts written into a temporary folder and opened for
// reading, and small builders of text-form fixtures.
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
    std::unique_ptr<c_SCRIPT_PARSER> OpenBinary(const std::string& bytes)
    {
        return Open(bytes, PARSER_BINARY);
    }

    TempDir dir;
    int count = 0;
};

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
