// HookList: the components one frame pass visits, kept in scene order as they join and leave, so a pass
// neither walks the scene nor copies anything.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class HookList {
 public:
  // bit: this list's bit in a component's membership flags (one bit per list of a scene).
  explicit HookList(std::uint8_t bit) : _bit(bit) {}
  HookList(const HookList&) = delete;
  HookList& operator=(const HookList&) = delete;

  // Membership follows Want: a component joins at its place in scene order or leaves. During a pass
  // the visited list stays as it was when the pass began: a component that joins is visited from the
  // next pass on, one that leaves keeps its slot (the pass skips it while it is out) until the pass ends.
  void Want(Component& c, bool want);
  // Drops a component that is going away without leaving properly (a scene torn down without hooks).
  void Forget(Component& c);
  // Lets go of every member at once, without visiting any.
  void Clear();

  // Calls visit for every member, in scene order, that was a member when the pass began and still is.
  template <class Visit>
  void ForEach(Visit visit) {
    ++_passes;
    const std::size_t count = _items.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = _items[i];
      if (c && (c->_hookWanted & _bit)) visit(*c);
    }
    if (--_passes == 0 && (_dirty || !_joining.empty())) Settle();
  }

  std::size_t Size() const { return _items.size(); }
  // Room for `extra` more members (and as many joining during a pass) without allocating.
  void Reserve(std::size_t extra);

 private:
  void Insert(Component& c);
  void Erase(Component& c);
  // After the outermost pass: drops who left during it and places who joined.
  void Settle();

  std::uint8_t _bit;
  int _passes = 0;
  bool _dirty = false;
  std::vector<Component*> _items;    // sorted by Component::_sceneOrder
  std::vector<Component*> _joining;  // joined during a pass, placed when it ends
};

}  // namespace engine
