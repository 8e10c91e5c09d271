#pragma once

#include "foundation/tlist.hpp"

// Walks a TList from its head. next() moves on before the caller works on
// the element, so the caller may remove the element it just received.
template <typename T>
class TIterator {
  public:
    explicit TIterator(TList<T>& list) : list(&list), cursor(list.head) {}
    // A walk over a list the caller may only read: const code walks its
    // children and players with it; nothing may be changed through it.
    explicit TIterator(const TList<T>& list) : TIterator(const_cast<TList<T>&>(list)) {}

    bool more() const { return cursor != nullptr; }

    T& next()
    {
        TListNode<T>* node = cursor;
        cursor = cursor->link();
        return node->info();
    }

    void reset() { cursor = list->head; }

    // Where the walk stands: the link the next call of next() reads, null at
    // the end. Code that knows a stretch of links stays put may remember it.
    const TListNode<T>* place() const { return cursor; }
    // Moves the walk on past `node`, a link of this list.
    void skipPast(const TListNode<T>* node) { cursor = node->link(); }

    // Takes over the cursor of another iterator over the same list; used to
    // start an inner walk just behind the outer one.
    void cursorTo(const TIterator<T>& other)
    {
        if (&other != this && other.list == list) cursor = other.cursor;
    }

  private:
    TList<T>* list;
    TListNode<T>* cursor;
};
