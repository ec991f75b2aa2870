// Text form of c_SCRIPT_PARSER: brace blocks holding quoted key lines, scanned from the file
// through the parser's read window. No key is kept: every lookup seeks to the current block's range
// and scans it, so results never depend on where a previous call left the file position. Only the
// positions (and tokens) of child blocks found by a scan are remembered, in the block index.
//
// Lexical rules of every block scan: "//" runs to the end of the line, a backslash makes the next
// character ordinary, an unescaped '{' opens a block that ends at its matching '}'. A block's own
// level is its range less the ranges of its child blocks; keys and the "__TokenID__" line count
// only there. Malformed text is fatal without a message.
#include "PARSER/parser_local.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
const char TOKEN_KEY[] = "__TokenID__";
const char HEADER[] = "// TexParser generated script for engine v3.0\n\n";

const char* const TYPE_WORDS[] = {"BOOL", "INT", "FLOAT", "VECTOR", "MATRIX", "STRING", "DATA"};

const char* TypeWord(int type)
{
    return TYPE_WORDS[type - KEY_TYPE_BOOL];
}

bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(int c)
{
    return c == '\n' || c == '\r';
}

[[noreturn]] void Malformed(int line)
{
    __zv__debug__line_set__(line);
    __zv__debug__file_set__(__FILE__);
    __fucked_error(nullptr);
}
#define MALFORMED() Malformed(__LINE__)

// A read position in the script's window; `lineEnd` bounds the reads of a key line (LineGet).
class c_TEX_CURSOR
{
  public:
    c_TEX_CURSOR(c_READ_WINDOW& w, c_TEX_BLOCK_INDEX& blocks, long at) : window(w), index(blocks)
    {
        window.Seek(at);
    }

    void Seek(long at) { window.Seek(at); }
    long Tell() const { return window.Tell(); }
    int Get() { return window.Get(); }
    int Peek() { return window.Peek(); }
    int SkipLine(long limit) { return window.SkipLine(limit); }
    // Reads past "//" up to and including the line's end (or up to the end of the file).
    void SkipComment()
    {
        int c;
        do
            c = Get();
        while (c != EOF && !IsLineEnd(c));
    }

    // Reads one character of the key line that ends at `lineEnd`; the end of the file or the
    // line's end is fatal (a value must close on its own line).
    void SetLineEnd(long at) { lineEnd = at; }
    int LineGet()
    {
        if (Tell() >= lineEnd)
            MALFORMED();
        int c = Get();
        if (c == EOF)
            MALFORMED();
        return c;
    }

    c_TEX_BLOCK_INDEX& Blocks() { return index; }

  private:
    c_READ_WINDOW& window;
    c_TEX_BLOCK_INDEX& index;
    long lineEnd = 0;
};

struct s_RANGE
{
    long start; // offset after '{'
    long end;   // offset of the matching '}'
};

// Finds the next block from the cursor whose '{' lies before `limit`. Returns false with the
// cursor put back when there is none. An unmatched '{' or a '}' at or past `limit` is fatal.
bool FindBlock(c_TEX_CURSOR& c, long limit, s_RANGE* block)
{
    const long from = c.Tell();
    for (;;)
    {
        if (c.Tell() >= limit)
        {
            c.Seek(from);
            return false;
        }
        int ch = c.Get();
        if (ch == EOF)
        {
            c.Seek(from);
            return false;
        }
        if (ch == '/' && c.Peek() == '/')
            c.SkipComment();
        else if (ch == '\\')
            c.Get();
        else if (ch == '{')
            break;
    }
    block->start = c.Tell();
    int nesting = 1;
    for (;;)
    {
        int ch = c.Get();
        if (ch == EOF)
            MALFORMED();
        if (ch == '/' && c.Peek() == '/')
            c.SkipComment();
        else if (ch == '\\')
            c.Get();
        else if (ch == '{' || ch == '}')
        {
            // A brace at or past the limit would close the enclosing block inside this one.
            if (c.Tell() - 1 >= limit)
                MALFORMED();
            nesting += ch == '{' ? 1 : -1;
            if (nesting == 0)
            {
                block->end = c.Tell() - 1;
                return true;
            }
        }
    }
}

