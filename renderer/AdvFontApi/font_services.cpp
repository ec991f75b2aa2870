// The fonts' services over the library's GL driver.
#include "renderer/AdvFontApi/font_services.h"

#include "renderer/driver/gl_driver.h"

int c_FONT_DRIVER_SERVICES::LoadTexmap(c_TEXMAP* texture)
{
    return glDriver->LoadTexmap(texture);
}

int c_FONT_DRIVER_SERVICES::GetMaxTextureSize()
{
    return glDriver->maxTextureSize;
}

void c_FONT_DRIVER_SERVICES::GetViewport(int* width, int* height)
{
    glDriver->GetViewport(width, height);
}
