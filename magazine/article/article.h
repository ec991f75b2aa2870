// c_ARTICLE: one opened article of the magazine — its markup read and laid out at construction
// into lines of styled runs, links, pictures and rule lines in one or two columns; then, every
// frame, the view: drawing, link selection and hit testing, scrolling with its page table, the
// visited-link history and the saved text. Layout coordinates are font units (a one-column line is
// 640 wide, a two-column column 310), y downwards from the article's top.
//
// The owner (the text engine) sets its GuiWindow, font scale and GuiMatrix before each draw, hit
// test or scroll and outlives the article. The article owns its text buffer, every element and
// string, and the images of its pictures; it holds one reference on every font it created.
// Markup errors are fatal with the line and column (there is no partial article).
//
// Sources: article.cpp (model), article_parse.cpp (tags), article_layout.cpp (lines),
// article_draw.cpp, article_link.cpp, article_scroll.cpp, article_history.cpp.
#pragma once

#include "magazine/article/column_geometry.h"
#include "magazine/article/owned_font.h"
#include "magazine/article/owning_vector.h"
#include "shared/list.h"

#include "hubrik.h"

#include <cstdint>
#include <memory>
#include <vector>

class c_APARSERFILE;
class c_ARTICLE_OWNER;
class c_IMAGE;
class c_NAVIGATION_RECORD;
class c_RENDER_SEAM;

class c_LINK
{
  public:
    c_LINK() = default;
    ~c_LINK(); // frees action and caption
    c_LINK(const c_LINK&) = delete;
    c_LINK& operator=(const c_LINK&) = delete;

    int id = 0;             // 1, 2, ... in the order of the LINK tags
    int visited = 0;        // followed now or listed in the history
    char* action = nullptr; // owned; NULL when absent
    char* caption = nullptr;
    int autoscroll = 0; // the caption may run as a ticker in the title bar
    uint32_t font = 0;
    uint32_t colour = 0; // 0xAARRGGBB
    int blendMode = 0;   // 0 blend by alpha, 1 additive
};

// The TITLE tag's record: laid out and released like a link (id 0, never visited).
using c_ARTICLE_TITLE = c_LINK;

class c_ARTICLE_PICTURE
{
  public:
    ~c_ARTICLE_PICTURE(); // deletes the images

    c_LINK* link = nullptr;
    std::unique_ptr<c_IMAGE> image;
    std::unique_ptr<c_IMAGE> activeImage; // shown while the link is selected; may be NULL
    int inText = 0;                       // MOVETEXT: follows the text and moves the pen
    int x = 0;
    int y = 0; // top
};

class c_RULE_LINE
{
  public:
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int blendMode = 0;
    uint32_t colour = 0;
};

// A run of characters of one style within one line, blanks included.
class c_TEXT_WORD
{
  public:
    c_LINK* link = nullptr;
    uint32_t activeColour = 0;  // while its link is selected
    uint32_t visitedColour = 0; // once its link was visited
    char* text = nullptr;       // owned, NUL-terminated; NULL for an empty run
    uint32_t colour = 0;
    int blendMode = 0;
    uint32_t font = 0;
    int x = 0;
    int bottom = 0; // the line's bottom (the baseline the font API draws at)
    int width = 0;
    int height = 0;
    float letterSpacing = 0.0f;           // justification by letters: extra after each character
    float spaceWidth = 0.0f;              // justification by blanks: extra after each blank
    int justify = 0;                      // justification may stretch this run
    int justifyType = -1;                 // JUSTIFY TYPE when the run began
    c_ARTICLE_PICTURE* picture = nullptr; // in-text picture after the run's text
};

class c_TEXT_LINE
{
  public:
    ~c_TEXT_LINE();
    int id = 0;
    int hasLink = 0;
    c_LIST<c_TEXT_WORD> words; // owned runs in order
    int startX = 0;            // left margin
    int bottom = 0;            // top + height
    int width = 0;
    int height = 0;
    int leftX = 0;
    int limitX = 0; // right margin
};

