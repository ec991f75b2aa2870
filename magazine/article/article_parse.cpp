// Tag reader of the article markup: recognises a tag at the cursor, checks its braces, reads its
// keys and applies it to the layout state. Every fault is reported with the cursor's line and
// column; errors end the run (authors rely on them), warnings are logged and reading goes on.
#include "magazine/article/article.h"

#include "magazine/article/article_owner.h"
#include "magazine/article/image.h"
#include "magazine/article/parser_helper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// The values index TAG_OPENERS, so a new tag goes at the same place in both lists. TAG_COUNT also
// serves as the "no match" result in ReadTag and TagDefine.
enum e_TAG
{
    TAG_FONT,
    TAG_LINK,
    TAG_ENDL,
    TAG_TITLE,
    TAG_KEYWORDS,
    TAG_PICTURE,
    TAG_JLIMIT,
    TAG_JUSTIFY,
    TAG_ENDJ,
    TAG_ALLOWCOLUMNS,
    TAG_SCROLLS,
    TAG_ONECOLUMNSECTION,
    TAG_ENDOCS,
    TAG_TWOCOLUMNSSECTION,
    TAG_ENDTCS,
    TAG_LINE,
    TAG_DEFINE,
    TAG_ENDDEF,
    TAG_CALLDEF,
    TAG_COUNT
};

// Openers in the order they are tested.
const char* const TAG_OPENERS[TAG_COUNT] = {"<#FONT:",     "<#LINK:",
                                            "<#ENDL:",     "<#TITLE:",
                                            "<#KEYWORDS:", "<#PICTURE:",
                                            "<#JLIMIT:",   "<#JUSTIFY:",
                                            "<#ENDJ:",     "<#ALLOWCOLUMNS:",
                                            "<#SCROLLS:",  "<#ONECOLUMNSECTION:",
                                            "<#ENDOCS:",   "<#TWOCOLUMNSSECTION:",
                                            "<#ENDTCS:",   "<#LINE:",
                                            "<#DEFINE:",   "<#ENDDEF:",
                                            "<#CALLDEF:"};

const char TAG_CLOSER[] = "#>";
const int TAG_CLOSER_LENGTH = 2;
const char BAD_VALUE[] = "Bad key value !";
const char MISMATCHED[] = "Missmatched tag !";
const char CANNOT_SCAN[] = "Cannot scan required key !";
const char TAG_BROKEN[] = "Tag broken by Deff/Calldeff !";

// Positions, sizes and margins of the markup are held within this many font units: far off any
// page, and the layout's sums of a few of them stay within int.
constexpr long long COORDINATE_LIMIT = 1 << 24;

// Takes 64 bits so that a pen position plus an offset can be summed before it is narrowed. With
// the limit at 16777216, a sum of 20000000 comes back as 16777216 instead of overflowing later
// sums.
int Coordinate(long long v)
{
    return static_cast<int>(std::clamp(v, -COORDINATE_LIMIT, COORDINATE_LIMIT));
}

int Length(const char* s)
{
    return static_cast<int>(std::strlen(s));
}

// 0 BLND, 1 ADD, -1 anything else.
int BlendModeOf(const char* value)
{
    if (std::strcmp(value, "ADD") == 0)
        return 1;
    if (std::strcmp(value, "BLND") == 0)
        return 0;
    return -1;
}
} // namespace

// Callers carry on as if control does not come back: they use definitions, positions and values
// right after the check, and some switch cases have no break behind it. Move the cursor to the
// faulty place first, as the reported line and column are taken from it.
void c_ARTICLE::SyntaxError(const char* message)
{
    int line = 0, column = 0;
    text->GetLineColumn(&line, &column);
    ZV_FATAL("Syntax error near line:[%i] column:[%i] in file:[%s] error name:[%s] !", line + 1, column + 1,
             name, message);
}

void c_ARTICLE::SyntaxWarning(const char* message)
{
    int line = 0, column = 0;
    text->GetLineColumn(&line, &column);
    ZV_LOG("Syntax warning near line:[%i] column:[%i] in file:[%s] error name:[%s] !", line + 1, column + 1,
           name, message);
}

