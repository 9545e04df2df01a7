// QueryGrid: per-layer buckets of the standalone colliders' bounds that answer box queries without a tree.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace engine {

// The standalone colliders in the Bullet world, per layer, hashed by the column (the x and y cell) of
// their broadphase bounds' centre and, within a column, sorted by the centre's height, so a
// small sphere query reads the few columns around it, and in each only the run of heights its box can
// reach, instead of walking Bullet's tree. A query's candidates are those whose bounds meet its box,
// as the tree's would be, and the caller's exact test decides, so results are the tree's. Columns
// collide in the hash freely: the bounds test sorts them out, and a bucket is read once per query
// however many of its columns the query covers. The bounds sit in one array sorted by bucket and
// height, so a bucket is a run of neighbours in memory, not a chain; an item that changes bucket or
// would break the height order leaves a dead slot behind (which keeps its height, so the order holds)
// and waits on a short overflow list until enough have moved to sort again.
class QueryGrid {
 public:
  static constexpr int LAYER_COUNT = 32;

  // What the grid keeps of a collider: its broadphase bounds, and a sphere's pose and radius as the
  // physics engine holds them, so an exact sphere test needs nothing else.
  struct Entry {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    std::array<float, 3> centre{};
    float radius = -1.0f;  // negative: not a sphere
    bool trigger = false;
    // Handed back as they are: what the caller reports for the item and the order it reports in, so
    // a query's hits need nothing outside the grid.
    void* handle = nullptr;
    std::uint32_t id = 0;
  };

  struct Box {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    float key = 0.0f;  // the centre's z: the order within a bucket
    int item = -1;
  };

  // What a query's visitor is handed: `owner` as given on insertion, and the entry's copy.
  struct Item {
    Box box;
    std::array<float, 3> centre{};
    float radius = -1.0f;
    int bucket = -1;        // of its bounds now; -1: too big or not finite for a cell
    int slot = -1;          // its place in `slots` while sorted there
    bool overflow = false;  // on `overflow` instead
    bool trigger = false;
    int rank = -1;  // its place among its layer's live items in id order, while the layer's ranks are kept
    std::uint32_t id = 0;
    void* handle = nullptr;
    void* owner = nullptr;  // null while the item is free
  };

  // Adds an item on the layer (clamped to 0..31) and returns its index there, for Moved and Remove;
  // `owner` (not null) is handed back to the visitor as it is.
  // Grows its arrays only here, so moving, removing and querying never allocate.
  int Insert(int layer, void* owner, const Entry& entry);
  // The item's bounds or pose changed.
  void Moved(int layer, int index, const Entry& entry);
  // Only its bounds and centre changed (a sphere moved): the rest of its entry stays as it was.
  // Inline: a flock's every bird moves every frame.
  void MovedBounds(int layer, int index, const std::array<float, 3>& min, const std::array<float, 3>& max,
                   const std::array<float, 3>& centre) {
    if (index < 0) return;
    Layer& g = LayerAt(layer);
    Item& item = g.items[static_cast<std::size_t>(index)];
    item.box.min = min;
    item.box.max = max;
    item.centre = centre;
    Rebucket(g, item);
  }
  void Remove(int layer, int index);

  // The one layer of the mask that holds items, or -1 when none or several do.
  int SoleLayer(std::uint32_t mask) const {
    const std::uint32_t held = mask & _heldLayers;
    return held != 0 && (held & (held - 1)) == 0 ? std::countr_zero(held) : -1;
  }
  // Layers of up to this many items keep ranks: a caller that reports in id order marks its finds by
  // rank and reads them out in order instead of sorting them. Reading the marks costs a word per 64
  // items, which a big layer's few finds per query (a 1000-bird flock's two or three) would not repay.
  static constexpr int RANKED_LIMIT = 256;
  // The layer's handles in id order (an item's `rank` is its place here), the ranks brought up to date
  // first; empty for a layer of more than RANKED_LIMIT items.
  std::span<void* const> Ranked(int layer) {
    Layer& g = LayerAt(layer);
    if (g.live > RANKED_LIMIT) return {};
    if (!g.ranked) Rank(g);
    return {g.byRank.data(), g.byRank.size()};
  }

  // Visits every item on the mask's layers whose bounds meet the box (bounds inclusive), once each.
  template <typename Visit>
  void Query(std::uint32_t mask, const std::array<float, 3>& min, const std::array<float, 3>& max,
             Visit&& visit);

