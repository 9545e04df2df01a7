// HookList: sorted insertion and removal, deferred while a pass runs.
#include "engine/core/hook_list.h"

#include <algorithm>

namespace engine {

namespace {
bool Before(const Component* a, const Component* b) { return a->SceneOrder() < b->SceneOrder(); }
}  // namespace

void HookList::Reserve(std::size_t extra) {
  _items.reserve(_items.size() + extra);
  _joining.reserve(extra);
}

void HookList::Want(Component& c, bool want) {
  const bool wanted = (c._hookWanted & _bit) != 0;
  if (want == wanted) return;
  if (want) {
    c._hookWanted |= _bit;
    if (c._hookPresent & _bit) return;  // left and came back within one pass: its slot is still there
    c._hookPresent |= _bit;
    if (_passes > 0) {
      _joining.push_back(&c);
    } else {
      Insert(c);
    }
    return;
  }
  c._hookWanted &= static_cast<std::uint8_t>(~_bit);
  if (_passes > 0) {
    _dirty = true;
  } else {
    Erase(c);
  }
}

void HookList::Insert(Component& c) {
  // Units spawned at run time come last in scene order: appending is the common case.
  if (_items.empty() || Before(_items.back(), &c)) {
    _items.push_back(&c);
    return;
  }
  _items.insert(std::upper_bound(_items.begin(), _items.end(), &c, Before), &c);
}

void HookList::Erase(Component& c) {
  c._hookPresent &= static_cast<std::uint8_t>(~_bit);
  auto it = std::lower_bound(_items.begin(), _items.end(), &c, Before);
  if (it != _items.end() && *it == &c) {
    _items.erase(it);
    return;
  }
  std::erase(_joining, &c);
}

void HookList::Forget(Component& c) {
  if (!(c._hookPresent & _bit)) return;
  c._hookWanted &= static_cast<std::uint8_t>(~_bit);
  if (_passes == 0) {
    Erase(c);
    return;
  }
  // A pass is walking the list: keep the indices, leave a hole that Settle closes.
  c._hookPresent &= static_cast<std::uint8_t>(~_bit);
  std::replace(_items.begin(), _items.end(), &c, static_cast<Component*>(nullptr));
  std::erase(_joining, &c);
  _dirty = true;
}

void HookList::Clear() {
  const auto mask = static_cast<std::uint8_t>(~_bit);
  for (Component*& c : _items) {
    if (!c) continue;
    c->_hookPresent &= mask;
    c->_hookWanted &= mask;
    if (_passes > 0) c = nullptr;
  }
  for (Component* c : _joining) {
    c->_hookPresent &= mask;
    c->_hookWanted &= mask;
  }
  _joining.clear();
  if (_passes > 0) {
    _dirty = true;
  } else {
    _items.clear();
  }
}

void HookList::Settle() {
  if (_dirty) {
    _dirty = false;
    std::erase_if(_items, [bit = _bit](Component* c) {
      if (!c) return true;
      if (c->_hookWanted & bit) return false;
      c->_hookPresent &= static_cast<std::uint8_t>(~bit);
      return true;
    });
  }
  for (Component* c : _joining) {
    if (c->_hookWanted & _bit) {
      Insert(*c);
    } else {
      c->_hookPresent &= static_cast<std::uint8_t>(~_bit);
    }
  }
  _joining.clear();
}

}  // namespace engine
