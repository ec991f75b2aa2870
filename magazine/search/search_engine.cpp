/*
 * Builds a pool of articles once, edits a typed query and turns the matches into a linked article.
 * Construction reads the layout, makes the font and picture, then walks the arts folder, so
 * articles added later are not found. Type fills the query that Draw shows and GetResult matches
 * against each item. Reset has to come between two searches, because a taken Return keeps Type
 * finished until then. Drawing borrows the owner's GUI window, matrix and font scale and puts them
 * back.
 */
#include "magazine/search/search_engine.h"

#include "PARSER/script_parser.h"
#include "magazine/article/article_owner.h"
#include "magazine/article/image.h"
#include "magazine/search/search_markup.h"
#include "magazine/input/keyboard.h"
#include "shared/whole_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
// The slash is part of the prefix that GetResult cuts off again by this array's size. GetResult
// also spells the folder name out when it opens it, so the two must change together.
const char RESULT_FOLDER[] = "SETemp/";

// Fatal without a message unless lo <= value <= hi.
void CheckRange(int value, int lo, int hi)
{
    // When hi is below lo no value passes, which ReadScript relies on for boxes with no room left.
    if (value < lo || value > hi)
        ZV_FATAL_NOMSG();
}

// Control characters cannot stand in a link; a backslash is a separator to the path resolver.
bool IsUnlinkableName(const std::string& name)
{
    // The cast matters where char is signed: bytes of 128 and up, as in UTF-8 names, would be
    // negative there and count as control characters.
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32 || c == '\\'; });
}

// Walks `folder` and every folder below it that the resolver lets the walk enter, each once;
// `article` gets the path of every ".art" file.
void Walk(const std::string& folder, const std::function<void(const char*)>& article,
          std::set<std::pair<dev_t, ino_t>>& walked)
{
    namespace fs = std::filesystem;
    struct stat st;
    // stat follows links, so a folder and a link to it give the same device and inode pair, and
    // the second insert fails. A folder that cannot be examined is passed over silently.
    if (::stat(folder.c_str(), &st) != 0 || !walked.insert({st.st_dev, st.st_ino}).second)
        return;
    // The error_code forms keep a read error from throwing; the loop then ends and the entries
    // gathered so far are still used.
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    // Directory order is unspecified, hence the sort. The iterator is already gone here, so the
    // recursion below does not hold one open folder per level.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b)
              { return a.path().filename() < b.path().filename(); });

    const bool endsWithSeparator = !folder.empty() && folder.back() == '/';
    for (const fs::directory_entry& entry : entries)
    {
        const std::string name = entry.path().filename().string();
        const std::string path = folder + (endsWithSeparator ? "" : "/") + name;
        // A path needs room for its terminator, so a length equal to ZV_NAME_SIZE is already too
        // long.
        if (path.size() >= ZV_NAME_SIZE || IsUnlinkableName(name))
        {
            ZV_LOG("WARNING::Search engine skips [%.200s...]", path.c_str());
            continue;
        }
        char resolved[ZV_NAME_SIZE];
        // The resolver only decides whether and how to go on. The unresolved path is passed along,
        // because GetResult makes links by cutting the arts folder off its front.
        const int state = zvCheckPath(path.c_str(), resolved, sizeof resolved);
        if (state == ZV_PATH_FOLDER)
            Walk(path, article, walked);
        else if (state == ZV_PATH_FILE && HasExtension(name.c_str(), ".art"))
            article(path.c_str());
    }
}
} // namespace

c_SEARCH_ENGINE::c_SEARCH_ENGINE(c_ARTICLE_OWNER* ownerIn, const char* script, const char* artsFolder)
    : owner(ownerIn)
{
    // Must come before ReadScript, which asks the owner for its renderer. The pointer is kept for
    // drawing, so the owner has to outlive the engine.
    if (!owner)
        ZV_FATAL_NOMSG();
    zvCopyName(arts, artsFolder, sizeof arts);
    // A fatal error leaves by the fatal handler (tests throw from it): what was made goes with the
    // members that hold it.
    ReadScript(script);
    Scan(arts);
}

