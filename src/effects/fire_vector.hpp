// The flame's heat step and draw on vectors of cells, shared by the builds of
// fire.cpp (SSE2) and fire_avx2.cpp. `Ops` wraps one instruction set's byte
// operations; everything here lives in the including file alone.
#pragma once

#include "effects/fire.hpp"

namespace {
namespace fire_vector {

// floor((a + b + c + d) / 4) in bytes, without widening: two rounded-up
// averages corrected by their lost low bits; then the cooling step. Checked
// against the plain sum for every one of the 2^32 inputs.
template <typename Ops, typename V>
inline V heat(V a, V b, V c, V d)
{
    const V one = Ops::set1(1);
    const V lowAB = Ops::band(Ops::bxor(a, b), one);
    const V lowCD = Ops::band(Ops::bxor(c, d), one);
    const V x = Ops::sub(Ops::avg(a, b), lowAB);
    const V y = Ops::sub(Ops::avg(c, d), lowCD);
    const V lost = Ops::andnot(Ops::band(lowAB, lowCD), Ops::band(Ops::bxor(x, y), one));
    const V v = Ops::sub(Ops::avg(x, y), lost);
    // All ones (minus one) exactly where v > cold.
    const V hot = Ops::eq(Ops::max(v, Ops::set1(static_cast<char>(Fire::cold_ + 1))), v);
    return Ops::add(v, hot);
}

// Ones in byte `at` of a vector, zeros elsewhere.
template <typename Ops>
inline typename Ops::V lane(int at)
{
    alignas(64) unsigned char bytes[Ops::width] = {};
    bytes[at] = 0xFF;
    return Ops::load(bytes);
}

// Rows 1 .. 56 of `grid` (80 cells each, flat) into rows 0 .. 55 of
// `target`, and of `alsoInto` unless it is null. The grid is read one cell
// before and one after each row: those bytes belong to the rows around it
// and are replaced by the wrapped cells. `alsoInto` may be the grid itself:
// a row is written there only once no later row reads it.
template <typename Ops>
inline void heatRows(const unsigned char* grid, unsigned char* target, unsigned char* alsoInto)
{
    using V = typename Ops::V;
    constexpr int cells = Fire::xCells_;
    constexpr int w = Ops::width;
    constexpr int lastChunk = cells - w;  // overlaps the one before unless cells % w == 0
    const V firstLane = lane<Ops>(0);
    const V lastLane = lane<Ops>(w - 1);
    for (int i = 1; i <= Fire::yCells_ - 2; ++i) {
        const unsigned char* row = grid + i * cells;
        const unsigned char* below = row + cells;
        unsigned char* out = target + (i - 1) * cells;
        unsigned char* copy = alsoInto != nullptr ? alsoInto + (i - 1) * cells : nullptr;
        for (int j = 0;; j += w) {
            if (j > lastChunk) j = lastChunk;
            V left = Ops::load(row + j - 1);
            V right = Ops::load(row + j + 1);
            if (j == 0) left = Ops::select(firstLane, Ops::set1(static_cast<char>(row[cells - 1])), left);
            if (j == lastChunk) right = Ops::select(lastLane, Ops::set1(static_cast<char>(row[0])), right);
            const V v = heat<Ops>(left, right, Ops::load(below + j), Ops::load(row + j));
            Ops::store(out + j, v);
            if (copy != nullptr) Ops::store(copy + j, v);
            if (j == lastChunk) break;
        }
    }
}

}  // namespace fire_vector
}  // namespace
