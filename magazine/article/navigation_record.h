// c_NAVIGATION_RECORD: where the reader left an article, kept by the text engine's "back" list and
// handed to a new c_ARTICLE to reopen it at that place (only in the same column mode).
#pragma once

#include "hubrik.h"

class c_NAVIGATION_RECORD
{
  public:
    c_NAVIGATION_RECORD() = default;

    int offset = 0;            // scroll offset in font units
    int twoColumns = 0;        // column mode the offset belongs to
    char name[ZV_NAME_SIZE]{}; // article name, at most 1023 characters
};
