// c_LINKED_LIST: the singly linked list of the renderer library and the framer.
// The list owns its nodes and its head pointer (so removing the last item leaves it empty, never
// dangling); it owns its items only when DeleteItems or Remove(item, true) is called.
// Items keep the order in which they were added. The cursor walk (First / Current / Next) keeps
// one cursor per list, so two cursor walks of one list must not nest; range-for does not touch it.
#pragma once

#include "hubrik.h"

template <class T> class c_LINKED_LIST
{
  public:
    struct c_NODE
    {
        T* item;
        c_NODE* next;
    };

    c_LINKED_LIST() = default;
    c_LINKED_LIST(const c_LINKED_LIST&) = delete;
    c_LINKED_LIST& operator=(const c_LINKED_LIST&) = delete;
    ~c_LINKED_LIST() { Clear(); }

    bool IsEmpty() const { return head == nullptr; }
    int Count() const { return count; }

    // Appends after the last node; the cursor goes back to the head.
    void Add(T* item)
    {
        c_NODE* node = new c_NODE{item, nullptr};
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        ++count;
        current = head;
    }

    // Cursor walk: First() puts the cursor on the head (false when empty), Current() reads it,
    // Next() steps (false past the end). Reading or stepping with no current node is fatal.
    bool First()
    {
        current = head;
        return current != nullptr;
    }
    T* Current() const
    {
        if (current == nullptr)
            ZV_FATAL("current != NULL");
        return current->item;
    }
    bool Next()
    {
        if (current == nullptr)
            ZV_FATAL("current != NULL");
        current = current->next;
        return current != nullptr;
    }

    // Removes the first node holding `item`, deleting the item when asked. Returns 0 when the item
    // is not in the list. The cursor goes back to the head.
    int Remove(T* item, bool deleteItem)
    {
        c_NODE* prev = nullptr;
        for (c_NODE* n = head; n; prev = n, n = n->next)
            if (n->item == item)
            {
                if (prev)
                    prev->next = n->next;
                else
                    head = n->next;
                if (tail == n)
                    tail = prev;
                --count;
                current = head;
                delete n;
                if (deleteItem)
                    delete item;
                return 1;
            }
        return 0;
    }

    // Deletes every item and clears the item pointers; the nodes stay.
    void DeleteItems()
    {
        for (c_NODE* n = head; n; n = n->next)
        {
            delete n->item;
            n->item = nullptr;
        }
    }

    // Frees every node; the items are not touched.
    void Clear()
    {
        while (head)
        {
            c_NODE* next = head->next;
            delete head;
            head = next;
        }
        tail = current = nullptr;
        count = 0;
    }

    class c_ITERATOR
    {
      public:
        explicit c_ITERATOR(c_NODE* n) : node(n) {}
        T* operator*() const { return node->item; }
        c_ITERATOR& operator++()
        {
            node = node->next;
            return *this;
        }
        bool operator!=(const c_ITERATOR& o) const { return node != o.node; }

      private:
        c_NODE* node;
    };
    c_ITERATOR begin() const { return c_ITERATOR(head); }
    c_ITERATOR end() const { return c_ITERATOR(nullptr); }

  private:
    c_NODE* head = nullptr;
    c_NODE* tail = nullptr;
    c_NODE* current = nullptr;
    int count = 0;
};