// Searches one own-level segment, from the cursor to `segEnd`, line by line for the quoted name
// `key`. On a match returns true with *lineStart at the name's opening quote and *lineEnd at the
// line's end (its first line feed, carriage return or "//", or the segment's end).
bool SearchSegment(c_TEX_CURSOR& c, const char* key, long segEnd, long* lineStart, long* lineEnd)
{
    const size_t keyLength = std::strlen(key);
    for (;;)
    {
        // The first double quote of the line opens a name.
        int ch;
        for (;;)
        {
            if (c.Tell() >= segEnd)
                return false;
            ch = c.Get();
            if (ch == EOF)
                MALFORMED();
            if (ch == '"')
                break;
            if (ch == '/')
            {
                if (c.Tell() >= segEnd)
                    return false;
                int next = c.Get();
                if (next == EOF)
                    MALFORMED();
                if (next == '/')
                    c.SkipComment();
            }
        }
        const long quote = c.Tell() - 1;
        size_t length = 0;
        bool same = true;
        for (;;)
        {
            if (c.Tell() >= segEnd)
                return false;
            ch = c.Get();
            if (ch == EOF)
                MALFORMED();
            if (ch == '"')
                break;
            same = same && length < keyLength && (unsigned char)key[length] == ch;
            ++length;
        }
        if (length == 0)
            MALFORMED(); // an empty name
        if (same && length == keyLength)
        {
            *lineStart = quote;
            for (;;)
            {
                if (c.Tell() >= segEnd)
                {
                    *lineEnd = segEnd;
                    return true;
                }
                ch = c.Get();
                if (ch == EOF)
                    MALFORMED();
                if (IsLineEnd(ch) || (ch == '/' && c.Peek() == '/'))
                {
                    *lineEnd = c.Tell() - 1;
                    return true;
                }
            }
        }
        // Not this key: the rest of the line is skipped.
        const int skipped = c.SkipLine(segEnd);
        if (skipped < 0)
            MALFORMED();
        if (skipped == 0)
            return false;
    }
}

// The `i`-th direct child of `block` in file order, found by scanning on from the last child found
// so far; false when the block has fewer children.
bool ChildAt(c_TEX_CURSOR& c, const s_RANGE& block, size_t i, c_TEX_BLOCK_INDEX::s_CHILD* child)
{
    c_TEX_BLOCK_INDEX::s_LIST& list = c.Blocks().Children(block.start);
    while (list.children.size() <= i && !list.complete)
    {
        // A sibling may begin right after its predecessor's '}'.
        c.Seek(list.children.empty() ? block.start : list.children.back().end + 1);
        s_RANGE found;
        if (FindBlock(c, block.end, &found))
            list.children.push_back(c_TEX_BLOCK_INDEX::s_CHILD{found.start, found.end, 0, false});
        else
            list.complete = true;
    }
    if (list.children.size() <= i)
        return false;
    *child = list.children[i];
    return true;
}

// Finds the key line of `key` at the own level of `block`: the segments before, between and
// after its child blocks, in file order.
bool FindKey(c_TEX_CURSOR& c, const char* key, const s_RANGE& block, long* lineStart, long* lineEnd)
{
    long segStart = block.start;
    for (size_t i = 0;; ++i)
    {
        c_TEX_BLOCK_INDEX::s_CHILD child;
        const bool hasChild = ChildAt(c, block, i, &child);
        const long segEnd = hasChild ? child.start - 1 : block.end;
        c.Seek(segStart);
        if (SearchSegment(c, key, segEnd, lineStart, lineEnd))
            return true;
        if (!hasChild)
            return false;
        segStart = child.end + 1;
    }
}

