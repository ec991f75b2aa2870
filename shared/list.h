// c_LIST: the program's list of element pointers (articles, panels, scenes): appended at the tail,
// read by position, trimmed from the tail. The chain and its ownership rules are c_NODE_LIST's
// (shared/node_list.h).
#pragma once

#include "shared/node_list.h"

template <class T> class c_LIST : private c_NODE_LIST<T>
{
    using c_CORE = c_NODE_LIST<T>;

  public:
    using c_CORE::Append;
    using c_CORE::At;
    using c_CORE::begin;
    using c_CORE::Clear;
    using c_CORE::Count;
    using c_CORE::Current;
    using c_CORE::DeleteData; // the clearer for elements whose delete releases them
    using c_CORE::end;
    using c_CORE::First;
    using c_CORE::IsEmpty;
    using c_CORE::Next;
    using c_CORE::RemoveLast;
};
