// c_PLACED_OBJECT: what every object kind shares beyond the tree node: an optional movement
// controller, the local, base and world matrices, and the placed matrix (world x the
// controller's object offset) with which renderer objects are positioned.
#pragma once

#include "SPLINESLIB/spline3d.h"
#include "framer/any_object.h"
#include "framer/framer_renderer.h"
#include "framer/movctrl.h"

#include <memory>

class c_PLACED_OBJECT : public c_ANY_OBJECT
{
  public:
    using c_ANY_OBJECT::c_ANY_OBJECT;

    c_MATRIX* GetMatrix(int local) override { return local ? &localMatrix : &world; }
    // The placed matrix's translation with w = 1 (cameras, targets and lights return their
    // position field instead).
    c_VECTOR* GetPosition(c_VECTOR* out) override;

    c_MATRIX Placed();

    std::unique_ptr<c_MOVCTRL> controller;
    c_MATRIX localMatrix, base, world; // base holds "BaseMatrix"

  protected:
    // Enters the type block (missing: fatal) and reads "IsHiden", "BaseMatrix" and the controller
    // block; the caller reads its own keys and leaves the block.
    void EnterTypeBlock(c_SCRIPT_PARSER* parser, int token);
    // local = the controller's node matrix for t, when there is a controller.
    void UpdateLocal(float t);
    // world = parentWorld x local, or local.
    void UpdateWorld(const c_MATRIX* parentWorld);
    // Resolves *target from its id once (id 0: no target); an id that matches no object is fatal.
    void ResolveTarget(int targetID, c_ANY_OBJECT** target);
    // *position = the track's value at t, or without a track the placed matrix's translation.
    void TrackedPosition(const std::unique_ptr<c_SPLINE3D>& track, float t, c_VECTOR* position);
};