// A key is searched from the cursor (just after the tag name) to the tag's end; the cursor comes
// back afterwards, so keys may stand in any order. The first occurrence counts.
int c_ARTICLE::SeekKey(const char* key, int tagEnd)
{
    char opener[64];
    std::snprintf(opener, sizeof opener, "[%s:", key);
    // The bracket and colon belong to the searched text, so COLOR does not match inside
    // "[ACTCOLOR:". The length passed ends the search at the tag's closer, which keeps keys of
    // later tags out.
    const int at = text->Find(opener, tagEnd - text->Tell(), 1);
    if (at >= 0)
    {
        // Kept for BadValue, which runs after the cursor has gone back and could not find the key
        // otherwise.
        lastKeyAt = at;
        text->Seek(at, 0);
    }
    return at;
}

// Judges a key read at `at` (`read` bytes, or the reader's failure) and puts the cursor back.
void c_ARTICLE::CheckKeyRead(int at, int read, int from, int tagEnd)
{
    if (read < 1)
        SyntaxError(CANNOT_SCAN);
    // The last byte read is at + read - 1. A key at 30 that took 15 bytes ends at 44; with the
    // tag's closer at 40 it has run out of its tag, and the value is refused.
    if (at + read - 1 > tagEnd)
        SyntaxError("Bad key !");
    // Going back to the tag name lets the next key be searched over the whole tag again, whatever
    // order the keys stand in.
    text->Seek(from, 0);
}

// Result of the key readers: 1 read, 0 not present.
int c_ARTICLE::TagKeyInt(const char* key, int tagEnd, int* value, int* wasSigned)
{
    const int from = text->Tell();
    const int at = SeekKey(key, tagEnd);
    if (at < 0)
        return 0;
    CheckKeyRead(at, text->GetValInt(key, value, wasSigned), from, tagEnd);
    return 1;
}

// An absent key leaves *value as it was, so callers set their default beforehand. A number other
// than 0 is stored as 1, which keeps later comparisons with the stored flags exact.
int c_ARTICLE::TagKeyBool(const char* key, int tagEnd, int* value)
{
    int number = 0;
    if (!TagKeyInt(key, tagEnd, &number, nullptr))
        return 0;
    *value = number != 0;
    return 1;
}

int c_ARTICLE::TagKeyString(const char* key, int tagEnd, char* out, int size)
{
    const int from = text->Tell();
    const int at = SeekKey(key, tagEnd);
    if (at < 0)
        return 0;
    CheckKeyRead(at, text->GetValString(key, out, size), from, tagEnd);
    return 1;
}

// A value that was read but is out of range is reported at its key.
void c_ARTICLE::BadValue()
{
    // The key readers have already put the cursor back behind the tag name, so it is moved to the
    // last key found to make the message point there. Judge a value before reading further keys,
    // or the position will be that of a later one.
    text->Seek(lastKeyAt, 0);
    SyntaxError(BAD_VALUE);
}

void c_ARTICLE::RequireFound(int found)
{
    if (!found)
        SyntaxError(CANNOT_SCAN);
}

void c_ARTICLE::CountLayoutElement()
{
    // Counts first and compares afterwards, so exactly MAX_LAYOUT_ELEMENTS elements pass and the
    // next one is fatal.
    if (++layoutElements > MAX_LAYOUT_ELEMENTS)
        ZV_FATAL("Article [%s] makes more than %i lines, runs and pictures !", name,
                 int(MAX_LAYOUT_ELEMENTS));
}

void c_ARTICLE::CheckReplayBound(int position)
{
    // replayEnd is the definition's last byte, so a cursor one past it is still fine. For a
    // definition at 100 to 149, a tag that ends with the cursor at 150 passes, while 151 means it
    // borrowed bytes from behind the definition.
    if (replaying && position > replayEnd + 1)
        SyntaxError(TAG_BROKEN);
}

