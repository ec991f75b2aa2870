#include "magazine/search/search_item.h"

#include "magazine/article/parser_helper.h"

#include <cctype>
#include <cstring>

namespace
{
constexpr int WORDS_BUFFER = 4096;
}

c_SEARCH_ITEM::c_SEARCH_ITEM(c_SEARCH_ENGINE* ownerIn, const char* pathIn) : owner(ownerIn)
{
    if (!owner)
        ZV_FATAL_NOMSG();
    zvCopyName(path, pathIn, sizeof path);

    c_APARSERFILE file(path);
    const char opener[] = "<#KEYWORDS:";
    const int pos = file.Find(opener, -1, 1);
    if (pos < 0)
        return;
    file.Seek(pos + static_cast<int>(sizeof opener) - 1, 0);
    const int end = file.Find("#>", -1, 1);
    if (end < 0)
        ZV_FATAL("Unclosed tag !");
    const int len = end - file.Tell();
    if (file.Find("<#", len, 1) >= 0)
        ZV_FATAL("Missing tag brace !");
    const int key = file.Find("[WORDS:", len, 1);
    if (key < 0)
        ZV_FATAL("Cannot scan required key !");
    file.Seek(key, 0);
    char words[WORDS_BUFFER];
    const int read = file.GetValString("WORDS", words, sizeof words);
    if (read < 1)
        ZV_FATAL("Cannot scan required key !");
    if (key + read > end)
        ZV_FATAL("Bad key !");
    const size_t n = std::strlen(words);
    if (n == 0)
        return;
    keywords = static_cast<char*>(ZV_MALLOC(n + 1));
    std::memcpy(keywords, words, n + 1);
}

c_SEARCH_ITEM::~c_SEARCH_ITEM()
{
    if (keywords)
        ZV_FREE(keywords);
}

int c_SEARCH_ITEM::Matches(const char* query) const
{
    if (!keywords || !query || !query[0] || !keywords[0])
        return 0;
    const size_t n = std::strlen(query);
    const size_t total = std::strlen(keywords);
    for (size_t p = 0; p + n <= total; ++p)
    {
        size_t i = 0;
        while (i < n && std::tolower(static_cast<unsigned char>(keywords[p + i])) ==
                            std::tolower(static_cast<unsigned char>(query[i])))
            ++i;
        if (i == n)
            return 1;
    }
    return 0;
}
