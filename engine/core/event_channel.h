// Event channels: static multicast handler lists that anybody attaches to and only the owner raises.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/atomic_shared_ptr.h"
#include "engine/core/log.h"

namespace engine {

// One operation bound to one target. Two handlers are equal when both target and operation are equal,
// which is what detaching matches on.
class Handler {
 public:
  // Method is a `void ()` member of T or of a base of T. A private member works when named inside T,
  // since access is checked where `&T::Method` is written.
  template <auto Method, class T>
  static Handler Bind(T* target) {
    using Class = typename MethodTraits<decltype(Method)>::Class;
    static_assert(std::is_convertible_v<T*, Class*>, "the target must be of the method's class");
    // The pointer is stored as the method's own class, so a derived and a base pointer to the same
    // object give the same handler.
    return Handler(static_cast<void*>(static_cast<Class*>(target)), &Call<Method>);
  }

  void operator()() const { _thunk(_target); }
  friend bool operator==(const Handler&, const Handler&) = default;
  const void* Target() const { return _target; }

 private:
  template <class M>
  struct MethodTraits;
  template <class C>
  struct MethodTraits<void (C::*)()> {
    using Class = C;
  };
  template <class C>
  struct MethodTraits<void (C::*)() noexcept> {
    using Class = C;
  };

  // One instantiation per method, so the thunk's address names the operation.
  template <auto Method>
  static void Call(void* target) {
    using Class = typename MethodTraits<decltype(Method)>::Class;
    (static_cast<Class*>(target)->*Method)();
  }

  Handler(void* target, void (*thunk)(void*)) : _target(target), _thunk(thunk) {}

  void* _target;
  void (*_thunk)(void*);
};

// A callback type: an ordered multicast list of parameterless handlers. A value never changes once built;
// Appended and WithoutLast give new lists. Tag only keeps callback types of the same shape apart.
template <class Tag>
class Action {
 public:
  Action() = default;
  explicit Action(std::vector<Handler> handlers) : _handlers(std::move(handlers)) {}

  std::size_t Count() const { return _handlers.size(); }
  bool IsEmpty() const { return _handlers.empty(); }
  // In attach order.
  const std::vector<Handler>& Handlers() const { return _handlers; }
  bool Contains(const Handler& handler) const {
    return std::find(_handlers.begin(), _handlers.end(), handler) != _handlers.end();
  }

  // Calls every handler in order.
  void operator()() const {
    for (const Handler& handler : _handlers) handler();
  }

  Action Appended(const Handler& handler) const {
    std::vector<Handler> handlers;
    handlers.reserve(_handlers.size() + 1);
    handlers.insert(handlers.end(), _handlers.begin(), _handlers.end());
    handlers.push_back(handler);
    return Action(std::move(handlers));
  }

  // The list without its last entry equal to handler; an equal copy when there is none.
  Action WithoutLast(const Handler& handler) const {
    std::vector<Handler> handlers = _handlers;
    const auto last = std::find(handlers.rbegin(), handlers.rend(), handler);
    if (last != handlers.rend()) handlers.erase(std::next(last).base());
    return Action(std::move(handlers));
  }

 private:
  std::vector<Handler> _handlers;
};

// Told of every raise that reaches at least one handler; the game's trace records these.
class ChannelMonitor {
 public:
  using RaiseListener = std::function<void(const char* channelName)>;

  // One listener for the whole process; an empty function turns reporting off.
  static void SetRaiseListener(RaiseListener listener);
  static void NotifyRaise(const char* channelName);
};

// A channel of one callback type, held as a static field of Owner. Anybody attaches and detaches; only
// Owner can raise. Channels start empty and live for the whole process, across scene loads.
template <class Owner, class ActionType>
class EventChannel {
 public:
  constexpr explicit EventChannel(const char* name) : _name(name) {}
  // beforeUse runs at the start of every attach and detach: an owner that loads lazily (the control
  // settings) makes its first load happen before any handler can be attached.
  constexpr EventChannel(const char* name, void (*beforeUse)()) : _name(name), _beforeUse(beforeUse) {}
  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;

  template <auto Method, class T>
  void Attach(T* target) {
    Attach(Handler::Bind<Method>(target));
  }
  template <auto Method, class T>
  void Detach(T* target) {
    Detach(Handler::Bind<Method>(target));
  }

  // Appends at the end; the same handler attached twice is called twice.
  void Attach(Handler handler) {
    if (_beforeUse) _beforeUse();
    if (handler.Target() == nullptr) {
      Log::Error(std::string("Attaching a handler without a target to ") + _name);
      return;
    }
    std::shared_ptr<const ActionType> current = _action.load();
    std::shared_ptr<const ActionType> next;
    do {
      next = std::make_shared<const ActionType>(current ? current->Appended(handler)
                                                        : ActionType(std::vector<Handler>{handler}));
    } while (!_action.compare_exchange_weak(current, next));
  }

  // Removes the last entry equal to handler; leaves the channel as it is when there is none.
  void Detach(Handler handler) {
    if (_beforeUse) _beforeUse();
    std::shared_ptr<const ActionType> current = _action.load();
    std::shared_ptr<const ActionType> next;
    do {
      if (!current || !current->Contains(handler)) return;
      ActionType remaining = current->WithoutLast(handler);
      next = remaining.IsEmpty() ? nullptr : std::make_shared<const ActionType>(std::move(remaining));
    } while (!_action.compare_exchange_weak(current, next));
  }

  bool HasSubscribers() const { return SubscriberCount() > 0; }
  std::size_t SubscriberCount() const {
    const std::shared_ptr<const ActionType> action = _action.load();
    return action ? action->Count() : 0;
  }
  const char* Name() const { return _name; }

 private:
  friend Owner;

  // Works on the list as read here: handlers that attach or detach during the raise change later raises
  // only. Holding the list keeps it alive even when a handler swaps a new one in.
  void Raise() {
    const std::shared_ptr<const ActionType> action = _action.load();
    if (!action || action->IsEmpty()) return;
    ChannelMonitor::NotifyRaise(_name);
    (*action)();
  }

  // Null while empty, so an empty channel costs nothing to raise.
  AtomicSharedPtr<const ActionType> _action;
  const char* _name;
  void (*_beforeUse)() = nullptr;
};

}  // namespace engine