// The whole file is searched: ALLOWCOLUMNS may only open the article. Reads it when it does and
// resolves the column mode; the cursor is left where the layout begins.
void c_ARTICLE::ReadAllowColumns(int requestedTwoColumns)
{
    text->Seek(0, 0);
    // A length of -1 lets the search run to the end of the text. Without the tag the requested
    // mode stands and the cursor stays at 0, where the layout then begins.
    const int at = text->Find(TAG_OPENERS[TAG_ALLOWCOLUMNS], -1, 1);
    twoColumns = requestedTwoColumns;
    if (at < 0)
        return;
    if (at > 0)
    {
        text->Seek(at, 0);
        SyntaxError("<#ALLOWCOLUMNS#> Tag must start at first character of article !");
    }
    text->Seek(Length(TAG_OPENERS[TAG_ALLOWCOLUMNS]), 0);
    const int tagEnd = text->Find(TAG_CLOSER, -1, 1);
    if (tagEnd < 0)
        SyntaxError("Unclosed tag !");
    // Another opener before the closer means the closer belongs to that later tag: in
    // "<#FONT:[BOLD:1] text <#ENDL:#>" the "#>" found is the one of ENDL.
    if (text->Find("<#", tagEnd - text->Tell(), 1) >= 0)
        SyntaxError("Missing tag brace !");
    TagKeyBool("ALLOWONECOLUMN", tagEnd, &allowOneColumn);
    TagKeyBool("ALLOWTWOCOLUMNS", tagEnd, &allowTwoColumns);
    TagKeyBool("DEFAULTMODE", tagEnd, &defaultMode);
    text->Seek(tagEnd + TAG_CLOSER_LENGTH, 0);

    // With both modes allowed the caller's request stands. With one allowed, that one replaces the
    // request; with none, one column is allowed and used, so the article keeps a usable mode.
    if (allowOneColumn && allowTwoColumns)
        return;
    if (allowOneColumn)
        twoColumns = 0;
    else if (allowTwoColumns)
        twoColumns = 1;
    else
    {
        allowOneColumn = 1;
        twoColumns = 0;
    }
    // A forced mode also overrides a DEFAULTMODE key read above, so the default cannot name a mode
    // the article does not allow.
    defaultMode = twoColumns;
}

const c_ARTICLE::s_DEFINITION* c_ARTICLE::FindDefinition(int id) const
{
    for (int i = 0; i < definitionCount; ++i)
        if (definitions[i].id == id)
            return &definitions[i];
    return nullptr;
}

// Moves the cursor past the next `closer` tag (written "<#NAME:#>"), or to the end of the text.
// In a replay the closer must lie inside the definition; when the definition holds none the
// replay ends and the search goes on after the CALLDEF.
void c_ARTICLE::SkipSection(const char* closer)
{
    // The closer is passed without its "#>". For "<#ENDOCS:" the step is 9 + 2 = 11 bytes, which
    // takes the cursor behind the whole tag.
    const int skip = Length(closer) + TAG_CLOSER_LENGTH;
    if (replaying)
    {
        // The search length counts the definition's last byte in, hence the + 1. Text behind the
        // definition is not part of the replay and must not supply the closer here.
        const int at = text->Find(closer, replayEnd + 1 - text->Tell(), 1);
        if (at >= 0)
        {
            CheckReplayBound(at + skip);
            text->Seek(at + skip, 0);
            return;
        }
        // The section was opened inside the definition but not closed there. The replay is dropped
        // first, so the search below runs on from the CALLDEF without the replay bound.
        replaying = 0;
        text->Seek(replayReturn, 0);
    }
    const int at = text->Find(closer, -1, 1);
    // An unclosed section is skipped to the end of the text without an error: origin 2 counts from
    // the end, origin 0 from the start.
    text->Seek(at >= 0 ? at + skip : 0, at >= 0 ? 0 : 2);
}

