// c_NULL_MODIFIER: a modifier kind that changes nothing; its block's keys are ignored.
#pragma once

#include "framer/general_modifier.h"

class c_NULL_MODIFIER : public c_GENERAL_MODIFIER
{
  public:
    using c_GENERAL_MODIFIER::c_GENERAL_MODIFIER;
    void Load(c_SCRIPT_PARSER* parser, int token) override {}
    void Evaluate(float t) override {}
    void Apply(c_ANY_OBJECT* meshObject, float t) override {}
};
