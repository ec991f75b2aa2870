// Article layout: one pass over text and tags into lines of styled runs, wrapping at the line's
// limit (at the last blank or comma of the run, else mid-word), then the justification of every
// line. Characters are measured one by one through the font API; each font's widths are asked
// once and kept, since a character alone always measures the same in one font.
#include "magazine/article/article.h"

#include "magazine/article/article_owner.h"
#include "magazine/article/image.h"
#include "magazine/article/parser_helper.h"

#include <algorithm>
#include <cstring>

namespace
{
const char DEFAULT_FACE[] = "testfont.bmf";
constexpr int DEFAULT_SIZE_X = 10;
constexpr int DEFAULT_SIZE_Y = 12;
constexpr uint32_t DEFAULT_COLOUR = 0xFFFFFFFFu;
constexpr uint32_t DEFAULT_ACTIVE = 0xFF00FF00u;
constexpr uint32_t DEFAULT_VISITED = 0xFF0000FFu;
constexpr int HEIGHT_MARGIN = 10; // below the lowest element
} // namespace

// Returns the width table of a font, creating it on first use. The last table is tried first,
// since runs of text stay in one font. The tables are held by pointer, so glyphs stays valid when
// glyphCache grows.
c_ARTICLE::s_GLYPH_WIDTHS& c_ARTICLE::Glyphs(uint32_t handle)
{
    if (glyphs && glyphs->font == handle)
        return *glyphs;
    for (auto& g : glyphCache)
        if (g->font == handle)
            return *(glyphs = g.get());
    auto g = std::make_unique<s_GLYPH_WIDTHS>();
    g->font = handle;
    // -1 marks a size not yet asked for, here and in the widths; CharWidth and FontHeight replace
    // it on first need.
    g->height = -1;
    std::fill(std::begin(g->width), std::end(g->width), -1);
    glyphCache.push_back(std::move(g));
    return *(glyphs = glyphCache.back().get());
}

int c_ARTICLE::CharWidth(unsigned char c)
{
    s_GLYPH_WIDTHS& g = Glyphs(font);
    if (g.width[c] < 0)
    {
        const char one[2] = {static_cast<char>(c), 0};
        g.width[c] = Renderer().FontSizeOfStringX(font, one, 0.0f, 0.0f);
    }
    return g.width[c];
}

// The font API gives every text of a font one height.
int c_ARTICLE::FontHeight()
{
    s_GLYPH_WIDTHS& g = Glyphs(font);
    if (g.height < 0)
        g.height = Renderer().FontSizeOfStringY(font, "A", 0.0f, 0.0f);
    return g.height;
}

void c_ARTICLE::InitLayoutState()
{
    definitionCount = 0;
    // The three replay values describe a definition being read again in place of its call; zero
    // means the text is read straight on.
    replaying = replayEnd = replayReturn = 0;
    expandedBytes = 0;
    layoutElements = 0;
    scrollsSeen = keywordsSeen = titleSeen = 0;
    zvCopyName(fontFace, DEFAULT_FACE, sizeof fontFace);
    colour = baseColour = DEFAULT_COLOUR;
    fontSizeX = DEFAULT_SIZE_X;
    fontSizeY = DEFAULT_SIZE_Y;
    italic = bold = underline = 0;
    antialiased = 1;
    blendMode = 0;
    activeColour = DEFAULT_ACTIVE;
    visitedColour = DEFAULT_VISITED;
    currentLink = nullptr;
    justifyType = -1;
    inJustify = 0;
    currentRun = nullptr;
    currentLine = nullptr;
    // With lineBottom 0 the first NewLine starts the article at the top, since a line begins at
    // the bottom of the one before.
    lineTop = lineBottom = lineHasLink = 0;
    lineHeight = fontSizeY;
    runLength = 0;
    wrapPending = 0;
    character = nextCharacter = 0;
}