// Changes the running text style and returns 1 when font, colour or blend mode differ from before
// the tag, so a tag that repeats the current style does not split the run.
int c_ARTICLE::TagFont(int tagEnd)
{
    const uint32_t oldFont = font, oldColour = colour;
    const int oldMode = blendMode;
    // A link may have set its own colour, so text after a FONT tag starts from the base colour
    // again. A COLOR key then replaces the base itself and holds for later text too.
    colour = baseColour;
    int value = 0;
    if (TagKeyInt("COLOR", tagEnd, &value, nullptr))
        colour = baseColour = static_cast<uint32_t>(value);
    char face[ZV_NAME_SIZE] = {};
    bool changed = false;
    if (TagKeyString("FACE", tagEnd, face, sizeof face) && fnamecmp(face, fontFace) != 0)
    {
        zvCopyName(fontFace, face, sizeof fontFace);
        changed = true;
    }
    char mode[ZV_NAME_SIZE] = {};
    if (TagKeyString("MODE", tagEnd, mode, sizeof mode))
    {
        blendMode = BlendModeOf(mode);
        if (blendMode < 0)
            BadValue();
    }
    // Sizes must be at least 1, while the flags are folded to 0 or 1 by TagKeyBool. Keys that are
    // absent leave their field alone, so a tag names just what it changes.
    struct
    {
        const char* key;
        int* field;
        bool isSize;
    } const numbers[] = {{"SIZEX", &fontSizeX, true},      {"SIZEY", &fontSizeY, true},
                         {"BOLD", &bold, false},           {"ITALIC", &italic, false},
                         {"UNDERLINE", &underline, false}, {"AALIASED", &antialiased, false}};
    for (const auto& n : numbers)
    {
        const int found =
            n.isSize ? TagKeyInt(n.key, tagEnd, &value, nullptr) : TagKeyBool(n.key, tagEnd, &value);
        if (!found)
            continue;
        if (n.isSize && value < 1)
            BadValue();
        changed |= *n.field != value;
        *n.field = value;
    }
    // The font is requested once, after all keys are in. Doing it per key would also request the
    // half-changed combinations in between.
    if (changed)
        font = AddFont(fontFace, fontSizeX, fontSizeY, italic, bold, underline, antialiased);
    return font != oldFont || colour != oldColour || blendMode != oldMode;
}

// COLOR falls back to the base colour for each link, whereas ACTCOLOR and VISCOLOR are kept in the
// article and carry over to later links that omit them. The result is 1 even for an unchanged
// style, because the following text belongs to another link.
int c_ARTICLE::TagLink(int tagEnd)
{
    colour = baseColour;
    char caption[ZV_NAME_SIZE] = {}, action[ZV_NAME_SIZE] = {};
    TagKeyString("CAPTION", tagEnd, caption, sizeof caption);
    TagKeyString("ACTION", tagEnd, action, sizeof action);
    int autoscroll = 0, value = 0;
    TagKeyBool("AUTOSCROLL", tagEnd, &autoscroll);
    if (TagKeyInt("COLOR", tagEnd, &value, nullptr))
        colour = static_cast<uint32_t>(value);
    if (TagKeyInt("ACTCOLOR", tagEnd, &value, nullptr))
        activeColour = static_cast<uint32_t>(value);
    if (TagKeyInt("VISCOLOR", tagEnd, &value, nullptr))
        visitedColour = static_cast<uint32_t>(value);
    // Omitted and empty strings are both passed as null, so AddLink sees one form for "no action"
    // and "no caption".
    currentLink = AddLink(action[0] ? action : nullptr, caption[0] ? caption : nullptr, autoscroll, font,
                          colour, blendMode);
    return 1;
}

