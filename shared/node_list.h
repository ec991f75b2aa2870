// c_NODE_LIST: the singly linked chain of element pointers under the program's c_LIST
// (shared/list.h) and the libraries' c_LINKED_LIST (shared/linked_list.h). The walk and the
// clearing are public; each list offers the ways in and out it has under its own names.
// Elements stay in the order of appending. The list owns its nodes; it owns its elements only when
// DeleteData or Remove(element, true) is called. The cursor walk (First / Current / Next) keeps one
// cursor per list, so two cursor walks of one list must not nest; range-for does not touch it.
#pragma once

#include "hubrik.h"

template <class T> class c_NODE_LIST
{
  public:
    struct c_NODE
    {
        T* data;
        c_NODE* next;
    };

    c_NODE_LIST() = default;
    c_NODE_LIST(const c_NODE_LIST&) = delete;
    c_NODE_LIST& operator=(const c_NODE_LIST&) = delete;

    bool IsEmpty() const { return first == nullptr; }
    int Count() const { return count; }

    // First() puts the cursor on the first node (false when empty), Current() reads it, Next()
    // steps (false past the end). Reading or stepping with no current node is fatal.
    bool First()
    {
        cursor = first;
        return cursor != nullptr;
    }
    T* Current() const
    {
        if (cursor == nullptr)
            ZV_FATAL("current != NULL");
        return cursor->data;
    }
    bool Next()
    {
        if (cursor == nullptr)
            ZV_FATAL("current != NULL");
        cursor = cursor->next;
        return cursor != nullptr;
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

  protected:
    ~c_NODE_LIST() { Clear(); }

    // Appends after the last node; the cursor goes back to the first node.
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

    // The element at position `index` (0-based), or NULL past the end.
    T* At(int index) const
    {
        for (c_NODE* n = first; n; n = n->next, --index)
            if (index == 0)
                return n->data;
        return nullptr;
    }

    // Unlinks and frees the last node (its element is not touched); the cursor goes back to the
    // first node. Nothing on an empty list.
    void RemoveLast()
    {
        if (!first)
            return;
        c_NODE* before = nullptr;
        for (c_NODE* n = first; n != last; n = n->next)
            before = n;
        Unlink(before, last);
    }

    // Removes the first node holding `data`, deleting the element when asked; the cursor goes back
    // to the first node. Returns 0 when the element is not in the list.
    int Remove(T* data, bool deleteData)
    {
        c_NODE* before = nullptr;
        for (c_NODE* n = first; n; before = n, n = n->next)
            if (n->data == data)
            {
                Unlink(before, n);
                if (deleteData)
                    delete data;
                return 1;
            }
        return 0;
    }

    // Deletes every element and clears the element pointers; the nodes stay.
    void DeleteData()
    {
        for (c_NODE* n = first; n; n = n->next)
        {
            delete n->data;
            n->data = nullptr;
        }
    }

  private:
    // Unlinks `node` (which follows `before`, NULL for the first node) and frees it.
    void Unlink(c_NODE* before, c_NODE* node)
    {
        (before ? before->next : first) = node->next;
        if (last == node)
            last = before;
        delete node;
        --count;
        cursor = first;
    }

    c_NODE* first = nullptr;
    c_NODE* last = nullptr;
    c_NODE* cursor = nullptr;
    int count = 0;
};
