// Text form of c_SCRIPT_PARSER: brace blocks holding quoted key lines, read from the file's image
// in memory. The first use of a block scans it once for its child blocks and once for the names
// at its own level (c_TEX_BLOCK); lookups then go through that index, and only the line of the key
// found is read again. Results never depend on earlier calls: the index holds exactly what a scan
// from the block's start would meet, up to the first malformed place.
//
// Lexical rules of every block scan: "//" runs to the end of the line, a backslash makes the next
// character ordinary, an unescaped '{' opens a block that ends at its matching '}'. A block's own
// level is its range less the ranges of its child blocks; keys and the "__TokenID__" line count
// only there. Malformed text is fatal without a message.
#include "PARSER/parser_local.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>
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

[[noreturn]] void Malformed(int line)
{
    __zv__debug__line_set__(line);
    __zv__debug__file_set__(__FILE__);
    __fucked_error(nullptr);
}
#define MALFORMED() Malformed(__LINE__)

// The next offset in [pos, stop) holding one of the four characters, or stop. Sixteen bytes at a
// time: scripts are mostly names and numbers that no scan stops at.
template <char A, char B, char C, char D> long NextOf(const unsigned char* data, long pos, long stop)
{
    const __m128i a = _mm_set1_epi8(A), b = _mm_set1_epi8(B), c = _mm_set1_epi8(C), d = _mm_set1_epi8(D);
    for (; pos + 16 <= stop; pos += 16)
    {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)),
                                         _mm_or_si128(_mm_cmpeq_epi8(x, c), _mm_cmpeq_epi8(x, d)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return pos + __builtin_ctz((unsigned)mask);
    }
    for (; pos < stop; ++pos)
        if (data[pos] == A || data[pos] == B || data[pos] == C || data[pos] == D)
            return pos;
    return stop;
}

// Past "//" up to and including the line's end (or to the end of the file); `pos` is on the
// comment's second character.
long SkipComment(const c_SCRIPT_IMAGE& image, long pos)
{
    pos = NextOf<'\n', '\r', '\n', '\r'>(image.Data(), pos, image.Size());
    return pos < image.Size() ? pos + 1 : pos;
}

// A read position in the script image; `lineEnd` bounds the reads of a key line (LineGet).
class c_TEX_CURSOR
{
  public:
    explicit c_TEX_CURSOR(c_SCRIPT_IMAGE& i) : image(i), data(i.Data()), size(i.Size()) {}

    c_SCRIPT_IMAGE& Image() { return image; }
    void Seek(long at) { pos = at; }
    long Tell() const { return pos; }

    // Reads one character of the key line that ends at `lineEnd`; the end of the file or the
    // line's end is fatal (a value must close on its own line).
    void SetLineEnd(long at) { lineEnd = at; }
    int LineGet()
    {
        if (pos >= lineEnd || pos >= size)
            MALFORMED();
        return data[pos++];
    }
    // Moves past the next double quote of the line and returns the count of characters before it;
    // a line without one, or `limit` characters or more before it, is fatal. `word`, when given,
    // receives them and a zero (it holds `limit` bytes).
    size_t PassQuoted(char* word, size_t limit = ZV_NAME_SIZE)
    {
        const long stop = lineEnd < size ? lineEnd : size;
        const void* quote = pos < stop ? std::memchr(data + pos, '"', (size_t)(stop - pos)) : nullptr;
        if (!quote)
            MALFORMED();
        const size_t n = (size_t)(static_cast<const unsigned char*>(quote) - (data + pos));
        if (n >= limit)
            MALFORMED();
        if (word)
        {
            std::memcpy(word, data + pos, n);
            word[n] = 0;
        }
        pos += (long)n + 1;
        return n;
    }

  private:
    c_SCRIPT_IMAGE& image;
    const unsigned char* data;
    long size;
    long pos = 0;
    long lineEnd = 0;
};

struct s_RANGE
{
    long start; // offset after '{'
    long end;   // offset of the matching '}'
};

enum e_SCAN
{
    SCAN_DONE,     // the scan reached its end
    SCAN_FOUND,    // a block was found
    SCAN_MALFORMED // the text breaks the rules here
};