void c_ARTICLE::TagPicture(int tagEnd)
{
    char file[ZV_NAME_SIZE] = {}, activeFile[ZV_NAME_SIZE] = {}, mode[ZV_NAME_SIZE] = {};
    RequireFound(TagKeyString("FILENAME", tagEnd, file, sizeof file));
    TagKeyString("ACTFILENAME", tagEnd, activeFile, sizeof activeFile);
    int sizeX = 0, sizeY = 0, value = 0;
    // A size of 0 is kept to mean that the key was absent; a written size below 1 is an error, so
    // the two cases cannot be confused.
    if (TagKeyInt("SIZEX", tagEnd, &sizeX, nullptr) && sizeX < 1)
        BadValue();
    if (TagKeyInt("SIZEY", tagEnd, &sizeY, nullptr) && sizeY < 1)
        BadValue();
    sizeX = Coordinate(sizeX);
    sizeY = Coordinate(sizeY);
    uint32_t pictureColour = 0xFFFFFFFFu;
    if (TagKeyInt("COLOR", tagEnd, &value, nullptr))
        pictureColour = static_cast<uint32_t>(value);
    int pictureMode = 0;
    if (TagKeyString("MODE", tagEnd, mode, sizeof mode))
    {
        pictureMode = BlendModeOf(mode);
        if (pictureMode < 0)
            BadValue();
    }
    int aliased = 1, hScroll = 0, vScroll = 0, alphaTested = 0, moveText = 0;
    TagKeyBool("AALIASED", tagEnd, &aliased);
    TagKeyInt("HSCROLL", tagEnd, &hScroll, nullptr);
    TagKeyInt("VSCROLL", tagEnd, &vScroll, nullptr);
    TagKeyBool("ALPHATESTED", tagEnd, &alphaTested);
    TagKeyBool("MOVETEXT", tagEnd, &moveText);

    // Without explicit keys the picture stands at the pen, level with the top of the current line.
    int x = penX, y = lineTop;
    // In two columns the second set of keys is tried first and the first set is the fallback. In
    // one column both entries are equal and the fallback is not tried, so the EXPPOSX2 and
    // EXPPOSY2 keys have no effect.
    const char* const xKeys[2] = {twoColumns ? "EXPPOSX2" : "EXPPOSX1", "EXPPOSX1"};
    const char* const yKeys[2] = {twoColumns ? "EXPPOSY2" : "EXPPOSY1", "EXPPOSY1"};
    for (int axis = 0; axis < 2; ++axis)
    {
        const char* const* keys = axis == 0 ? xKeys : yKeys;
        int position = 0, relative = 0;
        const int found = TagKeyInt(keys[0], tagEnd, &position, &relative) ||
                          (twoColumns && TagKeyInt(keys[1], tagEnd, &position, &relative));
        if (!found)
            continue;
        // A position on either axis takes the picture out of the text flow, even when MOVETEXT was
        // set.
        moveText = 0;
        if (currentLink)
            SyntaxWarning("Explicit image positions specified, and image is linked !");
        int& target = axis == 0 ? x : y;
        // A signed value is an offset from the pen: at pen 120, +30 gives 150, while a plain 30
        // gives 30. The sum is made in 64 bits and then clamped.
        target = Coordinate((relative ? static_cast<long long>(target) : 0) + position);
    }

    // Counted before the path check, so pictures that are then left out use up the limit as well.
    CountLayoutElement();
    // A picture the path resolver refuses (it leaves the data folder, or is no regular file) is
    // left out of the article, which reads on without it; a missing one is fatal as ever.
    const auto refused = [this](const char* picture)
    {
        const int state = c_IMAGE::CheckFiles(picture);
        if (state != ZV_PATH_REFUSED && state != ZV_PATH_FOLDER)
            return false;
        ZV_LOG("WARNING::Picture [%s] of article [%s] is refused, left out !", picture, name);
        return true;
    };
    if (refused(file))
        return;
    // A refused active picture costs just the active state; the normal picture is still added.
    if (activeFile[0] && refused(activeFile))
        activeFile[0] = '\0';
    // Owned here until the picture joins the article, so a fatal in between releases them.
    auto image = std::make_unique<c_IMAGE>(owner, file, sizeX, sizeY, vScroll, hScroll, aliased, 0,
                                           pictureMode, alphaTested, pictureColour);
    // The active image is built with the size the normal one ended up with, so swapping them does
    // not change the area covered.
    std::unique_ptr<c_IMAGE> activeImage;
    if (activeFile[0])
        activeImage =
            std::make_unique<c_IMAGE>(owner, activeFile, image->GetSizeX(), image->GetSizeY(), vScroll,
                                      hScroll, aliased, 0, pictureMode, alphaTested, pictureColour);
    // Read now, because release() below leaves the pointer empty.
    const int width = image->GetSizeX();
    c_ARTICLE_PICTURE* picture =
        AddPicture(image.release(), x, y, currentLink, activeImage.release(), moveText);
    // A picture in the text pushes the pen right by its width and is tied to the current run,
    // which must exist by then. ReadTag afterwards starts a new run for the text that follows.
    if (moveText)
    {
        penX += width;
        currentRun->picture = picture;
    }
}

