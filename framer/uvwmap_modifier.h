// c_UVWMAP_MODIFIER: the texture-mapping modifier, not written yet: a scene that uses it cannot
// be loaded ("!::TODO::!").
#pragma once

#include "framer/general_modifier.h"

class c_UVWMAP_MODIFIER : public c_GENERAL_MODIFIER
{
  public:
    explicit c_UVWMAP_MODIFIER(c_FRAMER_SCENE* owner);
    void Load(c_SCRIPT_PARSER* parser, int token) override;
    void Evaluate(float t) override;
    void Apply(c_ANY_OBJECT* meshObject, float t) override;
};