 private:
  // Columns 16 m wide: a flock's 8 m neighbour query covers about four. Narrower columns cut the
  // candidates further but cost more in buckets read; 12 to 20 m measured alike, 8 and 24 m slower.
  static constexpr float CELL = 16.0f;             // a power of two, so CellCoord may multiply by its inverse
  static constexpr float CELL_LIMIT = 1048576.0f;  // cell coordinates are clamped to this, both ways
  // Buckets up to this many slots are counted at a fixed length; `keys` is padded by as many, less one,
  // past its last slot so the count may read beyond any bucket.
  static constexpr int SHORT_RUN = 32;
  static constexpr std::size_t KEY_PAD = SHORT_RUN - 1;
  // Four keys at a time with the compilers' own vector types (GCC and Clang alike, the browser build's
  // too): the count's compares run side by side whatever the target's vector instructions.
  static constexpr int LANE_COUNT = 4;
  using Floats = float __attribute__((vector_size(16)));
  using Lanes = int __attribute__((vector_size(16)));
  static Lanes LaneIndex() { return Lanes{0, 1, 2, 3}; }
  static constexpr int TINY_RUN = 8;
  // The run of a bucket of at most `LENGTH` keys that is in reach, [lo, hi), lo and hi entering at the
  // bucket's start: the run is sorted, so the keys below the box count its start and those not above it
  // its end. A fixed count over the keys padding allows, lanes past the bucket masked off: no loop exit
  // or remainder for the bucket's size to mispredict, and both ends from one packed pass.
  template <int LENGTH>
  static void CountRun(const float* run, int size, float keyLow, float keyHigh, int& lo, int& hi) {
    const Lanes n = LaneIndex() * 0 + size;
    Lanes below{};
    Lanes notAbove{};
    for (int k = 0; k < LENGTH; k += LANE_COUNT) {
      Floats v;
      std::memcpy(&v, run + k, sizeof v);
      const Lanes in = (LaneIndex() + k) < n;  // all ones in the lanes of the bucket
      below -= in & (v < keyLow);
      notAbove -= in & ~(v > keyHigh);
    }
    // Both sums in one vector: pairs of lanes, then the pairs' halves (ints: any order, the same sums).
    const Lanes pairs = __builtin_shufflevector(below, notAbove, 0, 2, 4, 6) +
                        __builtin_shufflevector(below, notAbove, 1, 3, 5, 7);
    const Lanes sums = pairs + __builtin_shufflevector(pairs, pairs, 1, 0, 3, 2);
    lo += sums[0];
    hi += sums[2];
  }

  // `meets` of Query for a slot, its six compares in two vector compares: the slot's min and max
  // (with one more value each, its lane forced to pass) against the box's max and min. -1 when they
  // meet, else 0.
  static int MeetsLanes(const Box& box, Floats boxLow, Floats boxHigh) {
    static_assert(offsetof(Box, min) == 0 && offsetof(Box, max) == 3 * sizeof(float) &&
                  offsetof(Box, key) == 6 * sizeof(float));
    Floats low;
    Floats high;
    // As the slot's bytes: each read runs past its array into the next field.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&box);
    std::memcpy(&low, bytes + offsetof(Box, min), sizeof low);    // min x, y, z, then max x
    std::memcpy(&high, bytes + offsetof(Box, max), sizeof high);  // max x, y, z, then the key
    Lanes in = (low <= boxHigh) & (high >= boxLow);
    in |= Lanes{0, 0, 0, -1};
    in &= __builtin_shufflevector(in, in, 2, 3, 0, 1);
    in &= __builtin_shufflevector(in, in, 1, 0, 3, 2);
    return in[0];
  }

  struct Layer {
    std::vector<Item> items;
    std::vector<int> freeItems;
    std::vector<Box> slots;             // sorted by bucket, then key
    std::vector<float> keys;            // the slots' keys, packed, then KEY_PAD of padding: a query
                                        // finds its run in a bucket here
    std::vector<int> bucketStart;       // bucket b's slots are [start[b], start[b + 1])
    std::vector<std::uint32_t> stamps;  // the last query that read each bucket
    std::vector<int> overflow;          // items outside `slots`: new, moved to another bucket, or large
    std::vector<int> found;             // a query's items whose bounds meet its box, before the visits
    std::vector<int> moved;             // Resort's: the overflow items that have a bucket, in order
    std::vector<Box> spare;             // Resort's: the slots being rebuilt
    std::vector<void*> byRank;          // the live items' handles in id order, while `ranked`
    std::vector<int> ranking;           // Rank's: the live items, being put in id order
    bool ranked = false;                // the items' ranks and `byRank` are current
    std::size_t bucketCount = 0;        // a power of two
    float reach = 0.0f;  // the largest half extent of a bucketed item: how far its centre can lie outside
    int live = 0;
  };

