#pragma once

#include "foundation/tarray.hpp"

// Array without checks for the per-pixel loops. Default size 0, so arrays of
// arrays (rows of a grid) can be made.
template <typename T>
class TArrayFast : public TArrayStorage<T> {
  public:
    explicit TArrayFast(int size = 0) : TArrayStorage<T>(size) {}

    T& operator[](int i) { return this->data[i]; }
    const T& operator[](int i) const { return this->data[i]; }
};