// Reads a quoted word of the key line into `word` (1024 characters); the opening quote has been read.
void ReadQuoted(c_TEX_CURSOR& c, char* word)
{
    size_t n = 0;
    for (int ch = c.LineGet(); ch != '"'; ch = c.LineGet())
    {
        if (n >= ZV_NAME_SIZE - 1)
            MALFORMED();
        word[n++] = (char)ch;
    }
    word[n] = 0;
}

int SkipBlanks(c_TEX_CURSOR& c)
{
    int ch = c.LineGet();
    while (IsBlank(ch))
        ch = c.LineGet();
    return ch;
}

// Checks the key line from `lineStart` up to the value's opening mark <" and stores its type word.
// The cursor is left on the value's first character.
void ReadKeyLine(c_TEX_CURSOR& c, const char* key, long lineStart, long lineEnd, char* typeWord)
{
    if (lineEnd <= lineStart)
        MALFORMED();
    c.Seek(lineStart);
    c.SetLineEnd(lineEnd);
    char name[ZV_NAME_SIZE];
    if (SkipBlanks(c) != '"')
        MALFORMED();
    ReadQuoted(c, name);
    if (std::strcmp(name, key) != 0)
        MALFORMED();
    if (SkipBlanks(c) != '"')
        MALFORMED();
    ReadQuoted(c, typeWord);
    if (SkipBlanks(c) != '<' || c.LineGet() != '"')
        MALFORMED();
}

// Finds `key` in `block` and reads its line up to the value. True when it is there with the type
// word of `type`; a key with another word is logged and counts as missing.
bool LocateValue(c_TEX_CURSOR& c, const char* key, const s_RANGE& block, int type)
{
    long lineStart, lineEnd;
    if (!FindKey(c, key, block, &lineStart, &lineEnd))
        return false;
    char found[ZV_NAME_SIZE];
    ReadKeyLine(c, key, lineStart, lineEnd, found);
    if (std::strcmp(found, TypeWord(type)) != 0)
    {
        ZV_LOG("Incorect key type [%s] != [%s] !", found, TypeWord(type));
        return false;
    }
    return true;
}

// Reads a number value up to its closing mark "> into `text` (`size` bytes).
void ReadValueText(c_TEX_CURSOR& c, char* text, size_t size)
{
    size_t n = 0;
    for (;;)
    {
        int ch = c.LineGet();
        if (ch == '"')
        {
            if (c.LineGet() != '>')
                MALFORMED();
            break;
        }
        if (n >= size - 1)
            MALFORMED(); // no number is that long
        text[n++] = (char)ch;
    }
    text[n] = 0;
}

int ToInt(const char* text)
{
    int value = 0;
    const int converted = (text[0] == '0' && text[1] == 'x') ? c_SCRIPT_PARSER::ParseHex(text + 2, &value)
                                                             : c_SCRIPT_PARSER::ParseInt(text, &value);
    if (converted != 1)
        MALFORMED();
    return value;
}

float ToFloat(const char* text)
{
    float value = 0;
    if (c_SCRIPT_PARSER::ParseFloat(text, &value) != 1)
        MALFORMED();
    return value;
}

// Four numbers of a VECTOR value (or a matrix row): the first three end at the first blank after
// them and the blanks after them are skipped; the fourth runs to the end of the value.
void ToFourFloats(const char* text, float* out)
{
    char number[ZV_NAME_SIZE];
    for (int i = 0; i < 3; ++i)
    {
        size_t n = 0;
        while (*text && !IsBlank(*text))
        {
            if (n >= sizeof number - 1)
                MALFORMED();
            number[n++] = *text++;
        }
        number[n] = 0;
        out[i] = ToFloat(number);
        while (IsBlank(*text))
            ++text;
    }
    out[3] = ToFloat(text);
}

// Value texts are numbers: 1023 characters each at most (four of them for a VECTOR).
enum
{
    VALUE_TEXT_SIZE = 4 * ZV_NAME_SIZE
};

