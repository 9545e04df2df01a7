// QueryGrid: joining, moving, leaving and the counting sort that puts moved items back in their buckets.
#include "engine/physics/query_grid.h"

#include <limits>

namespace engine {

void QueryGrid::CopyEntry(Item& item, int index, const Entry& entry) {
  item.box.min = entry.min;
  item.box.max = entry.max;
  item.box.item = index;
  item.centre = entry.centre;
  item.radius = entry.radius;
  item.trigger = entry.trigger;
  item.id = entry.id;
  item.handle = entry.handle;
}

// A slot no query box can meet; its key stays, so its bucket stays in order.
void QueryGrid::KillSlot(Layer& g, Item& item) {
  if (item.slot < 0) return;
  Box& dead = g.slots[static_cast<std::size_t>(item.slot)];
  dead.min.fill(std::numeric_limits<float>::infinity());
  dead.max.fill(-std::numeric_limits<float>::infinity());
  item.slot = -1;
}

void QueryGrid::ToOverflow(Layer& g, Item& item) {
  KillSlot(g, item);
  if (item.overflow) return;
  item.overflow = true;
  g.overflow.push_back(item.box.item);
}

// Counting sort of the bucketed items; the large ones stay on the overflow list. Allocation-free:
// the arrays were sized when items joined.
void QueryGrid::Sort(Layer& g) {
  std::fill(g.bucketStart.begin(), g.bucketStart.end(), 0);
  g.overflow.clear();
  g.reach = 0.0f;
  int bucketed = 0;
  for (Item& item : g.items) {
    item.slot = -1;
    item.overflow = false;
    if (!item.owner) continue;
    if (item.bucket < 0) {
      item.overflow = true;
      g.overflow.push_back(item.box.item);
      continue;
    }
    ++g.bucketStart[static_cast<std::size_t>(item.bucket) + 1];
    ++bucketed;
    Widen(g, item.box);
  }
  for (std::size_t b = 1; b < g.bucketStart.size(); ++b) g.bucketStart[b] += g.bucketStart[b - 1];
  g.slots.resize(static_cast<std::size_t>(bucketed));
  // Fills each bucket from its end: `bucketStart[b + 1]` walks down to the bucket's start.
  for (Item& item : g.items) {
    if (!item.owner || item.bucket < 0) continue;
    const int at = --g.bucketStart[static_cast<std::size_t>(item.bucket) + 1];
    g.slots[static_cast<std::size_t>(at)] = item.box;
  }
  // Entry b + 1 now holds bucket b's start: move each down one, and close the last bucket.
  for (std::size_t b = 0; b + 1 < g.bucketStart.size(); ++b) g.bucketStart[b] = g.bucketStart[b + 1];
  g.bucketStart.back() = bucketed;
  const auto byKey = [](const Box& a, const Box& b) { return a.key < b.key; };
  for (std::size_t b = 0; b + 1 < g.bucketStart.size(); ++b) {
    const int from = g.bucketStart[b];
    const int to = g.bucketStart[b + 1];
    if (to - from > 1) std::sort(g.slots.begin() + from, g.slots.begin() + to, byKey);
  }
  g.keys.resize(static_cast<std::size_t>(bucketed) + KEY_PAD);
  for (int at = 0; at < bucketed; ++at) {
    const Box& box = g.slots[static_cast<std::size_t>(at)];
    g.items[static_cast<std::size_t>(box.item)].slot = at;
    g.keys[static_cast<std::size_t>(at)] = box.key;
  }
}

// Puts the moved items back among the slots: those still in place are in bucket and key order
// already, so only the few moved ones are sorted and one merge rebuilds the array (a full Sort is
// only for a re-hash). Dead slots drop out; the large items stay on the overflow list.
void QueryGrid::Resort(Layer& g) {
  g.moved.clear();
  std::size_t large = 0;
  for (const int index : g.overflow) {
    Item& item = g.items[static_cast<std::size_t>(index)];
    if (item.bucket < 0) {
      g.overflow[large++] = index;
      continue;
    }
    item.overflow = false;
    g.moved.push_back(index);
  }
  g.overflow.resize(large);
  const auto itemAt = [&g](int index) -> const Item& { return g.items[static_cast<std::size_t>(index)]; };
  std::sort(g.moved.begin(), g.moved.end(), [&](int a, int b) {
    const Item& x = itemAt(a);
    const Item& y = itemAt(b);
    return x.bucket < y.bucket || (x.bucket == y.bucket && x.box.key < y.box.key);
  });
  g.spare.clear();
  std::size_t next = 0;
  // Bucket b's old run is read before its start is overwritten with the new one.
  for (std::size_t b = 0; b < g.bucketCount; ++b) {
    const int from = g.bucketStart[b];
    const int to = g.bucketStart[b + 1];
    g.bucketStart[b] = static_cast<int>(g.spare.size());
    const auto bucket = static_cast<int>(b);
    for (int at = from; at < to; ++at) {
      const Box& box = g.slots[static_cast<std::size_t>(at)];
      if (!(box.min[0] <= box.max[0])) continue;  // a dead slot
      for (; next < g.moved.size() && itemAt(g.moved[next]).bucket == bucket &&
             itemAt(g.moved[next]).box.key < box.key;
           ++next)
        g.spare.push_back(itemAt(g.moved[next]).box);
      g.spare.push_back(box);
    }
    for (; next < g.moved.size() && itemAt(g.moved[next]).bucket == bucket; ++next)
      g.spare.push_back(itemAt(g.moved[next]).box);
  }
  g.bucketStart[g.bucketCount] = static_cast<int>(g.spare.size());
  std::swap(g.slots, g.spare);
  g.keys.resize(g.slots.size() + KEY_PAD);
  g.reach = 0.0f;
  for (std::size_t at = 0; at < g.slots.size(); ++at) {
    const Box& box = g.slots[at];
    g.items[static_cast<std::size_t>(box.item)].slot = static_cast<int>(at);
    g.keys[at] = box.key;
    Widen(g, box);
  }
}

int QueryGrid::Insert(int layer, void* owner, const Entry& entry) {
  Layer& g = LayerAt(layer);
  int index = 0;
  if (!g.freeItems.empty()) {
    index = g.freeItems.back();
    g.freeItems.pop_back();
  } else {
    index = static_cast<int>(g.items.size());
    g.items.emplace_back();
    // Moving, leaving and sorting must not allocate in flight.
    g.freeItems.reserve(g.items.capacity());
    g.overflow.reserve(g.items.capacity());
    g.found.resize(g.items.capacity());
    g.moved.reserve(g.items.capacity());
    g.spare.reserve(g.items.capacity());
    g.byRank.reserve(g.items.capacity());
    g.ranking.reserve(g.items.capacity());
    g.slots.reserve(g.items.capacity());
    g.keys.reserve(g.items.capacity() + KEY_PAD);
  }
  ++g.live;
  g.ranked = false;
  _heldLayers |= 1u << static_cast<unsigned>(std::clamp(layer, 0, LAYER_COUNT - 1));
  Item& item = g.items[static_cast<std::size_t>(index)];
  item = Item{};
  item.owner = owner;
  CopyEntry(item, index, entry);
  // Two to four buckets per item; growing re-hashes them all (only when colliders join).
  if (g.bucketCount < 2 * static_cast<std::size_t>(g.live)) {
    g.bucketCount = std::max<std::size_t>(64, std::bit_ceil(4 * static_cast<std::size_t>(g.live)));
    g.bucketStart.assign(g.bucketCount + 1, 0);
    g.stamps.assign(g.bucketCount, 0);
    for (Item& other : g.items) {
      if (other.owner) other.bucket = BucketFor(g, other.box);
    }
    Sort(g);
    return index;
  }
  item.bucket = BucketFor(g, item.box);
  ToOverflow(g, item);
  return index;
}

void QueryGrid::Moved(int layer, int index, const Entry& entry) {
  if (index < 0) return;
  Layer& g = LayerAt(layer);
  Item& item = g.items[static_cast<std::size_t>(index)];
  if (entry.id != item.id || entry.handle != item.handle) g.ranked = false;
  CopyEntry(item, index, entry);
  Rebucket(g, item);
}

void QueryGrid::Remove(int layer, int index) {
  if (index < 0) return;
  Layer& g = LayerAt(layer);
  Item& item = g.items[static_cast<std::size_t>(index)];
  KillSlot(g, item);
  if (item.overflow) std::erase(g.overflow, index);
  item = Item{};
  g.freeItems.push_back(index);
  --g.live;
  g.ranked = false;
  if (g.live == 0) _heldLayers &= ~(1u << static_cast<unsigned>(std::clamp(layer, 0, LAYER_COUNT - 1)));
}

// The live items in id order (ids are unique; the index breaks a tie all the same). Allocation-free: the
// arrays were sized when items joined.
void QueryGrid::Rank(Layer& g) {
  g.ranking.clear();
  for (std::size_t i = 0; i < g.items.size(); ++i) {
    if (g.items[i].owner) g.ranking.push_back(static_cast<int>(i));
  }
  std::sort(g.ranking.begin(), g.ranking.end(), [&g](int a, int b) {
    const std::uint32_t x = g.items[static_cast<std::size_t>(a)].id;
    const std::uint32_t y = g.items[static_cast<std::size_t>(b)].id;
    return x < y || (x == y && a < b);
  });
  g.byRank.resize(g.ranking.size());
  for (std::size_t k = 0; k < g.ranking.size(); ++k) {
    Item& item = g.items[static_cast<std::size_t>(g.ranking[k])];
    item.rank = static_cast<int>(k);
    g.byRank[k] = item.handle;
  }
  g.ranked = true;
}

}  // namespace engine