void c_ARTICLE::TagJustifyLimit(int tagEnd)
{
    // The current margins are the starting values, so a tag that gives one side keeps the other.
    // In two columns a missing C2 key falls back to its C1 key.
    int left = leftMargin, right = rightMargin;
    if (!twoColumns || !TagKeyInt("C2LMARGIN", tagEnd, &left, nullptr))
        TagKeyInt("C1LMARGIN", tagEnd, &left, nullptr);
    if (!twoColumns || !TagKeyInt("C2RMARGIN", tagEnd, &right, nullptr))
        TagKeyInt("C1RMARGIN", tagEnd, &right, nullptr);
    // Checked on the pair, since a single new margin can clash with the old one: left 300 against
    // a kept right of 300 leaves no width and is refused.
    if (left < 0 || right <= left)
        BadValue();
    leftMargin = Coordinate(left);
    rightMargin = Coordinate(right);
}

int c_ARTICLE::TagJustify(int tagEnd)
{
    int type = 2;
    TagKeyInt("TYPE", tagEnd, &type, nullptr);
    if (type < 0 || type > 3)
        BadValue();
    // Repeating the type already in force does not start a run, so the text flows on; a first
    // JUSTIFY or another type does.
    const int begins = !inJustify || type != justifyType;
    inJustify = 1;
    justifyType = type;
    return begins;
}

void c_ARTICLE::TagLine(int tagEnd)
{
    int v[4] = {}, relative[4] = {};
    const char* const keys[4] = {"BEGX", "BEGY", "ENDX", "ENDY"};
    // All four ends are mandatory. A missing one is an error rather than 0, which would draw a
    // rule from the article's corner.
    for (int i = 0; i < 4; ++i)
        RequireFound(TagKeyInt(keys[i], tagEnd, &v[i], &relative[i]));
    int value = 0;
    uint32_t lineColour = 0xFFFFFFFFu;
    if (TagKeyInt("COLOR", tagEnd, &value, nullptr))
        lineColour = static_cast<uint32_t>(value);
    char mode[ZV_NAME_SIZE] = {};
    int lineMode = 0;
    if (TagKeyString("MODE", tagEnd, mode, sizeof mode))
    {
        lineMode = BlendModeOf(mode);
        if (lineMode < 0)
            BadValue();
    }
    // Even entries are x and lean on the pen, odd ones are y and lean on the line top. With the
    // pen at 100 and the line top at 40, BEGX +5 becomes 105 and ENDY +2 becomes 42.
    for (int i = 0; i < 4; ++i)
        v[i] = Coordinate((relative[i] ? static_cast<long long>(i % 2 == 0 ? penX : lineTop) : 0) + v[i]);
    AddRuleLine(v[0], v[1], v[2], v[3], lineMode, lineColour);
}