int NotFound(const char* key, int required)
{
    if (required)
        ZV_FATAL("Required key not found ! [%s]", key);
    return 0;
}
} // namespace

namespace
{
// Reads the "__TokenID__" INT key at the own level of `block`; missing or malformed is fatal.
int ReadToken(c_TEX_CURSOR& c, const s_RANGE& block)
{
    if (!LocateValue(c, TOKEN_KEY, block, KEY_TYPE_INT))
        MALFORMED();
    char text[VALUE_TEXT_SIZE];
    ReadValueText(c, text, sizeof text);
    return ToInt(text);
}

// Walks the direct children of `range` in file order up to the first with `token`.
bool FindChild(c_TEX_CURSOR& c, const s_RANGE& range, int token, s_RANGE* found)
{
    for (size_t i = 0;; ++i)
    {
        c_TEX_BLOCK_INDEX::s_CHILD child;
        if (!ChildAt(c, range, i, &child))
            return false;
        if (!child.hasToken)
        {
            child.token = ReadToken(c, s_RANGE{child.start, child.end});
            child.hasToken = true;
            c.Blocks().Children(range.start).children[i] = child;
        }
        if (child.token == token)
        {
            *found = s_RANGE{child.start, child.end};
            return true;
        }
    }
}

void WriteTabs(FILE* f, int count)
{
    for (int i = 0; i < count; ++i)
        std::fputc('\t', f);
}

void WriteBlockOpen(FILE* f, int openBlocks, int token)
{
    c_SCRIPT_PARSER::PrintToFile(f, "\n\n");
    WriteTabs(f, openBlocks);
    c_SCRIPT_PARSER::PrintToFile(f, "{\n");
    WriteTabs(f, openBlocks + 1);
    c_SCRIPT_PARSER::PrintToFile(f, "  \"%s\"   \"INT\"   <\"%i\">", TOKEN_KEY, token);
}
} // namespace

bool c_TEX_FORM::CurrentBlock(const c_SCRIPT_PARSER& p, long* start, long* end)
{
    if (p.depth < 1)
        return false; // the caller left the root: no block is open and nothing is found
    *start = p.blockStart[p.depth - 1];
    *end = p.blockEnd[p.depth - 1];
    return true;
}

bool c_TEX_FORM::ValueText(c_SCRIPT_PARSER& p, const char* key, int type, char* text)
{
    s_RANGE block;
    if (!CurrentBlock(p, &block.start, &block.end))
        return false;
    c_TEX_CURSOR c(*p.reader, *p.texBlocks, block.start);
    if (!LocateValue(c, key, block, type))
        return false;
    ReadValueText(c, text, VALUE_TEXT_SIZE);
    return true;
}

void c_TEX_FORM::Open(c_SCRIPT_PARSER& p)
{
    p.file.reset(ZV_OPEN_SCRIPT(p.path, p.mode));
    if (p.mode == PARSER_READ)
    {
        p.fileSize = ScriptFileSize(p.file.get());
        p.reader = std::make_unique<c_READ_WINDOW>(p.file.get());
        p.texBlocks = std::make_unique<c_TEX_BLOCK_INDEX>();
        EnterBlock(p, -1);
        return;
    }
    c_SCRIPT_PARSER::PrintToFile(p.file.get(), "%s", HEADER);
    EnterBlock(p, -1);
}

void c_TEX_FORM::Close(c_SCRIPT_PARSER& p)
{
    if (p.mode == PARSER_WRITE)
    {
        LeaveBlock(p);
        p.file.reset();
        if (p.depth != 0)
            MALFORMED(); // the caller left blocks open
        return;
    }
    p.texBlocks.reset();
    p.reader.reset();
    p.file.reset();
}