void c_SEARCH_ENGINE::ReadScript(const char* script)
{
    c_SCRIPT_PARSER parser(script, PARSER_READ, PARSER_TEXT);
    parser.GetString("SETessName", tessName, sizeof tessName, 1);
    int fontX = 0, fontY = 0, italic = 0, bold = 0, underline = 0, aliased = 1;
    parser.GetInt("SEFontX", &fontX, 1);
    CheckRange(fontX, 1, INT32_MAX);
    parser.GetInt("SEFontY", &fontY, 1);
    CheckRange(fontY, 1, INT32_MAX);
    // The parser reads into an int, so the colour travels as its bit pattern: 0xFFFFFFFF goes in
    // as -1 and comes back unchanged when the key is absent.
    int colour = static_cast<int>(fontColour);
    parser.GetInt("SEFontColor", &colour, 0);
    fontColour = static_cast<uint32_t>(colour);
    parser.GetBool("SEFontAddMode", &fontAddMode, 0);
    parser.GetBool("SEFontItalic", &italic, 0);
    parser.GetBool("SEFontBold", &bold, 0);
    parser.GetBool("SEFontUnderline", &underline, 0);
    parser.GetBool("SEFontAALiased", &aliased, 0);

    char bcg[ZV_NAME_SIZE] = {};
    int bcgColour = -1, bcgAdd = 0, bcgTested = 0, toX = 0, toY = 0;
    parser.GetString("SEBcg", bcg, sizeof bcg, 1);
    parser.GetInt("SEBcgColor", &bcgColour, 0);
    parser.GetBool("SEBcgAddMode", &bcgAdd, 0);
    parser.GetBool("SEBcgATested", &bcgTested, 0);
    parser.GetInt("SEToUniformX", &toX, 1);
    CheckRange(toX, 1, INT32_MAX);
    parser.GetInt("SEToUniformY", &toY, 1);
    CheckRange(toY, 1, INT32_MAX);
    // Each limit uses values checked just before, so the order of the keys matters. With toX 800
    // and posX 100, sizeX may be 1 to 700; posX 800 passes here but leaves no valid size.
    parser.GetInt("SEPosX", &posX, 1);
    CheckRange(posX, 0, toX);
    parser.GetInt("SEPosY", &posY, 1);
    CheckRange(posY, 0, toY);
    parser.GetInt("SESizeX", &sizeX, 1);
    CheckRange(sizeX, 1, toX - posX);
    parser.GetInt("SESizeY", &sizeY, 1);
    CheckRange(sizeY, 1, toY - posY);
    // Without a text window the query uses the whole box.
    textSizeX = sizeX;
    textSizeY = sizeY;
    parser.GetInt("SETPosX", &textPosX, 0);
    CheckRange(textPosX, 0, sizeX);
    parser.GetInt("SETPosY", &textPosY, 0);
    CheckRange(textPosY, 0, sizeY);
    // Shrinks the default to what the offset leaves, so an absent size key passes the next check.
    // With sizeX 300 and textPosX 20 the default becomes 280; the full 300 would be fatal.
    textSizeX = std::min(textSizeX, sizeX - textPosX);
    textSizeY = std::min(textSizeY, sizeY - textPosY);
    parser.GetInt("SETSixeX", &textSizeX, 0);
    CheckRange(textSizeX, 1, sizeX - textPosX);
    parser.GetInt("SETSixeY", &textSizeY, 0);
    CheckRange(textSizeY, 1, sizeY - textPosY);

    c_RENDER_SEAM& renderer = owner->Renderer();
    if (!renderer.FontIsTesselatorExist(tessName))
        renderer.FontAddTesselator(tessName);
    font =
        c_OWNED_FONT(renderer, renderer.FontCreate(tessName, fontX, fontY, italic, bold, underline, aliased));
    // With toX 800 one box unit is 0.00125, so posX 100 lands at 0.125 of the GUI width.
    unitX = 1.0f / static_cast<float>(toX);
    unitY = 1.0f / static_cast<float>(toY);
    background = std::make_unique<c_IMAGE>(owner, bcg, sizeX, sizeY, 0, 0, 1, 1, bcgAdd, bcgTested,
                                           static_cast<uint32_t>(bcgColour));
}

c_SEARCH_ENGINE::~c_SEARCH_ENGINE()
{
    // The design's order of release: the items with their nodes, the picture, the font.
    items.DeleteData();
    items.Clear();
    background.reset();
    font.Reset();
}

