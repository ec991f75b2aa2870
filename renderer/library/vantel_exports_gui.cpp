// Exports of the GUI handler.
#include "renderer/library/vantel.h"

#include "renderer/gui/gui_handler.h"
#include "renderer/library/library_local.h"

extern "C" {

unsigned long Vantel_LoadGUITexture(char* name, int blackTransparent, int clamp, int compress)
{
    // This test comes before the one for a created library, so a null name is fatal even when the
    // call would otherwise just return 0.
    RequireParameter(name);
    if (!vantel.initialised)
        return 0;
    // The 2D state is dropped before the load and again after it, so neither the handler nor later
    // drawing counts on what was set up earlier.
    Vantel_DiscardStates();
    const unsigned handle = vantel.guiHandler->LoadTexture(name, blackTransparent, clamp, compress);
    Vantel_DiscardStates();
    return handle;
}

void Vantel_DeleteGUITexture(unsigned long handle)
{
    if (!vantel.initialised)
        return;
    // Same bracket as in Vantel_LoadGUITexture: the recorded 2D state is dropped on both sides of
    // the deletion.
    Vantel_DiscardStates();
    vantel.guiHandler->DeleteTexture(unsigned(handle));
    Vantel_DiscardStates();
}

int Vantel_GetGuiTextureSizeX(unsigned long handle)
{
    // A size of 0 is also the answer before the library is created, so callers should not divide
    // by it untested.
    return vantel.initialised ? vantel.guiHandler->GetTextureSizeX(unsigned(handle)) : 0;
}

int Vantel_GetGuiTextureSizeY(unsigned long handle)
{
    return vantel.initialised ? vantel.guiHandler->GetTextureSizeY(unsigned(handle)) : 0;
}

void Vantel_BlittGuiTexture(float x0, float y0, float x1, float y1, float alpha, int additive,
                            unsigned long handle)
{
    if (!vantel.initialised)
        return;
    // No discard follows, unlike in Vantel_DrawGuiLine: whatever 2D state the handler has recorded
    // stays in place for the next call.
    vantel.guiHandler->Blit(x0, y0, x1, y1, alpha, additive, unsigned(handle));
}

void Vantel_BlittGuiTextureFree(float x0, float y0, float s0, float t0, float x1, float y1, float s1,
                                float t1, float x2, float y2, float s2, float t2, float x3, float y3,
                                float s3, float t3, float alpha, int additive, unsigned long handle)
{
    if (!vantel.initialised)
        return;
    // Packs four values per corner in the order x, y, s, t, so corner i starts at index 4 * i. For
    // example s2 lands at 4 * 2 + 2 = 10. BlitFree gets only this array, so the order must be
    // kept.
    const float corners[16] = {x0, y0, s0, t0, x1, y1, s1, t1, x2, y2, s2, t2, x3, y3, s3, t3};
    vantel.guiHandler->BlitFree(corners, alpha, additive, unsigned(handle));
}

void Vantel_BlittGuiTextureSwirl(float x0, float y0, float x1, float y1, float alpha, int additive,
                                 unsigned long handle, float angle, int cellsX, int cellsY)
{
    if (!vantel.initialised)
        return;
    vantel.guiHandler->BlitSwirl(x0, y0, x1, y1, alpha, additive, unsigned(handle), angle, cellsX, cellsY);
}

void Vantel_DrawGuiLine(float x0, float y0, float x1, float y1, unsigned long colour, int additive,
                        unsigned long width)
{
    if (!vantel.initialised)
        return;
    vantel.guiHandler->DrawLine(x0, y0, x1, y1, colour, additive, int(width));
    // The recorded 2D state is dropped after the line, so the next 2D drawing cannot take it as
    // still valid.
    Vantel_DiscardStates();
}

void Vantel_SetGuiClippingWindow(float x, float y, float w, float h, int enable)
{
    if (vantel.initialised)
        vantel.guiHandler->SetClippingWindow(x, y, w, h, enable);
}
}
