// c_LINKED_LIST: the list of item pointers of the renderer library and the framer: items added at
// the tail and removed by value (removing the last item leaves the list empty, never dangling).
// The chain and its ownership rules are c_NODE_LIST's (shared/node_list.h).
#pragma once

#include "shared/node_list.h"

template <class T> class c_LINKED_LIST : public c_NODE_LIST<T>
{
  public:
    using c_NODE_LIST<T>::Remove;

    void Add(T* item) { this->Append(item); }
    // Deletes every item and clears the item pointers; the nodes stay.
    void DeleteItems() { this->DeleteData(); }
};
