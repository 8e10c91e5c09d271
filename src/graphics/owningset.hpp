#pragma once

#include "foundation/diskfile.hpp"
#include "foundation/tarrayext.hpp"

// An ordered list of up to 255 items that the set owns, and its record: the
// count as one byte, then that many records of the item's own format. T has
// a default constructor and read/write on a DiskFile.
template <typename T>
class OwningSet {
  public:
    static constexpr int maxItems_ = 255;

    OwningSet() : items(0), count(0) {}
    ~OwningSet() { clear(); }
    OwningSet(const OwningSet&) = delete;
    OwningSet& operator=(const OwningSet&) = delete;

    // Frees every item; the set is empty again.
    void clear()
    {
        for (int i = 0; i < count; ++i) {
            delete items[i];
            items[i] = nullptr;
        }
        count = 0;
    }

    // Replaces (and frees) whatever the set held before.
    void read(DiskFile& file)
    {
        clear();
        unsigned char n = 0;
        file.read(n);
        for (int i = 0; i < n; ++i) {
            T* item = new T();
            item->read(file);
            put(i, item);
        }
    }

    void write(DiskFile& file) const
    {
        file.write(count);
        const T empty;
        for (int i = 0; i < count; ++i) {
            // A gap left by put is stored as an empty item, so the record
            // still holds count items.
            const T* item = items[i];
            (item != nullptr ? item : &empty)->write(file);
        }
    }

    // Null for an index outside 0..size() - 1, so also for an empty set.
    T* get(int index) const
    {
        if (index < 0 || index >= count || index >= items.size()) return nullptr;
        return items[index];
    }

    // index, or size() - 1 for an index at or past the end of a non-empty
    // set; negative indices and empty sets leave it unchanged.
    int validate(int index) const
    {
        if (count > 0 && index >= count) return count - 1;
        return index;
    }

    int size() const { return count; }

    // Puts an item at index (0..254), taking ownership and freeing the one it
    // replaces; the set grows to index + 1 with null gaps. Ignored for an
    // index out of range.
    void put(int index, T* item)
    {
        if (index < 0 || index >= maxItems_) return;
        if (index < count) {
            delete items[index];
        } else {
            for (int i = count; i < index; ++i) items[i] = nullptr;
            count = static_cast<unsigned char>(index + 1);
        }
        items[index] = item;
    }

  private:
    TArrayExt<T*> items;
    unsigned char count;
};