// Finds the first block at or after `from` whose '{' lies before `limit`. An unmatched '{' or a
// '}' at or past `limit` is malformed. *nested tells whether a block opens inside it: when none
// does, a scan of the block for children would find none, so it need not be made.
e_SCAN FindBlock(const c_SCRIPT_IMAGE& image, long from, long limit, s_RANGE* block, bool* nested)
{
    const unsigned char* data = image.Data();
    const long size = image.Size();
    const long stop = limit < size ? limit : size;
    long pos = from;
    for (;;)
    {
        pos = NextOf<'/', '\\', '{', '{'>(data, pos, stop);
        if (pos >= stop)
            return SCAN_DONE; // the limit or the end of the file comes first
        const unsigned char ch = data[pos++];
        if (ch == '{')
            break;
        if (ch == '/' && pos < size && data[pos] == '/')
            pos = SkipComment(image, pos);
        else if (ch == '\\' && pos < size)
            ++pos;
    }
    block->start = pos;
    *nested = false;
    int nesting = 1;
    for (;;)
    {
        pos = NextOf<'/', '\\', '{', '}'>(data, pos, size);
        if (pos >= size)
            return SCAN_MALFORMED;
        const unsigned char ch = data[pos++];
        if (ch == '/')
        {
            if (pos < size && data[pos] == '/')
                pos = SkipComment(image, pos);
        }
        else if (ch == '\\')
        {
            if (pos < size)
                ++pos;
        }
        else
        {
            // A brace at or past the limit would close the enclosing block inside this one.
            if (pos - 1 >= limit)
                return SCAN_MALFORMED;
            nesting += ch == '{' ? 1 : -1;
            *nested = *nested || nesting > 1;
            if (nesting == 0)
            {
                block->end = pos - 1;
                return SCAN_FOUND;
            }
        }
    }
}

// Lists the direct children of `b`, each found from the character after its predecessor's '}'.
void ScanChildren(const c_SCRIPT_IMAGE& image, c_TEX_BLOCK& b)
{
    b.childrenScanned = true;
    long from = b.start;
    for (;;)
    {
        s_RANGE found;
        bool nested = false;
        const e_SCAN r = FindBlock(image, from, b.end, &found, &nested);
        if (r == SCAN_DONE)
            return;
        if (r == SCAN_MALFORMED)
        {
            b.childrenMalformed = true;
            return;
        }
        b.children.push_back(c_TEX_BLOCK::s_CHILD{found.start, found.end, 0, !nested, nullptr});
        from = found.end + 1;
    }
}

// Lists the quoted names of one own-level segment [pos, segEnd), line by line: the first double
// quote of a line opens a name, the next one closes it, and the rest of the line is passed over.
// A '/' passes over the character after it ("//" over the rest of the line).
e_SCAN ScanSegment(const c_SCRIPT_IMAGE& image, long pos, long segEnd, c_TEX_BLOCK& b)
{
    const unsigned char* data = image.Data();
    const long size = image.Size();
    const long stop = segEnd < size ? segEnd : size;
    for (;;)
    {
        for (;;)
        {
            pos = NextOf<'"', '/', '"', '/'>(data, pos, stop);
            if (pos >= segEnd)
                return SCAN_DONE;
            if (pos >= size)
                return SCAN_MALFORMED;
            if (data[pos++] == '"')
                break;
            if (pos >= segEnd)
                return SCAN_DONE;
            if (pos >= size)
                return SCAN_MALFORMED;
            if (data[pos++] == '/')
                pos = SkipComment(image, pos);
        }
        const long quote = pos - 1;
        const unsigned char* close = static_cast<const unsigned char*>(
            pos < stop ? std::memchr(data + pos, '"', (size_t)(stop - pos)) : nullptr);
        if (!close)
            return stop >= segEnd ? SCAN_DONE : SCAN_MALFORMED;
        const long length = (close - data) - pos;
        if (length == 0)
            return SCAN_MALFORMED; // an empty name
        b.table.Add(data + pos, (uint32_t)length, 0, (uint32_t)b.names.size());
        pos = (close - data) + 1;
        b.names.push_back(c_TEX_BLOCK::s_NAME{quote, pos, segEnd});
        pos = NextOf<'\n', '\r', '\n', '\r'>(data, pos, stop);
        if (pos >= segEnd)
            return SCAN_DONE;
        if (pos >= size)
            return SCAN_MALFORMED;
        ++pos;
    }
}

