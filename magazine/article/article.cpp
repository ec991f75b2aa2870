// Article model: construction (read, lay out, restore, history), teardown and the element adders.
#include "magazine/article/article.h"

#include "magazine/article/article_owner.h"
#include "magazine/article/image.h"
#include "magazine/article/parser_helper.h"

#include <cstdio>
#include <cstring>

namespace
{
const char ARTS_FOLDER[] = "data/Orvel/arts/";

// Duplicates a string with ZV_MALLOC, to match the ZV_FREE in the destructors. NULL stays NULL, so
// an absent attribute remains distinct from an empty one.
char* CopyString(const char* s)
{
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(ZV_MALLOC(n));
    std::memcpy(copy, s, n);
    return copy;
}
} // namespace

c_LINK::~c_LINK()
{
    ZV_FREE(action);
    ZV_FREE(caption);
}

// Defaulted here and not in the header, where c_IMAGE is only declared: unique_ptr needs the
// complete type to delete the images.
c_ARTICLE_PICTURE::~c_ARTICLE_PICTURE() = default;

c_TEXT_LINE::~c_TEXT_LINE()
{
    for (c_TEXT_WORD* run : words)
    {
        // A run has no destructor of its own, so its text has to be freed before the run is
        // deleted.
        ZV_FREE(run->text);
        delete run;
    }
}

c_ARTICLE::c_ARTICLE(c_ARTICLE_OWNER* owner_, const char* name_, int twoColumns_,
                     c_NAVIGATION_RECORD* restore)
{
    if (!owner_)
        ZV_FATAL_NOMSG();
    owner = owner_;
    ZV_LOG("Parsing article [%s]", name_ ? name_ : "");
    char path[ZV_NAME_SIZE];
    zvJoinName(path, sizeof path, ARTS_FOLDER, name_);
    // Stays in scope until the constructor ends, so it spans the parse in Open as well as the
    // loading of the text.
    const c_READING_FILE reading(path);
    text = std::make_unique<c_APARSERFILE>(path);
    Open(name_, twoColumns_, restore);
}

int c_ARTICLE::IsReadable(const char* name_)
{
    char path[ZV_NAME_SIZE], resolved[ZV_NAME_SIZE];
    // snprintf returns the length it needed, so a result of at least the buffer size means the
    // path was cut, and the name is refused. The folder takes 16 characters, which leaves
    // ZV_NAME_SIZE - 17 for the name.
    if (!name_ || std::snprintf(path, sizeof path, "%s%s", ARTS_FOLDER, name_) >= int(sizeof path))
        return 0;
    return zvCheckPath(path, resolved, sizeof resolved) == ZV_PATH_FILE;
}

c_ARTICLE::c_ARTICLE(c_ARTICLE_OWNER* owner_, const char* name_, const char* bytes, int size, int twoColumns_,
                     c_NAVIGATION_RECORD* restore)
{
    if (!owner_)
        ZV_FATAL_NOMSG();
    owner = owner_;
    ZV_LOG("Parsing article [%s]", name_ ? name_ : "");
    text = std::make_unique<c_APARSERFILE>(bytes, size, name_);
    Open(name_, twoColumns_, restore);
}

// A fatal error raised while reading leaves by the fatal handler (tests throw from it): what was
// made so far goes with the members that hold it.
void c_ARTICLE::Open(const char* name_, int columns, c_NAVIGATION_RECORD* restore)
{
    zvCopyName(name, name_ ? name_ : "", sizeof name);
    twoColumns = columns;
    // Comes before the two calls below, because the links that the history refers to exist only
    // once the markup is parsed.
    Parse(columns);
    RestoreNavigationRecord(restore);
    ReadLinkHistory();
    ZV_LOG("Parsing done !");
}

c_ARTICLE::~c_ARTICLE()
{
    // Has to run while the links still exist, so it precedes all the releases.
    WriteLinkHistory();
    // The design's order of release (the members would release themselves in the reverse order of
    // their declaration).
    text.reset();
    fonts.clear();
    lines.DeleteAll();
    links.DeleteData();
    pictures.DeleteData();
    ruleLines.DeleteData();
    title.reset();
}

c_RENDER_SEAM& c_ARTICLE::Renderer() const
{
    return owner->Renderer();
}

// Sizes outside 1 to 100 are fatal. The face's tesselator is added only when the renderer lacks
// it, and the handle is stored as an owned font, which keeps it until the article clears its list.
uint32_t c_ARTICLE::AddFont(const char* face, int sizeX, int sizeY, int italic_, int bold_, int underline_,
                            int antialiased_)
{
    if (sizeX < 1 || sizeX > 100 || sizeY < 1 || sizeY > 100)
        ZV_FATAL_NOMSG();
    c_RENDER_SEAM& r = Renderer();
    if (!r.FontIsTesselatorExist(face))
        r.FontAddTesselator(face);
    const uint32_t handle = r.FontCreate(face, sizeX, sizeY, italic_, bold_, underline_, antialiased_);
    fonts.emplace_back(r, handle);
    return handle;
}

c_LINK* c_ARTICLE::AddLink(const char* action, const char* caption, int autoscroll, uint32_t font_,
                           uint32_t colour_, int blendMode_)
{
    // Counted before allocating, so a layout past the limit ends the run without making another
    // element.
    CountLayoutElement();
    c_LINK* link = new c_LINK;
    // Incremented first, so ids start at 1 and 0 stays free for the title's record.
    link->id = ++linkCounter;
    link->action = CopyString(action);
    link->caption = CopyString(caption);
    link->autoscroll = autoscroll;
    link->font = font_;
    link->colour = colour_;
    link->blendMode = blendMode_;
    links.Append(link);
    return link;
}

// Takes ownership of both images, so the caller must not delete them; the link is only referred to
// and remains owned by the links list. The braces fill the fields in declaration order, so
// reordering c_ARTICLE_PICTURE would break this call.
c_ARTICLE_PICTURE* c_ARTICLE::AddPicture(c_IMAGE* image, int x, int y, c_LINK* link, c_IMAGE* activeImage,
                                         int inText)
{
    c_ARTICLE_PICTURE* picture = new c_ARTICLE_PICTURE{
        link, std::unique_ptr<c_IMAGE>(image), std::unique_ptr<c_IMAGE>(activeImage), inText, x, y};
    pictures.Append(picture);
    return picture;
}

c_RULE_LINE* c_ARTICLE::AddRuleLine(int x1, int y1, int x2, int y2, int blendMode_, uint32_t colour_)
{
    CountLayoutElement();
    c_RULE_LINE* rule = new c_RULE_LINE{x1, y1, x2, y2, blendMode_, colour_};
    ruleLines.Append(rule);
    return rule;
}

c_TEXT_LINE* c_ARTICLE::AddLine()
{
    CountLayoutElement();
    c_TEXT_LINE* line = new c_TEXT_LINE;
    // Incremented afterwards, so line ids start at 0, unlike link ids.
    line->id = lineCounter++;
    lines.push_back(line);
    return line;
}

// The time is stored on each call, even when the highlight state stays the same.
void c_ARTICLE::SetLinkHighlight(int time, int on)
{
    linkHighlight = on;
    linkHighlightTime = time;
}
