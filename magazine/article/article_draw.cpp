// Article drawing: the shown view in one or two columns (pictures, rule lines, then the runs in
// one font-cache batch per column), faded by alpha and slid by the page-change effects; and the
// title bar text with its colour codes and its ticker.
#include "magazine/article/article.h"

#include "magazine/article/article_owner.h"
#include "magazine/article/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int TICKER_STEP_MS = 250; // one character per step
constexpr float TITLE_BASELINE = 0.75f;

// The part of the owner's drawing space that Draw copies before its column passes and puts back
// afterwards, so that narrowing the window to one column never outlasts the call.
struct s_OWNER_STATE
{
    float window[4];
    float scaleX, scaleY;
    c_MATRIX matrix;
};

s_OWNER_STATE SaveOwner(const c_ARTICLE_OWNER* o)
{
    s_OWNER_STATE s;
    std::copy(o->GuiWindow, o->GuiWindow + 4, s.window);
    s.scaleX = o->FontScaleX;
    s.scaleY = o->FontScaleY;
    s.matrix = o->GuiMatrix;
    return s;
}

void RestoreOwner(c_ARTICLE_OWNER* o, const s_OWNER_STATE& s)
{
    std::copy(s.window, s.window + 4, o->GuiWindow);
    o->FontScaleX = s.scaleX;
    o->FontScaleY = s.scaleY;
    o->GuiMatrix = s.matrix;
}

// A colour code "/0xAARRGGBB " at text[0] (the slash): its length through the blank, or 0.
int ColourCode(const char* text, uint32_t* colour)
{
    // The blank ends the code, so a caption whose slash has no blank anywhere after it holds no
    // code there. The shortest accepted form has one digit: in "/0xF " the blank stands at index
    // 4, while "/0x " has it at 3 and is refused.
    const char* blank = std::strchr(text + 1, ' ');
    if (!blank || std::strncmp(text + 1, "0x", 2) != 0 || blank - text < 4)
        return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text + 3, &end, 16);
    // strtoul skips leading blanks and accepts a sign by itself, so both are refused here by hand.
    if (end == text + 3 || end > blank || text[3] == '-' || text[3] == '+' || text[3] == ' ')
        return 0;
    *colour = static_cast<uint32_t>(value);
    // Counts the slash and the blank: "/0xFF00FF00 " has its blank at index 11 and gives 12.
    return static_cast<int>(blank - text) + 1;
}
} // namespace

void c_ARTICLE::UpdateSlideOffset()
{
    slide = std::clamp(slide, -1.0f, 1.0f);
    // Turns the slide, a fraction of the window width, into units of the article's space: slide
    // -0.5, width 0.5 and scale 1/512 give -128.
    slideOffset = TruncToInt(static_cast<double>(slide) * owner->GuiWindow[2] / owner->FontScaleX);
}

// A window of any height draws; one without height cannot hold a page.
void c_ARTICLE::UpdateVisibleHeight()
{
    visibleHeight = TruncToInt(static_cast<double>(owner->GuiWindow[3]) / owner->FontScaleY);
    if (visibleHeight < 1)
        ZV_FATAL("Article [%s]: the text window has no height !", name);
    // Restored offsets can be checked only now, because the height they are checked against has
    // just been computed. Each is pulled into the range from 0 to the start of the last page, and
    // the flag is cleared so that this happens once per restore.
    if (restorePending)
    {
        restorePending = 0;
        BuildPageTable();
        const int last = GetLastPageStart();
        for (int* offset : {&scrollOffset, &shownOffset, &previousOffset})
            *offset = std::clamp(*offset, 0, last);
    }
}

int c_ARTICLE::IsLineVisible(const c_TEXT_LINE* line) const
{
    return IsLineInView(line, shownOffset, visibleHeight, lineAligned);
}

s_COLUMN_LAYOUT c_ARTICLE::Columns() const
{
    // Reads the owner's window, the slide and visibleHeight as they stand, so UpdateSlideOffset
    // and UpdateVisibleHeight must run first, and DrawColumn must not have narrowed the window
    // yet.
    s_VIEW_INPUT in;
    std::copy(owner->GuiWindow, owner->GuiWindow + 4, in.window);
    in.scaleX = owner->FontScaleX;
    in.scaleY = owner->FontScaleY;
    in.slide = slide;
    in.twoColumns = twoColumns;
    in.lineAligned = lineAligned;
    in.offset = shownOffset;
    in.visibleHeight = visibleHeight;
    return ComputeColumnLayout(in, lines);
}

