// c_OWNING_VECTOR: a vector of pointers to elements it owns (an article's laid-out lines): read as
// the std::vector it is, each element deleted with it. Elements are added with push_back.
#pragma once

#include <vector>

template <class T> class c_OWNING_VECTOR : public std::vector<T*>
{
  public:
    c_OWNING_VECTOR() = default;
    c_OWNING_VECTOR(const c_OWNING_VECTOR&) = delete;
    c_OWNING_VECTOR& operator=(const c_OWNING_VECTOR&) = delete;
    ~c_OWNING_VECTOR() { DeleteAll(); }

    // Deletes every element; the vector is empty afterwards.
    void DeleteAll()
    {
        for (T* element : *this)
            delete element;
        this->clear();
    }
};
