#pragma once

#include "foundation/tarray.hpp"

// Array that grows when written past its end: to 2 x (index + 1) elements.
template <typename T>
class TArrayExt : public TArrayStorage<T> {
  public:
    explicit TArrayExt(int size) : TArrayStorage<T>(size) {}

    T& operator[](int i)
    {
        if (i >= this->count) this->resize(2 * (i + 1));
        return this->data[i];
    }
    T operator[](int i) const { return this->data[i]; }
};