void c_ARTICLE::BeginText()
{
    // Opens a text batch with the owner's current window, scale and matrix. The runs put out
    // afterwards belong to it until FlushText, so the window must already be the column's when
    // this is called.
    c_RENDER_SEAM& r = Renderer();
    const float* w = owner->GuiWindow;
    r.FontClearCache();
    r.FontWindowSize(w[0], w[1], w[2] + 5.0f * owner->FontScaleX, w[3] + 5.0f * owner->FontScaleX);
    r.FontScaleFactors(owner->FontScaleX, owner->FontScaleY);
    r.FontTransformationMatrix(owner->GuiMatrix);
}

void c_ARTICLE::FlushText()
{
    Renderer().FontFlushCache();
}

uint32_t c_ARTICLE::FadeColour(uint32_t c, int mode) const
{
    // An exact comparison is enough, since Draw and DrawTitle clamp alpha and full opacity is then
    // exactly 1.
    if (alpha == 1.0f)
        return c;
    auto scale = [&](int shift)
    { return static_cast<uint32_t>(static_cast<float>((c >> shift) & 0xFF) * alpha); };
    // Blend mode 0 fades through the alpha byte, other modes by darkening the three colour bytes.
    // At alpha 0.5, 0xFF804020 becomes 0x7F804020 in mode 0 and 0xFF402010 in the others.
    if (mode == 0)
        return (c & 0x00FFFFFFu) | (scale(24) << 24);
    return (c & 0xFF000000u) | (scale(16) << 16) | (scale(8) << 8) | scale(0);
}

uint32_t c_ARTICLE::RunColour(const c_TEXT_WORD* run) const
{
    // The highlighted link wins over the visited colour, so a visited link still shows when it is
    // the current one.
    if (run->link && run->link == shownLink && linkHighlight)
        return run->activeColour;
    if (run->link && run->link->visited)
        return run->visitedColour;
    return run->colour;
}

void c_ARTICLE::DrawLine(const c_TEXT_LINE* line, int shift, int offset)
{
    c_RENDER_SEAM& r = Renderer();
    for (const c_TEXT_WORD* run : line->words)
        if (run->text)
            r.FontOutText(run->font, run->text, run->x + shift, run->bottom - offset,
                          FadeColour(RunColour(run), run->blendMode), run->blendMode, run->letterSpacing,
                          run->spaceWidth);
}

void c_ARTICLE::DrawPictures(const s_COLUMN_VIEW& column)
{
    if (pictures.IsEmpty())
        return;
    c_RENDER_SEAM& r = Renderer();
    const float* w = owner->GuiWindow;
    r.SetGuiClippingWindow(w[0], w[1], w[2], w[3], 1);
    for (const c_ARTICLE_PICTURE* p : pictures)
    {
        const bool active = p->link && p->link == shownLink && linkHighlight && p->activeImage;
        c_IMAGE* image = active ? p->activeImage.get() : p->image.get();
        const int x = p->x + column.shift, y = p->y - column.offset;
        // Skips pictures wholly above or below the view; one that is partly inside is drawn whole
        // and cut by the clipping window set above.
        if (y + image->GetSizeY() >= 0 && y < visibleHeight)
            image->Draw(static_cast<uint32_t>(drawTime), x, y, alpha, 0, 0);
    }
    r.SetGuiClippingWindow(0.0f, 0.0f, 1.0f, 1.0f, 0);
}

void c_ARTICLE::DrawRuleLines(const s_COLUMN_VIEW& column)
{
    if (ruleLines.IsEmpty())
        return;
    c_RENDER_SEAM& r = Renderer();
    const float* w = owner->GuiWindow;
    r.SetGuiClippingWindow(w[0], w[1], w[2], w[3], 1);
    for (const c_RULE_LINE* rule : ruleLines)
    {
        // DrawGuiLine is given finished GUI coordinates, so the window origin, the scale and then
        // the owner's matrix are applied here. With w[0] 0.25, x1 100, shift 28 and scale 1/512
        // the end lies at 0.5 before the matrix.
        c_VECTOR ends[2] = {
            c_VECTOR(w[0] + static_cast<float>(rule->x1 + column.shift) * owner->FontScaleX,
                     w[1] + static_cast<float>(rule->y1 - column.offset) * owner->FontScaleY, 0.0f, 1.0f),
            c_VECTOR(w[0] + static_cast<float>(rule->x2 + column.shift) * owner->FontScaleX,
                     w[1] + static_cast<float>(rule->y2 - column.offset) * owner->FontScaleY, 0.0f, 1.0f)};
        for (c_VECTOR& e : ends)
            owner->GuiMatrix.TransformPoint(&e, &e);
        r.DrawGuiLine(ends[0].x, ends[0].y, ends[1].x, ends[1].y, FadeColour(rule->colour, rule->blendMode),
                      rule->blendMode, 1);
    }
    r.SetGuiClippingWindow(0.0f, 0.0f, 1.0f, 1.0f, 0);
}

