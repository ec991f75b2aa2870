// c_DUMMY: a named reference point. Matrix points at the world matrix of the object the dummy
// stands for; that matrix is owned by the dummy's creator.
#pragma once

#include "hubrik.h"
#include "shared/math_matrix.h"

class c_DUMMY
{
  public:
    int UpdateFlag;          // 1: changed since the engine's last per-frame pass
    char Name[ZV_NAME_SIZE]; // at most 1023 characters
    unsigned ID;             // numeric identifier
    c_MATRIX* Matrix;        // not owned

    c_DUMMY() { Reset(); }

    void Reset()
    {
        UpdateFlag = 0;
        Name[0] = 0;
        ID = 0;
        Matrix = nullptr;
    }

    // Copies at most 1023 characters of _name.
    void SetName(const char* _name)
    {
        ZV_ASSERT(_name != 0);
        zvCopyName(Name, _name, sizeof Name);
        UpdateFlag = 1;
    }
};
