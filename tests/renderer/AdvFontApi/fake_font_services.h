// FakeFontServices: the font services without GL for the font tests and the fonts' fuzz target:
// a texture load decodes the alpha picture through Ostrel (so its name must be loadable) and
// counts, the maximum texture size is the test's to set.
#pragma once

#include "renderer/AdvFontApi/font_services.h"
#include "renderer/driver/texmap.h"

#include "ostrel.h"

class FakeFontServices : public c_FONT_SERVICES
{
  public:
    int LoadTexmap(c_TEXMAP* t) override
    {
        int w = 0, h = 0;
        unsigned char* alpha = nullptr;
        if (!zvLoadPictureGray(t->alphaName, &w, &h, &alpha, 1, 0, 0))
            return 0;
        zvFreePicture(alpha);
        t->width = w, t->height = h;
        t->glName = ++loads;
        return 1;
    }
    int GetMaxTextureSize() override { return maxTextureSize; }
    void GetViewport(int* width, int* height) override { *width = 640, *height = 480; }

    unsigned loads = 0;
    int maxTextureSize = 16384;
};
