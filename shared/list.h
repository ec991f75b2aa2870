// c_LIST: the program's list of element pointers (articles, panels, scenes): appended at the tail,
// read by position, trimmed from the tail. The chain and its ownership rules are c_NODE_LIST's
// (shared/node_list.h).
#pragma once

#include "shared/node_list.h"

template <class T> class c_LIST : public c_NODE_LIST<T>
{
  public:
    using c_NODE_LIST<T>::Append;
    using c_NODE_LIST<T>::At;
    using c_NODE_LIST<T>::RemoveLast;
    using c_NODE_LIST<T>::DeleteData; // the clearer for elements whose delete releases them
};

// A c_LIST that owns its elements: they are deleted with the list.
template <class T> class c_OWNING_LIST : public c_LIST<T>
{
  public:
    c_OWNING_LIST() = default;
    c_OWNING_LIST(const c_OWNING_LIST&) = delete;
    c_OWNING_LIST& operator=(const c_OWNING_LIST&) = delete;
    ~c_OWNING_LIST() { this->DeleteData(); }
};