// Entries in name order, so that results come in the same order on every file system. Linked
// folders and articles are followed where they stay inside the data folder (the resolver refuses
// the others); each folder is walked once, so a link back up or a second link to one folder
// neither loops nor lists its articles twice. Names that cannot be linked are skipped.
void c_SEARCH_ENGINE::Scan(const char* folder)
{
    std::set<std::pair<dev_t, ino_t>> walked;
    Walk(
        folder,
        [this](const char* path)
        {
            ZV_LOG("Adding [%s] to search engine pool", path);
            items.Append(new c_SEARCH_ITEM(this, path));
        },
        walked);
}

void c_SEARCH_ENGINE::Reset()
{
    // The result counter is left alone, so the next search writes a new file name.
    std::memset(query, 0, sizeof query);
    std::memset(resultName, 0, sizeof resultName);
    queryLength = 0;
    done = 0;
}

int c_SEARCH_ENGINE::Type(c_KEYBOARD* keyboard, c_MOUSE*)
{
    if (done)
        return 1;
    // Keeps the last byte for the terminator. A full query takes no more characters, but Backspace
    // and Return below still work.
    if (queryLength < ZV_NAME_SIZE - 1)
    {
        const char c = keyboard->GetTypedChar();
        if (c)
        {
            query[queryLength++] = c;
            query[queryLength] = '\0';
        }
    }
    if (keyboard->Get(KEY_BACK_SPACE))
    {
        // Cleared once handled, so the next call does not act on the same press again.
        keyboard->Clear(KEY_BACK_SPACE);
        if (queryLength > 0)
            query[--queryLength] = '\0';
    }
    if (keyboard->Get(KEY_RETURN_ACTION))
    {
        keyboard->Clear(KEY_RETURN_ACTION);
        keyboard->ClearAll();
        done = 1;
    }
    return done;
}

void c_SEARCH_ENGINE::Draw(int time, float alpha)
{
    DrawLine(time, alpha, query, 1);
}

void c_SEARCH_ENGINE::DrawMessage(int time, float alpha, const char* text)
{
    DrawLine(time, alpha, text, 0);
}

void c_SEARCH_ENGINE::DrawLine(int time, float alpha, const char* text, int cursor)
{
    // The picture draws through the owner, so the box's window, matrix and scale are put into the
    // owner's fields for this call. The saved values go back at the end; an early return in
    // between would leave them changed.
    const float window[4] = {owner->GuiWindow[0], owner->GuiWindow[1], owner->GuiWindow[2],
                             owner->GuiWindow[3]};
    const c_MATRIX matrix = owner->GuiMatrix;
    const float scaleX = owner->FontScaleX, scaleY = owner->FontScaleY;

    owner->GuiMatrix = c_MATRIX();
    owner->GuiWindow[0] = static_cast<float>(posX) * unitX;
    owner->GuiWindow[1] = static_cast<float>(posY) * unitY;
    owner->GuiWindow[2] = static_cast<float>(sizeX) * unitX;
    owner->GuiWindow[3] = static_cast<float>(sizeY) * unitY;
    owner->FontScaleX = unitX;
    owner->FontScaleY = unitY;
    background->Draw(static_cast<uint32_t>(time), 0, 0, alpha, 0, 0);

    c_RENDER_SEAM& r = owner->Renderer();
    r.FontWindowSize(static_cast<float>(posX + textPosX) * unitX, static_cast<float>(posY + textPosY) * unitY,
                     static_cast<float>(textSizeX) * unitX, static_cast<float>(textSizeY) * unitY);
    r.FontScaleFactors(unitX, unitY);
    r.FontTransformationMatrix(c_MATRIX());
    r.FontClearCache();
    const int y = static_cast<int>(0.75 * textSizeY);
    const int cursorWidth = r.FontSizeOfStringX(font.Get(), "#", 0, 0);
    const int textWidth = r.FontSizeOfStringX(font.Get(), text, 0, 0);

    uint32_t colour = fontColour;
    // Fades one colour byte: 255 at alpha 0.5 gives 127. In add mode the three colour bytes are
    // scaled and the alpha byte kept; otherwise just the alpha byte is scaled.
    const auto scaled = [alpha](uint32_t byte)
    { return static_cast<uint32_t>(static_cast<float>(byte) * alpha) & 0xFFu; };
    if (fontAddMode)
        colour = (colour & 0xFF000000u) | scaled(colour >> 16 & 0xFF) << 16 |
                 scaled(colour >> 8 & 0xFF) << 8 | scaled(colour & 0xFF);
    else
        colour = (colour & 0x00FFFFFFu) | scaled(colour >> 24) << 24;

    // Long text shifts left so that its end and the cursor stay in view. With a window of 200,
    // text of 230 and a cursor of 10, x is -40: the text ends at 190 and the cursor at 200.
    const int x = textWidth + cursorWidth >= textSizeX ? textSizeX - textWidth - cursorWidth : 0;
    const int w = r.FontOutText(font.Get(), text, x, y, colour, fontAddMode, 0, 0);
    // Shown for the first half of each second. The unsigned cast keeps the remainder from going
    // negative.
    if (cursor && static_cast<unsigned>(time) % 1000 < 500)
        r.FontOutText(font.Get(), "#", x + w, y, colour, fontAddMode, 0, 0);
    r.FontFlushCache();

    std::memcpy(owner->GuiWindow, window, sizeof window);
    owner->GuiMatrix = matrix;
    owner->FontScaleX = scaleX;
    owner->FontScaleY = scaleY;
}

