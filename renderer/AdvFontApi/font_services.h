// c_FONT_SERVICES: what the fonts need of the GL driver, so that the glyph sources and the font
// manager's metrics run without a context in tests. c_FONT_DRIVER_SERVICES is the real one over
// the library's driver. GL thread only.
#pragma once

class c_TEXMAP;

class c_FONT_SERVICES
{
  public:
    virtual ~c_FONT_SERVICES() = default;
    // The texture cache's load: 1 when loaded (glName, width, height filled), 0 on failure.
    virtual int LoadTexmap(c_TEXMAP* texture) = 0;
    virtual int GetMaxTextureSize() = 0;
    virtual void GetViewport(int* width, int* height) = 0;
};

class c_FONT_DRIVER_SERVICES : public c_FONT_SERVICES
{
  public:
    int LoadTexmap(c_TEXMAP* texture) override;
    int GetMaxTextureSize() override;
    void GetViewport(int* width, int* height) override;
};
