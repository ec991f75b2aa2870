/*
 * Copies outside text byte by byte into new strings, putting in an empty tag or backslashes where
 * characters would be read as markup; captions are escaped in two passes.
 */
#include "magazine/search/search_markup.h"

#include <cstring>

std::string MarkupText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 32 ? '?' : static_cast<char>(c);
        if (c == '<' && i + 1 < text.size() && text[i + 1] == '#')
            out += "<#FONT:#>";
    }
    return out;
}

std::string MarkupStringValue(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text)
    {
        // strchr also finds the terminating NUL, so NUL is tested first.
        if (c != '\0' && std::strchr("\\<>[]#:", c))
            out += '\\';
        out += static_cast<unsigned char>(c) < 32 ? '?' : c;
    }
    return out;
}

std::string MarkupCaption(const std::string& text)
{
    std::string coded;
    coded.reserve(text.size() * 2);
    for (const char c : text)
    {
        // The slash of a/b becomes \/ here and \\/ after the second pass.
        if (c == '/' || c == '\\')
            coded += '\\';
        coded += c;
    }
    return MarkupStringValue(coded);
}
