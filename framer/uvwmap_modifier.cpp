/*
 * Stops the run with a fatal error when the modifier is constructed, loaded, evaluated or applied
 * to a mesh that has entities.
 */
#include "framer/uvwmap_modifier.h"

#include "framer/mesh_object.h"
#include "hubrik.h"

c_UVWMAP_MODIFIER::c_UVWMAP_MODIFIER(c_FRAMER_SCENE* owner) : c_GENERAL_MODIFIER(owner)
{
    ZV_FATAL("!::TODO::!");
}

void c_UVWMAP_MODIFIER::Load(c_SCRIPT_PARSER* parser, int token)
{
    ZV_FATAL("!::TODO::!");
}

void c_UVWMAP_MODIFIER::Evaluate(float t)
{
    ZV_FATAL("!::TODO::!");
}

void c_UVWMAP_MODIFIER::Apply(c_ANY_OBJECT* meshObject, float t)
{
    // The type test must come first, as it makes the cast valid.
    if (meshObject->ObjectType == OBJECT_MESH &&
        static_cast<c_MESH_OBJECT*>(meshObject)->entitySet.count != 0)
        ZV_FATAL("!::TODO::!");
}
