/*
 * Loads a vector track by passing LoadBlock its spline type and key block name.
 */
#include "SPLINESLIB/spline3d.h"

void c_SPLINE3D::Load(c_SCRIPT_PARSER* parser, int token)
{
    LoadBlock(parser, token, 3, "Keys3D");
}