class c_ARTICLE
{
  public:
    c_ARTICLE(c_ARTICLE_OWNER* owner, const char* name, int twoColumns, c_NAVIGATION_RECORD* restore);
    // Opens from markup bytes held in memory (name as for the history; the fuzz target, tests).
    c_ARTICLE(c_ARTICLE_OWNER* owner, const char* name, const char* bytes, int size, int twoColumns,
              c_NAVIGATION_RECORD* restore);
    ~c_ARTICLE();
    c_ARTICLE(const c_ARTICLE&) = delete;
    // 1 when the article `name` (relative to the arts folder) is a regular file that the path
    // resolver lets the magazine open; opening any other name ends the run.
    static int IsReadable(const char* name);
    c_ARTICLE& operator=(const c_ARTICLE&) = delete;

    // ---- model (article.cpp) ----
    uint32_t AddFont(const char* face, int sizeX, int sizeY, int italic, int bold, int underline,
                     int antialiased);
    c_LINK* AddLink(const char* action, const char* caption, int autoscroll, uint32_t font, uint32_t colour,
                    int blendMode);
    c_ARTICLE_PICTURE* AddPicture(c_IMAGE* image, int x, int y, c_LINK* link, c_IMAGE* activeImage,
                                  int inText);
    c_RULE_LINE* AddRuleLine(int x1, int y1, int x2, int y2, int blendMode, uint32_t colour);
    c_TEXT_LINE* AddLine();
    void SetLinkHighlight(int time, int on);
    int GetLinkHighlight() const { return linkHighlight; }
    int IsOneColumnAllowed() const { return allowOneColumn; }
    int IsTwoColumnsAllowed() const { return allowTwoColumns; }
    const char* GetName() const { return name; }

    // ---- drawing (article_draw.cpp) ----
    void Draw(int time, float alpha, int drawLeftColumn, int drawRightColumn);
    void DrawTitle(int time, float alpha);
    void UpdateSlideOffset();
    void UpdateVisibleHeight();
    int IsLineVisible(const c_TEXT_LINE* line) const;

    // ---- links (article_link.cpp) ----
    c_LINK* FindVisibleLink(int mode, c_LINK* link, float x, float y);
    c_LINK* SelectFirstLink();
    c_LINK* SelectLastLink();
    c_LINK* SelectNextLink();
    c_LINK* SelectPreviousLink();
    int SelectLinkUnderMouse();
    int IsSelectedLinkVisible();
    const char* GetSelectedLinkAction();
    void MarkSelectedLinkVisited();
    void MarkLinkVisited(int id);

    // ---- scrolling (article_scroll.cpp) ----
    void BuildPageTable();
    int GetLastPageStart();
    int AlignScrollOffset(int target);
    float GetScrollFraction();
    int ScrollToFraction(float f);
    int ScrollLineUp();
    int ScrollLineDown();
    int ScrollPageUp();
    int ScrollPageDown();
    int ScrollHome();
    int ScrollEnd();
    void SetLineAlignedScrolling(int on);
    int ShowPreviousView();
    int ShowCurrentView();
    void FillNavigationRecord(c_NAVIGATION_RECORD* record) const;
    void RestoreNavigationRecord(const c_NAVIGATION_RECORD* record);

    // ---- history and saved text (article_history.cpp) ----
    void ReadLinkHistory();
    void WriteLinkHistory();
    // 1 when "sav_%i.txt" (the first free number, created exclusively) was written whole, else 0.
    int SaveAsText();