int c_TEX_FORM::EnterBlock(c_SCRIPT_PARSER& p, int token)
{
    if (p.mode == PARSER_WRITE)
    {
        // The writer keeps only the count of open blocks, for the indentation.
        WriteBlockOpen(p.file.get(), p.depth, token);
        ++p.depth;
        return 1;
    }
    if (p.depth >= c_SCRIPT_PARSER::MAX_BLOCKS - 1 || p.depth < 0)
        MALFORMED();
    s_RANGE range;
    if (token == -1)
        range = s_RANGE{0, p.fileSize + 1}; // the root is searched among the outermost blocks
    else if (p.depth < 1)
        return 0;
    else
        range = s_RANGE{p.blockStart[p.depth - 1], p.blockEnd[p.depth - 1]};

    c_TEX_CURSOR c(*p.reader, *p.texBlocks, range.start);
    s_RANGE child;
    if (!FindChild(c, range, token, &child))
    {
        if (token == -1)
            MALFORMED(); // no root block
        return 0;
    }
    if (child.end <= child.start)
        MALFORMED();
    p.blockStart[p.depth] = child.start;
    p.blockEnd[p.depth] = child.end;
    ++p.depth;
    return 1;
}

int c_TEX_FORM::HasBlock(c_SCRIPT_PARSER& p, int token)
{
    if (p.depth < 1)
        MALFORMED();
    const s_RANGE range{p.blockStart[p.depth - 1], p.blockEnd[p.depth - 1]};
    c_TEX_CURSOR c(*p.reader, *p.texBlocks, range.start);
    s_RANGE child;
    return FindChild(c, range, token, &child) ? 1 : 0;
}

void c_TEX_FORM::LeaveBlock(c_SCRIPT_PARSER& p)
{
    if (p.mode == PARSER_WRITE)
    {
        FILE* f = p.file.get();
        c_SCRIPT_PARSER::PrintToFile(f, "\n\n");
        WriteTabs(f, p.depth - 1);
        c_SCRIPT_PARSER::PrintToFile(f, "}");
        --p.depth;
        return;
    }
    if (p.depth < 1)
        MALFORMED();
    --p.depth;
}

int c_TEX_FORM::GetBool(c_SCRIPT_PARSER& p, const char* key, int* out, int required)
{
    char text[VALUE_TEXT_SIZE];
    if (!ValueText(p, key, KEY_TYPE_BOOL, text))
        return NotFound(key, required);
    int value = 0;
    if (c_SCRIPT_PARSER::ParseInt(text, &value) != 1)
        MALFORMED();
    *out = value != 0 ? 1 : 0;
    return 1;
}

int c_TEX_FORM::GetInt(c_SCRIPT_PARSER& p, const char* key, int* out, int required)
{
    char text[VALUE_TEXT_SIZE];
    if (!ValueText(p, key, KEY_TYPE_INT, text))
        return NotFound(key, required);
    *out = ToInt(text);
    return 1;
}

int c_TEX_FORM::GetFloat(c_SCRIPT_PARSER& p, const char* key, float* out, int required)
{
    char text[VALUE_TEXT_SIZE];
    if (!ValueText(p, key, KEY_TYPE_FLOAT, text))
        return NotFound(key, required);
    *out = ToFloat(text);
    return 1;
}

int c_TEX_FORM::GetVector(c_SCRIPT_PARSER& p, const char* key, c_VECTOR* out, int required)
{
    char text[VALUE_TEXT_SIZE];
    if (!ValueText(p, key, KEY_TYPE_VECTOR, text))
        return NotFound(key, required);
    float v[4];
    ToFourFloats(text, v);
    *out = c_VECTOR(v[0], v[1], v[2], v[3]);
    return 1;
}

