#include "magazine/search/search_item.h"

#include "magazine/article/parser_helper.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr int WORDS_BUFFER = 4096;
constexpr size_t READ_CHUNK = 64 * 1024;
const char OPENER[] = "<#KEYWORDS:";
constexpr size_t OPENER_LENGTH = sizeof OPENER - 1;

struct c_FILE_CLOSER
{
    void operator()(FILE* f) const { std::fclose(f); }
};

// The article's bytes from its first KEYWORDS opener through the end of the line of the tag's
// "#>" (a key value may run past that "#>" up to a line feed), or to the end of the file; empty
// when there is no opener. Reads only as far as it must: an
// article's keywords stand near its start, so the search never reads the whole tree.
std::string KeywordTagBytes(const char* path)
{
    std::unique_ptr<FILE, c_FILE_CLOSER> file(zvOpenFile(path, "rb"));
    if (!file)
        ZV_FATAL("Cannot open [%s] !", path);
    std::string bytes;
    size_t searched = 0, opener = std::string::npos;
    for (;;)
    {
        const size_t old = bytes.size();
        bytes.resize(old + READ_CHUNK);
        const size_t got = std::fread(&bytes[old], 1, READ_CHUNK, file.get());
        bytes.resize(old + got);
        if (opener == std::string::npos)
        {
            opener = bytes.find(OPENER, searched);
            searched = bytes.size() >= OPENER_LENGTH ? bytes.size() - OPENER_LENGTH + 1 : 0;
        }
        if (opener != std::string::npos)
        {
            const size_t end = bytes.find("#>", opener + OPENER_LENGTH);
            const size_t line = end == std::string::npos ? end : bytes.find('\n', end);
            if (line != std::string::npos)
                return bytes.substr(opener, line + 1 - opener);
        }
        if (got < READ_CHUNK)
            return opener == std::string::npos ? std::string() : bytes.substr(opener);
    }
}
} // namespace

c_SEARCH_ITEM::c_SEARCH_ITEM(c_SEARCH_ENGINE* ownerIn, const char* pathIn) : owner(ownerIn)
{
    if (!owner)
        ZV_FATAL_NOMSG();
    zvCopyName(path, pathIn, sizeof path);

    const std::string tag = KeywordTagBytes(path);
    if (tag.empty())
        return;
    c_APARSERFILE file(tag.data(), static_cast<int>(tag.size()));
    file.Seek(static_cast<int>(OPENER_LENGTH), 0);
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
