#pragma once

// The storage the game's two arrays share: a count of elements and fresh
// storage value-initialised (zero for scalars), so a replay never depends
// on leftover memory. TArrayExt and TArrayFast differ only in subscripting.
template <typename T>
class TArrayStorage {
  public:
    TArrayStorage(const TArrayStorage<T>& other) : data(allocate(other.count)), count(other.count)
    {
        copyElements(other.data, count);
    }
    TArrayStorage<T>& operator=(const TArrayStorage<T>& other)
    {
        if (this != &other) {
            delete[] data;
            data = allocate(other.count);
            count = other.count;
            copyElements(other.data, count);
        }
        return *this;
    }

    // Every element back to its fresh value; the size stays.
    void reset()
    {
        delete[] data;
        data = allocate(count);
    }

    int size() const { return count; }

    void resize(int n)
    {
        T* fresh = allocate(n);
        int keep = n < count ? n : count;
        for (int i = 0; i < keep; ++i) fresh[i] = data[i];
        delete[] data;
        data = fresh;
        count = n;
    }

  protected:
    explicit TArrayStorage(int size) : data(allocate(size)), count(size) {}
    ~TArrayStorage() { delete[] data; }

    // Null for a size of 0 or less, so an empty array owns nothing.
    T* data;
    int count;

  private:
    static T* allocate(int n) { return n > 0 ? new T[n]() : nullptr; }
    void copyElements(const T* from, int n)
    {
        for (int i = 0; i < n; ++i) data[i] = from[i];
    }
};