// Lists the names of `b`'s own level: the segments before, between and after its children.
void ScanNames(const c_SCRIPT_IMAGE& image, c_TEX_BLOCK& b)
{
    b.namesScanned = true;
    if (!b.childrenScanned)
        ScanChildren(image, b);
    const size_t guess = (size_t)(b.end - b.start) / 48; // a key line is some 40 characters
    b.names.reserve(guess);
    b.table.Reserve(guess);
    long segStart = b.start;
    for (size_t i = 0;; ++i)
    {
        const bool last = i == b.children.size();
        if (last && b.childrenMalformed)
        {
            b.namesMalformed = true; // the segment would end at a block that is malformed
            break;
        }
        const long segEnd = last ? b.end : b.children[i].start - 1;
        if (ScanSegment(image, segStart, segEnd, b) == SCAN_MALFORMED)
        {
            b.namesMalformed = true;
            break;
        }
        if (last)
            break;
        segStart = b.children[i].end + 1;
    }
    b.table.Build();
}

// Finds the key line of `key` at the own level of `b`: on a match *lineStart is the name's
// opening quote and *lineEnd the line's end (its first line feed, carriage return or "//", or the
// segment's end).
bool FindKey(c_SCRIPT_IMAGE& image, const char* key, c_TEX_BLOCK& b, long* lineStart, long* lineEnd)
{
    if (!b.namesScanned)
        ScanNames(image, b);
    const long found = b.table.Find(key, std::strlen(key), 0);
    if (found < 0)
    {
        if (b.namesMalformed)
            MALFORMED();
        return false;
    }
    const c_TEX_BLOCK::s_NAME& name = b.names[(size_t)found];
    const unsigned char* data = image.Data();
    const long size = image.Size();
    *lineStart = name.quote;
    const long stop = name.segEnd < size ? name.segEnd : size;
    for (long pos = name.afterEnd;; ++pos)
    {
        pos = NextOf<'\n', '\r', '/', '/'>(data, pos, stop);
        if (pos >= name.segEnd)
        {
            *lineEnd = name.segEnd;
            return true;
        }
        if (pos >= size)
            MALFORMED();
        if (data[pos] != '/' || (pos + 1 < size && data[pos + 1] == '/'))
        {
            *lineEnd = pos;
            return true;
        }
    }
}

int SkipBlanks(c_TEX_CURSOR& c)
{
    int ch = c.LineGet();
    while (IsBlank(ch))
        ch = c.LineGet();
    return ch;
}

// Checks the key line from `lineStart` (the opening quote of `key`, as the index found it) up to
// the value's opening mark <". True when its type word is the one of `type`; another word is
// logged and the key counts as missing. The cursor is left on the value's first character.
bool ReadKeyLine(c_TEX_CURSOR& c, const char* key, long lineStart, long lineEnd, int type)
{
    if (lineEnd <= lineStart)
        MALFORMED();
    c.Seek(lineStart);
    c.SetLineEnd(lineEnd);
    if (SkipBlanks(c) != '"')
        MALFORMED();
    if (c.PassQuoted(nullptr) != std::strlen(key))
        MALFORMED(); // the index matched these characters with the key
    if (SkipBlanks(c) != '"')
        MALFORMED();
    // The word counts up to its first zero byte, as a C string.
    const char* expected = TypeWord(type);
    char found[ZV_NAME_SIZE];
    c.PassQuoted(found);
    if (std::strcmp(found, expected) != 0)
    {
        if (SkipBlanks(c) != '<' || c.LineGet() != '"')
            MALFORMED();
        ZV_LOG("Incorect key type [%s] != [%s] !", found, expected);
        return false;
    }
    if (SkipBlanks(c) != '<' || c.LineGet() != '"')
        MALFORMED();
    return true;
}

// Finds `key` in `block` and reads its line up to the value. True when it is there with the type
// word of `type`; a key with another word is logged and counts as missing, as is every key when
// there is no block (null).
bool LocateValue(c_TEX_CURSOR& c, const char* key, c_TEX_BLOCK* block, int type)
{
    long lineStart, lineEnd;
    if (!block || !FindKey(c.Image(), key, *block, &lineStart, &lineEnd))
        return false;
    return ReadKeyLine(c, key, lineStart, lineEnd, type);
}

