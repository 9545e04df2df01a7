// QueryGrid against a direct bounds test of every item: a tall stack in one column (longer runs than a
// bucket counts through), items larger than a cell, boxes whose faces exactly touch the query's, and
// items joining, moving, leaving and re-using freed places, on two layers.
#include "engine/physics/query_grid.h"

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using engine::QueryGrid;

namespace {

struct Tracked {
  QueryGrid::Entry entry;
  int layer = 0;
  int index = -1;  // in the grid; -1 while out
};

class QueryGridTest : public ::testing::Test {
 protected:
  QueryGrid grid;
  std::vector<Tracked> all = std::vector<Tracked>(300);
  std::mt19937 rng{1234};

  // Quarter-metre steps, so every sum the tests make is exact and touching faces really touch.
  float Step(int lo, int hi) {
    return 0.25f * static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(rng));
  }

  QueryGrid::Entry Make() {
    QueryGrid::Entry e;
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    std::array<float, 3> at{};
    if (kind < 6) {
      at = {Step(0, 60), Step(0, 60), Step(0, 1600)};  // one column, hundreds of metres tall
    } else {
      at = {Step(-800, 800), Step(-800, 800), Step(-800, 800)};
    }
    const float half = kind == 9 ? Step(40, 120) : Step(1, 8);  // the last kind is larger than a cell
    for (std::size_t i = 0; i < 3; ++i) {
      e.min[i] = at[i] - half;
      e.max[i] = at[i] + half;
    }
    e.centre = at;
    e.radius = half;
    return e;
  }

  static bool Meets(const QueryGrid::Entry& e, const std::array<float, 3>& lo,
                    const std::array<float, 3>& hi) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (!(e.min[i] <= hi[i] && e.max[i] >= lo[i])) return false;
    }
    return true;
  }

  void Check(std::uint32_t mask, const std::array<float, 3>& lo, const std::array<float, 3>& hi) {
    std::vector<int> seen(all.size(), 0);
    grid.Query(mask, lo, hi, [&](const QueryGrid::Item& item) {
      ASSERT_NE(item.owner, nullptr) << "a freed item was visited";
      const auto* t = static_cast<const Tracked*>(item.owner);
      ASSERT_GE(t->index, 0) << "a removed item was visited";
      // The visitor sees the entry's copy as last given.
      EXPECT_EQ(item.centre, t->entry.centre);
      EXPECT_EQ(item.radius, t->entry.radius);
      ++seen[static_cast<std::size_t>(t - all.data())];
    });
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Tracked& t = all[i];
      const bool expected = t.index >= 0 && ((mask >> t.layer) & 1u) != 0 && Meets(t.entry, lo, hi);
      ASSERT_EQ(seen[i], expected ? 1 : 0)
          << "item " << i << " at " << t.entry.centre[0] << ", " << t.entry.centre[1] << ", "
          << t.entry.centre[2] << " query " << lo[0] << ".." << hi[0] << ", " << lo[1] << ".." << hi[1]
          << ", " << lo[2] << ".." << hi[2];
    }
  }

  // A query box touching a live item's face from outside along one axis, or a plain one in the column.
  void CheckAQuery(int q) {
    const Tracked& t = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)];
    std::array<float, 3> lo{};
    std::array<float, 3> hi{};
    if (t.index >= 0 && q % 2 == 0) {
      const auto axis = static_cast<std::size_t>(q / 2 % 3);
      lo = t.entry.min;
      hi = t.entry.max;
      const float size = Step(1, 32);
      if (q % 4 == 0) {
        lo[axis] = t.entry.max[axis];
        hi[axis] = lo[axis] + size;
      } else {
        hi[axis] = t.entry.min[axis];
        lo[axis] = hi[axis] - size;
      }
    } else {
      const float half = q % 7 == 1 ? Step(200, 4000) : Step(1, 40);
      const std::array<float, 3> at = {Step(0, 60), Step(0, 60), Step(0, 1600)};
      for (std::size_t i = 0; i < 3; ++i) {
        lo[i] = at[i] - half;
        hi[i] = at[i] + half;
      }
    }
    Check(q % 3 == 0 ? 1u : q % 3 == 1 ? 1u << 3 : ~0u, lo, hi);
  }
};

