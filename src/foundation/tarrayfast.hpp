#pragma once

// Array without checks for the per-pixel loops. Default size 0, so arrays of
// arrays (rows of a grid) can be made. Fresh storage is value-initialised.
template <typename T>
class TArrayFast {
  public:
    explicit TArrayFast(int size = 0) : data(allocate(size)), count(size) {}
    TArrayFast(const TArrayFast<T>& other) : data(allocate(other.count)), count(other.count) {
        copyElements(other.data, count);
    }
    TArrayFast<T>& operator=(const TArrayFast<T>& other) {
        if (this != &other) {
            delete[] data;
            data = allocate(other.count);
            count = other.count;
            copyElements(other.data, count);
        }
        return *this;
    }
    ~TArrayFast() {
        delete[] data;
        data = nullptr;
    }

    void reset() {
        if (count <= 0)
            return;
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

    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }

  private:
    static T* allocate(int n) { return n > 0 ? new T[n]() : nullptr; }
    void copyElements(const T* from, int n) {
        for (int i = 0; i < n; ++i) data[i] = from[i];
    }

    T* data;
    int count;
};
