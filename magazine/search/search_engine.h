// c_SEARCH_ENGINE: the search box and the search. At construction it reads its layout from
// "data/Orvel/sengine.script", makes its font and its background picture, and walks the arts
// folder with every subfolder, one c_SEARCH_ITEM per article (".art", any case), folder entries in
// name order. While the text engine shows the box it draws the query and takes typed characters,
// Backspace and Return from the keyboard map; GetResult writes a result article linking every
// match to "SETemp/<n>_SRES.TMP" below the arts folder. Owned by the text engine; the program's
// one thread.
#pragma once

#include "shared/list.h"
#include "magazine/article/owned_font.h"
#include "magazine/search/search_item.h"

#include <cstdint>
#include <memory>

class c_ARTICLE_OWNER;
class c_IMAGE;
class c_KEYBOARD;
class c_MOUSE;

class c_SEARCH_ENGINE
{
  public:
    // A NULL owner, a missing required key or a value out of its range is fatal.
    c_SEARCH_ENGINE(c_ARTICLE_OWNER* owner, const char* script = "data/Orvel/sengine.script",
                    const char* artsFolder = "data/Orvel/arts/");
    ~c_SEARCH_ENGINE();
    c_SEARCH_ENGINE(const c_SEARCH_ENGINE&) = delete;
    c_SEARCH_ENGINE& operator=(const c_SEARCH_ENGINE&) = delete;

    // An empty query, typing again.
    void Reset();
    void Draw(int time, float alpha);
    // The box with `text` in place of the query and no cursor: a message to the reader.
    void DrawMessage(int time, float alpha, const char* text);
    // This frame's keys; returns 1 once Return was taken. The mouse is not used.
    int Type(c_KEYBOARD* keyboard, c_MOUSE* mouse);
    // Runs the search and writes the result article; its name relative to the arts folder, or
    // NULL when the file cannot be created.
    const char* GetResult();

    const char* GetQuery() const { return query; }
    int GetItemCount() const { return items.Count(); }
    c_SEARCH_ITEM* GetItem(int index) { return items.At(index); }

    int boxState = 1;      // 1 fade in, 3 typing, 2 fade out (the text engine drives it)
    int boxStateStart = 0; // ms

  private:
    void ReadScript(const char* script);
    void Scan(const char* folder);
    // The box and one line of text; the blinking cursor after it when `cursor` is set.
    void DrawLine(int time, float alpha, const char* text, int cursor);

    c_ARTICLE_OWNER* owner;
    char arts[ZV_NAME_SIZE];
    int resultCounter = 0;
    c_OWNING_LIST<c_SEARCH_ITEM> items;
    char query[ZV_NAME_SIZE] = {};
    int queryLength = 0;
    int done = 0;
    char resultName[ZV_NAME_SIZE] = {};
    c_OWNED_FONT font;
    uint32_t fontColour = 0xFFFFFFFFu; // 0xAARRGGBB
    int fontAddMode = 0;
    char tessName[ZV_NAME_SIZE] = {};
    std::unique_ptr<c_IMAGE> background;
    int posX = 0, posY = 0, sizeX = 0, sizeY = 0;                 // box units
    int textPosX = 0, textPosY = 0, textSizeX = 0, textSizeY = 0; // box units, relative to the box
    float unitX = 0.0f, unitY = 0.0f;                             // GUI units per box unit
};
