/*
 * Picks the modifier class for a script block, loads it, and spares its Evaluate when time has
 * hardly moved.
 */
#include "framer/general_modifier.h"

#include "SPLINESLIB/spline_track.h"
#include "framer/iskin_modifier.h"
#include "framer/null_modifier.h"
#include "framer/uvwmap_modifier.h"
#include "hubrik.h"

#include <cmath>

c_GENERAL_MODIFIER::c_GENERAL_MODIFIER(c_FRAMER_SCENE* owner) : scene(owner)
{
    if (!owner)
        ZV_FATAL_NOMSG();
}

void c_GENERAL_MODIFIER::EvaluateIfChanged(float t)
{
    // Time is compared with the last evaluation, not the last call, so small steps add up: after
    // 1.0, a call at 1.0004 is skipped and one at 1.0008 evaluates.
    if (std::fabs(lastTime - t) <= SPLINE_TIME_EPSILON && !dirty)
        return;
    Evaluate(t);
    dirty = 0;
    lastTime = t;
}

std::unique_ptr<c_GENERAL_MODIFIER> CreateModifier(c_FRAMER_SCENE* scene, c_SCRIPT_PARSER* parser, int index)
{
    if (!parser->EnterBlock(index))
        ZV_FATAL_NOMSG();
    int id = 0;
    parser->GetInt("ModifierID", &id, 1);
    // The block is left again because the modifier's own Load enters it by the same index.
    parser->LeaveBlock();
    std::unique_ptr<c_GENERAL_MODIFIER> m;
    switch (id)
    {
    case 1:
        m = std::make_unique<c_ISKIN_MODIFIER>(scene);
        break;
    case 2:
        m = std::make_unique<c_NULL_MODIFIER>(scene);
        break;
    case 3:
        m = std::make_unique<c_UVWMAP_MODIFIER>(scene);
        break;
    default:
        ZV_FATAL_NOMSG();
    }
    m->Load(parser, index);
    return m;
}