const char* c_SEARCH_ENGINE::GetResult()
{
    // The number is used up even if creating the file fails. The returned pointer is this member
    // buffer, so the next GetResult or Reset overwrites it.
    std::snprintf(resultName, sizeof resultName, "%s%i_SRES.TMP", RESULT_FOLDER, resultCounter);
    ++resultCounter;
    ZV_LOG("Creating temporary file [%s]", resultName);

    // Neither the folder nor the file may be a symbolic link: the result stays below the arts folder.
    char folder[ZV_NAME_SIZE];
    zvJoinName(folder, sizeof folder, arts, "SETemp");
    // The folder must already exist, as nothing here creates it. Opening the file relative to this
    // descriptor ties it to the folder just checked, even if the path is changed meanwhile.
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int fd = dir < 0 ? -1
                           : openat(dir, resultName + sizeof RESULT_FOLDER - 1,
                                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (dir >= 0)
        close(dir);
    if (fd < 0)
    {
        std::memset(resultName, 0, sizeof resultName);
        return nullptr;
    }

    std::string out = "<#TITLE:[CAPTION:<Search engine results>][AUTOSCROLL:1]#>"
                      "<#FONT:[FACE:<times.ttf>][AALIASED:1][SIZEX:12][SIZEY:15]#>"
                      "Search engine generated article.\n"
                      "<#FONT:[FACE:<times.ttf>][AALIASED:1][SIZEX:9][SIZEY:11]#>";
    out += "Searched files: " + std::to_string(items.Count()) + "\n";
    out +=
        "Searched for: <#FONT:[COLOR:0xFFFF0000]#>[" + MarkupText(query) + "]<#FONT:[COLOR:0xFFFFFFFF]#>\n";
    out += "Result:\n\n";
    const size_t folderLength = std::strlen(arts);
    // Counts the separator whether or not arts ends in one: "data/Orvel/arts/" gives 16, and so
    // does the same name without its slash (15 + 1). The path "data/Orvel/arts/a/b.art" then
    // yields "a/b.art".
    const size_t artsLength = folderLength + (folderLength > 0 && arts[folderLength - 1] == '/' ? 0 : 1);
    for (const c_SEARCH_ITEM* item : items)
    {
        if (!item->Matches(query))
            continue;
        const std::string path = item->GetPath();
        const std::string rel = path.size() > artsLength ? path.substr(artsLength) : std::string();
        // The caption, the action value and the plain text each go through their own markup
        // helper, so a new field needs the one for its place.
        out += "<#LINK:[CAPTION:<" + MarkupCaption(rel) + ">][ACTION:<ART:" + MarkupStringValue(rel) +
               ">]#>File:[" + MarkupText(path) + "]<#ENDL:#>\n";
    }
    const bool written = WriteWhole(fd, out.data(), out.size());
    // close stands first so that the descriptor is released even after a failed write. It can also
    // report a late write error; either way there is just a warning and the name is still
    // returned.
    if (close(fd) != 0 || !written)
        ZV_LOG("WARNING::Cannot write [%s] whole", resultName);
    return resultName;
}
