// The flat 2D set-up shared by the GUI blits, the font flush and the basic font: GUI space (0..1
// over the viewport, origin top-left, y down) from the driver's base state. GL thread only.
#pragma once

// Projection of GUI space with an identity model-view.
void LoadScreenProjection();
// Base state, no depth test or culling, 2D texturing without generation, blending and colour
// material on, identity texture matrix, then LoadScreenProjection.
void SetupTexturedScreen2D();
