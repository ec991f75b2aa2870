// Visited-link history ("LinkHist.tmp": one "name:id" line per visited link, appended as links
// are left) and the saved text of an article ("sav_%i.txt", a new file each time). Both live in
// the working directory, plain text with LF line ends.
#include "magazine/article/article.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
const char HISTORY_FILE[] = "LinkHist.tmp";

struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};

// Reads one line of any length (up to its first CR or LF); false at the end of the file.
bool ReadLine(FILE* f, std::string* line)
{
    line->clear();
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n' && c != '\r')
        line->push_back(static_cast<char>(c));
    return c != EOF || !line->empty();
}

// The id of a history line "name:id" of the article `name`; false for other lines.
bool ListedId(const std::string& line, const char* name, int* id)
{
    const size_t n = std::strlen(name);
    if (line.size() <= n || line.compare(0, n, name) != 0 || line[n] != ':')
        return false;
    const char* digits = line.c_str() + n + 1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 0);
    if (end == digits || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    *id = static_cast<int>(value);
    return true;
}
} // namespace

void c_ARTICLE::CollectListedIds(std::vector<int>* ids) const
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(HISTORY_FILE, "rb"));
    if (!file)
        return;
    std::string line;
    int id = 0;
    while (ReadLine(file.get(), &line))
        if (ListedId(line, name, &id))
            ids->push_back(id);
}

void c_ARTICLE::ReadLinkHistory()
{
    if (links.IsEmpty())
        return;
    std::vector<int> ids;
    CollectListedIds(&ids);
    for (int id : ids)
        MarkLinkVisited(id);
}

void c_ARTICLE::WriteLinkHistory()
{
    if (links.IsEmpty())
        return;
    std::vector<int> listed;
    CollectListedIds(&listed);
    std::vector<int> fresh;
    for (const c_LINK* link : links)
        if (link->visited && std::find(listed.begin(), listed.end(), link->id) == listed.end())
            fresh.push_back(link->id);
    if (fresh.empty())
        return;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(HISTORY_FILE, "ab"));
    if (!file)
        return;
    for (int id : fresh)
        std::fprintf(file.get(), "%s:%i\n", name, id);
}

int c_ARTICLE::SaveAsText()
{
    if (lines.empty())
        return 0;
    char fileName[64];
    int fd = -1;
    for (int i = 0; i < INT_MAX && fd < 0; ++i)
    {
        std::snprintf(fileName, sizeof fileName, "sav_%i.txt", i);
        fd = open(fileName, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 && errno != EEXIST)
            return 0;
    }
    if (fd < 0)
        return 0;
    FILE* file = fdopen(fd, "wb");
    if (!file)
    {
        close(fd);
        std::remove(fileName);
        return 0;
    }
    bool ok = std::fprintf(file, "Writing from [%s] article.\n\n", name) > 0;
    for (const c_TEXT_LINE* line : lines)
    {
        ok = ok && std::fputc('\n', file) != EOF;
        for (const c_TEXT_WORD* run : line->words)
            if (run->text)
                ok = ok && std::fputs(run->text, file) != EOF;
    }
    ok = std::fflush(file) == 0 && ok && !std::ferror(file);
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::remove(fileName);
    return ok ? 1 : 0;
}