void c_ARTICLE::NextChar()
{
    // The last character of a definition was consumed by the previous call, so reading goes on
    // behind the call. With replayEnd 40, a position of 41 means the definition is used up.
    if (replaying && text->Tell() > replayEnd)
    {
        replaying = 0;
        text->Seek(replayReturn, 0);
    }
    character = static_cast<unsigned char>(text->GetChar());
    if (replaying && text->Tell() > replayEnd)
    {
        // The look-ahead of a definition's last character is the first one after the CALLDEF.
        const int back = text->Tell();
        text->Seek(replayReturn, 0);
        nextCharacter = static_cast<unsigned char>(text->GetChar());
        // The position goes back into the definition and replaying stays set, so UngetChar still
        // steps back over the character just read. The jump itself is left to the next call.
        text->Seek(back, 0);
        return;
    }
    nextCharacter = static_cast<unsigned char>(text->GetChar());
    // The look-ahead is put back so that it is read again as the next character; a 0, which Parse
    // takes as the end of the text, is not.
    if (nextCharacter)
        text->UngetChar();
}

void c_ARTICLE::NewLine()
{
    // Needs FinishLine before it, because lineBottom is taken as the new top and then cleared. The
    // height restarts at the current font size, which gives an empty line its height.
    lineHeight = fontSizeY;
    lineTop = lineBottom;
    penX = lineStartX;
    lineBottom = 0;
    lineHasLink = 0;
    runLength = 0;
    currentLine = AddLine();
}

void c_ARTICLE::NewRun()
{
    CountLayoutElement();
    c_TEXT_WORD* run = new c_TEXT_WORD;
    run->link = currentLink;
    if (currentLink)
        lineHasLink = 1;
    run->activeColour = activeColour;
    run->visitedColour = visitedColour;
    run->colour = colour;
    run->blendMode = blendMode;
    run->font = font;
    run->x = penX;
    // Types 0 and 1 are stretched wherever they stand in the section; types 2 and 3 start unmarked
    // and wait for MarkWrapJustify.
    run->justify = (justifyType == 0 || justifyType == 1) ? inJustify : 0;
    run->justifyType = justifyType;
    currentLine->words.Append(run);
    currentRun = run;
    runLength = 0;
}

void c_ARTICLE::FinishRun(int dropTrailingBlanks)
{
    // Works on a copy of the length, so runLength and the buffer keep their content until NewRun.
    // A run left with no characters stays in the line with null text and no size.
    int n = runLength;
    if (dropTrailingBlanks)
        while (n > 0 && runBuffer[n - 1] == ' ')
            --n;
    c_TEXT_WORD* run = currentRun;
    ZV_FREE(run->text);
    run->text = nullptr;
    run->width = run->height = 0;
    if (n == 0)
        return;
    run->text = static_cast<char*>(ZV_MALLOC(n + 1));
    std::memcpy(run->text, runBuffer, static_cast<size_t>(n));
    run->text[n] = 0;
    // Measured with the run's own font, not the current one: Parse reads a tag before it finishes
    // the run in front of it, and the tag may have changed the font.
    run->width = Renderer().FontSizeOfStringX(run->font, run->text, run->letterSpacing, run->spaceWidth);
    run->height = Renderer().FontSizeOfStringY(run->font, run->text, run->letterSpacing, run->spaceWidth);
}

void c_ARTICLE::FinishLine()
{
    // The bottom is known only now, since each character could still raise lineHeight. All runs
    // get the same bottom, so different font sizes share one lower edge: top 24 and height 12 give
    // 36.
    lineBottom = lineTop + lineHeight;
    c_TEXT_LINE* line = currentLine;
    line->hasLink = lineHasLink;
    line->startX = lineStartX;
    line->bottom = lineBottom;
    line->width = penX - lineStartX;
    line->height = lineHeight;
    line->leftX = lineStartX;
    line->limitX = lineLimitX;
    for (c_TEXT_WORD* run : line->words)
        run->bottom = lineBottom;
}

