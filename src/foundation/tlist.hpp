/*
 * Holds its elements in a chain of heap nodes that starts at head, and a null head is the empty
 * list. Lookups, counts and addToBack walk the chain link by link, so their cost grows with its
 * length, while add touches just the head. Copying a list builds a second chain, so two lists
 * never share nodes.
 */
#pragma once

#include "foundation/tlistnode.hpp"

template <typename T>
class TIterator;

// Singly linked list; add inserts at the front. Owns its nodes, never what
// pointer elements point to.
template <typename T>
class TList {
  public:
    TList() : head(nullptr) {}
    TList(const TList<T>& other) : head(other.head ? other.head->copy() : nullptr) {}
    TList<T>& operator=(const TList<T>& other)
    {
        if (this != &other) {
            reset();
            head = other.head ? other.head->copy() : nullptr;
        }
        return *this;
    }
    ~TList() { reset(); }

    void reset()
    {
        // The node's destructor frees the whole chain behind it, so one delete empties the list;
        // on a null head it does nothing.
        delete head;
        head = nullptr;
    }

    void add(const T& info) { head = new TListNode<T>(info, head); }

    void addToBack(const T& info)
    {
        if (head == nullptr) {
            head = new TListNode<T>(info, nullptr);
            return;
        }
        TListNode<T>* last = head;
        while (last->link() != nullptr) last = last->link();
        last->addAfter(info);
    }

    // Inserts a copy of the other list, in its order, in front of ours.
    void addList(const TList<T>& other)
    {
        if (other.head == nullptr) return;
        TListNode<T>* chain = other.head->copy();
        TListNode<T>* last = chain;
        while (last->link() != nullptr) last = last->link();
        // The copy was finished before this join, so a list may be added to itself: 1, 2 becomes
        // 1, 2, 1, 2.
        last->setLink(head);
        head = chain;
    }

    // Removes the first equal element only.
    void remove(const T& info)
    {
        TListNode<T>* previous = nullptr;
        for (TListNode<T>* p = head; p != nullptr; previous = p, p = p->link()) {
            if (p->info() == info) {
                if (previous == nullptr)
                    head = p->link();
                else
                    previous->setLink(p->link());
                // The neighbours are already joined around p. Without this cut, deleting p would
                // also free the elements behind it, which are still in the list.
                p->setLink(nullptr);
                delete p;
                return;
            }
        }
    }

    bool isEmpty() const { return head == nullptr; }

    bool contains(const T& info) const
    {
        for (const TListNode<T>* p = head; p != nullptr; p = p->link())
            if (p->info() == info) return true;
        return false;
    }

    int size() const
    {
        int n = 0;
        for (const TListNode<T>* p = head; p != nullptr; p = p->link()) ++n;
        return n;
    }

  private:
    friend class TIterator<T>;
    TListNode<T>* head;
};