// One change between queries, so the queries also meet the grid between its re-sorts: with items
// moved in place, waiting on the overflow list, grown past the others' reach, or just removed.
TEST_F(QueryGridTest, VisitsExactlyTheItemsWhoseBoundsMeetTheBoxThroughJoinsMovesAndLeaves) {
  for (std::size_t i = 0; i < all.size(); ++i) {
    Tracked& t = all[i];
    t.entry = Make();
    t.layer = i % 4 == 0 ? 3 : 0;
    if (i % 5 != 0) t.index = grid.Insert(t.layer, &t, t.entry);
  }
  for (int q = 0; q < 20; ++q) CheckAQuery(q);
  for (int change = 0; change < 4000; ++change) {
    Tracked& t = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)];
    const int action = std::uniform_int_distribution<int>(0, 19)(rng);
    if (t.index < 0) {
      if (action < 2) {
        t.entry = Make();
        t.index = grid.Insert(t.layer, &t, t.entry);
      }
    } else if (action == 0) {
      grid.Remove(t.layer, t.index);
      t.index = -1;
    } else {
      if (action < 15) {
        // A short hop up or down its column, mostly staying between its neighbours.
        const float dz = Step(-6, 6);
        t.entry.min[2] += dz;
        t.entry.max[2] += dz;
        t.entry.centre[2] += dz;
      } else if (action < 18) {
        // Grown or shrunk where it is, still small enough for a cell.
        const float half = Step(1, 28);
        for (std::size_t i = 0; i < 3; ++i) {
          t.entry.min[i] = t.entry.centre[i] - half;
          t.entry.max[i] = t.entry.centre[i] + half;
        }
        t.entry.radius = half;
      } else {
        t.entry = Make();
      }
      grid.Moved(t.layer, t.index, t.entry);
    }
    CheckAQuery(change);
  }
}

// A column that grows one item at a time through every bucket size a query counts in a different way
// (a few keys, up to a few dozen, past 64), asked after each join for runs starting and ending anywhere
// in it, the bucket's first and last keys included.
TEST_F(QueryGridTest, FindsTheRunInReachInBucketsOfEverySize) {
  for (std::size_t i = 0; i < 70; ++i) {
    Tracked& t = all[i];
    const std::array<float, 3> at = {Step(0, 60), Step(0, 60), Step(0, 400)};
    const float half = Step(1, 4);
    for (std::size_t a = 0; a < 3; ++a) {
      t.entry.min[a] = at[a] - half;
      t.entry.max[a] = at[a] + half;
    }
    t.entry.centre = at;
    t.entry.radius = half;
    t.index = grid.Insert(0, &t, t.entry);
    for (int q = 0; q < 6; ++q) {
      const float z = q == 0 ? -10.0f : q == 1 ? 110.0f : Step(-8, 408);
      const float reach = q < 2 ? 2.0f : Step(0, 48);
      Check(1u, {0.0f, 0.0f, z - reach}, {15.0f, 15.0f, z + reach});
    }
  }
}

TEST_F(QueryGridTest, BoundsThatAreNotFiniteMeetNothing) {
  all.resize(40);
  for (Tracked& t : all) {
    t.entry = Make();
    t.index = grid.Insert(0, &t, t.entry);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // An item whose bounds went bad is found by no query, and by the next one once they are good again.
  Tracked& bad = all[0];
  const QueryGrid::Entry good = bad.entry;
  bad.entry.min = {nan, nan, nan};
  bad.entry.max = {nan, nan, nan};
  grid.Moved(0, bad.index, bad.entry);
  Check(~0u, {-inf, -inf, -inf}, {inf, inf, inf});
  bad.entry = good;
  grid.Moved(0, bad.index, bad.entry);
  Check(~0u, good.min, good.max);
  const std::array<float, 3> nowhere = {nan, nan, nan};
  Check(~0u, nowhere, nowhere);
  Check(~0u, {nan, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
}

}  // namespace