// Reads a number value up to its closing mark "> into `text` (`size` bytes).
void ReadValueText(c_TEX_CURSOR& c, char* text, size_t size)
{
    c.PassQuoted(text, size); // no number is `size` characters long
    if (c.LineGet() != '>')
        MALFORMED();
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
int ReadToken(c_TEX_CURSOR& c, c_TEX_BLOCK& block)
{
    if (!LocateValue(c, TOKEN_KEY, &block, KEY_TYPE_INT))
        MALFORMED();
    char text[VALUE_TEXT_SIZE];
    ReadValueText(c, text, sizeof text);
    return ToInt(text);
}

// The index of child `i` of `parent`, made the first time it is asked for.
c_TEX_BLOCK& Child(c_TEX_BLOCK& parent, size_t i)
{
    c_TEX_BLOCK::s_CHILD& child = parent.children[i];
    if (!child.index)
    {
        child.index = std::make_unique<c_TEX_BLOCK>();
        child.index->start = child.start;
        child.index->end = child.end;
        child.index->childrenScanned = child.leaf; // no child blocks: nothing to scan for
    }
    return *child.index;
}

// The first direct child of `parent` in file order with `token`. Tokens are read in file order,
// each once, as far as the search needs.
c_TEX_BLOCK* FindChild(c_TEX_CURSOR& c, c_TEX_BLOCK& parent, int token)
{
    if (!parent.childrenScanned)
        ScanChildren(c.Image(), parent);
    const auto known = parent.tokens.find(token);
    if (known != parent.tokens.end())
        return &Child(parent, known->second);
    while (parent.tokensRead < parent.children.size())
    {
        const size_t i = parent.tokensRead;
        const int read = ReadToken(c, Child(parent, i));
        parent.children[i].token = read;
        parent.tokens.emplace(read, i);
        ++parent.tokensRead;
        if (read == token)
            return &Child(parent, i);
    }
    if (parent.childrenMalformed)
        MALFORMED(); // the next child would have been read here
    return nullptr;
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

c_TEX_BLOCK* c_TEX_FORM::CurrentBlock(const c_SCRIPT_PARSER& p)
{
    if (p.depth < 1)
        return nullptr; // the caller left the root: no block is open and nothing is found
    return p.texOpen[p.depth - 1];
}

bool c_TEX_FORM::ValueText(c_SCRIPT_PARSER& p, const char* key, int type, char* text)
{
    c_TEX_CURSOR c(*p.image);
    if (!LocateValue(c, key, CurrentBlock(p), type))
        return false;
    ReadValueText(c, text, VALUE_TEXT_SIZE);
    return true;
}

void c_TEX_FORM::Open(c_SCRIPT_PARSER& p)
{
    p.file.reset(ZV_OPEN_SCRIPT(p.path, p.mode));
    if (p.mode == PARSER_READ)
    {
        p.image = std::make_unique<c_SCRIPT_IMAGE>(p.file.get(), ScriptFileSize(p.file.get()));
        p.fileSize = p.image->Size();
        // The root is searched among the outermost blocks: the whole file is their parent.
        p.texFile = std::make_unique<c_TEX_BLOCK>();
        p.texFile->start = 0;
        p.texFile->end = p.fileSize + 1;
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
    p.texFile.reset();
    p.image.reset();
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
    c_TEX_BLOCK* parent;
    if (token == -1)
        parent = p.texFile.get();
    else if (p.depth < 1)
        return 0;
    else
        parent = p.texOpen[p.depth - 1];

    c_TEX_CURSOR c(*p.image);
    c_TEX_BLOCK* child = FindChild(c, *parent, token);
    if (!child)
    {
        if (token == -1)
            MALFORMED(); // no root block
        return 0;
    }
    if (child->end <= child->start)
        MALFORMED();
    p.blockStart[p.depth] = child->start;
    p.blockEnd[p.depth] = child->end;
    p.texOpen[p.depth] = child;
    ++p.depth;
    return 1;
}

int c_TEX_FORM::HasBlock(c_SCRIPT_PARSER& p, int token)
{
    if (p.depth < 1)
        MALFORMED();
    c_TEX_CURSOR c(*p.image);
    return FindChild(c, *p.texOpen[p.depth - 1], token) ? 1 : 0;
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
    c_TEX_BLOCK* block = CurrentBlock(p);
    if (!block)
        return NotFound(key, required);
    c_TEX_CURSOR c(*p.image);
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
    c_TEX_CURSOR c(*p.image);
    // The type is checked before the destination is touched: a key of another type leaves it as it was.
    if (!LocateValue(c, key, CurrentBlock(p), KEY_TYPE_STRING))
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
    c_TEX_CURSOR c(*p.image);
    if (!LocateValue(c, key, CurrentBlock(p), KEY_TYPE_DATA))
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
    c_TEX_CURSOR c(*p.image);
    if (!LocateValue(c, key, CurrentBlock(p), KEY_TYPE_DATA))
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