// A line that ends by wrapping inside a JUSTIFY section of type 2 or 3 is stretched.
void c_ARTICLE::MarkWrapJustify()
{
    if (!inJustify || (justifyType != 2 && justifyType != 3))
        return;
    // Marks run by run, because a line can hold runs from before the section. A line ended by a
    // newline never comes here, so the last line of a paragraph keeps its natural width.
    for (c_TEXT_WORD* run : currentLine->words)
        if (run->justifyType == 2 || run->justifyType == 3)
            run->justify = 1;
}

void c_ARTICLE::BreakLine()
{
    int cut = -1;
    bool blanksOnly = true;
    for (int i = 0; i < runLength; ++i)
        blanksOnly &= runBuffer[i] == ' ';
    // Finds the last blank or comma. A run of blanks alone keeps cut at -1, as there is no word to
    // carry over.
    if (!blanksOnly)
        for (int i = runLength - 1; i >= 0 && cut < 0; --i)
            if (runBuffer[i] == ' ' || runBuffer[i] == ',')
                cut = i;
    char tail[RUN_CAPACITY + 1];
    int tailLength = 0;
    // In "one two,thr" the comma is at 7, so "thr" moves to the next line and "one two," stays.
    // Without a separator, or with one only at index 0, nothing is carried and the break falls
    // mid-word.
    if (cut > 0 && cut < runLength - 1)
    {
        tailLength = runLength - cut - 1;
        std::memcpy(tail, runBuffer + cut + 1, static_cast<size_t>(tailLength));
        tail[tailLength] = 0;
        runLength = cut + 1;
    }
    // The order matters: the line takes its final values and its justify marks while currentLine
    // still points at it, and NewLine then replaces it.
    FinishRun(1);
    FinishLine();
    MarkWrapJustify();
    NewLine();
    NewRun();
    if (tailLength > 0)
    {
        // Comes after NewRun, which resets runLength. The tail becomes the start of the new run,
        // so the pen and the line height must account for it before the next character is read.
        std::memcpy(runBuffer, tail, static_cast<size_t>(tailLength));
        runLength = tailLength;
        penX += Renderer().FontSizeOfStringX(font, tail, 0.0f, 0.0f);
        lineHeight = std::max(lineHeight, Renderer().FontSizeOfStringY(font, tail, 0.0f, 0.0f));
    }
    // Blanks at the wrap are dropped; after a carried tail they separate it from the next word.
    if (tailLength == 0)
        while (nextCharacter == ' ')
            NextChar();
}

void c_ARTICLE::Parse(int requestedTwoColumns)
{
    text->Seek(0, 0);
    InitLayoutState();
    ReadAllowColumns(requestedTwoColumns);
    columnWidth = twoColumns ? COLUMN_TWO : COLUMN_ONE;
    lineStartX = leftMargin = 0;
    lineLimitX = rightMargin = columnWidth;
    font = AddFont(DEFAULT_FACE, DEFAULT_SIZE_X, DEFAULT_SIZE_Y, 0, 0, 0, 1);
    if (text->Length() <= 1)
        return;

    NewLine();
    NewRun();
    wrapPending = 0;
    for (;;)
    {
        // A pending wrap is carried out before anything more is read, so no character is lost to
        // it.
        if (!wrapPending)
            NextChar();
        if (character == '\n' || character == 0 || wrapPending)
        {
            const int wrapped = wrapPending;
            FinishRun(1);
            FinishLine();
            if (wrapped)
                MarkWrapJustify();
            else if (character == 0)
                break;
            else
            {
                // Margins changed by tags take effect after a newline; a wrapped line keeps the
                // limits of the line it continues.
                lineStartX = leftMargin;
                lineLimitX = rightMargin;
            }
            wrapPending = 0;
            NewLine();
            NewRun();
            continue;
        }
        if (character == '<' && nextCharacter == '#')
        {
            // Puts the '<' back, so that ReadTag starts at the beginning of the tag.
            text->UngetChar();
            if (ReadTag())
            {
                // wrapPending was 0 when this pass began, so it is set here only if the tag asked
                // for a new line; blanks before the tag are otherwise kept as part of the
                // sentence.
                FinishRun(wrapPending);
                NewRun();
            }
            if (penX >= lineLimitX)
                wrapPending = 1;
            continue;
        }
        if (runLength == RUN_CAPACITY) // a full run ends where it stands; the text goes on in a new one
        {
            FinishRun(0);
            NewRun();
        }
        penX += CharWidth(character);
        lineHeight = std::max(lineHeight, FontHeight());
        runBuffer[runLength++] = static_cast<char>(character);
        // The last character before a newline or the end needs no room after it, so no break is
        // made that would leave an empty line.
        if (nextCharacter == '\n' || nextCharacter == 0)
            continue;
        // The next character must end before the limit: with limit 300 and the pen at 290, a width
        // of 9 stays and a width of 10 breaks.
        if (penX + CharWidth(nextCharacter) < lineLimitX)
            continue;
        BreakLine();
    }

    // Pictures and rule lines can reach below the last text line, so all three count for the
    // height.
    int lowest = 0;
    for (const c_TEXT_LINE* line : lines)
        lowest = std::max(lowest, line->bottom);
    for (const c_RULE_LINE* rule : ruleLines)
        lowest = std::max({lowest, rule->y1, rule->y2});
    for (const c_ARTICLE_PICTURE* picture : pictures)
        lowest = std::max(lowest, picture->y + picture->image->GetSizeY());
    totalHeight = lowest + HEIGHT_MARGIN;
    for (c_TEXT_LINE* line : lines)
        JustifyLine(line);
}