int c_TEX_FORM::GetMatrix(c_SCRIPT_PARSER& p, const char* key, c_MATRIX* out, int required)
{
    s_RANGE block;
    if (!CurrentBlock(p, &block.start, &block.end))
        return NotFound(key, required);
    c_TEX_CURSOR c(*p.reader, *p.texBlocks, block.start);
    // A matrix is four row keys "<key>_ROW<i>"; it is stored only when all four were read.
    float rows[16];
    for (int i = 0; i < 4; ++i)
    {
        char rowKey[ZV_NAME_SIZE + 16];
        c_SCRIPT_PARSER::PrintToString(rowKey, sizeof rowKey, "%s_ROW%i", key, i);
        if (!LocateValue(c, rowKey, block, KEY_TYPE_MATRIX))
            return NotFound(key, required);
        char text[VALUE_TEXT_SIZE];
        ReadValueText(c, text, sizeof text);
        ToFourFloats(text, rows + 4 * i);
    }
    std::memcpy(out->m, rows, sizeof rows);
    return 1;
}

int c_TEX_FORM::GetString(c_SCRIPT_PARSER& p, const char* key, char** buffer, int size, int required)
{
    if (size < 2)
        MALFORMED();
    s_RANGE block;
    if (!CurrentBlock(p, &block.start, &block.end))
        return NotFound(key, required);
    c_TEX_CURSOR c(*p.reader, *p.texBlocks, block.start);
    // The type is checked before the destination is touched: a key of another type leaves it as it was.
    if (!LocateValue(c, key, block, KEY_TYPE_STRING))
        return NotFound(key, required);
    c_GETTER_BUFFER dest(*buffer, size, size);
    char* out = dest.Bytes();
    for (int stored = 0; stored < size - 1;)
    {
        int ch = c.LineGet();
        if (ch == '"')
        {
            if (c.LineGet() != '>')
                MALFORMED();
            break;
        }
        if (ch == '\\')
        {
            ch = c.LineGet();
            ch = ch == 'n' ? '\n' : ch == 'r' ? '\r' : ch == 't' ? '\t' : ch;
        }
        out[stored++] = (char)ch;
    }
    dest.Keep(reinterpret_cast<void**>(buffer));
    return 1;
}

int c_TEX_FORM::GetData(c_SCRIPT_PARSER& p, const char* key, void** buffer, int size, int required)
{
    if (size < 1)
        MALFORMED();
    s_RANGE block;
    if (!CurrentBlock(p, &block.start, &block.end))
        return NotFound(key, required);
    c_TEX_CURSOR c(*p.reader, *p.texBlocks, block.start);
    if (!LocateValue(c, key, block, KEY_TYPE_DATA))
        return NotFound(key, required);
    c_GETTER_BUFFER dest(*buffer, size, size);
    unsigned char* out = reinterpret_cast<unsigned char*>(dest.Bytes());
    // Hexadecimal digits in pairs; a single digit before the closing mark is the last byte.
    for (int stored = 0; stored < size;)
    {
        char pair[3] = {};
        pair[0] = (char)c.LineGet();
        if (pair[0] == '"')
        {
            if (c.LineGet() != '>')
                MALFORMED();
            break;
        }
        pair[1] = (char)c.LineGet();
        const bool last = pair[1] == '"';
        if (last)
        {
            if (c.LineGet() != '>')
                MALFORMED();
            pair[1] = 0;
        }
        int value = 0;
        if (c_SCRIPT_PARSER::ParseHex(pair, &value) != 1)
            MALFORMED();
        out[stored++] = (unsigned char)value;
        if (last)
            break;
    }
    dest.Keep(buffer);
    return 1;
}

int c_TEX_FORM::GetDataSize(c_SCRIPT_PARSER& p, const char* key, int* out, int required)
{
    s_RANGE block;
    if (!CurrentBlock(p, &block.start, &block.end))
        return NotFound(key, required);
    c_TEX_CURSOR c(*p.reader, *p.texBlocks, block.start);
    if (!LocateValue(c, key, block, KEY_TYPE_DATA))
        return NotFound(key, required);
    // Two digits per byte, a single digit before the closing mark being the last byte (as GetData).
    long digits = 0;
    while (c.LineGet() != '"')
        ++digits;
    if (c.LineGet() != '>')
        MALFORMED();
    if ((digits + 1) / 2 > INT32_MAX)
        MALFORMED();
    *out = (int)((digits + 1) / 2);
    return 1;
}