void c_ARTICLE::TagDefine(int tagEnd)
{
    // Refusing a full table here keeps the write to definitions[definitionCount] below within
    // bounds.
    if (replaying || definitionCount == MAX_DEFINITIONS)
        ZV_FATAL_NOMSG();
    int id = 0;
    RequireFound(TagKeyInt("ID", tagEnd, &id, nullptr));
    if (FindDefinition(id))
        SyntaxError("Definition with this ID already exist !");
    const int start = tagEnd + TAG_CLOSER_LENGTH;
    text->Seek(start, 0);
    int end = -1;
    int endTag = TAG_COUNT;
    // The nearest of the three tags ends the definition, so a DEFINE without ENDDEF stops at the
    // next DEFINE or CALLDEF. Definitions therefore hold neither of those and cannot nest.
    for (int tag : {TAG_ENDDEF, TAG_DEFINE, TAG_CALLDEF})
    {
        const int at = text->Find(TAG_OPENERS[tag], -1, 1);
        if (at >= 0 && (end < 0 || at < end))
        {
            end = at;
            endTag = tag;
        }
    }
    if (end < 0)
        SyntaxError("Unterminated DEFINE tag !");
    // The stored end is the last byte, not one past it: start 200 with the end tag at 260 gives
    // 200 to 259. An empty definition is not stored, so calling it gives the warning and its ID
    // stays free.
    if (end > start)
        definitions[definitionCount++] = {id, start, end - 1};
    // ENDDEF is consumed with its definition. Another DEFINE or CALLDEF is left under the cursor,
    // because it still has to be read as a tag of its own.
    if (endTag == TAG_ENDDEF)
        text->Seek(end + Length(TAG_OPENERS[TAG_ENDDEF]) + TAG_CLOSER_LENGTH, 0);
    else
        text->Seek(end, 0);
}

void c_ARTICLE::TagCallDefinition(int tagEnd)
{
    // There is one return position and no stack, so a replay cannot start another.
    if (replaying)
        ZV_FATAL_NOMSG();
    int id = 0;
    RequireFound(TagKeyInt("ID", tagEnd, &id, nullptr));
    const s_DEFINITION* def = FindDefinition(id);
    // Done before the lookup is judged, so an unknown ID simply reads on behind the tag, and
    // Tell() below gives the place to return to.
    text->Seek(tagEnd + TAG_CLOSER_LENGTH, 0);
    if (!def)
    {
        SyntaxWarning("Call to undefined (or empty) definition ID !");
        return;
    }
    // Every replay adds the definition's text again: the total is held to a multiple of the
    // article's own size, so a short file cannot lay out gigabytes.
    expandedBytes += int64_t(def->end) - def->start + 1;
    // The smaller of two bounds applies: one grows with the text length and has a fixed floor for
    // short articles, the other is an absolute ceiling. The product is formed in 64 bits.
    const int64_t limit = std::min<int64_t>(
        int64_t(MAX_EXPANSION_FACTOR) * text->Length() + MAX_EXPANSION_FLOOR, MAX_EXPANSION);
    if (expandedBytes > limit)
        SyntaxError("Definitions expand the article too much !");
    replayReturn = text->Tell();
    replayEnd = def->end;
    replaying = 1;
    text->Seek(def->start, 0);
}