void c_ARTICLE::JustifyLine(c_TEXT_LINE* line)
{
    std::vector<c_TEXT_WORD*> runs;
    c_TEXT_WORD* last = nullptr;
    // Keeps only the unbroken series of justified runs at the end of the line; an unjustified run
    // discards those before it, since they cannot move the right edge without moving it too.
    for (c_TEXT_WORD* run : line->words)
    {
        if (run->justify)
            runs.push_back(run);
        else
            runs.clear();
        last = run;
    }
    if (runs.empty())
        return;
    int end = last->x + last->width;
    if (last->picture)
        end += last->picture->image->GetSizeX();
    if (end >= line->limitX)
        return;
    const int free = line->limitX - end;
    long long total = 0;
    for (const c_TEXT_WORD* run : runs)
        total += run->width;
    if (total == 0)
        return;
    int pen = runs.front()->x;
    for (c_TEXT_WORD* run : runs)
    {
        // The free space is divided by run width: 30 units over widths 100 and 50 give 20 and 10.
        const float share =
            static_cast<float>(run->width) / static_cast<float>(total) * static_cast<float>(free);
        if (run->width > 0 && run->text)
        {
            const int length = static_cast<int>(std::strlen(run->text));
            // Types 0 and 2 widen the blanks, 1 and 3 the gap at each character. A share of 20
            // over 4 blanks adds 5 to each.
            switch (run->justifyType)
            {
            case 0:
            case 2:
            {
                const int blanks = static_cast<int>(std::count(run->text, run->text + length, ' '));
                if (blanks > 0)
                    run->spaceWidth = share / static_cast<float>(blanks);
                break;
            }
            case 1:
            case 3:
                run->letterSpacing = share / static_cast<float>(length);
                break;
            default:
                ZV_FATAL("Unknown justification mode !");
            }
            const int width =
                Renderer().FontSizeOfStringX(run->font, run->text, run->letterSpacing, run->spaceWidth);
            // What the measured text did not absorb of its share goes in front of the run. A run
            // without blanks in type 0 or 2 gains no width and is simply moved right by its full
            // share.
            const int rest = static_cast<int>(share + 0.5f) - (width - run->width);
            if (rest > 0)
                pen += rest;
            run->width = width;
        }
        else if (run->width > 0)
            run->width += static_cast<int>(share + 0.5f);
        run->x = pen;
        pen += run->width;
        if (run->picture)
        {
            // A picture follows its run directly, so it has to move along when the runs before it
            // grow.
            run->picture->x = pen;
            pen += run->picture->image->GetSizeX();
        }
    }
    line->width = pen - line->startX;
}
