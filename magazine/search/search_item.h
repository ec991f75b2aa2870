// c_SEARCH_ITEM: one article of the arts tree for the search engine: its path as the scan found it
// and the text of its KEYWORDS tag's WORDS key. A malformed KEYWORDS tag is fatal ("Unclosed tag !",
// "Missing tag brace !", "Cannot scan required key !", "Bad key !"); an unreadable file is fatal in
// the tag reader.
#pragma once

#include "hubrik.h"

class c_SEARCH_ENGINE;

class c_SEARCH_ITEM
{
  public:
    c_SEARCH_ITEM(c_SEARCH_ENGINE* owner, const char* path);
    ~c_SEARCH_ITEM();
    c_SEARCH_ITEM(const c_SEARCH_ITEM&) = delete;
    c_SEARCH_ITEM& operator=(const c_SEARCH_ITEM&) = delete;

    const char* GetPath() const { return path; }
    const char* GetKeywords() const { return keywords; } // NULL when the article has none
    // 1 when the query occurs anywhere in the keywords, ignoring case; 0 for an empty query.
    int Matches(const char* query) const;

  private:
    c_SEARCH_ENGINE* owner;
    char path[ZV_NAME_SIZE];
    char* keywords = nullptr; // debug heap, terminated
};
