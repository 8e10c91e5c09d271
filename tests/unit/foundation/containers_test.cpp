/*
 * Checks the list, its nodes and iterator, and the two array templates. The list tests build their
 * input with listOf and read the result back with contents, so most of them rest on addToBack and
 * on the iterator's more and next. The recurring questions are who owns the elements after a copy,
 * what happens at size zero, and what an iterator sees when the list changes under it. Lists are
 * also used as array elements, because a copy that shared their nodes would show up there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/tarrayext.hpp"
#include "foundation/tarrayfast.hpp"
#include "foundation/titerator.hpp"
#include "foundation/tlist.hpp"

namespace {

// Walks the list from its head and copies each value. The list itself is left unchanged.
std::vector<int> contents(TList<int>& list)
{
    std::vector<int> out;
    TIterator<int> it(list);
    while (it.more()) out.push_back(it.next());
    return out;
}

// Uses addToBack so that the list has the order in which the values are written; add would reverse
// them.
TList<int> listOf(std::initializer_list<int> values)
{
    TList<int> list;
    for (int v : values) list.addToBack(v);
    return list;
}

TEST(TList, AddInsertsAtTheFrontAddToBackAtTheEnd)
{
    TList<int> front;
    front.add(1);
    front.add(2);
    front.add(3);
    EXPECT_EQ(contents(front), (std::vector<int>{3, 2, 1}));

    TList<int> back;
    back.addToBack(1);
    back.addToBack(2);
    back.addToBack(3);
    EXPECT_EQ(contents(back), (std::vector<int>{1, 2, 3}));
}

TEST(TList, AddListPutsTheCopyInFront)
{
    TList<int> list = listOf({0});
    TList<int> other = listOf({1, 2});
    // The copied elements keep their own order, 1 then 2, and the 0 that was there before follows
    // them.
    list.addList(other);
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(contents(other), (std::vector<int>{1, 2}));
    // An empty list is tried on both sides: adding it changes nothing, and adding to it gives just
    // the copy.
    TList<int> empty;
    list.addList(empty);
    EXPECT_EQ(list.size(), 3);
    empty.addList(other);
    EXPECT_EQ(contents(empty), (std::vector<int>{1, 2}));
}

TEST(TList, RemoveTakesOnlyTheFirstOccurrence)
{
    // The removals hit the middle, the head and the tail in turn, and then a value that is not
    // there. The second 7 must survive the first call.
    TList<int> list = listOf({1, 7, 2, 7, 3});
    list.remove(7);
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 7, 3}));
    list.remove(1);
    EXPECT_EQ(contents(list), (std::vector<int>{2, 7, 3}));
    list.remove(3);
    EXPECT_EQ(contents(list), (std::vector<int>{2, 7}));
    list.remove(42);
    EXPECT_EQ(contents(list), (std::vector<int>{2, 7}));
}

TEST(TList, SizeContainsAndEmpty)
{
    TList<int> list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(list.contains(5));
    list.add(5);
    list.add(6);
    EXPECT_FALSE(list.isEmpty());
    EXPECT_EQ(list.size(), 2);
    EXPECT_TRUE(list.contains(5));
    EXPECT_FALSE(list.contains(4));
    list.reset();
    EXPECT_TRUE(list.isEmpty());
}

// Equality by key alone, like the collision candidates.
struct Keyed {
    int key;
    // Left out of the comparison, so elements with different payloads still count as equal.
    int payload;
    bool operator==(const Keyed& o) const { return key == o.key; }
};

TEST(TList, ContainsUsesTheElementsEquality)
{
    TList<Keyed> list;
    list.add({3, 100});
    EXPECT_TRUE(list.contains({3, -1}));
    // The payload is 55 and the stored one is 100, yet the element goes, because remove uses the
    // same equality as contains.
    list.remove({3, 55});
    EXPECT_TRUE(list.isEmpty());
}

TEST(TList, CopyAndAssignmentAreDeep)
{
    TList<int> a = listOf({1, 2, 3});
    TList<int> b(a);
    // The original is changed after the copy was made, so nodes shared between the two would show
    // in b.
    a.remove(2);
    EXPECT_EQ(contents(b), (std::vector<int>{1, 2, 3}));
    TList<int> c = listOf({9});
    c = b;
    b.add(0);
    EXPECT_EQ(contents(c), (std::vector<int>{1, 2, 3}));
    // The list is assigned to itself through a reference. An assignment that freed its old nodes
    // before copying would lose the values.
    const TList<int>& alias = c;
    c = alias;
    EXPECT_EQ(contents(c), (std::vector<int>{1, 2, 3}));
    TList<int> empty;
    c = empty;
    EXPECT_TRUE(c.isEmpty());
}

TEST(TList, LongChainIsCopiedAndDestroyedWithoutRecursion)
{
    // With one nested call per node, a chain of this length could exhaust the stack, so copying
    // and freeing have to loop.
    constexpr int count = 100000;
    auto* list = new TList<int>;
    for (int i = 0; i < count; ++i) list->add(i);
    auto* copy = new TList<int>(*list);
    // The source is deleted before the copy is read, so the copy must own its nodes.
    delete list;
    EXPECT_EQ(copy->size(), count);
    TIterator<int> it(*copy);
    // add puts each value in front, so the last one, 99999, is at the head.
    EXPECT_EQ(it.next(), count - 1);
    TList<int> assigned;
    assigned = *copy;
    delete copy;
    EXPECT_EQ(assigned.size(), count);
    assigned.reset();
    EXPECT_TRUE(assigned.isEmpty());
}

TEST(TListNode, FreesOneNodeWhenItsLinkIsNulled)
{
    auto* third = new TListNode<int>(3, nullptr);
    auto* second = new TListNode<int>(2, third);
    auto* first = new TListNode<int>(1, second);
    // The new node goes between 1 and 2, which makes the chain 1, 9, 2, 3.
    first->addAfter(9);
    EXPECT_EQ(first->link()->info(), 9);
    // Copies the whole chain from this node on, not the node alone.
    TListNode<int>* copy = first->copy();
    EXPECT_EQ(copy->info(), 1);
    EXPECT_EQ(copy->link()->info(), 9);
    EXPECT_EQ(copy->link()->link()->info(), 2);
    EXPECT_EQ(copy->link()->link()->link()->info(), 3);
    EXPECT_EQ(copy->link()->link()->link()->link(), nullptr);
    delete copy;
    TListNode<int>* rest = first->link();
    // The link is cut before the delete, so that only node 1 is freed and the rest, starting at 9,
    // can still be read.
    first->setLink(nullptr);
    delete first;
    EXPECT_EQ(rest->info(), 9);
    delete rest;
}

TEST(TIterator, EmptyListHasNoMore)
{
    TList<int> list;
    TIterator<int> it(list);
    EXPECT_FALSE(it.more());
}

TEST(TIterator, WalkerMayRemoveTheElementItReceived)
{
    TList<int> list = listOf({1, 2, 3, 4});
    TIterator<int> it(list);
    std::vector<int> seen;
    while (it.more()) {
        int v = it.next();
        seen.push_back(v);
        // The values are all different, so remove, which takes the first equal element, takes the
        // very one just received. The walk must still reach 3 and 4 afterwards.
        if (v % 2 == 0) list.remove(v);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(contents(list), (std::vector<int>{1, 3}));
}

TEST(TIterator, ResetSeesTheCurrentHead)
{
    TList<int> list = listOf({1, 2});
    TIterator<int> it(list);
    it.next();
    // The new element goes in front of the place where the walk began, so only a reset that asks
    // the list for its head again can find it.
    list.add(0);
    it.reset();
    EXPECT_EQ(it.next(), 0);
}

TEST(TIterator, NextReturnsAReferenceIntoTheList)
{
    TList<int> list = listOf({1});
    TIterator<int> it(list);
    it.next() = 5;
    EXPECT_TRUE(list.contains(5));
}

TEST(TIterator, CursorToGivesPairwiseWalk)
{
    TList<int> list = listOf({1, 2, 3});
    std::vector<std::pair<int, int>> pairs;
    TIterator<int> outer(list);
    while (outer.more()) {
        int a = outer.next();
        TIterator<int> inner(list);
        // The inner walk starts where the outer one stands, which is just after a. Each pair
        // therefore comes once and no element meets itself: three elements give three pairs.
        inner.cursorTo(outer);
        while (inner.more()) pairs.emplace_back(a, inner.next());
    }
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}}));
}

TEST(TIterator, CursorToAnotherListOrItselfChangesNothing)
{
    TList<int> one = listOf({1, 2, 3});
    TList<int> two = listOf({7, 8, 9});
    TIterator<int> a(one);
    TIterator<int> b(two);
    b.next();
    b.next();
    // The other cursor stands in a different list, so the call is ignored and the walk still
    // begins at 1.
    a.cursorTo(b);
    EXPECT_EQ(a.next(), 1);
    a.cursorTo(a);
    EXPECT_EQ(a.next(), 2);
}

TEST(TArrayExt, WritingPastTheEndGrowsToTwiceIndexPlusTwo)
{
    TArrayExt<int> a(3);
    a[0] = 10;
    a[1] = 11;
    a[2] = 12;
    // Index 5 lies outside size 3, so the array grows to 5 * 2 + 2 = 12 and keeps the old
    // elements.
    a[5] = 15;
    EXPECT_EQ(a.size(), 12);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[1], 11);
    EXPECT_EQ(a[2], 12);
    EXPECT_EQ(a[5], 15);

    // Growth also works from nothing: index 0 gives size 2, index 2 gives 6 and index 100 gives
    // 202. Index 201 is then the last valid one and causes no growth.
    TArrayExt<int> b(0);
    b[0] = 1;
    EXPECT_EQ(b.size(), 2);
    b[2] = 1;
    EXPECT_EQ(b.size(), 6);
    b[100] = 1;
    EXPECT_EQ(b.size(), 202);
    b[201] = 2;
    EXPECT_EQ(b.size(), 202);
}

TEST(TArrayExt, ConstIndexCopiesWithoutGrowth)
{
    TArrayExt<TList<int>> lists(2);
    lists[1].add(4);
    // Indexing through a const reference cannot grow the array, and the list taken from it is a
    // copy of its own.
    const TArrayExt<TList<int>>& view = lists;
    TList<int> copy = view[1];
    copy.add(5);
    EXPECT_EQ(lists[1].size(), 1);
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(lists.size(), 2);
}

TEST(TArrayExt, CopyAndAssignmentCopyElements)
{
    TArrayExt<TList<int>> a(3);
    a[0].add(1);
    a[2].add(3);
    // The elements own nodes, so they must be copied by their own copy constructor; a copy of the
    // raw bytes would share the nodes with a.
    TArrayExt<TList<int>> b(a);
    a[0].add(2);
    EXPECT_EQ(b.size(), 3);
    EXPECT_EQ(b[0].size(), 1);
    EXPECT_EQ(b[2].size(), 1);

    TArrayExt<int> c(5);
    c[4] = 44;
    TArrayExt<int> d(1);
    d = c;
    EXPECT_EQ(d.size(), 5);
    EXPECT_EQ(d[4], 44);
    const TArrayExt<int>& alias = d;
    d = alias;
    EXPECT_EQ(d[4], 44);
    TArrayExt<int> empty(0);
    d = empty;
    EXPECT_EQ(d.size(), 0);
}

TEST(TArrayExt, ResizeKeepsThePrefix)
{
    // Shrinking keeps the first elements. After going through size 0 the array must be usable
    // again, but the test does not rely on what the new elements hold before one is written.
    TArrayExt<int> a(4);
    for (int i = 0; i < 4; ++i) a[i] = i + 1;
    a.resize(2);
    EXPECT_EQ(a.size(), 2);
    EXPECT_EQ(a[1], 2);
    a.resize(0);
    EXPECT_EQ(a.size(), 0);
    a.resize(4);
    EXPECT_EQ(a.size(), 4);
    a[3] = 9;
    EXPECT_EQ(a[3], 9);
}

TEST(TArrayExt, ResetGivesDefaultElements)
{
    TArrayExt<TList<int>> a(2);
    a[0].add(1);
    // The size stays and the elements are replaced by fresh ones, unlike the list's reset, which
    // leaves it empty.
    a.reset();
    EXPECT_EQ(a.size(), 2);
    EXPECT_TRUE(a[0].isEmpty());
}

TEST(TArrayFast, DefaultIsEmptyAndGridsWork)
{
    TArrayFast<TArrayFast<unsigned char>> grid(3);
    EXPECT_EQ(grid[0].size(), 0);
    // The rows start with size 0, so each must be given its length before it is indexed.
    for (int y = 0; y < 3; ++y) grid[y].resize(4);
    grid[2][3] = 7;
    TArrayFast<TArrayFast<unsigned char>> copy(grid);
    grid[2][3] = 8;
    EXPECT_EQ(copy[2][3], 7);
    EXPECT_EQ(copy[1].size(), 4);
}

TEST(TArrayFast, ResetAndResize)
{
    TArrayFast<int> a(3);
    a[1] = 5;
    a.resize(5);
    EXPECT_EQ(a.size(), 5);
    EXPECT_EQ(a[1], 5);
    // Resetting keeps the size of 5 and sets the numbers back to 0.
    a.reset();
    EXPECT_EQ(a.size(), 5);
    EXPECT_EQ(a[1], 0);
    TArrayFast<int> none;
    none.reset();
    EXPECT_EQ(none.size(), 0);
    none = a;
    EXPECT_EQ(none.size(), 5);
}

}  // namespace
