// c_LINKED_LIST: the list of item pointers of the renderer library and the framer: items added at
// the tail and removed by value (removing the last item leaves the list empty, never dangling).
// The chain and its ownership rules are c_NODE_LIST's (shared/node_list.h).
#pragma once

#include "shared/node_list.h"

template <class T> class c_LINKED_LIST : private c_NODE_LIST<T>
{
    using c_CORE = c_NODE_LIST<T>;

  public:
    using c_CORE::begin;
    using c_CORE::Clear;
    using c_CORE::Count;
    using c_CORE::Current;
    using c_CORE::end;
    using c_CORE::First;
    using c_CORE::IsEmpty;
    using c_CORE::Next;
    using c_CORE::Remove;

    void Add(T* item) { c_CORE::Append(item); }
    // Deletes every item and clears the item pointers; the nodes stay.
    void DeleteItems() { c_CORE::DeleteData(); }
};
