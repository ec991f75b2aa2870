// The pre-settings of the library: plain values read at creation by the GL driver, the vertex
// memory and the SIMD routines. Written by the pre-setting exports before the library is created.
#include "renderer/vantel_local.h"

c_VANTEL_PRESETTINGS vantelPreSettings;
