// The keys of a search box that "sengine.script" needs: a 10 x 12 font and a box of 800 x 200 in a
// space of 1000 x 1000 at (100, 400). Shared by the search tests and benchmark and by the text
// engine's test data.
#pragma once

#include "tools/script_writer/script_writer.h"

inline void AddSearchBoxKeys(c_SCRIPT_WRITER& w)
{
    w.AddString("SETessName", "box.ttf");
    w.AddInt("SEFontX", 10);
    w.AddInt("SEFontY", 12);
    w.AddString("SEBcg", "box.png");
    w.AddInt("SEToUniformX", 1000);
    w.AddInt("SEToUniformY", 1000);
    w.AddInt("SEPosX", 100);
    w.AddInt("SEPosY", 400);
    w.AddInt("SESizeX", 800);
    w.AddInt("SESizeY", 200);
}
