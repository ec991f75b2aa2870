// Writing outside text (a typed query, file names) into article markup so that it stays text:
// nothing it holds can open a tag, end a key or a tag, or switch a caption's colour.
#pragma once

#include <string>

// For plain text: every "<#" is split by an empty FONT tag, which changes nothing, so the pair
// never opens a tag; control characters become '?'.
std::string MarkupText(const std::string& text);
// For a string key's value ([KEY:<value>]): a backslash before every character that the markup
// gives a meaning (\ < > [ ] # :), so the value never ends early and never holds a tag opener.
std::string MarkupStringValue(const std::string& text);
// For a link caption: '/' and '\' are caption codes and get a backslash of their own first; then
// as a string value.
std::string MarkupCaption(const std::string& text);