// Reads the tag at the cursor (which stands on its '<'); 1 when the text after it starts a new run.
int c_ARTICLE::ReadTag()
{
    const char* at = text->Buffer() + text->Tell();
    int tag = 0;
    // The colon at the end of each opener keeps one name from matching as the start of another, so
    // the test order does not affect the result.
    while (tag < TAG_COUNT && std::strncmp(at, TAG_OPENERS[tag], std::strlen(TAG_OPENERS[tag])) != 0)
        ++tag;
    if (tag == TAG_COUNT)
        SyntaxError("Unknown tag !");
    text->Seek(Length(TAG_OPENERS[tag]), 1);
    const int tagEnd = text->Find(TAG_CLOSER, -1, 1);
    if (tagEnd < 0)
        SyntaxError("Unclosed tag !");
    if (text->Find("<#", tagEnd - text->Tell(), 1) >= 0)
        SyntaxError("Missing tag brace !");
    // Made before the tag takes effect, so a tag that begins in a definition and closes outside it
    // changes nothing in the layout.
    CheckReplayBound(tagEnd + TAG_CLOSER_LENGTH);

    int newRun = 0;
    // Cases that leave with break share the step past the tag at the end. Section, DEFINE and
    // CALLDEF cases return at once, since they have already placed the cursor and that step would
    // undo it.
    switch (tag)
    {
    case TAG_FONT:
        newRun = TagFont(tagEnd);
        break;
    case TAG_LINK:
        newRun = TagLink(tagEnd);
        break;
    case TAG_ENDL:
        if (!currentLink)
            SyntaxError(MISMATCHED);
        colour = baseColour;
        currentLink = nullptr;
        newRun = 1;
        break;
    case TAG_TITLE:
    {
        if (titleSeen)
            SyntaxError("Redefinition of TITLE tag !");
        titleSeen = 1;
        char caption[ZV_NAME_SIZE] = {};
        RequireFound(TagKeyString("CAPTION", tagEnd, caption, sizeof caption));
        int autoscroll = 0;
        TagKeyBool("AUTOSCROLL", tagEnd, &autoscroll);
        title = std::make_unique<c_ARTICLE_TITLE>();
        const size_t n = std::strlen(caption) + 1;
        title->caption = static_cast<char*>(ZV_MALLOC(n));
        std::memcpy(title->caption, caption, n);
        title->autoscroll = autoscroll;
        // The title keeps the style in force at its tag; later FONT tags do not alter it.
        title->font = font;
        title->colour = colour;
        title->blendMode = blendMode;
        break;
    }
    case TAG_KEYWORDS:
        if (keywordsSeen)
            SyntaxError("Redefinition of KEYWORDS tag !");
        keywordsSeen = 1;
        break;
    case TAG_PICTURE:
    {
        // The count taken before is also the index of a picture added by this tag. If the picture
        // was left out the count is unchanged, and the test must stop before At(before).
        const int before = static_cast<int>(pictures.Count());
        TagPicture(tagEnd);
        newRun = static_cast<int>(pictures.Count()) > before && pictures.At(before)->inText; // or left out
        break;
    }
    case TAG_JLIMIT:
        TagJustifyLimit(tagEnd);
        break;
    case TAG_JUSTIFY:
        newRun = TagJustify(tagEnd);
        break;
    case TAG_ENDJ:
        if (!inJustify)
            SyntaxError(MISMATCHED);
        inJustify = 0;
        justifyType = -1;
        newRun = 1;
        break;
    case TAG_ALLOWCOLUMNS:
        // The one legal place is the start of the article, which ReadAllowColumns has consumed
        // before the layout begins. A tag that arrives here is misplaced.
        SyntaxError(MISMATCHED);
    case TAG_SCROLLS:
        if (scrollsSeen)
            SyntaxError("Redefinition of SCROLLS tag !");
        scrollsSeen = 1;
        TagKeyBool("BYLINE", tagEnd, &byLine);
        TagKeyBool("BYPAGE", tagEnd, &byPage);
        TagKeyBool("BYTWOPAGES", tagEnd, &byTwoPages);
        break;
    case TAG_ONECOLUMNSECTION:
    case TAG_TWOCOLUMNSSECTION:
    {
        // The cursor must be behind the opening tag before SkipSection searches from it, and a
        // section that is read starts at this place too.
        text->Seek(tagEnd + TAG_CLOSER_LENGTH, 0);
        // True when the section is for the other mode. In two columns a one-column section gives
        // true == true and is skipped, a two-column one gives false == true and is read; in one
        // column it is the reverse.
        const bool skipped = (tag == TAG_ONECOLUMNSECTION) == (twoColumns != 0);
        if (skipped)
            SkipSection(TAG_OPENERS[tag == TAG_ONECOLUMNSECTION ? TAG_ENDOCS : TAG_ENDTCS]);
        return 0;
    }
    case TAG_ENDOCS:
    case TAG_ENDTCS:
        // The end tag of a skipped section is swallowed by SkipSection. Meeting the other mode's
        // end tag here means that no such section was open.
        if ((tag == TAG_ENDOCS) == (twoColumns != 0))
            SyntaxError(MISMATCHED);
        break;
    case TAG_LINE:
        TagLine(tagEnd);
        break;
    case TAG_DEFINE:
        TagDefine(tagEnd);
        return 0;
    case TAG_ENDDEF:
        // TagDefine consumes the ENDDEF of its own definition, so one that reaches the switch has
        // no DEFINE before it.
        SyntaxError(MISMATCHED);
    case TAG_CALLDEF:
        TagCallDefinition(tagEnd);
        return 0;
    }
    text->Seek(tagEnd + TAG_CLOSER_LENGTH, 0);
    return newRun;
}
