/*
 * Loads a float track by passing LoadBlock its spline type and key block name.
 */
#include "SPLINESLIB/spline1d.h"

void c_SPLINE1D::Load(c_SCRIPT_PARSER* parser, int token)
{
    LoadBlock(parser, token, 1, "Keys1D");
}