// Draws one column in the owner's window narrowed to the column.
void c_ARTICLE::DrawColumn(const s_COLUMN_VIEW& column)
{
    // The vertical origin stays as it is. These writes are not undone here: Draw restores the
    // owner after the last column.
    owner->GuiWindow[0] = column.x;
    owner->GuiWindow[2] = column.width;
    owner->GuiWindow[3] = column.height;
    DrawPictures(column);
    DrawRuleLines(column);
    if (column.lastLine > column.firstLine)
    {
        BeginText();
        for (int i = column.firstLine; i < column.lastLine; ++i)
            DrawLine(lines[i], column.shift, column.offset);
        FlushText();
    }
}

void c_ARTICLE::Draw(int time, float alpha_, int drawLeftColumn, int drawRightColumn)
{
    alpha = std::clamp(alpha_, 0.0f, 1.0f);
    // Both updates run before the test for empty lines, so the slide is clamped and pending
    // offsets are restored even when nothing is drawn.
    UpdateSlideOffset();
    UpdateVisibleHeight();
    drawTime = time;
    if (lines.empty())
        return;
    const s_OWNER_STATE saved = SaveOwner(owner);
    // Both columns are computed from the full window before the first is drawn, because DrawColumn
    // overwrites that window.
    const s_COLUMN_LAYOUT columns = Columns();
    // With a single column the left one holds the whole view, so drawLeftColumn counts only in
    // two-column mode.
    if (columns.left.present && (drawLeftColumn || !twoColumns))
        DrawColumn(columns.left);
    if (columns.right.present && drawRightColumn)
    {
        slideOffset = columns.right.shift;
        DrawColumn(columns.right);
    }
    RestoreOwner(owner, saved);
}

void c_ARTICLE::DrawTitle(int time, float alpha_)
{
    if (!title && !shownLink)
        return;
    alpha = std::clamp(alpha_, 0.0f, 1.0f);
    drawTime = time;
    // The caption of the highlighted link replaces the title while there is one; otherwise the
    // title's own caption is shown.
    const c_LINK* source = (shownLink && shownLink->caption && linkHighlight) ? shownLink : title.get();
    if (!source || !source->caption)
        return;

    // The caption as characters, each with its colour; "/0xAARRGGBB " changes the colour.
    char chars[ZV_NAME_SIZE];
    uint32_t colours[ZV_NAME_SIZE];
    int count = 0;
    uint32_t current = FadeColour(source->colour, source->blendMode);
    for (const char* p = source->caption; *p && count < ZV_NAME_SIZE - 1; ++p)
    {
        // A backslash makes the next character literal, so "\/" draws a slash without looking for
        // a colour code. A backslash at the very end is dropped.
        if (*p == '\\')
        {
            if (!*++p)
                break;
        }
        else if (*p == '/')
        {
            uint32_t code = 0;
            const int used = ColourCode(p, &code);
            if (used > 0)
            {
                current = FadeColour(code, source->blendMode);
                // Stops on the code's blank, which the loop's own step then passes: a code of 12
                // characters moves p by 11 here.
                p += used - 1;
                continue;
            }
            if (!titleWarned)
                ZV_LOG("WARNING::Article [%s]: a '/' in [%s] starts no colour code, drawn as a slash !", name,
                       source->caption);
            titleWarned = 1;
        }
        chars[count] = *p;
        colours[count++] = current;
    }
    if (count == 0)
        return;
    chars[count] = 0;

    c_RENDER_SEAM& r = Renderer();
    BeginText();
    const int width = r.FontSizeOfStringX(source->font, chars, 0.0f, 0.0f);
    const float* w = owner->GuiWindow;
    // The text height position in the article's units, as the window height is in GUI units.
    const int y = TruncToInt(TITLE_BASELINE * w[3] / owner->FontScaleY);
    int first = 0;
    // The ticker runs only if the text is wider than the window. It starts one character later per
    // step and wraps: at time 2600 ten steps have passed, so a caption of 8 characters starts at
    // index 2.
    if (source->autoscroll && w[0] + static_cast<float>(width) * owner->FontScaleX > w[0] + w[2])
        first =
            static_cast<int>((static_cast<uint32_t>(time) / TICKER_STEP_MS) % static_cast<uint32_t>(count));
    int x = 0;
    for (int k = 0; k < count; ++k)
    {
        // Characters go out one at a time because each has its own colour; the value FontOutText
        // returns moves x to the next one. The index wraps so that the skipped beginning follows
        // the end.
        const int i = (first + k) % count;
        const char one[2] = {chars[i], 0};
        x += r.FontOutText(source->font, one, x, y, colours[i], source->blendMode, 0.0f, 0.0f);
    }
    FlushText();
}
