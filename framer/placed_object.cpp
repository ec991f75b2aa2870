/*
 * Keeps the matrix chain shared by the object kinds: UpdateLocal samples the controller,
 * UpdateWorld applies the parent, and Placed adds the object offset. They must run in that order
 * for one time, with the parent's world matrix already current.
 */
#include "framer/placed_object.h"

#include "framer/framer_scene.h"

c_VECTOR* c_PLACED_OBJECT::GetPosition(c_VECTOR* out)
{
    const c_MATRIX m = Placed();
    *out = c_VECTOR(m.m[12], m.m[13], m.m[14], 1.0f);
    return out;
}

c_MATRIX c_PLACED_OBJECT::Placed()
{
    return controller ? controller->OffsetMatrix(&world) : world;
}

void c_PLACED_OBJECT::EnterTypeBlock(c_SCRIPT_PARSER* parser, int token)
{
    if (!parser->EnterBlock(token))
        ZV_FATAL_NOMSG();
    parser->GetBool("IsHiden", &hidden, 0);
    parser->GetMatrix("BaseMatrix", &base, 0);
    if (parser->HasBlock(TOKEN_CONTROLLER))
    {
        controller = std::make_unique<c_MOVCTRL>();
        controller->Load(parser, TOKEN_CONTROLLER);
    }
}

void c_PLACED_OBJECT::UpdateLocal(float t)
{
    if (controller)
        localMatrix = controller->NodeMatrix(t);
}

void c_PLACED_OBJECT::UpdateWorld(const c_MATRIX* parentWorld)
{
    if (parentWorld)
        world.Multiply(parentWorld, &localMatrix);
    else
        world = localMatrix;
}

void c_PLACED_OBJECT::ResolveTarget(int targetID, c_ANY_OBJECT** target)
{
    // A target once found is kept, so the scene is searched only until the first success.
    if (!targetID || *target)
        return;
    *target = scene->FindByUniqueID(targetID);
    if (!*target)
        ZV_FATAL("Cannot find target for object [%s] !", Obj3DSName);
}

void c_PLACED_OBJECT::TrackedPosition(const std::unique_ptr<c_SPLINE3D>& track, float t, c_VECTOR* position)
{
    // A track's value is used as it is, without the world matrix. The qualified call below
    // bypasses overrides such as c_TARGET_OBJECT's, which would only hand back the old position
    // field.
    if (track)
        *position = track->GetKey(t);
    else
        c_PLACED_OBJECT::GetPosition(position);
}
