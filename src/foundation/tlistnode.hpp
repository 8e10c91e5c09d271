#pragma once

// One link of a TList chain. Destroying a node destroys the whole chain
// behind it; to free one node alone, null its link first.
template <typename T>
class TListNode {
  public:
    TListNode(const T& info, TListNode<T>* link) : value(info), next(link) {}

    // Iterative, so a chain of any length never exhausts the stack.
    ~TListNode()
    {
        TListNode<T>* p = next;
        next = nullptr;
        while (p != nullptr) {
            TListNode<T>* following = p->next;
            p->next = nullptr;
            delete p;
            p = following;
        }
    }

    TListNode(const TListNode&) = delete;
    TListNode& operator=(const TListNode&) = delete;

    void addAfter(const T& info) { next = new TListNode<T>(info, next); }

    T& info() { return value; }
    const T& info() const { return value; }
    TListNode<T>* link() const { return next; }
    void setLink(TListNode<T>* link) { next = link; }

    // A new chain copying this node and every node after it, in order.
    TListNode<T>* copy() const
    {
        TListNode<T>* first = new TListNode<T>(value, nullptr);
        TListNode<T>* last = first;
        for (const TListNode<T>* p = next; p != nullptr; p = p->next) {
            last->next = new TListNode<T>(p->value, nullptr);
            last = last->next;
        }
        return first;
    }

  private:
    T value;
    TListNode<T>* next;
};