    // ---- read by the text engine, the history and tests ----
    float slide = 0.0f; // page slide during page-change effects, -1..1 (written by the text engine)
    int slideOffset = 0;
    float alpha = 1.0f;
    int drawTime = 0;
    std::vector<int> pageStarts; // scroll offsets where pages begin
    int pageTableHeight = -1;    // visibleHeight the table was built for; -1 = rebuild
    char name[ZV_NAME_SIZE]{};
    int twoColumns = 0;
    int allowOneColumn = 1;
    int allowTwoColumns = 1;
    int defaultMode = 0;
    int effectSteps = 0; // last scroll: -1 moved (line/home/end/fraction), pages moved, 0 none
    int effectKind = 0;  // last scroll: 0 line/home/end/fraction, 1 page up, 2 page down
    int byLine = 1, byPage = 1, byTwoPages = 1;
    int lineAligned = 1;
    int linkHighlight = 1;
    int linkHighlightTime = 0;

    c_ARTICLE_OWNER* owner = nullptr;
    std::unique_ptr<c_APARSERFILE> text;
    std::vector<c_OWNED_FONT> fonts; // every font made for this article
    int lineCounter = 0;
    c_OWNING_VECTOR<c_TEXT_LINE> lines; // in order; tops and bottoms grow down the article
    c_OWNING_LIST<c_RULE_LINE> ruleLines;
    c_OWNING_LIST<c_ARTICLE_PICTURE> pictures;
    int linkCounter = 0;
    c_OWNING_LIST<c_LINK> links; // in id order
    c_LINK* shownLink = nullptr;
    int viewFrozen = 0;
    c_LINK* selectedLink = nullptr;
    c_LINK* previousLink = nullptr;
    int shownOffset = 0;
    int scrollOffset = 0;
    int previousOffset = 0;
    int totalHeight = 0;
    int visibleHeight = 0;
    std::unique_ptr<c_ARTICLE_TITLE> title;

  private:
    enum
    {
        MAX_DEFINITIONS = 128,
        // Replayed definition text in one layout: at most this many times the article's size,
        // plus the floor, so that short articles may still call a definition often, and never
        // more than MAX_EXPANSION bytes.
        MAX_EXPANSION_FACTOR = 16,
        MAX_EXPANSION_FLOOR = 65536,
        MAX_EXPANSION = 16 << 20,
        // Lines, runs, links, pictures and rule lines of one layout: each costs a few hundred bytes
        // and its share of every frame's work, whatever few bytes of markup made it.
        MAX_LAYOUT_ELEMENTS = 1 << 19,
        RUN_CAPACITY = 1022, // characters a run buffer holds; a full run is finished and another begun
        COLUMN_ONE = 640,
        COLUMN_TWO = 310
    };

    struct s_DEFINITION
    {
        int id, start, end; // end: offset of the last character
    };

    // Character widths of one font, measured once (the font API's width of a character alone).
    struct s_GLYPH_WIDTHS
    {
        uint32_t font;
        int height;
        int width[256]; // -1 until measured
    };

    void Open(const char* name, int columns, c_NAVIGATION_RECORD* restore);
    c_RENDER_SEAM& Renderer() const;

    // ---- tag reader (article_parse.cpp) ----
    void ReadAllowColumns(int requestedTwoColumns);
    int ReadTag();
    [[noreturn]] void SyntaxError(const char* message);
    void SyntaxWarning(const char* message);
    int SeekKey(const char* key, int tagEnd);
    void CheckKeyRead(int at, int read, int from, int tagEnd);
    int TagKeyInt(const char* key, int tagEnd, int* value, int* wasSigned);
    int TagKeyBool(const char* key, int tagEnd, int* value);
    int TagKeyString(const char* key, int tagEnd, char* out, int size);
    void RequireFound(int found);
    [[noreturn]] void BadValue();
    void CheckReplayBound(int position);
    // One more line, run, link, picture or rule line: past MAX_LAYOUT_ELEMENTS the run ends naming
    // the article.
    void CountLayoutElement();
    void SkipSection(const char* closer);
    int TagFont(int tagEnd);
    int TagLink(int tagEnd);
    void TagPicture(int tagEnd);
    void TagJustifyLimit(int tagEnd);
    int TagJustify(int tagEnd);
    void TagLine(int tagEnd);
    void TagDefine(int tagEnd);
    void TagCallDefinition(int tagEnd);
    const s_DEFINITION* FindDefinition(int id) const;