  // Clamped, and not-a-number to the low end: a query with such bounds then spans enough cells to
  // read every item, whose bounds test finds nothing, as the tree would.
  // The floor by truncation and one correction: without SSE4.1 std::floor is a dozen instructions, and
  // a sphere query takes four of these. Clamping before the floor gives the same cells: the limit is
  // a whole number, and every float inside it converts to int and back exactly.
  static int CellCoord(float x) {
    const float cell = x * (1.0f / CELL);  // exactly x / CELL: CELL is a power of two
    if (!(cell > -CELL_LIMIT)) return -static_cast<int>(CELL_LIMIT);
    if (!(cell < CELL_LIMIT)) return static_cast<int>(CELL_LIMIT);
    const int toward = static_cast<int>(cell);
    return toward - static_cast<int>(static_cast<float>(toward) > cell);
  }

  static int BucketOf(int x, int y, std::size_t bucketCount) {
    const std::uint32_t h =
        (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
    return static_cast<int>(h & static_cast<std::uint32_t>(bucketCount - 1));
  }

  // A query bound pushed out by a few thousand of its ulps, so rounding in the centres and half extents
  // never drops an item whose bounds just touch the box.
  static float Loosen(float x, float by) { return x + by * (std::fabs(x) * 1e-5f + 1e-5f); }

  // The bucket for the bounds, or -1 for the overflow list; sets the box's key.
  static int BucketFor(const Layer& g, Box& box) {
    std::array<int, 2> cell{};
    for (std::size_t i = 0; i < 3; ++i) {
      const float extent = box.max[i] - box.min[i];
      const float centre = (box.min[i] + box.max[i]) * 0.5f;
      if (!std::isfinite(centre) || !(extent <= CELL)) return -1;
      if (i < 2) cell[i] = CellCoord(centre);  // columns: the height only orders a bucket
    }
    box.key = (box.min[2] + box.max[2]) * 0.5f;
    return BucketOf(cell[0], cell[1], g.bucketCount);
  }
  static void Widen(Layer& g, const Box& box) {
    for (std::size_t i = 0; i < 3; ++i) g.reach = std::max(g.reach, (box.max[i] - box.min[i]) * 0.5f);
  }
  static void CopyEntry(Item& item, int index, const Entry& entry);
  static void KillSlot(Layer& g, Item& item);
  static void ToOverflow(Layer& g, Item& item);
  static void Sort(Layer& g);
  static void Resort(Layer& g);
  // After its bounds changed: the item stays in its slot while its bucket and the height order hold.
  static void Rebucket(Layer& g, Item& item) {
    const int bucket = BucketFor(g, item.box);
    if (bucket >= 0) Widen(g, item.box);
    if (item.slot >= 0 && bucket == item.bucket) {
      // In place while the height order holds: a flock's units mostly stay between their neighbours.
      const auto at = static_cast<std::size_t>(item.slot);
      const float key = item.box.key;
      const auto start = static_cast<std::size_t>(g.bucketStart[static_cast<std::size_t>(bucket)]);
      const auto end = static_cast<std::size_t>(g.bucketStart[static_cast<std::size_t>(bucket) + 1]);
      if ((at == start || !(key < g.keys[at - 1])) && (at + 1 == end || !(g.keys[at + 1] < key))) {
        g.slots[at] = item.box;
        g.keys[at] = key;
        return;
      }
    }
    item.bucket = bucket;
    ToOverflow(g, item);
  }
  static void Rank(Layer& g);
  Layer& LayerAt(int layer) {
    return _layers[static_cast<std::size_t>(std::clamp(layer, 0, LAYER_COUNT - 1))];
  }

  std::array<Layer, LAYER_COUNT> _layers;
  std::uint32_t _heldLayers = 0;  // those with a live item
  std::uint32_t _stamp = 0;
};

template <typename Visit>
void QueryGrid::Query(std::uint32_t mask, const std::array<float, 3>& min, const std::array<float, 3>& max,
                      Visit&& visit) {
  if (++_stamp == 0) {
    // Wrapped: no bucket may keep a stamp that a later query could take for its own.
    for (Layer& g : _layers) std::fill(g.stamps.begin(), g.stamps.end(), 0u);
    _stamp = 1;
  }
  const std::uint32_t stamp = _stamp;
  const float qmin[3] = {min[0], min[1], min[2]};
  const float qmax[3] = {max[0], max[1], max[2]};
  // An inclusive overlap test, as the broadphase's; without branches, which the candidates mispredict.
  auto meets = [&](const Box& b) {
    // As ints: clang (the browser build) rejects & on bools, meant here.
    const auto in = [](bool c) { return static_cast<int>(c); };
    return (in(b.min[0] <= qmax[0]) & in(b.max[0] >= qmin[0]) & in(b.min[1] <= qmax[1]) &
            in(b.max[1] >= qmin[1]) & in(b.min[2] <= qmax[2]) & in(b.max[2] >= qmin[2])) != 0;
  };
  const Floats boxLow = {qmin[0], qmin[1], qmin[2], 0.0f};
  const Floats boxHigh = {qmax[0], qmax[1], qmax[2], 0.0f};
  for (std::uint32_t bits = mask; bits != 0; bits &= bits - 1) {
    Layer& g = _layers[static_cast<std::size_t>(std::countr_zero(bits))];
    if (g.live == 0) continue;
    if (g.overflow.size() > 4 + static_cast<std::size_t>(g.live) / 256) Resort(g);
    for (int index : g.overflow) {
      const Item& item = g.items[static_cast<std::size_t>(index)];
      if (meets(item.box)) visit(item);  // a few, each a branch: the lanes measured slower here
    }
    const int x0 = CellCoord(Loosen(qmin[0] - g.reach, -1.0f));
    const int y0 = CellCoord(Loosen(qmin[1] - g.reach, -1.0f));
    const int x1 = CellCoord(Loosen(qmax[0] + g.reach, 1.0f));
    const int y1 = CellCoord(Loosen(qmax[1] + g.reach, 1.0f));
    // Not-a-number bounds skip nothing below and stop nothing above: the bounds test refuses all.
    const float keyLow = Loosen(qmin[2] - g.reach, -1.0f);
    const float keyHigh = Loosen(qmax[2] + g.reach, 1.0f);
    const double cells = (static_cast<double>(x1) - x0 + 1) * (static_cast<double>(y1) - y0 + 1);
    if (!(cells <= static_cast<double>(g.live))) {
      // A box wider than the layer is populated: reading every slot is cheaper than every cell.
      for (const Box& box : g.slots) {
        if (meets(box)) visit(g.items[static_cast<std::size_t>(box.item)]);
      }
      continue;
    }
    // Held in locals: `visit` writes elsewhere, which would make the compiler re-read the arrays.
    const Box* slots = g.slots.data();
    const Item* items = g.items.data();
    const float* keys = g.keys.data();
    const int* starts = g.bucketStart.data();
    std::uint32_t* stamps = g.stamps.data();
    // The slots that meet the box are gathered first, without a branch on the test, and visited after.
    int* found = g.found.data();
    int count = 0;
    for (int x = x0; x <= x1; ++x) {
      for (int y = y0; y <= y1; ++y) {
        const auto b = static_cast<std::size_t>(BucketOf(x, y, g.bucketCount));
        if (stamps[b] == stamp) continue;
        stamps[b] = stamp;
        const int end = starts[b + 1];
        const int i0 = starts[b];
        // The bucket's run in reach, [lo, hi).
        int lo = i0;
        int hi = i0;
        if (end - i0 <= TINY_RUN) {
          // A level's small flocks: their columns hold a few birds, whose count need not pay for 32.
          CountRun<TINY_RUN>(keys + i0, end - i0, keyLow, keyHigh, lo, hi);
        } else if (end - i0 <= SHORT_RUN) {
          CountRun<SHORT_RUN>(keys + i0, end - i0, keyLow, keyHigh, lo, hi);
        } else {
          if (end - i0 <= 64) {
            // Up to 64 keys the count (independent compares, packed) beats halving, whose steps wait
            // on each other's loads.
            int below = 0;
            for (int k = i0; k < end; ++k) below += static_cast<int>(keys[k] < keyLow);
            lo += below;
          } else {
            // The same start by halving, each step a select rather than a branch the keys would
            // mispredict.
            const float* first = keys + i0;
            int n = end - i0;
            while (n > 1) {
              const int half = n / 2;
              first = first[half - 1] < keyLow ? first + half : first;
              n -= half;
            }
            lo = static_cast<int>(first - keys) + static_cast<int>(*first < keyLow);
          }
          hi = lo;
          while (hi < end && !(keys[hi] > keyHigh)) ++hi;
        }
        for (int i = lo; i < hi; ++i) {
          found[count] = slots[i].item;  // the item itself: its visit need not read the slot again
          count -= MeetsLanes(slots[i], boxLow, boxHigh);
        }
      }
    }
    for (int k = 0; k < count; ++k) visit(items[found[k]]);
  }
}

}  // namespace engine
