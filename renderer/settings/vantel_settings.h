// The pre-settings of Vantel: plain values that the pre-setting exports write before the library
// is created and that every layer reads (the GL driver and the vertex memory their renderer type
// and memory options, the SIMD routines and the scene engine whether SIMD may be used). Needs no
// GL header. GL thread only.
#pragma once

enum _c_VANTEL_HW_TYPE : int
{
    HW_TYPE_GENERIC = 1, // OpenGL 1.2 with ARB extensions
    HW_TYPE_NVIDIA = 2,  // register combiners, vertex array range, fences
    HW_TYPE_ATI = 3
};

struct c_VANTEL_PRESETTINGS
{
    int rendererType = HW_TYPE_GENERIC; // a _c_VANTEL_HW_TYPE; other values are refused at create
    int nvVertexArrayRange = 1;         // NVIDIA type: take AGP and video memory for vertexes
    int textureCompression = 1;         // compress textures when the driver offers it
    int UseSimd = 0;                    // the SIMD routines may be called (they are fatal otherwise)
    int loadingPauseMs = 2000;          // the pause that ends create (tests set 0)
    // A progress line that rewrites the current console line redraws the loading screen only when
    // the last redraw ended this long ago (0: every time), so a loader that reports each of
    // hundreds of steps (the terrain's patches) shows them at a readable pace instead of waiting
    // on three buffer swaps for each.
    int replacedLineRedrawMs = 100;
};
extern c_VANTEL_PRESETTINGS vantelPreSettings;
