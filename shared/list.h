// c_LIST: the program's singly linked list of element pointers (articles, panels, scenes).
// Elements stay in the order of appending. The list owns its nodes; it owns its elements only
// when DeleteData is called. The cursor walk (First / Current / Next) keeps one cursor, so two
// cursor walks of one list must not nest; range-for does not touch the cursor.
#pragma once

#include "hubrik.h"

template <class T> class c_LIST
{
    struct c_NODE
    {
        T* data;
        c_NODE* next;
    };

  public:
    c_LIST() = default;
    c_LIST(const c_LIST&) = delete;
    c_LIST& operator=(const c_LIST&) = delete;
    ~c_LIST() { Clear(); }

    bool IsEmpty() const { return first == nullptr; }
    int Count() const { return count; }

    // Appends at the tail and puts the cursor back on the first node.
    void Append(T* data)
    {
        c_NODE* node = new c_NODE{data, nullptr};
        if (last)
            last->next = node;
        else
            first = node;
        last = node;
        ++count;
        cursor = first;
    }

    bool First()
    {
        cursor = first;
        return cursor != nullptr;
    }
    T* Current() const
    {
        ZV_ASSERT(cursor != nullptr);
        return cursor->data;
    }
    bool Next()
    {
        ZV_ASSERT(cursor != nullptr);
        cursor = cursor->next;
        return cursor != nullptr;
    }

    // The element at position `index` (0-based), or NULL past the end.
    T* At(int index) const
    {
        for (c_NODE* n = first; n; n = n->next, --index)
            if (index == 0)
                return n->data;
        return nullptr;
    }

    // Unlinks and frees the last node (its element is not touched) and puts the cursor back on the
    // first node. Nothing on an empty list.
    void RemoveLast()
    {
        if (!first)
            return;
        c_NODE* before = nullptr;
        for (c_NODE* n = first; n != last; n = n->next)
            before = n;
        delete last;
        last = before;
        (before ? before->next : first) = nullptr;
        --count;
        cursor = first;
    }

    // Deletes every element (for element types whose delete releases them) and clears the pointers.
    void DeleteData()
    {
        for (c_NODE* n = first; n; n = n->next)
        {
            delete n->data;
            n->data = nullptr;
        }
    }

    // Frees every node; elements are not touched. The list is empty afterwards.
    void Clear()
    {
        while (first)
        {
            c_NODE* next = first->next;
            delete first;
            first = next;
        }
        last = cursor = nullptr;
        count = 0;
    }

    class c_ITERATOR
    {
      public:
        explicit c_ITERATOR(c_NODE* n) : node(n) {}
        T* operator*() const { return node->data; }
        c_ITERATOR& operator++()
        {
            node = node->next;
            return *this;
        }
        bool operator!=(const c_ITERATOR& o) const { return node != o.node; }

      private:
        c_NODE* node;
    };
    c_ITERATOR begin() const { return c_ITERATOR(first); }
    c_ITERATOR end() const { return c_ITERATOR(nullptr); }

  private:
    c_NODE* first = nullptr;
    c_NODE* last = nullptr;
    c_NODE* cursor = nullptr;
    int count = 0;
};
