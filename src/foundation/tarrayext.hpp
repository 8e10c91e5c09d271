#pragma once

// Array that grows when written past its end: to 2 x (index + 1) elements.
// Elements of fresh storage are value-initialised (zero for scalars), so a
// replay never depends on leftover memory.
template <typename T>
class TArrayExt {
  public:
    explicit TArrayExt(int size) : data(allocate(size)), count(size) {}
    TArrayExt(const TArrayExt<T>& other) : data(allocate(other.count)), count(other.count) {
        copyElements(other.data, count);
    }
    TArrayExt<T>& operator=(const TArrayExt<T>& other) {
        if (this != &other) {
            delete[] data;
            data = allocate(other.count);
            count = other.count;
            copyElements(other.data, count);
        }
        return *this;
    }
    ~TArrayExt() {
        if (count > 0)
            delete[] data;
    }

    void reset() {
        delete[] data;
        data = allocate(count);
    }

    int size() const { return count; }

    void resize(int n) {
        T* fresh = allocate(n);
        int keep = n < count ? n : count;
        for (int i = 0; i < keep; ++i) fresh[i] = data[i];
        delete[] data;
        data = fresh;
        count = n;
    }

    T& operator[](int i) {
        if (i >= count)
            resize(2 * (i + 1));
        return data[i];
    }
    T operator[](int i) const { return data[i]; }

  private:
    static T* allocate(int n) { return n > 0 ? new T[n]() : nullptr; }
    void copyElements(const T* from, int n) {
        for (int i = 0; i < n; ++i) data[i] = from[i];
    }

    T* data;
    int count;
};