    // ---- layout (article_layout.cpp) ----
    void Parse(int requestedTwoColumns);
    void InitLayoutState();
    void NextChar();
    void NewLine();
    void NewRun();
    void FinishRun(int dropTrailingBlanks);
    void FinishLine();
    void MarkWrapJustify();
    void BreakLine();
    void JustifyLine(c_TEXT_LINE* line);
    int CharWidth(unsigned char c);
    int FontHeight();
    s_GLYPH_WIDTHS& Glyphs(uint32_t font);

    // ---- drawing helpers (article_draw.cpp) ----
    s_COLUMN_LAYOUT Columns() const;
    void BeginText();
    void FlushText();
    void DrawColumn(const s_COLUMN_VIEW& column);
    void DrawPictures(const s_COLUMN_VIEW& column);
    void DrawRuleLines(const s_COLUMN_VIEW& column);
    void DrawLine(const c_TEXT_LINE* line, int shift, int offset);
    uint32_t RunColour(const c_TEXT_WORD* run) const;
    uint32_t FadeColour(uint32_t colour, int blendMode) const;

    // ---- links helpers (article_link.cpp) ----
    bool ViewReady();
    c_LINK* FindLinkInColumn(int mode, const s_COLUMN_VIEW& column, c_LINK* link, float x, float y,
                             float* top, float* left);
    c_LINK* LinkById(int id) const;

    // ---- scrolling helpers (article_scroll.cpp) ----
    bool ScrollingAllowed() const;
    int ScrollLines(int down);
    int ScrollPages(int down);
    int ScrollToEnd(int end);
    int ApplyOffset(int offset, bool keepSteps);
    int PageIndexAtOrAfter(int offset, int last) const;
    int LastLineTopBelow(int target) const;

    // ---- history helpers (article_history.cpp) ----
    void CollectListedIds(std::vector<int>* ids) const;

    // definition table and replay
    s_DEFINITION definitions[MAX_DEFINITIONS]{};
    int definitionCount = 0;
    int replayEnd = 0;    // offset of the definition's last character
    int replayReturn = 0; // offset after the CALLDEF tag
    int replaying = 0;
    int64_t expandedBytes = 0; // definition text replayed so far in this layout
    int layoutElements = 0;    // lines, runs, links, pictures and rule lines made so far
    int scrollsSeen = 0, keywordsSeen = 0, titleSeen = 0;
    int lastKeyAt = 0;      // offset of the key read last
    int restorePending = 0; // a restored offset waits for the first page table to be clamped
    int titleWarned = 0;    // a bad colour code in a caption was reported

    // layout state
    char fontFace[ZV_NAME_SIZE]{};
    uint32_t colour = 0, baseColour = 0;
    int fontSizeX = 0, fontSizeY = 0;
    int italic = 0, bold = 0, underline = 0, antialiased = 0;
    int blendMode = 0;
    uint32_t activeColour = 0, visitedColour = 0;
    c_LINK* currentLink = nullptr;
    int columnWidth = COLUMN_ONE;
    int lineStartX = 0, lineLimitX = 0;
    int leftMargin = 0, rightMargin = 0;
    int justifyType = -1, inJustify = 0;
    uint32_t font = 0;
    c_TEXT_WORD* currentRun = nullptr;
    c_TEXT_LINE* currentLine = nullptr;
    int lineTop = 0, lineHeight = 0, penX = 0, lineBottom = 0, lineHasLink = 0;
    int wrapPending = 0;
    unsigned char character = 0, nextCharacter = 0;
    int runLength = 0;
    char runBuffer[RUN_CAPACITY + 2]{};
    std::vector<std::unique_ptr<s_GLYPH_WIDTHS>> glyphCache;
    s_GLYPH_WIDTHS* glyphs = nullptr; // widths of the current font
};
