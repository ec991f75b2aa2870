// FakeFontServices: the font services without GL for the font tests and the fonts' fuzz target:
// a texture load decodes the alpha picture through Ostrel (so its name must be loadable) and
// counts, the maximum texture size is the test's to set.
#pragma once

#include "renderer/AdvFontApi/font_services.h"
#include "renderer/driver/texmap.h"

#include "ostrel.h"

#include <vector>

class FakeFontServices : public c_FONT_SERVICES
{
  public:
    int LoadTexmap(c_TEXMAP* t) override
    {
        int w = 0, h = 0;
        unsigned char* alpha = nullptr;
        if (!zvLoadPictureGray(t->alphaName, &w, &h, &alpha, 1, 0, 0))
            return 0;
        lastAlpha.assign(alpha, alpha + size_t(w) * size_t(h));
        lastWidth = w, lastHeight = h;
        zvFreePicture(alpha);
        // A texture without a base picture is white at the size its record gives: the alpha's.
        if (!t->baseName[0] && (t->width != w || t->height != h))
            return 0;
        t->width = w, t->height = h;
        t->glName = ++loads;
        return 1;
    }
    int GetMaxTextureSize() override { return maxTextureSize; }
    void GetViewport(int* width, int* height) override { *width = 640, *height = 480; }

    unsigned loads = 0;
    int maxTextureSize = 16384;
    std::vector<unsigned char> lastAlpha; // the alpha picture of the last load, width x height
    int lastWidth = 0, lastHeight = 0;
};
