// Object slot table: slot 0 is never used, so a default handle is always empty.
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct SlotTable {
  std::vector<Slot> slots{Slot{}};
  std::vector<std::uint32_t> freeSlots;
  std::uint32_t nextInstanceId = 1;
};

// Never destroyed: objects held by other statics (asset libraries) are deleted after ordinary
// statics, and they still need their slots.
SlotTable& Table() {
  static SlotTable* table = new SlotTable();
  return *table;
}

}  // namespace

Object* ObjectHandle::Resolve() const {
  if (slot == 0) return nullptr;
  const auto& slots = Table().slots;
  if (slot >= slots.size()) return nullptr;
  const Slot& s = slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

Object::Object() : _instanceId(Table().nextInstanceId++) {
  SlotTable& t = Table();
  if (!t.freeSlots.empty()) {
    _slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    _slot = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    // Room for every slot to come free, so a destructor never allocates.
    if (t.freeSlots.capacity() < t.slots.capacity()) t.freeSlots.reserve(t.slots.capacity());
  }
  t.slots[_slot].object = this;
  _generation = t.slots[_slot].generation;
}

Object::~Object() {
  SlotTable& t = Table();
  Slot& s = t.slots[_slot];
  if (s.generation == _generation) ++s.generation;
  s.object = nullptr;
  t.freeSlots.push_back(_slot);
}

void Object::MarkDestroyed() {
  if (_destroyed) return;
  _destroyed = true;
  Slot& s = Table().slots[_slot];
  if (s.generation == _generation) ++s.generation;
}

}  // namespace engine
